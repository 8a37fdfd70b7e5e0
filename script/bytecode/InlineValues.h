#pragma once
// Inline values, the operand of ZS_BC_PUSH: a value-kind byte and the payload that the kind's row
// of the value-kind table (ByteCodeTable.h) describes. The writer and the reader live together so
// that both directions follow the one table.
#include <cstdint>
#include <optional>

#include "rtl/streams/Streams.h"
#include "rtl/values/Value.h"
#include "script/bytecode/ByteCodes.h"
#include "script/bytecode/ImageIO.h"

namespace Zorbel {

// The kind byte and payload of AValue. Arrays, dynamic arrays and managed records fail with
// "failed to write bytecode - <kind> not supported yet".
void WriteInlineValue(TZSImageWriter& AWriter, const Rtl::TValue& AValue);
void WriteInlineValue(Rtl::TStream& AStream, const Rtl::TValue& AValue);

// The payload of an inline value of kind AKind, whose kind byte is read. With ARaw a Fixed
// payload is read as its bits (the first eight bytes as a 64-bit unsigned integer): the value of
// a kind the machine refuses is only shown. None when the payload's length is not encoded.
std::optional<Rtl::TValue> ReadInlinePayload(TZSImageReader& AReader, TZSByteCode AKind, bool ARaw);

}  // namespace Zorbel
