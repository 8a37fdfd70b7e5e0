#pragma once
// The engine component: the one object a host deals with. It holds the settings the parser reads
// (search paths, compiler directives, the native types registered for scripts), drives the
// pipeline (LoadFromStream or LoadFromFile parses, Compile turns the entity tree into a bytecode
// image, Execute runs the image on a new executor), keeps the executors of runs kept alive, and
// holds the script items that can start by themselves once the engine has been loaded. Every
// error of the pipeline and of a kept run's Call leaves it as an EZorbelScriptError with its
// place (script/ErrorReport.h writes it for a person).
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
#include "script/EngineIO.h"
#include "script/LibraryBinder.h"
#include "script/ScriptItem.h"
#include "script/bytecode/ScriptError.h"
#include "script/types/ParserSettings.h"

namespace Zorbel {

// The pipeline's stages stay behind the engine: hosts see them only through these pointers.
class TZorbelScriptParserDelphi;
class TZorbelScriptCompiler;
class TZorbelScriptExecutor;
class TZorbelScriptErrorPlaces;

// A step of the pipeline asked for before the step it needs, or a routine of a kept run called
// that is not there or with arguments that do not fit it.
ZORBEL_DECLARE_EXCEPTION(EZorbelScriptEngineError, EZorbelScriptError, "script engine error")
// An image that cannot run in this process.
ZORBEL_DECLARE_EXCEPTION(EZorbelScriptImageError, EZorbelScriptError, "script image error")

// A run kept alive with what it was made from: its executor, the compiler whose image and source
// map it uses, and the parser of that compiler (freed in that order); and the name of the source
// it was loaded from, where errors of its calls are placed when nothing nearer is known.
struct TZorbelScriptKeptRun {
  TZorbelScriptKeptRun(std::shared_ptr<TZorbelScriptParserDelphi> AParser,
                       std::shared_ptr<TZorbelScriptCompiler> ACompiler,
                       std::unique_ptr<TZorbelScriptExecutor> AExecutor, std::string ASourceName);
  // Out of line, where the executor is a complete type.
  TZorbelScriptKeptRun(TZorbelScriptKeptRun&&) noexcept;
  TZorbelScriptKeptRun& operator=(TZorbelScriptKeptRun&&) noexcept;
  ~TZorbelScriptKeptRun();

  std::shared_ptr<TZorbelScriptParserDelphi> Parser;
  std::shared_ptr<TZorbelScriptCompiler> Compiler;
  std::unique_ptr<TZorbelScriptExecutor> Executor;
  std::string SourceName;

  // Calls the routine of the program named AName (in any letter case) with the arguments and
  // returns its result (the empty value for a procedure). The arguments must match the
  // routine's parameters in number and kind (see script/CallArguments.h); a record is passed
  // for a parameter of its record type. EZorbelScriptEngineError when the program has no such
  // routine or the arguments do not fit, placed at the routine's declaration; an error of the
  // call leaves with its message unchanged and the script routines it passed.
  Rtl::TValue Call(std::string_view AName, std::span<const Rtl::TValue> AArgs = {}) const;

  // Takes the host object AValue names (a result of Call the host keeps) from the run: the host
  // frees it from now on, the run does not when it ends. EZorbelScriptEngineError when the run
  // does not hold an object of class T there (the value names no object, the script did not
  // make it, it went to the host already, or it is gone).
  template <class T = Rtl::TObject>
  std::unique_ptr<T> Take(const Rtl::TValue& AValue) const {
    return std::unique_ptr<T>(static_cast<T*>(TakeObject(AValue, Rtl::TypeInfoOf<T>()->AsClass())));
  }
  // Take for an object of class AClass.
  Rtl::TObject* TakeObject(const Rtl::TValue& AValue, Rtl::TClass AClass) const;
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
  // Where the input and output of this engine's scripts go (its Execute, its items, calls into
  // its kept runs), told which engine and item; set it while none of them runs. None, the
  // default: the current handler class (see EngineIO.h).
  const std::shared_ptr<TZorbelScriptEngineIOHandler>& IOHandler() const { return FIOHandler; }
  void SetIOHandler(std::shared_ptr<TZorbelScriptEngineIOHandler> AValue) {
    FIOHandler = std::move(AValue);
  }

  // ---- The pipeline ----

