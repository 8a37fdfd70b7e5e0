/*
 * Stands in for the builder's facade using only in-memory state. The constructor registers a
 * System unit that holds a native class for each predefined type name, each tied to a byte code,
 * plus an IInterface type, and it also registers an empty System.Classes unit. Build runs a fresh
 * TParserDelphi against this facade and keeps it on FBuilders while it runs, so the file, position
 * and unit queries answer for the innermost build. LoadUnitFromFile records every request and
 * builds the source that AddFile registered under that name, which nests a second build inside the
 * running one. Units are kept in FUnits by name, each with an increasing order index.
 */
#pragma once
// A small parser facade for running the entity builder in tests and fuzzing: a System unit with
// the predefined types the builder names, a unit of host types that scripts may use, and units
// handed in as source "files".
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rtl/system/Exceptions.h"
#include "script/builder/EntityBuilder.h"

namespace Zorbel::Testing {

class TBuilderFacade : public TZorbelScriptBuilderFacade {
 public:
  TBuilderFacade() {
    // The System unit is registered first, so it gets order index 0 and is in place before any
    // build looks up its types.
    FSystem = static_cast<TZorbelScriptNativeUnit*>(AddUnitEntity(NewNativeUnit("System")));
    // Several names share one byte code (Integer and Int32, the three object classes), yet each
    // name still becomes its own native class in System.
    const std::pair<std::string_view, TZSByteCode> types[]{
        {"String", ZS_BC_STRING},     {"Int8", ZS_BC_ORD_1BYTE},
        {"UInt8", ZS_BC_ORD_U1BYTE},  {"Int16", ZS_BC_ORD_2BYTE},
        {"UInt16", ZS_BC_ORD_U2BYTE}, {"Integer", ZS_BC_ORD_4BYTE},
        {"Int32", ZS_BC_ORD_4BYTE},   {"UInt32", ZS_BC_ORD_U4BYTE},
        {"Int64", ZS_BC_ORD_8BYTE},   {"UInt64", ZS_BC_ORD_U8BYTE},
        {"Single", ZS_BC_FLT_4BYTE},  {"Double", ZS_BC_FLT_8BYTE},
        {"Boolean", ZS_BC_BOOL},      {"TArray", ZS_BC_ARRAY},
        {"TObject", ZS_BC_OBJECT},    {"TInterfacedObject", ZS_BC_OBJECT},
        {"TComponent", ZS_BC_OBJECT}};
    for (const auto& [name, byteCode] : types) {
      AddSystemType(name,
                    std::make_unique<TZorbelScriptNativeClass>(this, FSystem, nullptr, byteCode));
    }
    AddSystemType("IInterface", std::make_unique<TZorbelScriptNativeInterface>(this, FSystem));
    AddUnitEntity(NewNativeUnit("System.Classes"));
  }

  std::string CurrentFile() const override {
    return FBuilders.empty() ? std::string() : std::string(FBuilders.back()->Lexer()->Token());
  }
  TTokenPoint CurrentCharPos() const override {
    return FBuilders.empty() ? TTokenPoint{} : FBuilders.back()->Lexer()->PosXY();
  }
  TZorbelScriptCustomUnitEntity* CurrentUnit() const override {
    return FBuilders.empty() ? nullptr : FBuilders.back()->CurrentUnit();
  }
  TZorbelScriptNativeUnit* SystemUnit() const override { return FSystem; }
  const TZorbelScriptUnitMap& UnitEntities() const override { return FUnits; }

  TZorbelScriptCustomUnitEntity* AddUnitEntity(
      std::unique_ptr<TZorbelScriptCustomUnitEntity> AUnit) override {
    // The order index is taken before the duplicate check, so a unit that is then rejected still
    // uses up an index.
    AUnit->SetOrderIndex(FUnitOrderIndex++);
    TZorbelScriptCustomUnitEntity* unit = AUnit.get();
    const std::string name = AUnit->Name();
    // Registering a second unit under an existing name throws, with that name in the message.
    if (!FUnits.Add(name, std::move(AUnit))) throw Rtl::Exception("duplicate unit " + name);
    return unit;
  }
  TZorbelScriptCustomUnitEntity* GetUnitEntity(std::string_view AName) const override {
    const auto* unit = FUnits.Find(AName);
    return unit != nullptr ? unit->get() : nullptr;
  }
  // The source registered under AFilename with AddFile, built; none without such a file.
  TZorbelScriptUnit* LoadUnitFromFile(const std::string& AFilename) override {
    // Every request is recorded, including names that have no registered source; for those,
    // nullptr is returned and the builder must report the failure.
    FRequested.push_back(AFilename);
    const auto file = FFiles.find(AFilename);
    if (file == FFiles.end()) return nullptr;
    // A registered file that builds into a program rather than a unit fails the cast and raises
    // EInvalidCast.
    auto* unit = dynamic_cast<TZorbelScriptUnit*>(Build(file->second));
    if (unit == nullptr) throw Rtl::EInvalidCast();
    return unit;
  }
  std::vector<std::string> CompilerDirectives() const override { return Directives; }

  // Builds ASource with a new builder and returns the unit or program it leaves on its stack.
  TZorbelScriptCustomUnitEntity* Build(std::string_view ASource) {
    TParserDelphi builder;
    builder.SetParser(this);
    // While this build runs, CurrentFile, CurrentCharPos and CurrentUnit answer for this builder,
    // including when a nested LoadUnitFromFile starts another build on top of it.
    FBuilders.push_back(&builder);
    // The guard pops the entry even when Run throws, so FBuilders never keeps a pointer to the
    // local builder after it is destroyed.
    struct TPopBuilder {
      std::vector<const TParserDelphi*>& Builders;
      ~TPopBuilder() { Builders.pop_back(); }
    } popBuilder{FBuilders};
    builder.Run("", ASource);
    auto* unit = dynamic_cast<TZorbelScriptCustomUnitEntity*>(builder.PopFromStack());
    // A successful run must leave exactly the unit or program on the stack; a non-unit on top or
    // any leftover entries are reported as EInvalidCast.
    if (unit == nullptr || builder.CountStack() != 0) throw Rtl::EInvalidCast();
    return unit;
  }
  void AddFile(const std::string& AFilename, std::string ASource) {
    // Adding the same file name again replaces the earlier source.
    FFiles[AFilename] = std::move(ASource);
  }
  // The file names LoadUnitFromFile was asked for.
  const std::vector<std::string>& Requested() const { return FRequested; }

  // CompilerDirectives returns this list, so tests fill it before calling Build to define symbols
  // for {$IFDEF}.
  std::vector<std::string> Directives;

 private:
  std::unique_ptr<TZorbelScriptNativeUnit> NewNativeUnit(std::string AName) {
    // Native units are made without an owner; the facade holds them through FUnits.
    auto unit = std::make_unique<TZorbelScriptNativeUnit>(this, nullptr);
    unit->SetName(std::move(AName));
    return unit;
  }
  void AddSystemType(std::string_view AName, std::unique_ptr<TZorbelScriptType> AType) {
    AType->SetName(std::string(AName));
    FSystem->AddEntity(std::move(AType));
  }

  TZorbelScriptUnitMap FUnits;
  TZorbelScriptNativeUnit* FSystem = nullptr;
  int FUnitOrderIndex = 0;
  std::vector<const TParserDelphi*> FBuilders;
  std::map<std::string, std::string> FFiles;
  std::vector<std::string> FRequested;
};

}  // namespace Zorbel::Testing
