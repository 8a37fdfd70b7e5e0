#pragma once
// Objects destroyed on a script's request, remembered by address.
//
// A script value holds a plain object pointer, so after a script frees a host object its
// variables still name the address. Following it would read freed memory; instead, the address is
// remembered here and every use of such a value is refused. Making a new object at the address
// (TObject's constructor reports each one) forgets it: a value naming the address names that
// live object from then on.
//
// Only addresses are stored and compared: nothing is ever read from a remembered address. While
// no address is remembered, the checks cost one atomic load.
namespace Zorbel::Rtl {

class TObject;

// Destroys AObject and remembers its address as freed; nil is ignored. The address is noted
// before the object goes, so that an object made there afterwards (on any thread) always finds
// it and forgets it.
void FreeObject(TObject* AObject);
// True when the object at AAddress was destroyed by FreeObject and no object was made there since.
bool IsFreedObject(const void* AAddress);

namespace Detail {
// Called by TObject's constructor: AAddress holds a live object again.
void ForgetFreedObject(const void* AAddress);
}  // namespace Detail

}  // namespace Zorbel::Rtl
