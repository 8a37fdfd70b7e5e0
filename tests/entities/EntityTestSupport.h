#pragma once
// A small parser facade and compiler for building entity trees in tests.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "script/entities/Zorbel.Script.Entities.h"

namespace Zorbel::Testing {

// Reports a settable position and owns the units it registers; the first is the System unit.
class TTestParser : public TZorbelScriptParserBase {
 public:
  TTestParser() { FSystem = AddUnit<TZorbelScriptNativeUnit>("System"); }

  std::string CurrentFile() const override { return File; }
  TTokenPoint CurrentCharPos() const override { return Pos; }
  TZorbelScriptCustomUnitEntity* CurrentUnit() const override { return Reading; }
  TZorbelScriptNativeUnit* SystemUnit() const override { return FSystem; }
  const TZorbelScriptUnitMap& UnitEntities() const override { return FUnits; }

  template <typename T>
  T* AddUnit(const std::string& AName) {
    auto unit = std::make_unique<T>(this, nullptr);
    unit->SetName(AName);
    T* result = unit.get();
    FUnits.Add(AName, std::move(unit));
    return result;
  }

  std::string File;
  TTokenPoint Pos;
  // The unit whose text Pos is said to be in.
  TZorbelScriptCustomUnitEntity* Reading = nullptr;

 private:
  TZorbelScriptUnitMap FUnits;
  TZorbelScriptNativeUnit* FSystem = nullptr;
};

// A compiler with a program to compile units into.
class TTestCompiler : public TZorbelScriptCompilerBase {
 public:
  TTestCompiler() {
    NewPass();
    MutableContext().Program = &FProgram;
  }
  const Rtl::TGUID& State() const override { return FState; }
  void NewPass() { FState = Rtl::NewGuid(); }

 private:
  Rtl::TGUID FState;
  TZSProgram FProgram{Rtl::TGUID{}, ""};
};

// Creates a named entity of class T owned by AOwner and adds it to AParent's children.
template <typename T, typename... Args>
T* AddNamed(TZorbelScriptEntity& AParent, TZorbelScriptEntity* AOwner, const std::string& AName,
            Args&&... AArgs) {
  auto entity = std::make_unique<T>(AOwner->Parser(), AOwner, std::forward<Args>(AArgs)...);
  entity->SetName(AName);
  return AParent.AddEntity(std::move(entity));
}

// As AddNamed, with the parent as owner.
template <typename T, typename... Args>
T* AddNamed(TZorbelScriptEntity& AParent, const std::string& AName, Args&&... AArgs) {
  return AddNamed<T>(AParent, &AParent, AName, std::forward<Args>(AArgs)...);
}

// Creates an unnamed entity of class T owned by and added to AParent.
template <typename T>
T* AddChild(TZorbelScriptEntity& AParent) {
  return AParent.AddEntity(std::make_unique<T>(AParent.Parser(), &AParent));
}

// A named entity that counts the living instances of its class.
class TCountedEntity : public TZorbelScriptNameEntity {
 public:
  TCountedEntity(TZorbelScriptParserBase* AParser, TZorbelScriptEntity* AOwner)
      : TZorbelScriptNameEntity(AParser, AOwner) {
    ++Alive;
  }
  ~TCountedEntity() override { --Alive; }

  static inline int Alive = 0;
};

}  // namespace Zorbel::Testing
