/*
 * Drives scripts through their load, compile and run stages, each wrapped so that its errors leave
 * with a file place. LoadFromStream makes a new parser, Compile builds a compiler over it, and
 * Execute or RunItem hands the compiled image to a new executor. FLoaded and FCompiled record
 * whether the last stage succeeded and gate the next one. Runs asked to stay alive move into
 * FKeptRuns, where Call and TakeObject let the host use their routines and objects after the main
 * block. The module object registers the engine class and the dispatcher when the module starts,
 * and undoes both when it ends.
 */
#include "script/ScriptEngine.h"

#include <optional>

#include "rtl/binding/Binding.h"
#include "rtl/values/ClassRegistry.h"
#include "rtl/system/Exceptions.h"
#include "rtl/system/FilePath.h"
#include "rtl/text/TextCompare.h"
#include "script/CallArguments.h"
#include "script/EmbeddedIODispatcher.h"
#include "script/ErrorPlaces.h"
#include "script/ScriptPipeline.h"
#include "script/bytecode/ImageChecks.h"
#include "script/lib/Zorbel.Script.Lib.Math.h"
#include "script/lib/Zorbel.Script.Lib.OS.h"

namespace Zorbel {
namespace {

// The start and end of the engine module. Starting, it makes the engine class known by name (so
// that stored forms can name it) and makes the embedded dispatcher the current input/output
// handler class; a host module that starts later may set its own. Ending, it drops the
// dispatcher's list of items and leaves no handler class.
class TZorbelScriptModule {
 public:
  // The constructor registers the class, then sets the handler class; the destructor undoes these
  // steps in reverse order.
  TZorbelScriptModule() {
    Rtl::RegisterClass(EngineClass());
    SetCurrentIOHandlerClass(&TZorbelScriptEmbeddedIODispatcher::ClassInstance());
  }
  ~TZorbelScriptModule() {
    // The dispatcher's list is dropped first, so text written from here on goes to the default
    // handler rather than to registered items.
    TZorbelScriptEmbeddedIODispatcher::ClearScripts();
    SetCurrentIOHandlerClass(nullptr);
    Rtl::UnRegisterClass(EngineClass());
  }

