/*
 * Helpers shared by the value operations. KindOf maps the runtime type kind onto the coarser TKind
 * that the operation tables switch on. The refusals, float fault checks and rounding throw Rtl
 * exceptions, and the callers' Guarded wrappers prefix those messages. Text is held as UTF-8 but
 * measured, sliced and compared by UTF-16 code units, with a byte-level fast path when every byte
 * is ASCII. Repeat and SplitIntoPieces check their output size against fixed caps before they
 * allocate anything.
 */
#include "script/values/ValueUtilsSupport.h"

#include <cmath>
#include <vector>

#include "rtl/text/TextEncoding.h"

namespace Zorbel::ValueOps {
namespace {

// Texts longer than this are refused rather than allocated (a repetition or split of absurd
// size would otherwise exhaust memory).
constexpr std::size_t MaxResultBytes = std::size_t{1} << 30;
// SplitIntoPieces refuses to build an array of more than 2^24 values.
constexpr int64_t MaxPieces = int64_t{1} << 24;

// When no byte is 0x80 or above, each byte is one UTF-16 code unit, so byte offsets can serve as
// unit offsets.
bool IsAscii(std::string_view AText) {
  for (const char c : AText) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

TKind KindOf(const TValue& AValue) {
  switch (AValue.Kind()) {
    case Rtl::tkUnknown:
      // A tkUnknown value with no type info is the empty value that nil arrives as; with type info
      // it counts as Other.
      return AValue.TypeInfo() == nullptr ? TKind::Empty : TKind::Other;
    case Rtl::tkInteger:
      return TKind::Integer;
    case Rtl::tkInt64:
      return TKind::Int64;
    case Rtl::tkFloat:
      return TKind::Float;
    case Rtl::tkEnumeration:
      return AValue.IsBoolean() ? TKind::Boolean : TKind::Enumeration;
    case Rtl::tkChar:
    case Rtl::tkWChar:
    case Rtl::tkString:
    case Rtl::tkLString:
    case Rtl::tkWString:
    case Rtl::tkUString:
      return TKind::Text;
    case Rtl::tkSet:
      return TKind::Set;
    case Rtl::tkClass:
      return TKind::Object;
    case Rtl::tkClassRef:
      return TKind::ClassRef;
    case Rtl::tkInterface:
      return TKind::Interface;
    case Rtl::tkPointer:
      return TKind::Pointer;
    case Rtl::tkMethod:
      return TKind::Method;
    case Rtl::tkProcedure:
      return TKind::Procedure;
    case Rtl::tkRecord:
    case Rtl::tkMRecord:
      // Records are split by IsWrapped, and only the wrapped ones are unwrapped by the operations.
      return AValue.IsWrapped() ? TKind::Wrapped : TKind::Record;
    case Rtl::tkArray:
      return TKind::Array;
    case Rtl::tkDynArray:
      return TKind::DynArray;
    case Rtl::tkVariant:
      return TKind::Variant;
    default:
      return TKind::Other;
  }
}

bool IsUInt32(const TValue& AValue) {
  // The && stops before AsOrdinal for every kind other than tkInteger.
  return AValue.Kind() == Rtl::tkInteger &&
         AValue.TypeInfo()->AsOrdinal()->OrdType() == Rtl::otULong;
}

bool IsUInt64(const TValue& AValue) {
  return AValue.Kind() == Rtl::tkInt64 &&
         AValue.TypeInfo()->AsOrdinal()->OrdType() == Rtl::otUQWord;
}

void RefuseArgument1() { throw Rtl::EAbort("invalid operation on argument #1 type"); }

void RefuseArgument2() { throw Rtl::EAbort("invalid operation on argument #2 type"); }

double CheckFloat(double AResult, double AX, double AY) {
  // Faults count only when the inputs were ordinary numbers: a NaN operand may yield NaN and an
  // infinite operand may yield infinity, but 1e308 * 10 raises EOverflow.
  if (std::isnan(AResult) && !std::isnan(AX) && !std::isnan(AY)) throw Rtl::EInvalidOp();
  if (std::isinf(AResult) && std::isfinite(AX) && std::isfinite(AY)) throw Rtl::EOverflow();
  return AResult;
}

int64_t RoundHalfEven(double AValue) {
  // In the default rounding mode, nearbyint sends halves to even, so 2.5 gives 2 and 3.5 gives 4.
  // The negated test also throws for NaN, since both comparisons fail.
  const double rounded = std::nearbyint(AValue);
  // 2^63 is the first double beyond the range; every double below it converts exactly.
  if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0)) {
    throw Rtl::EInvalidOp();
  }
  return static_cast<int64_t>(rounded);
}

int32_t CompareText(std::string_view ALeft, std::string_view ARight) {
  const std::size_t common = std::min(ALeft.size(), ARight.size());
  std::size_t i = 0;
  while (i < common && ALeft[i] == ARight[i]) ++i;
  // When one text is a prefix of the other, the result is the difference of their UTF-16 lengths,
  // clamped to int32, so "ab" against "abc" gives -1.
  if (i == common) {
    const int64_t difference =
        static_cast<int64_t>(TextLength(ALeft)) - static_cast<int64_t>(TextLength(ARight));
    return static_cast<int32_t>(std::clamp<int64_t>(difference, INT32_MIN, INT32_MAX));
  }
  const auto a = static_cast<unsigned char>(ALeft[i]);
  const auto b = static_cast<unsigned char>(ARight[i]);
  // If both differing bytes are ASCII, their difference equals the difference of the code units.
  if (a < 0x80 && b < 0x80) return int32_t{a} - int32_t{b};
  // Both differ inside one character: compare its code units from the start of that character.
  while (i > 0 && (static_cast<unsigned char>(ALeft[i]) & 0xC0) == 0x80) --i;
  const std::u16string unitsA = Rtl::Utf8ToUtf16(ALeft.substr(i));
  const std::u16string unitsB = Rtl::Utf8ToUtf16(ARight.substr(i));
  const std::size_t units = std::min(unitsA.size(), unitsB.size());
  for (std::size_t k = 0; k < units; ++k) {
    if (unitsA[k] != unitsB[k]) return int32_t{unitsA[k]} - int32_t{unitsB[k]};
  }
  // If every compared unit matches, the longer remainder orders after the shorter one.
  return static_cast<int32_t>(unitsA.size()) - static_cast<int32_t>(unitsB.size());
}

std::size_t TextLength(std::string_view AText) {
  return IsAscii(AText) ? AText.size() : Rtl::Utf16Length(AText);
}

std::string TextSlice(std::string_view AText, std::size_t AStart, std::size_t ACount) {
  // A non-ASCII text is converted whole to UTF-16, sliced there, and converted back.
  if (IsAscii(AText)) return std::string(AText.substr(AStart, ACount));
  const std::u16string units = Rtl::Utf8ToUtf16(AText);
  return Rtl::Utf16ToUtf8(std::u16string_view(units).substr(AStart, ACount));
}

std::string RemoveAll(std::string_view AText, std::string_view APattern) {
  // An empty pattern would match everywhere, so the text is returned unchanged instead.
  if (APattern.empty()) return std::string(AText);
  std::string result;
  std::size_t from = 0;
  for (std::size_t found; (found = AText.find(APattern, from)) != std::string_view::npos;
       from = found + APattern.size()) {
    result.append(AText.substr(from, found - from));
  }
  result.append(AText.substr(from));
  return result;
}

std::string Repeat(std::string_view AText, int64_t ACount) {
  if (ACount <= 0 || AText.empty()) return {};
  // Comparing against the limit by division cannot overflow: for a 3-byte text, at most 357913941
  // repetitions are allowed.
  if (static_cast<uint64_t>(ACount) > MaxResultBytes / AText.size()) throw Rtl::EOutOfMemory();
  std::string result;
  result.reserve(AText.size() * static_cast<std::size_t>(ACount));
  for (int64_t i = 0; i < ACount; ++i) result.append(AText);
  return result;
}

TValue SplitIntoPieces(std::string_view AText, int64_t ACount) {
  const auto length = static_cast<int64_t>(TextLength(AText));
  if (ACount == 0) {
    // The piece length is length / 0.
    if (length == 0) throw Rtl::EInvalidOp();
    throw Rtl::EZeroDivide();
  }
  // The piece length is rounded up: length 10 with count 3 gives 4, producing "abcd", "efgh" and
  // "ij". Length 10 with count 20 gives 1, producing ten pieces and ten empty values.
  const double pieceLength = std::ceil(static_cast<double>(length) / static_cast<double>(ACount));
  // A negative count or an empty text makes the piece length zero or less, and returns before the
  // MaxPieces check and any allocation.
  if (pieceLength <= 0) return TValue::From(static_cast<Rtl::TObject*>(nullptr));
  if (ACount > MaxPieces) throw Rtl::EOutOfMemory();
  const auto size = static_cast<int64_t>(pieceLength);
  std::vector<TValue> pieces(static_cast<std::size_t>(ACount));
  // The loop stops once a piece would start at or past the end, which leaves the remaining slots
  // as default values.
  for (int64_t i = 0; i < ACount && i * size < length; ++i) {
    pieces[static_cast<std::size_t>(i)] = TValue::From(
        TextSlice(AText, static_cast<std::size_t>(i * size), static_cast<std::size_t>(size)));
  }
  return TValue::FromArray(std::move(pieces));
}

TValue SplitAt(std::string_view AText, std::string_view ASeparator) {
  std::vector<TValue> pieces;
  // An empty separator yields the whole text as a single piece.
  if (ASeparator.empty()) {
    pieces.push_back(TValue::From(std::string(AText)));
    return TValue::FromArray(std::move(pieces));
  }
  std::size_t from = 0;
  for (std::size_t found; (found = AText.find(ASeparator, from)) != std::string_view::npos;
       from = found + ASeparator.size()) {
    pieces.push_back(TValue::From(std::string(AText.substr(from, found - from))));
  }
  pieces.push_back(TValue::From(std::string(AText.substr(from))));
  return TValue::FromArray(std::move(pieces));
}

}  // namespace Zorbel::ValueOps
