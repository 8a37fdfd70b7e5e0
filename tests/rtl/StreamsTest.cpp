/*
 * Tests the stream classes through their position and size: seeking, partial and exact reads,
 * typed little-endian values, copying between streams, byte and encoded-text streams, and
 * TFileStream on real files. A seek may go past the end, and a later write fills the gap with
 * zeros. A seek that would give a negative or overflowing position raises EStreamError and leaves
 * the position. Exact reads raise EReadError when too few bytes remain, while Read returns the
 * count it got.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "rtl/system/Exceptions.h"
#include "rtl/streams/Streams.h"
#include "tests/support/ErrorMessage.h"

namespace Zorbel::Rtl {
namespace {

using namespace std::string_literals;

std::string Content(const TMemoryStream& stream) {
  // The string is built from the size, so embedded zero bytes are kept.
  return {reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size())};
}

TEST(MemoryStream, SeekReadAndWriteAroundTheEnd) {
  TMemoryStream stream;
  stream.WriteBytes("hello");
  EXPECT_EQ(stream.Position(), 5);
  EXPECT_EQ(stream.Seek(-2, soFromEnd), 3);
  char buffer[8] = {};
  // Only two bytes remain after position 3, so Read returns 2 instead of raising.
  EXPECT_EQ(stream.Read(buffer, 8), 2);  // a partial read
  EXPECT_EQ(std::string(buffer, 2), "lo");

  EXPECT_EQ(stream.Seek(10, soFromCurrent), 15);  // beyond the end is allowed
  EXPECT_EQ(stream.Read(buffer, 1), 0);
  EXPECT_EQ(stream.Size(), 5);
  stream.WriteBytes("!");  // fills the gap with zeros
  // The write at 15 leaves bytes 5 to 14 as ten zeros and makes the size 16.
  EXPECT_EQ(Content(stream), "hello\0\0\0\0\0\0\0\0\0\0!"s);

  EXPECT_THROW(stream.Seek(-1, soFromBeginning), EStreamError);
  // From the end at 16, an offset of -17 would give position -1.
  EXPECT_THROW(stream.Seek(-17, soFromEnd), EStreamError);
  // 16 plus the largest int64 would overflow, so the seek is refused.
  EXPECT_THROW(stream.Seek(std::numeric_limits<int64_t>::max(), soFromCurrent), EStreamError);
  EXPECT_EQ(stream.Position(), 16);  // a refused seek leaves the position

  stream.SetSize(3);
  // Shrinking below the position moves the position to the new end.
  EXPECT_EQ(stream.Position(), 3);
  EXPECT_EQ(Content(stream), "hel");
  EXPECT_THROW(stream.SetSize(-1), EStreamError);
  stream.Clear();
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(stream.Position(), 0);
}

TEST(MemoryStream, WritingItsOwnMemoryWhileGrowing) {
  TMemoryStream stream;
  stream.WriteBytes("abcd");
  // Each write appends the stream's own contents from its own buffer, which may move as the stream
  // grows; four bytes doubled six times give 256.
  for (int i = 0; i < 6; ++i) stream.WriteBuffer(stream.Memory(), stream.Size());
  EXPECT_EQ(stream.Size(), 256);
  EXPECT_EQ(Content(stream).substr(252), "abcd");
}

TEST(MemoryStream, ReadBufferAndReadBytesRaiseWhenShort) {
  TMemoryStream stream;
  stream.WriteBytes("abc");
  stream.SetPosition(1);
  char buffer[4] = {};
  EXPECT_THROW(stream.ReadBuffer(buffer, 4), EReadError);
  stream.SetPosition(1);
  EXPECT_EQ(stream.ReadBytes(2), "bc");
  // A length from damaged data raises before anything is allocated.
  EXPECT_THROW(stream.ReadBytes(std::numeric_limits<int64_t>::max()), EReadError);
  EXPECT_EQ(stream.ReadBytes(0), "");
  // A negative count reads nothing.
  EXPECT_EQ(stream.Read(buffer, -1), 0);
}

TEST(MemoryStream, TypedValuesAreLittleEndianAndExact) {
  TMemoryStream stream;
  stream.WriteData<int32_t>(-2);
  stream.WriteData<uint16_t>(0x1234);
  stream.WriteData<double>(1.5);
  stream.WriteData<uint8_t>(0xAB);
  stream.WriteData<int64_t>(std::numeric_limits<int64_t>::min());
  stream.WriteData<float>(-0.0f);
  // The six values take 4, 2, 8, 1, 8 and 4 bytes, 27 in all, with no padding between them.
  EXPECT_EQ(Content(stream),
            "\xFE\xFF\xFF\xFF\x34\x12\0\0\0\0\0\0\xF8\x3F\xAB\0\0\0\0\0\0\0\x80\0\0\0\x80"s);
  stream.SetPosition(0);
  EXPECT_EQ(stream.ReadData<int32_t>(), -2);
  EXPECT_EQ(stream.ReadData<uint16_t>(), 0x1234);
  EXPECT_EQ(stream.ReadData<double>(), 1.5);
  EXPECT_EQ(stream.ReadData<uint8_t>(), 0xAB);
  EXPECT_EQ(stream.ReadData<int64_t>(), std::numeric_limits<int64_t>::min());
  // -0.0 equals 0.0, so only the sign bit shows that the exact bits came back.
  EXPECT_TRUE(std::signbit(stream.ReadData<float>()));
  // Nothing remains at the end, too little for two bytes.
  EXPECT_THROW(stream.ReadData<int16_t>(), EReadError);
}

TEST(MemoryStream, CopyFromAndLoadFromStream) {
  TStringStream source("0123456789");
  source.SetPosition(7);
  TMemoryStream target;
  EXPECT_EQ(target.CopyFrom(source), 10);  // count 0: the whole source from its start
  EXPECT_EQ(Content(target), "0123456789");

  source.SetPosition(2);
  // A nonzero count copies from the source's current position, here "234", and appends it at the
  // target's position 10.
  EXPECT_EQ(target.CopyFrom(source, 3), 3);
  EXPECT_EQ(Content(target), "0123456789234");
  // Only five bytes remain after position 5, fewer than 100.
  EXPECT_THROW(target.CopyFrom(source, 100), EReadError);

  TMemoryStream copy;
  copy.WriteBytes("old content that is longer");
  copy.LoadFromStream(target);
  // Loading replaces the content: the size matches the source, so none of the longer old content
  // remains, and the position is back at 0.
  EXPECT_EQ(Content(copy).substr(0, 13), "0123456789234");
  EXPECT_EQ(copy.Size(), target.Size());
  EXPECT_EQ(copy.Position(), 0);
}

TEST(BytesStream, StartsWithItsBytes) {
  TBytesStream stream(TBytes{1, 2, 3});
  EXPECT_EQ(stream.Size(), 3);
  EXPECT_EQ(stream.Position(), 0);
  EXPECT_EQ(stream.ReadData<uint8_t>(), 1);
  stream.Seek(0, soFromEnd);
  stream.WriteData<uint8_t>(4);
  EXPECT_EQ(stream.Bytes(), (TBytes{1, 2, 3, 4}));
}

TEST(StringStream, TextInAnEncoding) {
  TStringStream utf8("caf\u00E9");
  // The accented letter takes two bytes in UTF-8, so four letters make five bytes.
  EXPECT_EQ(utf8.Size(), 5);
  EXPECT_EQ(utf8.ReadString(3), "caf");
  EXPECT_EQ(utf8.ReadString(100), "\u00E9");
  // At the end, reading gives an empty string instead of raising.
  EXPECT_EQ(utf8.ReadString(1), "");

  TStringStream wide("h\u00E9", teUTF16LE);
  // UTF-16LE stores each of these letters in two bytes, low byte first.
  EXPECT_EQ(Content(wide), "h\0\xE9\0"s);
  wide.Seek(0, soFromEnd);
  wide.WriteString("!");
  // DataString decodes the whole stream from its encoding, including the text written after the
  // seek.
  EXPECT_EQ(wide.DataString(), "h\u00E9!");
  EXPECT_EQ(wide.Encoding(), teUTF16LE);
}

class FileStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name in the folder keeps the tests from sharing files, and the process id keeps
    // concurrent runs apart.
    FFolder = std::filesystem::temp_directory_path() /
              ("zorbel-streams-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(FFolder);
  }
  void TearDown() override { std::filesystem::remove_all(FFolder); }

  std::string PathOf(const std::string& name) const { return (FFolder / name).string(); }

  std::filesystem::path FFolder;
};

TEST_F(FileStreamTest, RoundTripThroughATemporaryFile) {
  const std::string path = PathOf("data.bin");
  TMemoryStream original;
  original.WriteData<uint32_t>(0xDEADBABE);
  original.WriteBytes("payload\0with zero"s);
  original.SaveToFile(path);
  // The s suffix keeps the zero byte, so 17 payload bytes follow the 4-byte value.
  EXPECT_EQ(std::filesystem::file_size(path), 4u + 17u);

  TMemoryStream loaded;
  loaded.LoadFromFile(path);
  EXPECT_EQ(Content(loaded), Content(original));
  // Loading leaves the position at 0, so the first value reads back.
  EXPECT_EQ(loaded.ReadData<uint32_t>(), 0xDEADBABE);

  // Saving again replaces the file rather than writing over its start.
  TStringStream shorter("x");
  shorter.SaveToFile(path);
  EXPECT_EQ(std::filesystem::file_size(path), 1u);
}

TEST_F(FileStreamTest, SeekPastTheEndResizeAndReadWrite) {
  const std::string path = PathOf("file.bin");
  {
    TFileStream file(path, fmCreate);
    EXPECT_EQ(file.FileName(), path);
    file.WriteBytes("abcdef");
    // A seek past the six written bytes is allowed, and reading there returns nothing.
    EXPECT_EQ(file.Seek(10, soFromBeginning), 10);
    char c = 0;
    EXPECT_EQ(file.Read(&c, 1), 0);
    EXPECT_THROW(file.Seek(-1, soFromBeginning), EStreamError);
    EXPECT_EQ(file.Seek(-2, soFromEnd), 4);
    EXPECT_EQ(file.ReadBytes(2), "ef");
    // Truncating to 3 moves the position back to the new end.
    file.SetSize(3);
    EXPECT_EQ(file.Size(), 3);
    EXPECT_EQ(file.Position(), 3);
  }
  {
    TFileStream file(path, fmOpenReadWrite | fmShareDenyNone);
    file.Seek(1, soFromBeginning);
    file.WriteBytes("X");
    // Seeking 5 past the end of the 3-byte file puts the write at 8, so the file becomes nine
    // bytes with five zeros before the Y.
    file.Seek(5, soFromEnd);
    file.WriteBytes("Y");  // the gap reads as zeros
  }
  TFileStream file(path, fmOpenRead);
  EXPECT_EQ(file.ReadBytes(file.Size()), "aXc\0\0\0\0\0Y"s);
  // The file was opened with fmOpenRead, so writing is refused.
  EXPECT_THROW(file.WriteBytes("no"), EWriteError);
  char buffer[2];
  // The whole file has been read, so no bytes remain.
  EXPECT_THROW(file.ReadBuffer(buffer, 2), EReadError);
}

TEST_F(FileStreamTest, OpenErrorsNameTheFileAndTheReason) {
  const std::string missing = PathOf("missing.txt");
  // The message joins the file name to the system's error text, and catching EStreamError also
  // catches the EFOpenError and EFCreateError raised here.
  EXPECT_EQ(Testing::ErrorMessageOf<EStreamError>([&] { TFileStream file(missing, fmOpenRead); }),
            "Cannot open file \"" + missing + "\". No such file or directory");
  EXPECT_THROW(TFileStream(missing, fmOpenRead), EFOpenError);
  const std::string folder = FFolder.string();
  // A directory cannot be opened as a file.
  EXPECT_EQ(Testing::ErrorMessageOf<EStreamError>([&] { TFileStream file(folder, fmOpenRead); }),
            "Cannot open file \"" + folder + "\". Is a directory");
  const std::string unreachable = PathOf("no/such/folder.bin");
  EXPECT_EQ(Testing::ErrorMessageOf<EStreamError>([&] { TFileStream file(unreachable, fmCreate); }),
            "Cannot create file \"" + unreachable + "\". No such file or directory");
  EXPECT_THROW(TFileStream(unreachable, fmCreate), EFCreateError);
  TMemoryStream stream;
  // LoadFromFile reports a missing file with the same open error as TFileStream.
  EXPECT_THROW(stream.LoadFromFile(missing), EFOpenError);
}

}  // namespace
}  // namespace Zorbel::Rtl
