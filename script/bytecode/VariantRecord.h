#pragma once
// The 24-byte variant record of stored constants and inline values: a 16-bit type code, three
// reserved 16-bit words and 16 bytes of payload, little-endian. Numbers, Booleans and the empty
// and null states round-trip; a variant holding text or a reference is written with its type
// code and a zero payload and reads back empty.
#include <cstdint>
#include <span>

#include "rtl/values/Value.h"
#include "script/bytecode/ImageIO.h"

namespace Zorbel {

inline constexpr std::size_t VariantRecordSize = 24;

// The record of a value converted to a variant (EInvalidCast when it cannot be one).
void WriteVariantRecord(TZSImageWriter& AWriter, const Rtl::TValue& AValue);
// A variant value from a record.
Rtl::TValue ReadVariantRecord(TZSImageReader& AReader);

}  // namespace Zorbel
