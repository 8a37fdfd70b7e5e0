/*
 * Tests the text encoding functions: decoding one code point at a time from UTF-8, UTF-16 and
 * UTF-32 bytes with U+FFFD for malformed input, checking and repairing UTF-8, converting between
 * UTF-8 and UTF-16, encoding to exact bytes, eight-bit code pages, byte order mark detection, and
 * finding where the complete characters of a chunk end. DecodeAll drives DecodeNext in a loop and
 * checks that every call moves forward and stays inside the buffer. A seeded random test feeds
 * arbitrary bytes to each decoder and requires valid UTF-8 every time.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "rtl/text/TextEncoding.h"

namespace Zorbel::Rtl {
namespace {

// Decodes from a buffer without a terminator, so that a read past the end shows under ASan.
std::u32string DecodeAll(std::string_view bytes, TEncoding encoding = teUTF8) {
  // Copying into a vector drops the literal's terminating zero, so the view ends exactly at its
  // last byte.
  const std::vector<char> exact(bytes.begin(), bytes.end());
  const std::string_view view(exact.data(), exact.size());
  std::u32string result;
  for (size_t pos = 0; pos < view.size();) {
    const size_t before = pos;
    result += DecodeNext(encoding, view, pos);
    // Every call must consume at least one byte, or the loop would never end, and must never step
    // past the end.
    EXPECT_GT(pos, before);
    EXPECT_LE(pos, view.size());
  }
  return result;
}

TEST(Utf8, DecodesValidAndReplacesMalformedSequences) {
  const char32_t r = kReplacementCharacter;
  // A byte that cannot start a sequence, or a lead byte whose next bytes make an overlong form, a
  // surrogate or a value above U+10FFFF, gives one U+FFFD per byte. A valid start that is cut
  // short by the end or by another character gives a single U+FFFD for the whole partial sequence.
  const struct {
    const char* Bytes;
    std::u32string CodePoints;
  } cases[] = {
      {"aZ", U"aZ"},
      {"\xC3\xA9", U"\u00E9"},
      {"\xE2\x82\xAC", U"\u20AC"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
      {"\xEF\xBF\xBD", U"\uFFFD"},
      {"a\xFF"
       "b",
       {U'a', r, U'b'}},
      {"\x80\xBF", {r, r}},                // stray continuation bytes
      {"\xC0\x80", {r, r}},                // overlong NUL
      {"\xE0\x80\x80", {r, r, r}},         // overlong three-byte form
      {"\xED\xA0\x80", {r, r, r}},         // a surrogate
      {"\xF4\x90\x80\x80", {r, r, r, r}},  // above U+10FFFF
      {"\xF5\x80", {r, r}},
      {"\xE2\x82", {r}},  // cut short by the end
      {"\xE2\x82"
       "A",
       {r, U'A'}},  // cut short by another character
      {"\xF0\x9F\x98", {r}},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeAll(c.Bytes), c.CodePoints) << c.Bytes;
}

TEST(Utf8, ValidationSanitizingAndCounting) {
  EXPECT_TRUE(IsValidUtf8("plain \xC3\xA9 \xF0\x9F\x98\x80 \xEF\xBF\xBD"));
  EXPECT_FALSE(IsValidUtf8("bad \xC0\x80"));
  EXPECT_FALSE(IsValidUtf8("cut \xE2\x82"));
  // Each broken run becomes one U+FFFD: the invalid byte after "a" and the cut-short tail at the
  // end.
  EXPECT_EQ(SanitizeUtf8("a\xFF"
                         "b\xE2\x82"),
            "a\uFFFDb\uFFFD");
  // One ASCII, one two-byte and one four-byte sequence make three code points but four UTF-16
  // units, because the code point above U+FFFF takes a surrogate pair.
  EXPECT_EQ(CodePointCount("a\xC3\xA9\xF0\x9F\x98\x80"), 3u);
  EXPECT_EQ(Utf16Length("a\xC3\xA9\xF0\x9F\x98\x80"), 4u);

  std::string text;
  // AppendUtf8 writes U+FFFD for the surrogate 0xD800 and for 0x110000, which lies above U+10FFFF.
  for (const char32_t c :
       {U'A', char32_t{0xE9}, char32_t{0x1F600}, char32_t{0xD800}, char32_t{0x110000}}) {
    AppendUtf8(text, c);
  }
  EXPECT_EQ(text, "A\u00E9\U0001F600\uFFFD\uFFFD");
}

TEST(Utf16, SurrogatePairsBothWays) {
  EXPECT_EQ(Utf8ToUtf16("a\U0001F600\u00E9"), u"a\xD83D\xDE00\u00E9");
  EXPECT_EQ(Utf16ToUtf8(u"a\xD83D\xDE00\u00E9"), "a\U0001F600\u00E9");
  // Unpaired surrogates, high and low, at the end and in the middle.
  const std::u16string lone = {0xD800, u'x', 0xDC00, 0xD83D};
  EXPECT_EQ(Utf16ToUtf8(lone), "\uFFFDx\uFFFD\uFFFD");
  EXPECT_EQ(Utf8ToUtf16("\xFF"), u"\uFFFD");
}

TEST(Encodings, ExactBytesAndRoundTrips) {
  using namespace std::string_literals;
  const std::string text = "A\u00E9\U0001F600";
  // UTF-16 writes U+1F600 as the pair D83D DE00, so little-endian puts the low byte of each unit
  // first and big-endian puts the high byte first.
  EXPECT_EQ(Encode(teUTF16LE, text), "A\0\xE9\0\x3D\xD8\x00\xDE"s);
  EXPECT_EQ(Encode(teUTF16BE, text), "\0A\0\xE9\xD8\x3D\xDE\x00"s);
  EXPECT_EQ(Encode(teUTF32LE, "A"), "A\0\0\0"s);
  EXPECT_EQ(Encode(teUTF32BE, "A"), "\0\0\0A"s);
  for (const TEncoding encoding : {teUTF8, teUTF16LE, teUTF16BE, teUTF32LE, teUTF32BE}) {
    for (const bool bom : {false, true}) {
      const std::string bytes = TextToBytes(text, encoding, bom);
      // With bom set, the bytes start with the encoding's preamble; without it they do not. Either
      // way BytesToText must return the original text.
      EXPECT_EQ(bytes.starts_with(Preamble(encoding)) && !Preamble(encoding).empty(), bom);
      EXPECT_EQ(BytesToText(bytes, encoding), text) << EncodingName(encoding);
    }
  }
}

TEST(Encodings, EightBitCodePages) {
  // In Windows-1252, bytes 0x80, 0x93 and 0x94 decode to U+20AC, U+201C and U+201D, while 0x81
  // decodes to U+0081 and encodes back to 0x81; a character the page lacks, such as U+2713,
  // encodes as '?'.
  EXPECT_EQ(Decode(teWindows1252, "\x80 \x93q\x94 \xFC \x81"),
            "\u20AC \u201Cq\u201D \u00FC \u0081");
  EXPECT_EQ(Encode(teWindows1252, "\u20AC\u00FC\u2713\u0081"), "\x80\xFC?\x81");
  EXPECT_EQ(Decode(teLatin1, "\x80\xFC"), "\u0080\u00FC");
  EXPECT_EQ(Encode(teLatin1, "\u00FC\u20AC"), "\xFC?");
  // ASCII decoding turns a byte above 0x7F into U+FFFD, and encoding writes '?' for any character
  // outside ASCII.
  EXPECT_EQ(Decode(teASCII, "a\xC3"), "a\uFFFD");
  EXPECT_EQ(Encode(teASCII, "a\u00E9"), "a?");
  // Every byte survives a round trip through Windows-1252 and ISO-8859-1.
  std::string all;
  // All 256 byte values must round-trip, so every byte, assigned or not, must decode to a
  // character that encodes back to that same byte.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Encode(teWindows1252, Decode(teWindows1252, all)), all);
  EXPECT_EQ(Encode(teLatin1, Decode(teLatin1, all)), all);
  EXPECT_TRUE(Preamble(teWindows1252).empty());
}

TEST(Encodings, MalformedWideInput) {
  using namespace std::string_literals;
  const char32_t r = kReplacementCharacter;
  // A trailing odd byte in UTF-16 gives one U+FFFD, and a high surrogate that is not followed by a
  // low one becomes U+FFFD while the next unit still decodes on its own.
  EXPECT_EQ(DecodeAll("A\0B"s, teUTF16LE), (std::u32string{U'A', r}));  // odd length
  EXPECT_EQ(DecodeAll("\x3D\xD8"s, teUTF16LE), (std::u32string{r}));    // lone high surrogate
  EXPECT_EQ(DecodeAll("\x3D\xD8"
                      "A\0"s,
                      teUTF16LE),
            (std::u32string{r, U'A'}));
  EXPECT_EQ(DecodeAll("\x00\xDC"s, teUTF16LE), (std::u32string{r}));    // lone low surrogate
  // A UTF-32 value above 0x10FFFF and a final group shorter than four bytes each become one
  // U+FFFD.
  EXPECT_EQ(DecodeAll("\0\0\x11\0"s, teUTF32LE), (std::u32string{r}));  // above U+10FFFF
  EXPECT_EQ(DecodeAll("A\0\0"s, teUTF32LE), (std::u32string{r}));       // cut short
}

TEST(Encodings, ByteOrderMarkDetection) {
  using namespace std::string_literals;
  const struct {
    std::string Bytes;
    TEncoding Encoding;
    size_t BomLength;
  } cases[] = {
      {"\xEF\xBB\xBFx", teUTF8, 3},
      {"\xFF\xFEx\0"s, teUTF16LE, 2},
      {"\xFE\xFF\0x"s, teUTF16BE, 2},
      {"\xFF\xFE\0\0"s, teUTF32LE, 4},
      {"\0\0\xFE\xFF"s, teUTF32BE, 4},
      {"\xEF\xBB", teWindows1252, 0},  // an incomplete mark is text
      {"", teWindows1252, 0},
      {"plain", teWindows1252, 0},
  };
  for (const auto& c : cases) {
    // When no mark is found, the fallback teWindows1252 comes back with BomLength 0, as for empty
    // input, plain text and an incomplete mark; "\xFF\xFE" followed by two zero bytes is read as
    // the longer UTF-32LE mark rather than as UTF-16LE.
    const TDetectedEncoding detected = DetectEncoding(c.Bytes, teWindows1252);
    EXPECT_EQ(detected.Encoding, c.Encoding) << c.Bytes;
    EXPECT_EQ(detected.BomLength, c.BomLength) << c.Bytes;
  }
  // A mark takes precedence over the encoding passed in: the UTF-8 mark makes the bytes decode as
  // UTF-8 although Latin-1 was asked for, while without a mark the Latin-1 byte 0xE9 becomes é.
  EXPECT_EQ(BytesToText("\xEF\xBB\xBF"
                        "caf\xC3\xA9",
                        teLatin1),
            "caf\u00E9");
  EXPECT_EQ(BytesToText("caf\xE9", teLatin1), "caf\u00E9");
}

TEST(Encodings, CompleteLengthKeepsCutCharactersForTheNextChunk) {
  using namespace std::string_literals;
  const struct {
    TEncoding Encoding;
    std::string Bytes;
    size_t Complete;
  } cases[] = {
      {teUTF8, "ab\xE2\x82", 2},
      {teUTF8, "ab\xE2\x82\xAC", 5},
      {teUTF8, "\xF0\x9F\x98", 0},
      {teUTF8, "a\x80", 2},
      {teUTF8, "", 0},
      {teUTF16LE, "A\0\x3D"s, 2},
      {teUTF16LE, "A\0\x3D\xD8"s, 2},
      {teUTF16BE, "\xD8\x3D\xDE\x00"s, 4},
      {teUTF32LE, "A\0\0\0B\0\0"s, 4},
      {teLatin1, "\xE2\x82", 2},
  };
  // CompleteLength counts the leading bytes that hold whole characters, so the rest can wait for
  // the next chunk. "ab" plus a cut three-byte sequence gives 2, a stray continuation byte counts
  // as complete, a UTF-16 high surrogate whose low half has not arrived is held back along with
  // any odd byte, and Latin-1 is always complete.
  for (const auto& c : cases) {
    EXPECT_EQ(CompleteLength(c.Encoding, c.Bytes), c.Complete)
        << EncodingName(c.Encoding) << " " << c.Bytes.size();
  }
}

TEST(Encodings, RandomBytesAlwaysDecodeToValidText) {
  // The fixed seed makes the 2000 rounds, each with 0 to 11 random bytes, the same on every run.
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(random() % 12, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    for (const TEncoding encoding :
         {teUTF8, teUTF16LE, teUTF16BE, teUTF32LE, teUTF32BE, teWindows1252, teASCII}) {
      ASSERT_TRUE(IsValidUtf8(BytesToText(bytes, encoding)));
    }
    // Random bytes are rarely valid UTF-8, so this also requires the UTF-16 conversion to replace
    // whatever it cannot read.
    ASSERT_TRUE(IsValidUtf8(Utf16ToUtf8(Utf8ToUtf16(bytes))));
  }
}

}  // namespace
}  // namespace Zorbel::Rtl
