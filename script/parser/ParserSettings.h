#pragma once
// What the parser facade reads from the engine that creates it: where unit files are looked for,
// the symbols defined for every text, and the host types registered for scripts. The engine
// implements it; TZorbelScriptParserSettings holds the same as plain lists for hosts and tools
// that use the facade on its own.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "rtl/values/Object.h"
#include "rtl/components/StringList.h"
#include "script/types/RegisteredType.h"

namespace Zorbel {

class IZorbelScriptParserSettings {
 public:
  // Folders searched for unit files, in order; each is tried with the file name appended.
  virtual const Rtl::TStrings& SearchPaths() const = 0;
  // Conditional symbols defined for every text the facade reads, in order.
  virtual const Rtl::TStrings& CompilerDirectives() const = 0;
  // Host types declared for every load, each list in its own order.
  virtual const std::vector<TZorbelScriptRegisteredType>& RegisteredEnums() const = 0;
  virtual const std::vector<TZorbelScriptRegisteredType>& RegisteredSets() const = 0;
  virtual const std::vector<TZorbelScriptRegisteredType>& RegisteredStructs() const = 0;
  virtual const std::vector<std::string>& RegisteredInterfaces() const = 0;
  virtual const std::vector<Rtl::TClass>& RegisteredClasses() const = 0;

 protected:
  ~IZorbelScriptParserSettings() = default;
};

// The host types registered for scripts, as the settings give them to the parser: each
// registration appends to its list. The engine and TZorbelScriptParserSettings register this way.
// A host binds and registers a type in one statement, its name written once:
//
//   engine.RegisterNativeType(Rtl::BindEnum<TDirection>("Host.TDirection", {"dUp", "dDown"}));
//   engine.RegisterNativeType(Rtl::BindClass<TCounter>("Host.TCounter")
//                                 .Method("Step", &TCounter::Step)
//                                 .Property("StepSize", &TCounter::FStep, &TCounter::FStep));
class TZorbelScriptRegisteredTypes : public IZorbelScriptParserSettings {
 public:
  const std::vector<TZorbelScriptRegisteredType>& RegisteredEnums() const override {
    return FRegisteredEnums;
  }
  const std::vector<TZorbelScriptRegisteredType>& RegisteredSets() const override {
    return FRegisteredSets;
  }
  const std::vector<TZorbelScriptRegisteredType>& RegisteredStructs() const override {
    return FRegisteredStructs;
  }
  const std::vector<std::string>& RegisteredInterfaces() const override {
    return FRegisteredInterfaces;
  }
  const std::vector<Rtl::TClass>& RegisteredClasses() const override { return FRegisteredClasses; }

  void RegisterNativeEnum(TZorbelScriptRegisteredType AType) {
    FRegisteredEnums.push_back(std::move(AType));
  }
  void RegisterNativeEnums(const std::vector<TZorbelScriptRegisteredType>& ATypes) {
    Append(FRegisteredEnums, ATypes);
  }
  void RegisterNativeSet(TZorbelScriptRegisteredType AType) {
    FRegisteredSets.push_back(std::move(AType));
  }
  void RegisterNativeSets(const std::vector<TZorbelScriptRegisteredType>& ATypes) {
    Append(FRegisteredSets, ATypes);
  }
  void RegisterNativeStruct(TZorbelScriptRegisteredType AType) {
    FRegisteredStructs.push_back(std::move(AType));
  }
  void RegisterNativeStructs(const std::vector<TZorbelScriptRegisteredType>& ATypes) {
    Append(FRegisteredStructs, ATypes);
  }
  void RegisterNativeInterface(std::string AName) {
    FRegisteredInterfaces.push_back(std::move(AName));
  }
  void RegisterNativeInterfaces(const std::vector<std::string>& ANames) {
    Append(FRegisteredInterfaces, ANames);
  }
  void RegisterNativeClass(Rtl::TClass AClass) { FRegisteredClasses.push_back(AClass); }
  void RegisterNativeClasses(const std::vector<Rtl::TClass>& AClasses) {
    Append(FRegisteredClasses, AClasses);
  }

  // Registers a bound enumeration, set, record, interface or class under the name it was bound
  // with; registering it again changes nothing. EArgumentException for a type no bind named
  // ("The type ... is not bound") or of another kind ("... cannot be registered for scripts").
  void RegisterNativeType(const Rtl::TTypeInfo* AType);
  // The type a binder (Rtl::BindClass and its siblings) describes.
  template <typename TBinder>
  requires requires(const TBinder& ABinder) { ABinder.TypeInfo(); }
  void RegisterNativeType(const TBinder& ABinder) { RegisterNativeType(ABinder.TypeInfo()); }

 protected:
  ~TZorbelScriptRegisteredTypes() = default;

 private:
  template <typename T>
  static void Append(std::vector<T>& AList, const std::vector<T>& AItems) {
    AList.insert(AList.end(), AItems.begin(), AItems.end());
  }
  template <typename T>
  static void AppendNew(std::vector<T>& AList, T AItem) {
    if (std::find(AList.begin(), AList.end(), AItem) == AList.end())
      AList.push_back(std::move(AItem));
  }

  std::vector<TZorbelScriptRegisteredType> FRegisteredEnums;
  std::vector<TZorbelScriptRegisteredType> FRegisteredSets;
  std::vector<TZorbelScriptRegisteredType> FRegisteredStructs;
  std::vector<std::string> FRegisteredInterfaces;
  std::vector<Rtl::TClass> FRegisteredClasses;
};

// The settings as plain lists, filled the way an engine is: search paths and directives added in
// order, host types registered with the engine's registration operations.
class TZorbelScriptParserSettings final : public TZorbelScriptRegisteredTypes {
 public:
  const Rtl::TStrings& SearchPaths() const override { return FSearchPaths; }
  const Rtl::TStrings& CompilerDirectives() const override { return FCompilerDirectives; }

  void AddSearchPath(std::string APath) { FSearchPaths.Add(std::move(APath)); }
  void AddCompilerDirective(std::string ASymbol) { FCompilerDirectives.Add(std::move(ASymbol)); }

 private:
  Rtl::TStringList FSearchPaths;
  Rtl::TStringList FCompilerDirectives;
};

}  // namespace Zorbel
