// TValueUtils range and membership tests and indexed access.
#include <fmt/format.h>

#include "script/values/ValueOperations.h"
#include "script/values/ValueUtilsSupport.h"

namespace Zorbel {
namespace {

using namespace ValueOps;

// The bits of a container for `in`: an Integer widened by its sign, an Int64, or a native set of
// 1, 2, 4 or 8 bytes (1 and 2 bytes widened with zeros, 4 bytes with the sign).
uint64_t ContainerBits(const TValue& V2) {
  // The Integer case widens by sign, so -1 yields all 64 bits set and every element from 0 to 63
  // tests as present, while -2 leaves only bit 0 clear.
  switch (KindOf(V2)) {
    case TKind::Integer:
      return static_cast<uint64_t>(int64_t{V2.AsInteger()});
    case TKind::Int64:
      return static_cast<uint64_t>(V2.AsInt64());
    case TKind::Set: {
      const uint64_t bits = V2.AsSetBits();
      // The widening is chosen by the set type's storage size. A 4-byte set with bit 31 set copies
      // that bit into bits 32 to 63, so element 40 then tests as present.
      switch (V2.TypeInfo()->DataSize()) {
        case 1:
        case 2:
        case 8:
          return bits;
        case 4:
          return static_cast<uint64_t>(int64_t{static_cast<int32_t>(bits)});
        default:
          RefuseArgument2();
      }
    }
    default:
      RefuseArgument2();
  }
}

// The index of ReadAtIndex and WriteAtIndex, checked against the container's length.
std::size_t IndexOf(const TValue& AIndex, std::size_t ALength) {
  // A Float index is rounded half to even, so 2.5 reads index 2. A double outside the 64-bit range
  // raises EInvalidOp through RoundHalfEven.
  int64_t index = 0;
  switch (KindOf(AIndex)) {
    case TKind::Integer:
      index = AIndex.AsInteger();
      break;
    case TKind::Float:
      index = RoundHalfEven(AIndex.AsFloat());
      break;
    case TKind::Int64:
      index = AIndex.AsInt64();
      break;
    default:
      RefuseArgument2();
  }
  // The negative test comes before the unsigned cast, so -1 is reported as -1 rather than being
  // wrapped into a huge index.
  if (index < 0 || static_cast<uint64_t>(index) >= ALength) {
    throw Rtl::EArgumentOutOfRangeException(
        fmt::format("index {} out of bounds (length {})", index, ALength));
  }
  return static_cast<std::size_t>(index);
}

// The container kinds of indexed access: text and dynamic arrays.
void CheckContainer(const TValue& AContainer) {
  const TKind kind = KindOf(AContainer);
  // This check must run before ContainerLength, which treats every non-Text value as an array.
  if (kind != TKind::Text && kind != TKind::DynArray) RefuseArgument1();
}

std::size_t ContainerLength(const TValue& AContainer) {
  // Text length is counted in UTF-16 code units, so an index into text counts units, not bytes.
  return KindOf(AContainer) == TKind::Text ? TextLength(AContainer.AsString())
                                           : AContainer.GetArrayLength();
}

}  // namespace

// Both bounds are inclusive and are read in V's own kind, so a low bound above the high bound
// gives False. A Float NaN gives False because both comparisons fail.
Rtl::TValue TValueUtils::InRange(const TValue& V, const TValue& ALow, const TValue& AHigh) {
  return Guarded("TValueUtils.InRange failed: ", [&]() -> TValue {
    switch (KindOf(V)) {
      case TKind::Integer: {
        const int32_t x = V.AsInteger();
        return BooleanResult(ALow.AsInteger() <= x && x <= AHigh.AsInteger());
      }
      case TKind::Int64: {
        const int64_t x = V.AsInt64();
        return BooleanResult(ALow.AsInt64() <= x && x <= AHigh.AsInt64());
      }
      case TKind::Float: {
        const double x = V.AsFloat();
        return BooleanResult(x >= ALow.AsFloat() && x <= AHigh.AsFloat());
      }
      case TKind::Boolean: {
        const bool x = V.AsBoolean();
        // Booleans order as 0 and 1, so True lies in False..True.
        return BooleanResult(ALow.AsBoolean() <= x && x <= AHigh.AsBoolean());
      }
      case TKind::Text: {
        const std::string& x = V.AsString();
        // The Text case uses the UTF-16 code-unit order of CompareText, the same order that
        // Compare uses for text.
        return BooleanResult(CompareText(x, ALow.AsString()) >= 0 &&
                             CompareText(x, AHigh.AsString()) <= 0);
      }
      case TKind::Wrapped:
        return InRange(Unwrap(V), Unwrap(ALow), Unwrap(AHigh));
      default:
        RefuseArgument1();
    }
  });
}

Rtl::TValue TValueUtils::InCheck(const TValue& V1, const TValue& V2) {
  return Guarded("TValueUtils.InCheck failed: ", [&]() -> TValue {
    switch (KindOf(V1)) {
      case TKind::Integer:
      case TKind::Boolean:
      case TKind::Enumeration:
      case TKind::Int64: {
        // The bit number is taken modulo 64, so element 64 tests bit 0 and element -1 tests bit
        // 63.
        const int64_t element = KindOf(V1) == TKind::Integer ? V1.AsInteger() : V1.AsOrdinal();
        return BooleanResult(((ContainerBits(V2) >> (element & 63)) & 1) != 0);
      }
      case TKind::Text: {
        const std::string& element = V1.AsString();
        // An empty element gives False before the container is examined, so the container's kind
        // is not checked in that case.
        if (element.empty()) return BooleanResult(false);
        // A container that is not text is searched through its printable form, so for example "2"
        // is found in the integer 123.
        const std::string container = KindOf(V2) == TKind::Text ? V2.AsString() : TextForm(V2);
        return BooleanResult(container.find(element) != std::string::npos);
      }
      default:
        RefuseArgument1();
    }
  });
}

Rtl::TValue TValueUtils::ReadAtIndex(const TValue& AContainer, const TValue& AIndex) {
  return Guarded("TValueUtils.ReadAtIndex failed: ", [&]() -> TValue {
    CheckContainer(AContainer);
    // The index is checked before any read, so an out-of-range index raises
    // EArgumentOutOfRangeException, which Guarded then prefixes.
    const std::size_t index = IndexOf(AIndex, ContainerLength(AContainer));
    if (KindOf(AContainer) == TKind::Text)
      return TextResult(TextSlice(AContainer.AsString(), index, 1));
    return AContainer.GetArrayElement(index);
  });
}

void TValueUtils::WriteAtIndex(const TValue& AContainer, const TValue& AIndex,
                               const TValue& AValue) {
  Guarded("TValueUtils.WriteAtIndex failed: ", [&] {
    CheckContainer(AContainer);
    const std::size_t index = IndexOf(AIndex, ContainerLength(AContainer));
    if (KindOf(AContainer) == TKind::Text) {
      // Text is a value: the new character is read, and nothing of the change reaches the
      // caller.
      if (KindOf(AValue) != TKind::Text) throw Rtl::EInvalidCast();
      return;
    }
    // Unlike text, dynamic arrays receive the new element through SetArrayElement, with no check
    // of AValue's kind here.
    AContainer.SetArrayElement(index, AValue);
  });
}

}  // namespace Zorbel
