// The character reader: positions, reading past the end, encodings and byte-order marks, and
// characters cut by the block boundaries of decoding.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "rtl/system/Exceptions.h"
#include "rtl/streams/Streams.h"
#include "rtl/text/TextEncoding.h"
#include "tests/xml/XmlTestSupport.h"
#include "xml/Zorbel.Xml.Parser.h"

namespace Zorbel::Xml {
namespace {

// A string_view keeps embedded NUL bytes, and the stream owns a copy, so the caller's text need
// not outlive it.
std::unique_ptr<Rtl::TBytesStream> StreamOf(std::string_view pBytes) {
  return std::make_unique<Rtl::TBytesStream>(Rtl::TBytes(pBytes.begin(), pBytes.end()));
}

// Everything the reader delivers, character by character.
std::u16string ReadAll(TQv_StreamReader& pReader) {
  // Each value is one UTF-16 code unit, so a character outside the basic plane arrives as two
  // reads.
  std::u16string text;
  for (int c = pReader.Read(); c != -1; c = pReader.Read())
    text.push_back(static_cast<char16_t>(c));
  return text;
}

// Current is the character at Position, so after reading 'a' it shows 'b'. Reads past the end
// return -1 yet still advance: 2 characters plus 2 failed reads give position 4. Reverting 4
// returns to 'a', but reverting 2 from position 1 is refused and leaves the position at 1.
// Forwarding to 2 lands past the end, where Current is -1.
TEST(XmlStreamReaderTest, ReadsOnPastTheEnd) {
  auto stream = StreamOf("ab");
  TQv_StreamReader reader(stream.get());
  EXPECT_EQ(reader.Current(), -1);  // nothing decoded yet
  EXPECT_EQ(reader.Read(), 'a');
  EXPECT_EQ(reader.Current(), 'b');
  EXPECT_FALSE(reader.eod());
  EXPECT_EQ(reader.Read(), 'b');
  EXPECT_TRUE(reader.eod());
  EXPECT_EQ(reader.Read(), -1);
  EXPECT_EQ(reader.Read(), -1);
  EXPECT_EQ(reader.Position(), 4);
  reader.revert(4);
  EXPECT_EQ(reader.Read(), 'a');
  try {
    reader.revert(2);
    FAIL() << "reverted";
  } catch (const Rtl::Exception& error) {
    EXPECT_EQ(error.Message(), "invalid internal index revert");
  }
  EXPECT_EQ(reader.Position(), 1);
  reader.forward(1);
  EXPECT_EQ(reader.Current(), -1);
}

// Unlike reading past the end of text, a read on empty input leaves the position at 0, and a block
// read reports -1 rather than 0.
TEST(XmlStreamReaderTest, EmptyInput) {
  auto stream = StreamOf("");
  TQv_StreamReader reader(stream.get());
  EXPECT_TRUE(reader.EndOfStream());
  EXPECT_EQ(reader.Read(), -1);
  EXPECT_EQ(reader.Position(), 0);
  std::u16string buffer;
  EXPECT_EQ(reader.Read(buffer, 0, 4), -1);
}

// Read(buffer, 2, 3) grows the buffer to hold 3 characters at offset 2, leaving NULs before them.
// ReadBlock sizes the block to 10 but returns the 3 characters left. Once the data is used up, a
// block read returns 0.
TEST(XmlStreamReaderTest, BlockReads) {
  auto stream = StreamOf("abcdef");
  TQv_StreamReader reader(stream.get());
  std::u16string buffer;
  EXPECT_EQ(reader.Read(buffer, 2, 3), 3);
  EXPECT_EQ(buffer, std::u16string(u"\0\0abc", 5));
  EXPECT_EQ(reader.Position(), 3);
  std::u16string block;
  EXPECT_EQ(reader.ReadBlock(block, 10), 3);
  EXPECT_EQ(block.size(), 10u);
  EXPECT_EQ(block.substr(0, 3), u"def");
  EXPECT_EQ(reader.Read(buffer, 0, 3), 0);
}

TEST(XmlStreamReaderTest, ByteOrderMarksChooseTheEncoding) {
  const std::string text = "a\xC3\xA9\xF0\x9F\x98\x80z";
  const std::u16string expected = u"a\u00E9\U0001F600z";
  // With detection on by default, the byte-order mark picks the decoding, and CurrentEncoding
  // reports the one picked.
  for (Rtl::TEncoding encoding : {Rtl::teUTF8, Rtl::teUTF16LE, Rtl::teUTF16BE}) {
    SCOPED_TRACE(Rtl::EncodingName(encoding));
    auto stream = StreamOf(Rtl::TextToBytes(text, encoding, true));
    TQv_StreamReader reader(stream.get());
    EXPECT_EQ(ReadAll(reader), expected);
    EXPECT_EQ(reader.CurrentEncoding(), encoding);
  }
}

TEST(XmlStreamReaderTest, WithoutDetectionTheEncodingsOwnPreambleIsSkipped) {
  const std::string bytes = Rtl::TextToBytes("hi", Rtl::teUTF16LE, true);
  auto withBom = StreamOf(bytes);
  // Detection is off here, and 128 is the block size.
  TQv_StreamReader reader(withBom.get(), Rtl::teUTF16LE, false, 128);
  EXPECT_EQ(ReadAll(reader), u"hi");

  // Without detection a UTF-16 mark is no mark to a UTF-8 reader.
  auto foreign = StreamOf(bytes);
  TQv_StreamReader utf8(foreign.get(), false);
  EXPECT_NE(ReadAll(utf8), u"hi");
}

TEST(XmlStreamReaderTest, CharactersCutByBlocksAreDecodedWhole) {
  // 300 two-byte characters and a four-byte one straddle the 128-byte blocks at odd places.
  std::string text = "x";
  for (int i = 0; i < 300; ++i) text += "\xC3\xA9";
  text += "\xF0\x9F\x98\x80";
  for (int i = 0; i < 100; ++i) text += "\xE2\x82\xAC";
  std::u16string expected = u"x";
  expected += std::u16string(300, u'\u00E9');
  expected += u"\U0001F600";
  expected += std::u16string(100, u'\u20AC');
  for (Rtl::TEncoding encoding : {Rtl::teUTF8, Rtl::teUTF16LE, Rtl::teUTF16BE}) {
    SCOPED_TRACE(Rtl::EncodingName(encoding));
    // UTF-8 is written without a mark, so the UTF-16 inputs are recognised only by their marks
    // over the UTF-8 default. In UTF-8 the two-byte characters start at odd offsets, so the pair
    // at bytes 127 and 128 spans the first block boundary.
    auto stream = StreamOf(Rtl::TextToBytes(text, encoding, encoding != Rtl::teUTF8));
    TQv_StreamReader reader(stream.get(), Rtl::teUTF8, true, 128);
    EXPECT_EQ(ReadAll(reader), expected);
  }
}

TEST(XmlStreamReaderTest, MalformedBytesBecomeReplacementCharacters) {
  // The stray 0xFF and the lead byte 0xC3 with nothing after it each become one U+FFFD.
  auto stream = StreamOf("a\xFF\xC3");
  TQv_StreamReader reader(stream.get());
  EXPECT_EQ(ReadAll(reader), u"a\uFFFD\uFFFD");
}

TEST(XmlStreamReaderTest, DiscardBufferedDataReadsOnFromTheStream) {
  auto stream = StreamOf("abc");
  TQv_StreamReader reader(stream.get());
  EXPECT_EQ(reader.Read(), 'a');
  stream->SetPosition(1);
  // Dropping the decoded characters makes the reader continue from the stream's own position, byte
  // 1, and its count restarts at 0.
  reader.DiscardBufferedData();
  EXPECT_EQ(reader.Position(), 0);
  EXPECT_EQ(ReadAll(reader), u"bc");
}

TEST(XmlStreamReaderTest, ClosingStopsReading) {
  auto stream = StreamOf("abc");
  TQv_StreamReader reader(stream.get());
  reader.Close();
  EXPECT_EQ(reader.Read(), -1);
  EXPECT_EQ(reader.BaseStream(), nullptr);
  // Close detaches the stream without destroying it, since the reader never took ownership.
  EXPECT_EQ(stream->Size(), 3);  // not owned, so not destroyed
}

TEST(XmlStreamReaderTest, OwnedStreamsAreDestroyed) {
  // release hands the pointer over, and OwnStream makes the reader responsible for deleting it.
  TQv_StreamReader reader(StreamOf("abc").release());
  reader.OwnStream();
  EXPECT_EQ(reader.Read(), 'a');
  // The sanitizer build reports the stream if it leaks.
}

TEST(XmlStreamReaderTest, ReadsFiles) {
  const std::string path = Testing::TemporaryPath(".txt");
  {
    // The inner scope closes the file before the reader opens it and before it is removed.
    Rtl::TFileStream file(path, Rtl::fmCreate);
    file.WriteBytes("\xEF\xBB\xBFok");
  }
  {
    TQv_StreamReader reader(path);
    // The UTF-8 mark bytes are skipped, leaving only "ok".
    EXPECT_EQ(ReadAll(reader), u"ok");
  }
  std::filesystem::remove(path);
  // Once the file is gone, the path constructor throws at opening.
  EXPECT_THROW(TQv_StreamReader{path}, Rtl::EFOpenError);
}

TEST(XmlStreamReaderTest, MissingStreamIsRefused) {
  EXPECT_THROW(TQv_StreamReader(static_cast<Rtl::TStream*>(nullptr)), Rtl::EArgumentException);
}

}  // namespace
}  // namespace Zorbel::Xml