 private:
  static Rtl::TClass EngineClass() {
    // The binding runs once, on the first call, through a function-local static; every later call
    // returns the same class.
    static const Rtl::TClass type = [] {
      Rtl::BindClass<TZorbelScriptEngine>("Zorbel.Script.TZorbelScriptEngine");
      return Rtl::TypeInfoOf<TZorbelScriptEngine>()->AsClass();
    }();
    return type;
  }
};

const TZorbelScriptModule Module;

// An Rtl exception from the parser is rethrown with the place the parser recorded, or with
// ASourceName alone when it recorded none.
void LoadPlaced(TZorbelScriptParserDelphi& AParser, Rtl::TStream& ASource,
                const std::string& ASourceName) {
  try {
    AParser.LoadUnitFromStream(ASource, ASourceName);
  } catch (const Rtl::Exception&) {
    RaisePlaced(TZorbelScriptErrorPlaces(&AParser, ASourceName).OfLoad());
  }
}

void RunPlaced(TZorbelScriptExecutor& AExecutor, Rtl::TStream& AImage, bool AKeepAlive,
               const TZorbelScriptErrorPlaces& APlaces) {
  try {
    AExecutor.Run(AImage, AKeepAlive);
  } catch (const EZorbelScriptExecutionError& error) {
    RaisePlaced(APlaces.OfRun(error));
  }
}

void CompilePlaced(TZorbelScriptCompiler& ACompiler, const TZorbelScriptErrorPlaces& APlaces) {
  try {
    ACompiler.Execute();
  } catch (const EZorbelScriptCompilerException& error) {
    RaisePlaced(APlaces.OfCompile(error));
  } catch (const Rtl::Exception&) {
    RaisePlaced({});  // no entity to point at: an image that cannot be written, say
  }
}

}  // namespace

TZorbelScriptKeptRun::TZorbelScriptKeptRun(std::shared_ptr<TZorbelScriptParserDelphi> AParser,
                                           std::shared_ptr<TZorbelScriptCompiler> ACompiler,
                                           std::unique_ptr<TZorbelScriptExecutor> AExecutor,
                                           std::string ASourceName)
    : Parser(std::move(AParser)),
      Compiler(std::move(ACompiler)),
      Executor(std::move(AExecutor)),
      SourceName(std::move(ASourceName)) {}

TZorbelScriptKeptRun::TZorbelScriptKeptRun(TZorbelScriptKeptRun&&) noexcept = default;
TZorbelScriptKeptRun& TZorbelScriptKeptRun::operator=(TZorbelScriptKeptRun&&) noexcept = default;
TZorbelScriptKeptRun::~TZorbelScriptKeptRun() = default;

Rtl::TValue TZorbelScriptKeptRun::Call(std::string_view AName,
                                       std::span<const Rtl::TValue> AArgs) const {
  const PZSUnit unit = Executor->ProgramUnit();
  PZSFunc routine = nullptr;
  // The first zsFunc symbol of the program unit whose name matches, compared case-insensitively,
  // is taken. Without a program unit the loop never runs, and the call fails as not found.
  for (std::size_t i = 0; unit != nullptr && routine == nullptr && i < unit->Symbols.size(); ++i) {
    TZSSymbolID& symbol = *unit->Symbols[i];
    if (symbol.Kind() == zsFunc && Rtl::SameText(symbol.GetNameStr(), AName)) {
      routine = static_cast<PZSFunc>(&symbol);
    }
  }
  if (routine == nullptr) {
    throw EZorbelScriptEngineError("script routine \"" + std::string(AName) + "\" not found");
  }
  const TZorbelScriptErrorPlaces places(Parser.get(), SourceName);
  std::vector<Rtl::TValue> arguments;
  // A count or kind mismatch is placed at the routine's declaration, because the host's call has
  // no position in the script.
  try {
    arguments = CallArguments(*routine, AArgs);
  } catch (const Rtl::Exception&) {
    RaisePlaced(places.OfRoutine(*routine));
  }
  try {
    Executor->CallFromHost(routine, arguments);
  } catch (const EZorbelScriptExecutionError& error) {
    RaisePlaced(places.OfRun(error));
  }
  // A routine with a result leaves that result on the executor's stack after CallFromHost, and it
  // is popped here; a routine without one returns an empty TValue.
  return routine->HasResult() ? Executor->Context()->PopStackValue().Value : Rtl::TValue();
}

Rtl::TObject* TZorbelScriptKeptRun::TakeObject(const Rtl::TValue& AValue,
                                               Rtl::TClass AClass) const {
  TZSMadeObjects& made = Executor->MadeObjects();
  Rtl::TObject* object = made.Held(AValue);
  // A value the run does not hold, or an object that neither is nor inherits from AClass, is
  // refused. HandOver is called only after this check, so a refused take leaves the run's objects
  // unchanged.
  if (object == nullptr || !object->InheritsFrom(AClass)) {
    throw EZorbelScriptEngineError("the run holds no object of class " +
                                   std::string(AClass->Name()) + " there to take");
  }
  made.HandOver(AValue);
  return object;
}

TZorbelScriptEngine::TZorbelScriptEngine(Rtl::TComponent* AOwner)
    : Rtl::TComponent(AOwner),
      FScripts(std::make_unique<TZorbelScriptCollection>(this)),
      FOutputFileName(TZorbelScriptCompiler::DefaultOutputFileName) {
  // The program's folder and the user's home data folder, each with its trailing delimiter.
  FSearchPaths.Add(TOS::GetLibraryPath());
  FSearchPaths.Add(TOS::GetHomePath());
  RegisterOSLibrary(*this);
  RegisterMathLibrary(*this);
}

TZorbelScriptEngine::~TZorbelScriptEngine() {
  // The items first: a kept run of an item may still be called from an item's event.
  FScripts.reset();
  FKeptRuns.clear();
}

void TZorbelScriptEngine::SetLibraryBinder(TZorbelScriptLibraryBinder* AValue) {
  // Setting the same binder again does nothing. Otherwise the free notification moves from the old
  // binder to the new one, so that Notification can clear the pointer.
  if (FLibraryBinder == AValue) return;
  if (FLibraryBinder != nullptr) FLibraryBinder->RemoveFreeNotification(this);
  FLibraryBinder = AValue;
  if (FLibraryBinder != nullptr) FLibraryBinder->FreeNotification(this);
}

void TZorbelScriptEngine::ReadProperty(const Rtl::TStreamedProperty& AProperty) {
  const Rtl::TStreamedValue& value = AProperty.Value;
  if (Rtl::SameText(AProperty.Name, "Scripts")) {
    // Reading Scripts replaces the whole collection: the existing items are cleared, and each
    // streamed item becomes a new item that reads its own properties in order.
    FScripts->Clear();
    for (const Rtl::TStreamedProperties& item : value.AsItems()) {
      TZorbelScript& script = *FScripts->Add();
      for (const Rtl::TStreamedProperty& property : item) script.ReadProperty(property);
    }
  } else if (Rtl::SameText(AProperty.Name, "SearchPaths")) {
    Rtl::SetLines(FSearchPaths, value.AsLines());
  } else if (Rtl::SameText(AProperty.Name, "CompilerDirectives")) {
    Rtl::SetLines(FCompilerDirectives, value.AsLines());
  } else if (Rtl::SameText(AProperty.Name, "LibraryBinder")) {
    // The binder is streamed by name and resolved among the owner's components; the name "nil"
    // clears it.
    SetLibraryBinder(FindBinder(value.AsIdent()));
  } else {
    // Any property name other than these four is a read error, not something to skip.
    throw Rtl::EReadError("Property " + AProperty.Name + " does not exist");
  }
}

void TZorbelScriptEngine::WriteProperties(Rtl::TStreamedProperties& AProperties) const {
  Rtl::TStreamedValue scripts;
  scripts.Kind = Rtl::TStreamedValue::TKind::vkItems;
  for (int i = 0; i < FScripts->Count(); ++i) {
    FScripts->Items(i)->WriteProperties(scripts.Items.emplace_back());
  }
  AProperties.push_back({"Scripts", std::move(scripts)});
  AProperties.push_back(
      {"SearchPaths", Rtl::TStreamedValue::FromLines(Rtl::LinesOf(FSearchPaths))});
  AProperties.push_back(
      {"CompilerDirectives", Rtl::TStreamedValue::FromLines(Rtl::LinesOf(FCompilerDirectives))});
  AProperties.push_back(
      {"LibraryBinder",
       Rtl::TStreamedValue::FromIdent(FLibraryBinder != nullptr && !FLibraryBinder->Name().empty()
                                          ? FLibraryBinder->Name()
                                          : "nil")});
}

TZorbelScriptLibraryBinder* TZorbelScriptEngine::FindBinder(const std::string& AName) const {
  if (Rtl::SameText(AName, "nil")) return nullptr;
  // Without an owner there is nothing to search, so any name except "nil" fails as not found; a
  // component of that name that is not a binder fails the same way.
  auto* binder = dynamic_cast<TZorbelScriptLibraryBinder*>(
      Owner() != nullptr ? Owner()->FindComponent(AName) : nullptr);
  if (binder == nullptr) throw Rtl::EReadError("library binder " + AName + " not found");
  return binder;
}

void TZorbelScriptEngine::LoadFromFile(const std::string& AFilename) {
  // The file's folder is added to the search paths before the file is read, and it stays added
  // even when the read fails.
  FSearchPaths.Add(Rtl::ExtractFilePath(AFilename));
  Rtl::TMemoryStream stream;
  try {
    stream.LoadFromFile(AFilename);
  } catch (const Rtl::Exception&) {
    // A file that cannot be read is reported with the file name as its place and no line.
    RaisePlaced({{AFilename}});
  }
  stream.SetPosition(0);
  LoadFromStream(stream, AFilename);
}

void TZorbelScriptEngine::LoadFromStream(Rtl::TStream& AStream, std::string_view ASourceName) {
  // The compiler was made over the parser being replaced.
  FCompiler.reset();
  // Both flags are cleared before parsing. A failed load then leaves Compile refusing with the
  // "last LoadFromStream failed" message, and leaves Execute asking for Compile, instead of either
  // using the previous script.
  FCompiled = false;
  FLoaded = false;
  FParser = NewParser(*this);
  FSourceName = ASourceName;
  LoadPlaced(*FParser, AStream, FSourceName);
  FLoaded = true;
}

void TZorbelScriptEngine::Compile() {
  if (!FLoaded) {
    // FParser tells the two refusals apart, because any LoadFromStream sets it, including one that
    // failed.
    throw EZorbelScriptEngineError(
        FParser ? "Compile needs a loaded script: the last LoadFromStream failed"
                : "Compile needs a loaded script: call LoadFromFile or LoadFromStream first");
  }
  CompileTo(FOutputFileName);
}

void TZorbelScriptEngine::CompileTo(const std::string& AOutputFileName) {
  // FCompiled is set only after CompilePlaced returns. Since FCompiler is already replaced by
  // then, a compile that throws makes Execute refuse with the "last Compile failed" message.
  FCompiled = false;
  FCompiler = NewCompiler(*FParser, AOutputFileName);
  CompilePlaced(*FCompiler, Places());
  FCompiled = true;
}

void TZorbelScriptEngine::Execute(bool AKeepAlive, std::stop_token AStop) {
  if (!FCompiled) {
    throw EZorbelScriptEngineError(FCompiler
                                       ? "Execute needs a compiled script: the last Compile failed"
                                       : "Execute needs a compiled script: call Compile first");
  }
  // Execute's run shares the engine's parser and compiler by shared_ptr and names no item, so
  // keeping the run does not tie it to the engine's next load.
  RunCompiled(TZorbelScriptKeptRun(FParser, FCompiler, nullptr, FSourceName), nullptr,
              AKeepAlive, std::move(AStop));
}

TZorbelScriptErrorPlaces TZorbelScriptEngine::Places() const {
  return TZorbelScriptErrorPlaces(FParser.get(), FSourceName);
}

void TZorbelScriptEngine::RunItem(const TZorbelScript& AScript, Rtl::TStream& ASource,
                                  bool AKeepAlive, std::stop_token AStop) {
  // Each item run gets its own parser and compiler, named by the item's display name, so it leaves
  // the engine's loaded script and flags untouched.
  TZorbelScriptKeptRun run(NewParser(*this), nullptr, nullptr, AScript.DisplayName());
  LoadPlaced(*run.Parser, ASource, run.SourceName);
  run.Compiler = NewCompiler(*run.Parser, FOutputFileName);
  CompilePlaced(*run.Compiler, TZorbelScriptErrorPlaces(run.Parser.get(), run.SourceName));
  RunCompiled(std::move(run), &AScript, AKeepAlive, std::move(AStop));
}

void TZorbelScriptEngine::RunCompiled(TZorbelScriptKeptRun ARun, const TZorbelScript* AScript,
                                      bool AKeepAlive, std::stop_token AStop) {
  ARun.Executor = NewExecutor(*ARun.Compiler, *this, AScript, std::move(AStop));
  // What the run needs outlives a move of ARun into FKeptRuns, which the run may grow.
  TZorbelScriptExecutor& executor = *ARun.Executor;
  Rtl::TStream& image = ARun.Compiler->ByteCode();
  const TZorbelScriptErrorPlaces places(ARun.Parser.get(), ARun.SourceName);
  // A kept run stays even when its main block fails: its routines may still be called. Any other
  // goes with ARun when the run ends.
  if (AKeepAlive) FKeptRuns.push_back(std::move(ARun));
  // Without AKeepAlive, ARun is still this function's parameter while the executor runs, so its
  // parser, compiler and executor stay alive until the function returns and are released then.
  RunPlaced(executor, image, AKeepAlive, places);
}

void TZorbelScriptEngine::RunScript(TZorbelScript* AScript, std::stop_token AStop) {
  if (AScript != nullptr) AScript->Execute(std::move(AStop));
}

void TZorbelScriptEngine::RunString(std::string_view ASource, std::string_view ASourceName,
                                    std::stop_token AStop) {
  Rtl::TStringStream stream(ASource);
  LoadFromStream(stream, ASourceName);
  // RunString compiles to an empty output name rather than FOutputFileName, and never keeps its
  // run.
  CompileTo({});
  Execute(false, std::move(AStop));
}

void TZorbelScriptEngine::ExecuteImage(const std::string& AFileName, std::stop_token AStop) {
  Rtl::TMemoryStream image;
  std::optional<std::string> refusal;
  try {
    image.LoadFromFile(AFileName);
    image.SetPosition(0);
    // Addresses in an image belong to the process that compiled it: here they point nowhere.
    refusal = ForeignRunRefusal(*TZSProgram::Read(image));
  } catch (const Rtl::Exception& error) {
    // A file that cannot be read and an image that is refused are reported alike, as an
    // EZorbelScriptImageError placed at the file.
    refusal = error.Message();
  }
  if (refusal) {
    EZorbelScriptImageError error(*refusal);
    error.SetPlace({{AFileName}});
    throw error;
  }
  // The image runs with no parser, so each error place it reports is the image file itself.
  std::unique_ptr<TZorbelScriptExecutor> executor = NewImageExecutor(*this, std::move(AStop));
  RunPlaced(*executor, image, /*AKeepAlive=*/false, TZorbelScriptErrorPlaces(nullptr, AFileName));
}

void TZorbelScriptEngine::RunScripts() {
  // Count is read again on each pass, so items added by an auto-start run are visited too.
  for (int i = 0; i < FScripts->Count(); ++i) {
    TZorbelScript* script = FScripts->Items(i);
    if (script->AutoStart()) RunScript(script);
  }
}

void TZorbelScriptEngine::Loaded() {
  Rtl::TComponent::Loaded();
  // At design time neither the binder nor any auto-start item runs.
  if (ComponentState().Contains(Rtl::TComponentStateItem::csDesigning)) return;
  // The binder runs before any auto-start item, so those items compile with the host's types
  // already registered.
  if (FLibraryBinder != nullptr) FLibraryBinder->Bind();
  RunScripts();
}

void TZorbelScriptEngine::Notification(Rtl::TComponent* AComponent, Rtl::TOperation AOperation) {
  Rtl::TComponent::Notification(AComponent, AOperation);
  // Only removal of the current binder clears the pointer; notifications about other components
  // leave it as it is.
  if (AOperation == Rtl::TOperation::opRemove && AComponent == FLibraryBinder) {
    FLibraryBinder = nullptr;
  }
}

}  // namespace Zorbel
