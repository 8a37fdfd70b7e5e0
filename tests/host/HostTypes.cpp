#include "tests/host/HostTypes.h"

#include "rtl/Binding.h"

namespace Zorbel::Testing {

TGadget& TGadget::Shared() {
  static TGadget gadget;
  return gadget;
}

void BindHostTypes() {
  static const bool bound = [] {
    Rtl::BindRecord<TSpan>("Host.TSpan")
        .Field("Low", &TSpan::Low)
        .Field("High", &TSpan::High)
        .Property("Width", &TSpan::GetWidth, &TSpan::SetWidth)
        .Method("Grow", &TSpan::Grow, "ABy");
    Rtl::BindClass<TGadget>("Host.TGadget")
        .Property("Caption", &TGadget::FCaption, &TGadget::FCaption)
        .Property("OnChange", &TGadget::FOnChange, &TGadget::FOnChange)
        .Property("OnClose", &TGadget::FOnClose, &TGadget::FOnClose)
        .Property("Changes", &TGadget::GetChanges)
        .Method("Change", &TGadget::Change)
        .Method("Close", &TGadget::Close)
        .ClassMethod("Shared", &TGadget::GetShared);
    return true;
  }();
  (void)bound;
}

}  // namespace Zorbel::Testing
