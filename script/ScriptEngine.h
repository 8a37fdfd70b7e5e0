#pragma once
// The engine component: the one object a host deals with. It holds the settings the parser reads
// (search paths, compiler directives, the native types registered for scripts), drives the
// pipeline (LoadFromStream or LoadFromFile parses, Compile turns the entity tree into a bytecode
// image, Execute runs the image on a new executor), keeps the executors of runs kept alive, and
// holds the script items that can start by themselves once the engine has been loaded.
//
//   TZorbelScriptEngine engine(nullptr);
//   engine.RegisterNativeClass(MyHostClass());
//   engine.LoadFromFile("hello.pas");
//   engine.Compile();
//   engine.Execute(false);
#include <memory>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/components/Component.h"
#include "rtl/components/ComponentStreaming.h"
#include "rtl/components/StringList.h"
#include "rtl/streams/Streams.h"
#include "rtl/system/Exceptions.h"
#include "rtl/values/Value.h"
#include "script/LibraryBinder.h"
#include "script/ScriptItem.h"
#include "script/types/ParserSettings.h"

namespace Zorbel {

// The pipeline's stages stay behind the engine: hosts see them only through these pointers.
class TZorbelScriptParserDelphi;
class TZorbelScriptCompiler;
class TZorbelScriptExecutor;

// A step of the pipeline asked for before the step it needs.
ZORBEL_DECLARE_EXCEPTION(EZorbelScriptEngineError, Rtl::Exception, "script engine error")

// A run kept alive with what it was made from: its executor, the compiler whose image and source
// map it uses, and the parser of that compiler. Freed in that order.
struct TZorbelScriptKeptRun {
  TZorbelScriptKeptRun(std::shared_ptr<TZorbelScriptParserDelphi> AParser,
                       std::shared_ptr<TZorbelScriptCompiler> ACompiler,
                       std::unique_ptr<TZorbelScriptExecutor> AExecutor);
  // Out of line, where the executor is a complete type.
  TZorbelScriptKeptRun(TZorbelScriptKeptRun&&) noexcept;
  TZorbelScriptKeptRun& operator=(TZorbelScriptKeptRun&&) noexcept;
  ~TZorbelScriptKeptRun();

  std::shared_ptr<TZorbelScriptParserDelphi> Parser;
  std::shared_ptr<TZorbelScriptCompiler> Compiler;
  std::unique_ptr<TZorbelScriptExecutor> Executor;

