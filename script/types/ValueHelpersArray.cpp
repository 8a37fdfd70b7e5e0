// The helper of arrays of dynamic values.
#include <fmt/format.h>

#include <algorithm>

#include "script/types/Zorbel.Script.Types.h"

namespace Zorbel {

namespace {

using TArray = TZorbelArrayHelper::TArray;

// A length asked for by a script: negative counts as 0, beyond MaxLength is refused.
std::size_t CheckedLength(int64_t ALength) {
  // Takes int64 so that Push can check size + 1 without wrapping. With MaxLength 67108864, a
  // length of 67108865 throws and -5 gives 0.
  if (ALength > TZorbelArrayHelper::MaxLength) {
    throw Rtl::EArgumentOutOfRangeException(fmt::format("array length {} out of range (0 .. {})",
                                                        ALength, TZorbelArrayHelper::MaxLength));
  }
  return static_cast<std::size_t>(std::max<int64_t>(ALength, 0));
}

// The elements of the range rules: a negative start shortens the count and starts at 0, a start
// beyond the end starts at the end, the count is cut to what is there.
TArray Range(const TArray& AValue, int64_t AStart, int64_t ACount) {
  // Worked case: length 5, start -2 and count 4 give count 2 from position 0, so elements 0 and 1.
  // Start 7 and count 3 clamp the start to 5 and the count to 0, giving an empty array.
  const auto length = static_cast<int64_t>(AValue.size());
  if (AStart < 0) {
    ACount += AStart;
    AStart = 0;
  }
  AStart = std::min(AStart, length);
  ACount = std::min(ACount, length - AStart);
  if (ACount <= 0) return {};
  return TArray(AValue.begin() + AStart, AValue.begin() + AStart + ACount);
}

// Only emptiness is checked here, because callers pass 0 or size - 1, and both are valid once the
// array is not empty.
const Rtl::TValue& Element(const TArray& AValue, std::size_t AIndex, const char* ARoutine) {
  if (AValue.empty()) {
    throw Rtl::EArgumentOutOfRangeException(
        fmt::format("{} of an empty array - there is no element", ARoutine));
  }
  return AValue[AIndex];
}

}  // namespace

TArray TZorbelArrayHelper::Create(int32_t ASize) { return TArray(CheckedLength(ASize)); }

int32_t TZorbelArrayHelper::Length(const TArray& AValue) {
  return static_cast<int32_t>(AValue.size());
}

// Copies at most the new length, then resize fills the rest with empty values. So [a, b, c] with 2
// gives [a, b], and with 5 gives [a, b, c] plus two empty values.
TArray TZorbelArrayHelper::SetLength(const TArray& AValue, int32_t ASize) {
  const std::size_t length = CheckedLength(ASize);
  TArray result(AValue.begin(), AValue.begin() + std::min(length, AValue.size()));
  result.resize(length);
  return result;
}

// For an empty array, size - 1 wraps around, but Element throws before that index is used.
Rtl::TValue TZorbelArrayHelper::Peek(const TArray& AValue) {
  return Element(AValue, AValue.size() - 1, "Peek");
}

Rtl::TValue TZorbelArrayHelper::First(const TArray& AValue) { return Element(AValue, 0, "First"); }

// An empty array asks for count -1, so Pop gives an empty array instead of throwing.
TArray TZorbelArrayHelper::Pop(const TArray& AValue) {
  return Range(AValue, 0, static_cast<int64_t>(AValue.size()) - 1);
}

TArray TZorbelArrayHelper::Push(const TArray& AValue, const TValue& AItem) {
  CheckedLength(static_cast<int64_t>(AValue.size()) + 1);
  TArray result;
  result.reserve(AValue.size() + 1);
  result.insert(result.end(), AValue.begin(), AValue.end());
  result.push_back(AItem);
  return result;
}

// Length 5 with ACount 2 gives the last three elements. ACount -2 starts at -2 with count 7, which
// the range rules turn into the whole array.
TArray TZorbelArrayHelper::Slice(const TArray& AValue, int32_t ACount) {
  return Range(AValue, ACount, static_cast<int64_t>(AValue.size()) - ACount);
}

TArray TZorbelArrayHelper::Reduce(const TArray& AValue, int32_t ACount) {
  return Range(AValue, 0, static_cast<int64_t>(AValue.size()) - ACount);
}

TArray TZorbelArrayHelper::Copy(const TArray& AValue, int32_t AStart, int32_t ACount) {
  return Range(AValue, AStart, ACount);
}

TArray TZorbelArrayHelper::Delete(const TArray& AValue, int32_t AIndex, int32_t ACount) {
  const auto length = static_cast<int64_t>(AValue.size());
  // Out-of-range input returns a copy of AValue. The removed count is capped at the elements left,
  // so length 5, index 3 and count 10 keep the first three.
  if (AIndex < 0 || AIndex >= length || ACount <= 0) return AValue;
  const int64_t removed = std::min<int64_t>(ACount, length - AIndex);
  TArray result;
  result.reserve(static_cast<std::size_t>(length - removed));
  result.insert(result.end(), AValue.begin(), AValue.begin() + AIndex);
  result.insert(result.end(), AValue.begin() + AIndex + removed, AValue.end());
  return result;
}

std::string TZorbelArrayHelper::ToString(const TArray& AValue) {
  std::string text = "[";
  for (std::size_t i = 0; i < AValue.size(); ++i) {
    if (i > 0) text += ", ";
    text += AValue[i].ToString();
  }
  return text + "]";
}

}  // namespace Zorbel
