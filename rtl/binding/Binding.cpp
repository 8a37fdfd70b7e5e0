#include "rtl/binding/Binding.h"

#include "rtl/values/CustomAttribute.h"
#include "rtl/values/TypeRegistry.h"

namespace Zorbel::Rtl {

void TTypeBinder::BindStructured(TStructuredTypeInfo& AType, std::string_view AQualifiedName,
                                 const TStructuredTypeInfo* ABaseType) {
  if (AType.FBound)
    throw EArgumentException("The type " + std::string(AType.QualifiedName()) +
                             " is already bound");
  if (!AQualifiedName.empty()) AType.SetQualifiedName(std::string(AQualifiedName));
  AType.FBaseType = ABaseType;
  AType.FBound = true;
  if (AType.Kind() == tkClass) {
    auto& classType = static_cast<TClassTypeInfo&>(AType);
    classType.FClassRef.SetQualifiedName("class of " + std::string(classType.Name()));
  }
  TTypeRegistry::Instance().AddType(&AType, AType.CppType());
}

void TTypeBinder::AddMethod(TStructuredTypeInfo& AType, std::unique_ptr<TMethodInfo> AMethod) {
  AMethod->FParent = &AType;
  AType.FMethods.push_back(std::move(AMethod));
}

void TTypeBinder::AddProperty(TStructuredTypeInfo& AType,
                              std::unique_ptr<TPropertyInfo> AProperty) {
  AProperty->FParent = &AType;
  AType.FProperties.push_back(std::move(AProperty));
}

void TTypeBinder::AddMethodProperty(TStructuredTypeInfo& AType,
                                    std::unique_ptr<TMethodPropertyInfo> AProperty) {
  AType.FMethodProperties.push_back(std::move(AProperty));
}

void TTypeBinder::AddField(TStructuredTypeInfo& AType, std::unique_ptr<TFieldInfo> AField) {
  AField->FParent = &AType;
  AType.FFields.push_back(std::move(AField));
}

void TTypeBinder::AddInterface(TClassTypeInfo& AType,
                               const TClassTypeInfo::TImplementedInterface& AInterface) {
  AType.FInterfaces.push_back(AInterface);
}

void TTypeBinder::AddHiddenConstructor(TClassTypeInfo& AType,
                                       std::unique_ptr<TMethodInfo> AMethod) {
  AMethod->FParent = &AType;
  AType.FHiddenConstructors.push_back(std::move(AMethod));
}

void TTypeBinder::BindEnumeration(TEnumerationTypeInfo& AType, std::string_view AQualifiedName,
                                  std::initializer_list<std::string_view> ANames) {
  AType.FNameStorage.assign(ANames.begin(), ANames.end());
  AType.FNameViews.assign(AType.FNameStorage.begin(), AType.FNameStorage.end());
  AType.FNames = AType.FNameViews;
  AType.SetRange(AType.OrdType(), 0, static_cast<int64_t>(ANames.size()) - 1);
  AType.SetQualifiedName(std::string(AQualifiedName));
  TTypeRegistry::Instance().AddType(&AType);
}

void TTypeBinder::BindSet(TSetTypeInfo& AType, std::string_view AQualifiedName) {
  AType.SetQualifiedName(std::string(AQualifiedName));
  TTypeRegistry::Instance().AddType(&AType);
}

void TTypeBinder::BindMethodType(TMethodTypeInfo& AType, std::string_view AQualifiedName,
                                 std::initializer_list<std::string_view> AParamNames) {
  if (AParamNames.size() != AType.FParams.size())
    throw EArgumentException("Parameter names do not match the parameters of " +
                             std::string(AQualifiedName));
  auto name = AParamNames.begin();
  for (TParamInfo& param : AType.FParams) param.Name = std::string(*name++);
  AType.SetQualifiedName(std::string(AQualifiedName));
  TTypeRegistry::Instance().AddType(&AType);
}

void TTypeBinder::RenameType(TTypeInfo& AType, std::string_view AQualifiedName) {
  AType.SetQualifiedName(std::string(AQualifiedName));
  TTypeRegistry::Instance().AddType(&AType);
}

namespace {
void BindSystemTypes() {
  BindClass<TObject, void>("System.TObject")
      .Constructor<>("Create")
      .Destructor("Destroy")
      .Destructor("Free")
      .Method("ClassName", [](const TObject& AObject) { return AObject.ClassName(); })
      // Class references reach scripts as dynamic values holding the class.
      .Method("ClassType",
              [](const TObject& AObject) { return TValue::From<TClass>(AObject.ClassType()); })
      .Method("ClassParent",
              [](const TObject& AObject) {
                return TValue::From<TClass>(AObject.ClassType()->ClassParent());
              })
      .Method(
          "InheritsFrom",
          [](const TObject& AObject, const TValue& AClass) {
            return AClass.Kind() == tkClassRef && AObject.InheritsFrom(AClass.AsClass());
          },
          "AClass");
  TTypeBinder::RenameType(const_cast<TClassRefTypeInfo&>(*TypeInfo_TClass()), "System.TClass");
  BindInterface<IInterface>("System.IInterface");
  BindClass<TInterfacedObject>("System.TInterfacedObject")
      .Implements<IInterface>()
      .Property("RefCount", &TInterfacedObject::RefCount);
  BindMethodType<TNotifyEvent>("System.Classes.TNotifyEvent", {"Sender"});
  BindClass<TCustomAttribute>("System.TCustomAttribute");
}

// Every program that binds a type links this file, so the system types are bound in it too.
[[maybe_unused]] const bool GSystemTypesBinderInstalled = (Detail::InstallSystemTypesBinder(&BindSystemTypes), true);
}  // namespace

}  // namespace Zorbel::Rtl
