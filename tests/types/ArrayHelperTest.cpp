// The array helper: the range rules of Pop, Slice, Reduce, Copy and Delete by tables, arrays left
// unchanged, text forms and refused lengths.
#include <gtest/gtest.h>

#include "script/types/Zorbel.Script.Types.h"

namespace Zorbel {
namespace {

using Rtl::TValue;
using H = TZorbelArrayHelper;

// [p, q, r, s, t] as text elements.
H::TArray Letters(int ACount = 5) {
  // Letters(3) gives [p, q, r]; each element is a one-character text value, so ToString shows bare
  // letters, and the expected strings in the table rely on that.
  H::TArray items;
  for (int i = 0; i < ACount; ++i) items.push_back(TValue::From(std::string(1, char('p' + i))));
  return items;
}

// One table row: Routine names the helper to call, A and B are its arguments, and Expected is the
// text form of the result. Slice, Reduce and SetLength take only A, so their B is 0 and unused.
struct TRangeCase {
  const char* Routine;
  int32_t A;
  int32_t B;
  const char* Expected;
};

class ArrayHelperRanges : public testing::TestWithParam<TRangeCase> {};

TEST_P(ArrayHelperRanges, GiveTheExpectedElements) {
  const TRangeCase& c = GetParam();
  // The source is const and is checked again at the end, so each routine must return a new array
  // and leave its input as it was.
  const H::TArray source = Letters();
  const std::string routine = c.Routine;
  H::TArray result;
  // A Routine that matches none of these names leaves result empty and compares as "[]".
  if (routine == "Copy") result = H::Copy(source, c.A, c.B);
  if (routine == "Slice") result = H::Slice(source, c.A);
  if (routine == "Reduce") result = H::Reduce(source, c.A);
  if (routine == "Delete") result = H::Delete(source, c.A, c.B);
  if (routine == "SetLength") result = H::SetLength(source, c.A);
  EXPECT_EQ(H::ToString(result), c.Expected);
  EXPECT_EQ(H::ToString(source), "[p, q, r, s, t]");
}

// Copy takes B elements from index A, clipped to the array: Copy(-1, 2) covers [-1, 1) and keeps
// only p. Copy(2, INT32_MAX) gives [r, s, t], so start plus count must not wrap. Delete with a
// negative start removes nothing, unlike Copy. SetLength pads with empty values, which print as
// (empty).
INSTANTIATE_TEST_SUITE_P(
    Table, ArrayHelperRanges,
    testing::Values(
        TRangeCase{"Copy", 1, 2, "[q, r]"}, TRangeCase{"Copy", -1, 2, "[p]"},
        TRangeCase{"Copy", -3, 2, "[]"}, TRangeCase{"Copy", 3, 10, "[s, t]"},
        TRangeCase{"Copy", 5, 1, "[]"}, TRangeCase{"Copy", 99, 1, "[]"},
        TRangeCase{"Copy", 0, 0, "[]"}, TRangeCase{"Copy", 0, -1, "[]"},
        TRangeCase{"Copy", INT32_MIN, INT32_MAX, "[]"},
        TRangeCase{"Copy", 2, INT32_MAX, "[r, s, t]"}, TRangeCase{"Slice", 2, 0, "[r, s, t]"},
        TRangeCase{"Slice", 0, 0, "[p, q, r, s, t]"}, TRangeCase{"Slice", 10, 0, "[]"},
        TRangeCase{"Slice", -2, 0, "[p, q, r, s, t]"},
        TRangeCase{"Slice", INT32_MIN, 0, "[p, q, r, s, t]"},
        TRangeCase{"Reduce", 2, 0, "[p, q, r]"}, TRangeCase{"Reduce", 0, 0, "[p, q, r, s, t]"},
        TRangeCase{"Reduce", 9, 0, "[]"}, TRangeCase{"Reduce", -4, 0, "[p, q, r, s, t]"},
        TRangeCase{"Delete", 1, 2, "[p, s, t]"}, TRangeCase{"Delete", 3, 9, "[p, q, r]"},
        TRangeCase{"Delete", -1, 2, "[p, q, r, s, t]"},
        TRangeCase{"Delete", 5, 1, "[p, q, r, s, t]"},
        TRangeCase{"Delete", 0, 0, "[p, q, r, s, t]"}, TRangeCase{"Delete", 0, INT32_MAX, "[]"},
        TRangeCase{"SetLength", 2, 0, "[p, q]"},
        TRangeCase{"SetLength", 7, 0, "[p, q, r, s, t, (empty), (empty)]"},
        TRangeCase{"SetLength", -1, 0, "[]"}));

// Push and Pop return new arrays. Pop of an empty array gives an empty array, while Peek (the last
// element) and First fail on it.
TEST(ArrayHelper, PushAndPopLeaveTheArrayUnchanged) {
  const H::TArray a = Letters(3);
  const H::TArray pushed = H::Push(a, TValue::From(1));
  EXPECT_EQ(H::ToString(a), "[p, q, r]");
  EXPECT_EQ(H::ToString(pushed), "[p, q, r, 1]");
  EXPECT_EQ(H::ToString(H::Pop(a)), "[p, q]");
  EXPECT_EQ(H::ToString(H::Pop(H::TArray())), "[]");
  EXPECT_EQ(H::Peek(a).AsString(), "r");
  EXPECT_EQ(H::First(a).AsString(), "p");
}

// Create(n) fills n empty values, and a count of zero or below gives an empty array. High is
// Length - 1, so it is -1 when the array is empty. Create and SetLength refuse lengths above
// MaxLength with the same exception.
TEST(ArrayHelper, SizesAndBounds) {
  EXPECT_EQ(H::Length(H::Create(4)), 4);
  EXPECT_TRUE(H::Create(4)[3].IsEmpty());
  EXPECT_TRUE(H::IsEmpty(H::Create(0)));
  EXPECT_TRUE(H::IsEmpty(H::Create(-3)));
  EXPECT_EQ(H::High(Letters(3)), 2);
  EXPECT_EQ(H::High(H::TArray()), -1);
  EXPECT_EQ(H::Low(Letters(3)), 0);
  EXPECT_THROW(H::Create(H::MaxLength + 1), Rtl::EArgumentOutOfRangeException);
  EXPECT_THROW(H::SetLength(H::TArray(), INT32_MAX), Rtl::EArgumentOutOfRangeException);
}

// try/catch is used instead of EXPECT_THROW so that the message can be checked too; FAIL runs only
// if Peek returns.
TEST(ArrayHelper, PeekAndFirstOfAnEmptyArrayFail) {
  try {
    H::Peek(H::TArray());
    FAIL() << "no error";
  } catch (const Rtl::EArgumentOutOfRangeException& error) {
    EXPECT_EQ(error.Message(), "Peek of an empty array - there is no element");
  }
  EXPECT_THROW(H::First(H::TArray()), Rtl::EArgumentOutOfRangeException);
}

TEST(ArrayHelper, TextFormsAndValue) {
  EXPECT_EQ(H::ToString({TValue::From(1), TValue::From(std::string("x"))}), "[1, x]");
  EXPECT_EQ(H::ToString({}), "[]");
  // ToValue wraps the elements into a single TValue of value-array type that keeps the element
  // count.
  const TValue value = H::ToValue(Letters(2));
  EXPECT_EQ(value.TypeInfo(), Rtl::TypeInfo_ValueArray());
  EXPECT_EQ(value.GetArrayLength(), 2u);
}

}  // namespace
}  // namespace Zorbel
