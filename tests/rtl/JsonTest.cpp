/*
 * Checks that TJSONObjectWriter writes compact JSON with members in the order they were added and
 * covers the full 64-bit integer range. It also checks that text is escaped and that invalid input
 * becomes output rather than an error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "rtl/text/Json.h"

namespace Zorbel::Rtl {
namespace {

TEST(Json, ObjectsKeepTheOrderOfTheirMembersInCompactText) {
  EXPECT_EQ(TJSONObjectWriter().ToJSON(), "{}");
  TJSONObjectWriter writer;
  writer.Add("b", 1).Add("a", "x").Add("c", true).AddNull("d").Add("e", 2.5);
  writer.Add("f", INT64_MIN).Add("g", UINT64_MAX).Add("h", std::string("s"));
  EXPECT_EQ(writer.ToJSON(), R"({"b":1,"a":"x","c":true,"d":null,"e":2.5,"f":-9223372036854775808,)"
                             R"("g":18446744073709551615,"h":"s"})");
  // Adding a key that already exists replaces its value where it stands instead of appending a
  // second member.
  writer.Add("a", "y");
  EXPECT_TRUE(writer.ToJSON().starts_with(R"({"b":1,"a":"y","c":true,)"));
}

TEST(Json, TextIsEscapedAndBadInputDoesNotFail) {
  TJSONObjectWriter writer;
  // A lone 0xFF byte is not valid UTF-8 and NaN has no JSON form, so both are written as
  // substitutes.
  writer.Add("quote\"", "line\nbreak").Add("bad", "\xFF").Add("nan", std::nan(""));
  EXPECT_EQ(writer.ToJSON(),
            "{\"quote\\\"\":\"line\\nbreak\",\"bad\":\"\xEF\xBF\xBD\",\"nan\":null}");
}

}  // namespace
}  // namespace Zorbel::Rtl
