/*
 * Checks that TGUID reads and writes braced hexadecimal text, converts to and from its 16 stored
 * bytes, orders by its fields and gets random, distinct values from NewGuid. Malformed text is
 * refused in two ways: TryStringToGUID returns false and leaves its output untouched, and
 * StringToGUID raises an EConvertError that quotes the text.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <unordered_set>

#include "rtl/system/Exceptions.h"
#include "rtl/system/Guid.h"

namespace Zorbel::Rtl {
namespace {

TEST(Guid, FieldsTextAndStoredBytesAgree) {
  const TGUID guid = StringToGUID("{00112233-4455-6677-8899-AABBCCDDEEFF}");
  EXPECT_EQ(guid.D1, 0x00112233u);
  EXPECT_EQ(guid.D2, 0x4455u);
  EXPECT_EQ(guid.D3, 0x6677u);
  EXPECT_EQ(guid.D4, (std::array<uint8_t, 8>{0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));

  // D1, D2 and D3 little-endian, then D4 as it is.
  const TGUID::TBytes expected{0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                               0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  EXPECT_EQ(guid.ToBytes(), expected);
  // Converting the expected bytes back gives the same GUID, so for this value FromBytes undoes
  // ToBytes.
  EXPECT_EQ(TGUID::FromBytes(expected.data()), guid);
  // Parsing ignores the case of hex letters, while formatting, checked below, writes upper case.
  EXPECT_EQ(StringToGUID("{00112233-4455-6677-8899-aabbccddeeff}"), guid);
}

TEST(Guid, NewGuidsAreRandomVersionFourInUpperCaseText) {
  // The third group must start with 4 and the fourth with 8, 9, A or B, which are the version and
  // variant digits of a random GUID.
  const std::regex form(
      "\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}");
  // The set needs a std::hash for TGUID, and 100 entries after 100 draws show that none repeated.
  std::unordered_set<TGUID> seen;
  for (int i = 0; i < 100; ++i) {
    const TGUID guid = NewGuid();
    const std::string text = GUIDToString(guid);
    EXPECT_TRUE(std::regex_match(text, form)) << text;
    EXPECT_EQ(StringToGUID(text), guid);
    EXPECT_FALSE(guid.IsEmpty());
    seen.insert(guid);
  }
  EXPECT_EQ(seen.size(), 100u);
}

TEST(Guid, MalformedTextIsRefused) {
  for (const char* text : {
           "",
           "00112233-4455-6677-8899-AABBCCDDEEFF",
           "{00112233-4455-6677-8899-AABBCCDDEEFF",
           "{00112233-4455-6677-8899-AABBCCDDEEF}",
           "{00112233-4455-6677-8899-AABBCCDDEEFFF}",
           "{00112233+4455-6677-8899-AABBCCDDEEFF}",
           "{0011223G-4455-6677-8899-AABBCCDDEEFF}",
           "{00112233-4455-6677-889-9AABBCCDDEEFF}",
           "[00112233-4455-6677-8899-AABBCCDDEEFF]",
       }) {
    // A non-empty start value lets the check below see whether a failed parse wrote to its output.
    TGUID guid = StringToGUID("{00000000-0000-0000-0000-000000000001}");
    const TGUID before = guid;
    EXPECT_FALSE(TryStringToGUID(text, guid)) << text;
    EXPECT_EQ(guid, before);
    try {
      StringToGUID(text);
      ADD_FAILURE() << text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("\"") + text + "\" is not a valid GUID value");
    }
  }
}

TEST(Guid, EmptinessAndOrdering) {
  EXPECT_TRUE(TGUID{}.IsEmpty());
  EXPECT_EQ(GUIDToString(TGUID{}), "{00000000-0000-0000-0000-000000000000}");
  const TGUID low = StringToGUID("{00000001-FFFF-FFFF-FFFF-FFFFFFFFFFFF}");
  const TGUID high = StringToGUID("{00000002-0000-0000-0000-000000000000}");
  const TGUID lastByte = StringToGUID("{00000002-0000-0000-0000-000000000001}");
  // D1 is compared first, so low is smaller even though all its later digits are F.
  EXPECT_LT(low, high);
  // Only the last byte of D4 differs, so the comparison goes on to the final byte.
  EXPECT_LT(high, lastByte);
  EXPECT_NE(high, lastByte);
  // std::set sorts with the same ordering, so its first element is low, whose D1 is 1.
  EXPECT_EQ((std::set<TGUID>{lastByte, low, high}.begin()->D1), 1u);
}

}  // namespace
}  // namespace Zorbel::Rtl
