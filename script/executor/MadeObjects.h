#pragma once
// The host objects a run's script made with host constructors; the run frees those the script
// forgot when it ends.
//
// A script value is a plain object pointer, and nothing tells who else holds an object, so the
// run watches every host object a script constructor made and, at its end, frees each that is
// still alive unless somebody else is known to hold it:
//  - an owner: a component with an owner, a collection item in a collection (the owner frees it);
//  - interface references: an interfaced object whose count is not zero (they free it);
//  - the host: the script stored the object into a property or field of a host object or
//    record, or passed it to a host routine whose parameter takes objects, or the host took it
//    (a result of Call it keeps). Whether host code really kept an object it was given cannot be
//    known, so any object handed over is the host's from then on: forgetting one leaks it,
//    freeing one the host kept would leave the host a dangling pointer.
// Objects that went before the end (freed by the script, their owner or a host method) leave
// the watch as they go, so nothing is freed twice.
#include "rtl/values/ObjectWatch.h"
#include "rtl/values/Value.h"

namespace Zorbel {

class TZSMadeObjects {
 public:
  TZSMadeObjects() = default;
  // Frees what the run still holds.
  ~TZSMadeObjects() { FreeForgotten(); }
  TZSMadeObjects(const TZSMadeObjects&) = delete;
  TZSMadeObjects& operator=(const TZSMadeObjects&) = delete;

  // A host constructor called by the script made AObject.
  void Made(Rtl::TObject* AObject) { FWatch.Add(AObject); }
  // AValue goes to host code that may keep it: an object the run holds is the host's from now on.
  void HandOver(const Rtl::TValue& AValue);
  // The object AValue names when the run holds it (it is alive then); nullptr otherwise.
  Rtl::TObject* Held(const Rtl::TValue& AValue) const;
  // Frees the objects the run holds that nobody else holds, and lets go of all of them.
  void FreeForgotten();

 private:
  Rtl::TObjectWatch FWatch;
};

}  // namespace Zorbel