  // Appends the file's folder (as given, possibly empty) to SearchPaths, then loads the file's
  // text; errors name the file, also when it cannot be read.
  void LoadFromFile(const std::string& AFilename);
  // Replaces the parser by a new one that reads the UTF-8 text from the stream's position;
  // ASourceName names the source in the parser's ErrorPosition and in the places of errors. A
  // parse error propagates and leaves the failed parser. The compiler of the previous load goes
  // with it.
  void LoadFromStream(Rtl::TStream& AStream, std::string_view ASourceName = {});
  // Replaces the compiler by a new one over the parser and compiles; an error propagates and
  // leaves the failed compiler. Refused when no load has succeeded.
  void Compile();
  // Runs the compiled image on a new executor, which with AKeepAlive stays (see KeptRuns) and is
  // otherwise freed afterwards. Refused when no compilation has succeeded. A stop asked through
  // AStop, from any thread and also before the run starts, ends the run as a halt would, at its
  // next jump or call (a host's Stop button); Execute then returns normally.
  void Execute(bool AKeepAlive, std::stop_token AStop = {});
  // Executes the item (stopped through AStop as Execute is); nothing for none.
  void RunScript(TZorbelScript* AScript, std::stop_token AStop = {});
  // Loads, compiles and runs the text in one call: LoadFromStream (ASourceName names the text in
  // errors), Compile without saving an image, and Execute(false, AStop). The error of the step
  // that fails propagates.
  void RunString(std::string_view ASource, std::string_view ASourceName,
                 std::stop_token AStop = {});
  // Runs a bytecode image file (one Compile saved, in this process or another) on a new
  // executor, freed afterwards; the engine's CheckStackBalance applies, and AStop as for
  // Execute. Its native calls reach the types bound in this process (the libraries every engine
  // registers, the host's own). Before anything runs, an image that cannot be read fails with the
  // reading error, and one that holds an address of the process that compiled it, or a jump
  // into an instruction, is refused with EZorbelScriptImageError saying why. Errors of the run
  // propagate.
  void ExecuteImage(const std::string& AFileName, std::stop_token AStop = {});
  // Runs every AutoStart item in collection order; the first error stops the loop.
  void RunScripts();

  TZorbelScriptParserDelphi* Parser() const { return FParser.get(); }
  TZorbelScriptCompiler* Compiler() const { return FCompiler.get(); }
  // The runs kept alive, in the order they were started; freed with the engine.
  const std::vector<TZorbelScriptKeptRun>& KeptRuns() const { return FKeptRuns; }

 protected:
  // Binds the library binder and runs the auto-start items, unless the engine is being designed.
  void Loaded() override;
  void Notification(Rtl::TComponent* AComponent, Rtl::TOperation AOperation) override;

 private:
  friend class TZorbelScript;

  // Loads, compiles and runs the text of the item AScript as LoadFromStream, Compile and Execute
  // do, on a parser and compiler of its own (the engine's own stay as they are).
  void RunItem(const TZorbelScript& AScript, Rtl::TStream& ASource, bool AKeepAlive,
               std::stop_token AStop);
  // The step Execute and the script items share: runs the image of ARun's compiler on a new
  // executor (kept with ARun when AKeepAlive), as a run of the item AScript (nullptr: of the
  // engine itself); errors leave placed in ARun's source.
  void RunCompiled(TZorbelScriptKeptRun ARun, const TZorbelScript* AScript, bool AKeepAlive,
                   std::stop_token AStop);
  // Compile, saving the image to AOutputFileName (empty: nowhere).
  void CompileTo(const std::string& AOutputFileName);
  // The binder of that name among the owner's components; EReadError when there is none.
  TZorbelScriptLibraryBinder* FindBinder(const std::string& AName) const;
  // Where the errors of the last load and what was made from it happened.
  TZorbelScriptErrorPlaces Places() const;

  std::unique_ptr<TZorbelScriptCollection> FScripts;
  Rtl::TStringList FSearchPaths;
  Rtl::TStringList FCompilerDirectives;
  std::shared_ptr<TZorbelScriptParserDelphi> FParser;
  std::string FSourceName;  // of the last load
  bool FLoaded = false;     // the parser's load succeeded
  std::shared_ptr<TZorbelScriptCompiler> FCompiler;
  bool FCompiled = false;  // the compiler's pass succeeded
  std::vector<TZorbelScriptKeptRun> FKeptRuns;
  TZorbelScriptLibraryBinder* FLibraryBinder = nullptr;
  std::string FOutputFileName;
  bool FCheckStackBalance = false;
  std::shared_ptr<TZorbelScriptEngineIOHandler> FIOHandler;
};

}  // namespace Zorbel
