#pragma once
// Root of the host's class hierarchy: every native object a script can see derives from TObject.
#include <string>
#include <typeinfo>

namespace Zorbel::Rtl {

class TClassTypeInfo;
class IInterface;
struct TGUID;

// A class reference: the description of a class (rtl/TypeInfo.h).
using TClass = const TClassTypeInfo*;

class TObject {
 public:
  // A new object at an address that a freed object had (rtl/FreedObjects.h) makes the address
  // live again.
  TObject();
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  // A watched object leaves its watch (rtl/ObjectWatch.h).
  virtual ~TObject();

  // The object's class as the type registry knows it: its own class when that is bound, else
  // the nearest bound ancestor (TObject at least).
  TClass ClassType() const;
  // The name of the object's real class: the bound name, or the unqualified C++ name when the
  // exact class is not bound.
  std::string ClassName() const;
  // True when the object is an instance of AClass or of a class derived from it.
  bool InheritsFrom(TClass AClass) const;

  // Asks the object for one of its interfaces by GUID. On success AResult holds a reference
  // that the caller must release (`_Release`). Objects that implement no interfaces answer false.
  virtual bool GetInterface(const TGUID& AIID, IInterface*& AResult);
};

// The unqualified name of a C++ type as the compiler's type information gives it.
std::string UnqualifiedTypeName(const std::type_info& AType);

}  // namespace Zorbel::Rtl
