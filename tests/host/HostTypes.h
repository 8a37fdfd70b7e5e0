#pragma once
// The host types the scripts of these tests use: a record with fields, a property and a method,
// a class with a property, an event and a method that fires it, and a class whose objects all
// take the same storage.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rtl/values/MethodPointer.h"
#include "rtl/values/Object.h"

namespace Zorbel {
class TZorbelScriptRegisteredTypes;
}

namespace Zorbel::Testing {

struct TSpan {
  int32_t Low = 0;
  int32_t High = 0;

  int32_t GetWidth() const { return High - Low; }
  void SetWidth(int32_t AValue) { High = Low + AValue; }
  void Grow(int32_t ABy) {
    Low -= ABy;
    High += ABy;
  }
};

class TGadget : public Rtl::TObject {
 public:
  std::string FCaption;
  Rtl::TNotifyEvent FOnChange;
  Rtl::TNotifyEvent FOnClose;
  int32_t Changes = 0;

  // Counts the change and tells whoever listens.
  void Change() {
    ++Changes;
    if (FOnChange) FOnChange(this);
  }
  void Close() {
    if (FOnClose) FOnClose(this);
  }
  int32_t GetChanges() const { return Changes; }

  // One gadget that the host keeps and scripts reach (TGadget.Shared), reset by the tests.
  static TGadget& Shared();
  static TGadget* GetShared() { return &Shared(); }
};

// A host class whose instances all take the same storage, one at a time: an object made after
// one was freed is at the address of the freed one.
class TPinned : public Rtl::TObject {
 public:
  int32_t Value = 7;

  static void* operator new(std::size_t ASize);
  static void operator delete(void* AAddress);
};

// Binds the types under the unit "Host" and registers them; every host does, each time.
void RegisterHostTypes(TZorbelScriptRegisteredTypes& ATypes);

}  // namespace Zorbel::Testing
