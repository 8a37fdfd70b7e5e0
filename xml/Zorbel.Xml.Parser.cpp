/*
 * Decodes a byte stream block by block into one UTF-16 text that is kept whole, so positions are
 * absolute and SetPosition, revert and forward can move anywhere. Read, the buffer Read and
 * forward call decodeThrough, which calls fill until the text reaches one character beyond the
 * wanted position or the stream runs out. Only the first fill detects a byte-order mark or strips
 * the preamble. A fill that ends inside a character seeks back so that character is read again
 * with the next block, and append turns the bytes into UTF-16 units.
 */
#include "xml/Zorbel.Xml.Parser.h"

#include <algorithm>

#include "rtl/system/Exceptions.h"

namespace Zorbel::Xml {
namespace {

constexpr int kDefaultBufferSize = 4096;
// The floor applies to any requested size, so 0 or a negative BufferSize gives 128-byte blocks;
// both sizes count bytes of the stream, not characters.
constexpr int kMinimumBufferSize = 128;

// A code point of 0x1F600 leaves 0xF600 after the subtraction, giving the high unit
// 0xD800+0x3D=0xD83D and the low unit 0xDC00+0x200=0xDE00; below 0x10000 one unit is enough.
void AppendUtf16(std::u16string& pText, char32_t pCode) {
  if (pCode < 0x10000) {
    pText.push_back(static_cast<char16_t>(pCode));
  } else {
    pCode -= 0x10000;
    pText.push_back(static_cast<char16_t>(0xD800 + (pCode >> 10)));
    pText.push_back(static_cast<char16_t>(0xDC00 + (pCode & 0x3FF)));
  }
}

}  // namespace

TQv_StreamReader::TQv_StreamReader(Rtl::TStream* Stream)
    : TQv_StreamReader(Stream, Rtl::teUTF8, true, kDefaultBufferSize) {}

TQv_StreamReader::TQv_StreamReader(Rtl::TStream* Stream, bool DetectBOM)
    : TQv_StreamReader(Stream, Rtl::teUTF8, DetectBOM, kDefaultBufferSize) {}

// FSkipPreamble is the opposite of DetectBOM: without detection the given encoding's own preamble
// is still stripped from the first block, so it never shows up as a leading character.
TQv_StreamReader::TQv_StreamReader(Rtl::TStream* Stream, Rtl::TEncoding Encoding, bool DetectBOM,
                                   int BufferSize)
    : FBufferSize(std::max(BufferSize, kMinimumBufferSize)),
      FDetectBOM(DetectBOM),
      FEncoding(Encoding),
      FSkipPreamble(!DetectBOM),
      FStream(Stream) {
  // closed() tests FStream for null, so a reader built without a stream would behave as closed; it
  // raises here instead.
  if (Stream == nullptr) throw Rtl::EArgumentException("Missing argument \"Stream\"");
}

TQv_StreamReader::TQv_StreamReader(const std::string& Filename)
    : TQv_StreamReader(Filename, Rtl::teUTF8, true, kDefaultBufferSize) {}

TQv_StreamReader::TQv_StreamReader(const std::string& Filename, bool DetectBOM)
    : TQv_StreamReader(Filename, Rtl::teUTF8, DetectBOM, kDefaultBufferSize) {}

TQv_StreamReader::TQv_StreamReader(const std::string& Filename, Rtl::TEncoding Encoding,
                                   bool DetectBOM, int BufferSize)
    : TQv_StreamReader(new Rtl::TFileStream(Filename, Rtl::fmOpenRead | Rtl::fmShareDenyNone),
                       Encoding, DetectBOM, BufferSize) {
  // Only the filename constructors own their stream, because they created it; Close and the
  // destructor then destroy it.
  OwnStream();
}

TQv_StreamReader::~TQv_StreamReader() { Close(); }

void TQv_StreamReader::SetPosition(int64_t pPosition) {
  if (pPosition < 0) throw Rtl::EArgumentOutOfRangeException("Negative reader position");
  // There is no upper bound, so a position beyond the decoded text is allowed; eod() stays true
  // there until decodeThrough reaches it.
  FInternalIndex = pPosition;
}

int TQv_StreamReader::Read() {
  if (closed() || EndOfStream()) return -1;
  // decodeThrough keeps filling while the position is at or beyond size-1, so it always decodes
  // one character past this one, which is what lets eod() after a Read mean that all the input is
  // consumed.
  decodeThrough(FInternalIndex);
  const int code = eod() ? -1 : FBufferedData[static_cast<size_t>(FInternalIndex)];
  // The index moves even when -1 is returned, so repeated reads past the end keep counting, and
  // revert has to undo those steps too.
  ++FInternalIndex;
  return code;
}

int TQv_StreamReader::Current() const {
  return eod() ? -1 : FBufferedData[static_cast<size_t>(FInternalIndex)];
}

int TQv_StreamReader::Read(std::u16string& Buffer, int Index, int Count) {
  if (closed() || EndOfStream()) return -1;
  if (Index < 0 || Count < 0) {
    throw Rtl::EArgumentOutOfRangeException("Negative buffer index or count");
  }
  // Decodes through the last character asked for: at position 10 with Count 5, through index 14
  // and one beyond.
  decodeThrough(FInternalIndex + Count - 1);
  const int64_t available = static_cast<int64_t>(FBufferedData.size()) - FInternalIndex;
  // Copies what is decoded, capped at Count and never negative: 3 characters left with Count 5
  // copies 3; a position past the end copies 0.
  const auto count = static_cast<size_t>(std::clamp<int64_t>(available, 0, Count));
  // The buffer grows to fit but is never shortened.
  if (Buffer.size() < Index + count) Buffer.resize(Index + count);
  std::copy_n(FBufferedData.begin() + FInternalIndex, count, Buffer.begin() + Index);
  FInternalIndex += static_cast<int64_t>(count);
  return static_cast<int>(count);
}

int TQv_StreamReader::ReadBlock(std::u16string& Buffer, int Index, int Count) {
  if (Count > 0 && Buffer.size() < static_cast<size_t>(Count)) Buffer.resize(Count);
  return Read(Buffer, Index, Count);
}

int TQv_StreamReader::ReadBlock(std::u16string& Buffer, int Count) {
  return ReadBlock(Buffer, 0, Count);
}

void TQv_StreamReader::revert(int64_t pCount) {
  // Checked before moving, so on error the position is unchanged.
  if (FInternalIndex - pCount < 0) throw Rtl::Exception("invalid internal index revert");
  FInternalIndex -= pCount;
}

void TQv_StreamReader::forward(int64_t pCount) {
  SetPosition(FInternalIndex + pCount);
  // Decoding right away lets a following Current, which never decodes, see the character at the
  // new position.
  decodeThrough(FInternalIndex);
}

bool TQv_StreamReader::eod() const {
  return FInternalIndex >= static_cast<int64_t>(FBufferedData.size());
}

bool TQv_StreamReader::EndOfStream() {
  if (closed()) return true;
  // Only decoding a first block tells an empty input apart from one not yet read.
  if (FBufferedData.empty()) decodeThrough(0);
  // A stream that gave any text yields false here even once it is fully read.
  return FNoDataInStream && FBufferedData.empty();
}

void TQv_StreamReader::DiscardBufferedData() {
  FInternalIndex = 0;
  FBufferedData.clear();
  // Clearing the flag lets fill read on from the stream's current place; the encoding found before
  // stays, since FDetectBOM is not set again.
  FNoDataInStream = false;
}

void TQv_StreamReader::OwnStream() {
  // Resetting to the pointer it already holds would destroy the stream while keeping it, so
  // repeated calls do nothing.
  if (FOwnedStream.get() != FStream) FOwnedStream.reset(FStream);
}

void TQv_StreamReader::Close() {
  FOwnedStream.reset();
  FStream = nullptr;
  FBufferedData = std::u16string();
}

void TQv_StreamReader::decodeThrough(int64_t pPosition) {
  while (!FNoDataInStream && !closed() &&
         pPosition >= static_cast<int64_t>(FBufferedData.size()) - 1) {
    fill();
  }
}

void TQv_StreamReader::fill() {
  std::string bytes(static_cast<size_t>(FBufferSize), '\0');
  const int64_t count = FStream->Read(bytes.data(), FBufferSize);
  // A short read marks the stream exhausted; a stream whose length is an exact multiple of the
  // block size needs one more fill that reads 0 bytes.
  FNoDataInStream = count < FBufferSize;
  bytes.resize(static_cast<size_t>(count));
  std::string_view block = bytes;
  if (FDetectBOM) {
    FDetectBOM = false;
    // The detected encoding replaces FEncoding for every later block, and the mark's BomLength
    // bytes are dropped before decoding.
    const Rtl::TDetectedEncoding detected = Rtl::DetectEncoding(block, FEncoding);
    FEncoding = detected.Encoding;
    block.remove_prefix(detected.BomLength);
  } else if (FSkipPreamble) {
    FSkipPreamble = false;
    const std::string_view preamble = Rtl::Preamble(FEncoding);
    // Stripped only when the block really starts with it; an encoding without a preamble strips
    // nothing.
    if (!preamble.empty() && block.starts_with(preamble)) block.remove_prefix(preamble.size());
  }
  // The last block is appended whole, since no further bytes could complete a cut character.
  if (!FNoDataInStream) {
    // A character cut off by the end of the block is read again with the next block.
    const size_t complete = Rtl::CompleteLength(FEncoding, block);
    // For a 4096-byte block whose last complete character ends at 4094, the stream seeks back 2,
    // so the next fill starts at the cut character's first byte; a complete length of 0 leaves the
    // block as it is.
    if (complete > 0 && complete < block.size()) {
      FStream->Seek(static_cast<int64_t>(complete) - static_cast<int64_t>(block.size()),
                    Rtl::soFromCurrent);
      block = block.substr(0, complete);
    }
  }
  append(block);
}

void TQv_StreamReader::append(std::string_view pBytes) {
  FBufferedData.reserve(FBufferedData.size() + pBytes.size());
  for (size_t at = 0; at < pBytes.size();) {
    // DecodeNext advances at by the bytes it consumed, and each code point becomes one or two
    // UTF-16 units.
    AppendUtf16(FBufferedData, Rtl::DecodeNext(FEncoding, pBytes, at));
  }
}

}  // namespace Zorbel::Xml
