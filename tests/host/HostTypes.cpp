/*
 * Supplies the native types the host tests share: one process-wide TGadget, and a TPinned whose
 * every allocation reuses a single static buffer, so an object created after a freed one lands at
 * the same address. It also registers the TSpan record and the TGadget and TPinned classes for
 * scripts.
 */
#include "tests/host/HostTypes.h"

#include <new>

#include "rtl/binding/Binding.h"
#include "script/parser/ParserSettings.h"

namespace Zorbel::Testing {

// Created on the first call and kept until the process ends, so hooks set on it outlive any single
// run.
TGadget& TGadget::Shared() {
  static TGadget gadget;
  return gadget;
}

namespace {
// Room for exactly one TPinned, aligned to max_align_t.
alignas(std::max_align_t) std::byte PinnedStorage[sizeof(TPinned)];
bool PinnedInUse = false;
}  // namespace

void* TPinned::operator new(std::size_t ASize) {
  // Serves only a request of exactly sizeof(TPinned) while the slot is free. A second live object,
  // or a different size, throws bad_alloc.
  if (ASize != sizeof(PinnedStorage) || PinnedInUse) throw std::bad_alloc();
  PinnedInUse = true;
  return PinnedStorage;
}

// Only marks the slot free, so the next new returns the same address.
void TPinned::operator delete(void*) { PinnedInUse = false; }

void RegisterHostTypes(TZorbelScriptRegisteredTypes& ATypes) {
  ATypes.RegisterNativeType(Rtl::BindRecord<TSpan>("Host.TSpan")
                                .Field("Low", &TSpan::Low)
                                .Field("High", &TSpan::High)
                                .Property("Width", &TSpan::GetWidth, &TSpan::SetWidth)
                                .Method("Grow", &TSpan::Grow, "ABy"));
  // Caption is exposed both as a property and as the field FCaption over the same member.
  ATypes.RegisterNativeType(Rtl::BindClass<TGadget>("Host.TGadget")
                                .Property("Caption", &TGadget::FCaption, &TGadget::FCaption)
                                .Property("OnChange", &TGadget::FOnChange, &TGadget::FOnChange)
                                .Property("OnClose", &TGadget::FOnClose, &TGadget::FOnClose)
                                .Property("Changes", &TGadget::GetChanges)
                                .Method("Change", &TGadget::Change)
                                .Method("Close", &TGadget::Close)
                                .ClassMethod("Shared", &TGadget::GetShared)
                                .Field("FCaption", &TGadget::FCaption));
  ATypes.RegisterNativeType(
      Rtl::BindClass<TPinned>("Host.TPinned").Property("Value", &TPinned::Value, &TPinned::Value));
}

}  // namespace Zorbel::Testing