  // Calls the routine of the program named AName (in any letter case) with the arguments and
  // returns its result (the empty value for a procedure). EZorbelScriptEngineError when the
  // program has no such routine; errors of the call propagate.
  Rtl::TValue Call(std::string_view AName, std::span<const Rtl::TValue> AArgs = {}) const;
};

// Its published properties (Scripts, SearchPaths, CompilerDirectives, LibraryBinder) are stored
// with the form it is on (rtl/ComponentStreaming.h); reading a form replaces them.
class TZorbelScriptEngine : public Rtl::TComponent,
                            // RegisterNative...: host types for the parsers created afterwards
                            public TZorbelScriptRegisteredTypes,
                            public Rtl::IStreamedProperties {
 public:
  // Search paths: the executable's folder and the user's home data folder; the script libraries
  // (TOS with its enumerations, TMath) registered.
  explicit TZorbelScriptEngine(Rtl::TComponent* AOwner);
  ~TZorbelScriptEngine() override;

  // ---- Published properties ----

  TZorbelScriptCollection& Scripts() const { return *FScripts; }
  // Replaces the items by copies (name and source) of the given ones.
  void SetScripts(const TZorbelScriptCollection& AValue) { FScripts->Assign(&AValue); }
  const Rtl::TStrings& SearchPaths() const override { return FSearchPaths; }
  Rtl::TStrings& SearchPaths() { return FSearchPaths; }
  void SetSearchPaths(const Rtl::TStrings& AValue) { FSearchPaths.Assign(&AValue); }
  const Rtl::TStrings& CompilerDirectives() const override { return FCompilerDirectives; }
  Rtl::TStrings& CompilerDirectives() { return FCompilerDirectives; }
  void SetCompilerDirectives(const Rtl::TStrings& AValue) { FCompilerDirectives.Assign(&AValue); }
  TZorbelScriptLibraryBinder* LibraryBinder() const { return FLibraryBinder; }
  // Not owned: the engine forgets the binder when the binder is freed.
  void SetLibraryBinder(TZorbelScriptLibraryBinder* AValue);

  // The binder is named by its component name among the engine owner's components ("nil": none).
  void ReadProperty(const Rtl::TStreamedProperty& AProperty) override;
  void WriteProperties(Rtl::TStreamedProperties& AProperties) const override;

  // Where Compile saves the image, "app.dcu" by default; empty saves nothing.
  const std::string& OutputFileName() const { return FOutputFileName; }
  void SetOutputFileName(std::string AValue) { FOutputFileName = std::move(AValue); }
  // Whether the executors of Execute and of the script items check the value stack's balance
  // (see TZorbelScriptExecutor::CheckStackBalance); off by default.
  bool CheckStackBalance() const { return FCheckStackBalance; }
  void SetCheckStackBalance(bool AValue) { FCheckStackBalance = AValue; }

  // ---- The pipeline ----

  // Appends the file's folder (as given, possibly empty) to SearchPaths, then loads the file's
  // text; errors name the file. EFOpenError when it cannot be read.
  void LoadFromFile(const std::string& AFilename);
  // Replaces the parser by a new one that reads the UTF-8 text from the stream's position;
  // ASourceName names the source in the parser's ErrorPosition. A parse error propagates and
  // leaves the failed parser. The compiler of the previous load goes with it.
  void LoadFromStream(Rtl::TStream& AStream, std::string_view ASourceName = {});
  // Replaces the compiler by a new one over the parser and compiles; an error propagates and
  // leaves the failed compiler. Refused when no load has succeeded.
  void Compile();
  // Runs the compiled image on a new executor, which with AKeepAlive stays (see KeptRuns) and is
  // otherwise freed afterwards. Refused when no compilation has succeeded. A stop asked through
  // AStop, from any thread and also before the run starts, ends the run as a halt would, at its
  // next jump or call (a host's Stop button); Execute then returns normally.
  void Execute(bool AKeepAlive, std::stop_token AStop = {});
  // Executes the item; nothing for none.
  void RunScript(TZorbelScript* AScript);
  // Runs every AutoStart item in collection order; the first error stops the loop.
  void RunScripts();

  TZorbelScriptParserDelphi* Parser() const { return FParser.get(); }
  TZorbelScriptCompiler* Compiler() const { return FCompiler.get(); }
  // The runs kept alive, in the order they were started; freed with the engine.
  const std::vector<TZorbelScriptKeptRun>& KeptRuns() const { return FExecutors; }
  // Keeps a run of an item (see TZorbelScript::Execute).
  void KeepRun(TZorbelScriptKeptRun ARun) { FExecutors.push_back(std::move(ARun)); }

 protected:
  // Binds the library binder and runs the auto-start items, unless the engine is being designed.
  void Loaded() override;
  void Notification(Rtl::TComponent* AComponent, Rtl::TOperation AOperation) override;

 private:
  // The binder of that name among the owner's components; EReadError when there is none.
  TZorbelScriptLibraryBinder* FindBinder(const std::string& AName) const;

  std::unique_ptr<TZorbelScriptCollection> FScripts;
  Rtl::TStringList FSearchPaths;
  Rtl::TStringList FCompilerDirectives;
  std::shared_ptr<TZorbelScriptParserDelphi> FParser;
  bool FLoaded = false;  // the parser's load succeeded
  std::shared_ptr<TZorbelScriptCompiler> FCompiler;
  bool FCompiled = false;  // the compiler's pass succeeded
  std::vector<TZorbelScriptKeptRun> FExecutors;
  TZorbelScriptLibraryBinder* FLibraryBinder = nullptr;
  std::string FOutputFileName;
  bool FCheckStackBalance = false;
};

}  // namespace Zorbel
