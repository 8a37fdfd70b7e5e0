// The language-neutral facade: construction, the unit registry, unit files and the JSON
// description.
#include "rtl/text/Format.h"
#include "rtl/text/Json.h"
#include "rtl/components/PropertiesJson.h"
#include "script/parser/UnitFiles.h"
#include "script/parser/Zorbel.Script.Parser.h"

namespace Zorbel {
namespace {

// Copies each string of AStrings in index order; an empty list gives an empty vector, so the
// search paths and directives are passed on as plain strings.
std::vector<std::string> Lines(const Rtl::TStrings& AStrings) {
  std::vector<std::string> lines;
  for (int i = 0; i < AStrings.Count(); ++i) lines.push_back(AStrings.Strings(i));
  return lines;
}

}  // namespace

TZorbelScriptParser::TZorbelScriptParser(const IZorbelScriptParserSettings* AEngine)
    : FEngine(AEngine), FFormat(Rtl::InvariantFormatSettings()) {}

// Only the pointer is cleared; the System unit itself is owned by FUnitEntities, where
// AddUnitEntity moved it.
TZorbelScriptParser::~TZorbelScriptParser() { FSystemUnit = nullptr; }

void TZorbelScriptParser::DeclareNamespaces() {
  auto system = std::make_unique<TZorbelScriptNativeUnit>(this, nullptr);
  system->SetName("System");
  // FSystemUnit is set before DeclareSystemNamespace runs, since that step fails when SystemUnit()
  // is null; the cast holds because the entity registered is the native unit made above.
  FSystemUnit = static_cast<TZorbelScriptNativeUnit*>(AddUnitEntity(std::move(system)));
  DeclareSystemNamespace();
  if (FEngine == nullptr) return;
  DeclareNativeEnums(FEngine->RegisteredEnums());
  DeclareNativeSets(FEngine->RegisteredSets());
  DeclareNativeStructs(FEngine->RegisteredStructs());
  DeclareNativeInterfaces(FEngine->RegisteredInterfaces());
  DeclareNativeClasses(FEngine->RegisteredClasses());
}

TZorbelScriptCustomUnitEntity* TZorbelScriptParser::AddUnitEntity(
    std::unique_ptr<TZorbelScriptCustomUnitEntity> AUnit) {
  if (AUnit == nullptr) return nullptr;
  // The index is taken before Add, so it advances even when a duplicate name throws; the raw
  // pointer and name are read first because the move hands ownership to the map.
  AUnit->SetOrderIndex(FUnitOrderIndex++);
  TZorbelScriptCustomUnitEntity* unit = AUnit.get();
  const std::string name = unit->Name();
  if (!FUnitEntities.Add(name, std::move(AUnit))) throw Rtl::EDuplicateKey();
  return unit;
}

TZorbelScriptCustomUnitEntity* TZorbelScriptParser::GetUnitEntity(std::string_view AName) const {
  const auto* unit = FUnitEntities.Find(AName);
  return unit != nullptr ? unit->get() : nullptr;
}

// Only an engine supplies search paths, so without one the file must exist as given. The resolved
// path, not AFilename, becomes the source name, and the position is reset because the stream load
// reads from the current position to the end.
TZorbelScriptUnit* TZorbelScriptParser::LoadUnitFromFile(const std::string& AFilename) {
  const auto path = FindUnitFile(
      AFilename, FEngine != nullptr ? Lines(FEngine->SearchPaths()) : std::vector<std::string>());
  if (!path) throw Rtl::Exception(Rtl::Format("file \"%s\" not found", AFilename));
  Rtl::TMemoryStream stream;
  stream.LoadFromFile(*path);
  stream.SetPosition(0);
  return LoadUnitFromStream(stream, *path);
}

std::vector<std::string> TZorbelScriptParser::CompilerDirectives() const {
  return FEngine != nullptr ? Lines(FEngine->CompilerDirectives()) : std::vector<std::string>();
}

// Property names and types are fixed strings, not read from the fields, so a property added to the
// class needs its own line here.
std::string TZorbelScriptParser::ToJSON() const {
  Rtl::TJSONObjectWriter writer;
  const auto describe = [&writer](std::string_view AName, std::string_view AType) {
    Rtl::AddPropertyDeclaration(writer, AName, AType);
  };
  describe("Engine", "TZorbelScriptEngine");
  describe("Format", "TFormatSettings");
  describe("SystemUnit", "TZorbelScriptNativeUnit");
  describe("UnitEntities", "TObjectDictionary<string,TZorbelScriptCustomUnitEntity>");
  describe("Current", "TObject");
  describe("CurrentFile", "string");
  describe("CurrentCharPos", "TPoint");
  describe("CurrentLine", "Integer");
  return writer.ToJSON();
}

}  // namespace Zorbel
