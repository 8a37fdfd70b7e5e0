// TZorbelScriptObject: script fields by name, the fall-back to the native class's fields, and the
// JSON rendering of the fields.
#include <fmt/format.h>

#include <mutex>
#include <unordered_map>

#include "rtl/text/Json.h"
#include "rtl/values/Members.h"
#include "script/bytecode/Zorbel.Script.Bytecode.h"
#include "script/types/Zorbel.Script.Types.h"
#include "script/values/ValueUtilsSupport.h"

namespace Zorbel {

// ---- TZorbelScriptFields -----------------------------------------------------------------------

const Rtl::TValue* TZorbelScriptFields::Find(std::string_view AName) const {
  if (FIndex.empty()) {
    for (const TEntry& entry : FEntries) {
      if (entry.first == AName) return &entry.second;
    }
    return nullptr;
  }
  const auto found = FIndex.find(AName);
  return found != FIndex.end() ? &FEntries[found->second].second : nullptr;
}

void TZorbelScriptFields::Set(std::string_view AName, Rtl::TValue AValue) {
  if (Rtl::TValue* existing = Find(AName)) {
    *existing = std::move(AValue);
    return;
  }
  FEntries.emplace_back(std::string(AName), std::move(AValue));
  if (!FIndex.empty()) {
    FIndex.emplace(FEntries.back().first, FEntries.size() - 1);
  } else if (FEntries.size() > IndexThreshold) {
    for (std::size_t i = 0; i < FEntries.size(); ++i) FIndex.emplace(FEntries[i].first, i);
  }
}

// ---- TZorbelScriptObject -----------------------------------------------------------------------

namespace {

// The native field AName of the object's class; nullptr when the class declares none.
const Rtl::TFieldInfo* NativeField(const Rtl::TObject& AObject, std::string_view AName) {
  const Rtl::TClass type = AObject.ClassType();
  if (type == nullptr) {
    throw Rtl::EAbort(fmt::format("field \"{}\" not found - invalid instance type", AName));
  }
  return type->GetField(AName);
}

// The field AName that the script class or one of its ancestors declares; nullptr when none does.
const TZSVar* DeclaredField(const TZSClass* AClass, std::string_view AName) {
  const TZSVar* found = nullptr;
  if (AClass != nullptr) {
    AClass->FindInChain([&](const TZSClass& ACurrent) {
      for (const auto& field : ACurrent.Fields) {
        if (field->GetNameStr() != AName) continue;
        found = field.get();
        return true;
      }
      return false;
    });
  }
  return found;
}

// What a field of that value kind holds before its first write: zero, 0.0, '', False, nil.
Rtl::TValue ZeroValue(TZSByteCode AKind) {
  try {
    return Rtl::TValue::Make(nullptr, ValueKindTypeInfo(AKind));
  } catch (const Rtl::Exception&) {
    return Rtl::TValue();  // a kind without a type of its own starts empty
  }
}

void AddJsonMember(Rtl::TJSONObjectWriter& AWriter, const std::string& AName,
                   const Rtl::TValue& AValue) {
  // A value read from an array arrives wrapped; its JSON is that of the value inside.
  const Rtl::TValue& value = AValue.IsWrapped() ? AValue.Unwrap() : AValue;
  switch (ValueOps::KindOf(value)) {
    case ValueOps::TKind::Empty:
      AWriter.AddNull(AName);
      break;
    case ValueOps::TKind::Integer:
      AWriter.Add(AName, value.AsOrdinal());
      break;
    case ValueOps::TKind::Int64:
      if (value.TypeInfo()->AsOrdinal()->IsSigned())
        AWriter.Add(AName, value.AsInt64());
      else
        AWriter.Add(AName, value.AsUInt64());
      break;
    case ValueOps::TKind::Float:
      AWriter.Add(AName, value.AsFloat());
      break;
    case ValueOps::TKind::Boolean:
      AWriter.Add(AName, value.AsBoolean());
      break;
    case ValueOps::TKind::Text:
      AWriter.Add(AName, std::string_view(value.AsString()));
      break;
    default:
      AWriter.Add(AName, std::string_view(value.ToString()));
      break;
  }
}

// The script objects alive in the process, by their TObject address.
class TLiveObjects {
 public:
  static TLiveObjects& Instance() {
    // Never destroyed: script objects held by static variables may die after it.
    static TLiveObjects* const objects = new TLiveObjects;
    return *objects;
  }
  void Add(const Rtl::TObject* AObject, TZorbelScriptObject* AScript) {
    const std::lock_guard guard(FLock);
    FObjects.emplace(AObject, AScript);
  }
  void Remove(const Rtl::TObject* AObject) {
    const std::lock_guard guard(FLock);
    FObjects.erase(AObject);
  }
  TZorbelScriptObject* Find(const void* AAddress) {
    const std::lock_guard guard(FLock);
    const auto found = FObjects.find(AAddress);
    return found != FObjects.end() ? found->second : nullptr;
  }

 private:
  std::mutex FLock;
  std::unordered_map<const void*, TZorbelScriptObject*> FObjects;
};

}  // namespace

TZorbelScriptObject::TZorbelScriptObject() {
  // The native-field fall-back asks the type registry for this class.
  RegisterScriptTypes();
  TLiveObjects::Instance().Add(this, this);
}

TZorbelScriptObject::~TZorbelScriptObject() {
  TLiveObjects::Instance().Remove(this);
  FFields = TZorbelScriptFields();
  FEventHandlers.reset();
}

TZorbelScriptObject* TZorbelScriptObject::FromAddress(const void* AAddress) {
  return AAddress != nullptr ? TLiveObjects::Instance().Find(AAddress) : nullptr;
}

void TZorbelScriptObject::CheckAlive() const {
  if (FFreed) throw EZorbelScriptRuntimeError("object already freed");
}

void TZorbelScriptObject::Free() {
  CheckAlive();
  FFreed = true;
  FFields = TZorbelScriptFields();
  FEventHandlers.reset();
  if (FExecutor != nullptr) FExecutor->ReleaseScriptObject(*this);
}

void TZorbelScriptObject::Revive() {
  FFreed = false;
  FScriptClassType = nullptr;
}

Rtl::TValue TZorbelScriptObject::GetField(std::string_view AName) const {
  CheckAlive();
  if (const Rtl::TValue* value = FFields.Find(AName)) return *value;
  const Rtl::TFieldInfo* field = NativeField(*this, AName);
  if (field == nullptr) {
    // A declared field never written reads as Object Pascal's zero-filled new object would.
    if (const TZSVar* declared = DeclaredField(FScriptClassType, AName)) {
      return ZeroValue(declared->TypeKind);
    }
    throw Rtl::EAbort(fmt::format("field \"{}\" not found", AName));
  }
  return field->GetValueRaw(static_cast<Rtl::TObject*>(const_cast<TZorbelScriptObject*>(this)));
}

void TZorbelScriptObject::SetField(std::string_view AName, const Rtl::TValue& AValue) {
  CheckAlive();
  if (Rtl::TValue* value = FFields.Find(AName)) {
    *value = AValue;
    return;
  }
  if (const Rtl::TFieldInfo* field = NativeField(*this, AName)) {
    field->SetValueRaw(static_cast<Rtl::TObject*>(this), AValue);
    return;
  }
  FFields.Set(AName, AValue);
}

std::string TZorbelScriptObject::ToJSON() const {
  CheckAlive();
  Rtl::TJSONObjectWriter writer;
  for (const auto& [name, value] : FFields.Entries()) AddJsonMember(writer, name, value);
  return writer.ToJSON();
}

}  // namespace Zorbel
