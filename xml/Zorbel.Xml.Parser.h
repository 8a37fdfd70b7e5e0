#pragma once
// A character reader over a byte stream. It decodes the input block by block into one growing
// text and keeps all of it for the length of a load, so the parser can step back or jump to any
// absolute position. Characters are UTF-16 code units and positions count them, so a text gives
// the same positions whatever encoding it came in.
#include <cstdint>
#include <memory>
#include <string>

#include "rtl/values/Object.h"
#include "rtl/streams/Streams.h"
#include "rtl/text/TextEncoding.h"

namespace Zorbel::Xml {

class TQv_StreamReader : public Rtl::TObject {
 public:
  // UTF-8 unless a byte-order mark says otherwise, 4096-byte blocks.
  explicit TQv_StreamReader(Rtl::TStream* Stream);
  TQv_StreamReader(Rtl::TStream* Stream, bool DetectBOM);
  // Raises EArgumentException without a stream. BufferSize is at least 128.
  TQv_StreamReader(Rtl::TStream* Stream, Rtl::TEncoding Encoding, bool DetectBOM, int BufferSize);
  // The same over the named file, opened for reading and owned by the reader.
  explicit TQv_StreamReader(const std::string& Filename);
  TQv_StreamReader(const std::string& Filename, bool DetectBOM);
  TQv_StreamReader(const std::string& Filename, Rtl::TEncoding Encoding, bool DetectBOM,
                   int BufferSize);
  ~TQv_StreamReader() override;

  // Absolute index of the next character in the decoded text.
  int64_t Position() const { return FInternalIndex; }
  // Raises EArgumentOutOfRangeException for a negative position.
  void SetPosition(int64_t pPosition);
  Rtl::TEncoding CurrentEncoding() const { return FEncoding; }
  Rtl::TStream* BaseStream() const { return FStream; }

  // The character at the position, which then advances by one (also beyond the end); -1 beyond
  // the decoded text, and without moving when the reader is closed or the input is empty.
  int Read();
  // The character at the position without moving; -1 beyond the decoded text. Never decodes.
  int Current() const;
  // Copies up to Count characters from the position into Buffer from Index (lengthening it as
  // needed) and advances by the number copied, which it returns; -1 without moving when the
  // reader is closed or the input is empty.
  int Read(std::u16string& Buffer, int Index, int Count);
  // As Read, after lengthening Buffer to Count characters.
  int ReadBlock(std::u16string& Buffer, int Index, int Count);
  int ReadBlock(std::u16string& Buffer, int Count);
  // Moves the position back; below 0 raises "invalid internal index revert".
  void revert(int64_t pCount);
  // Moves the position on, decoding ahead as Read does.
  void forward(int64_t pCount);
  // The position is at or beyond the end of the decoded text. Since Read decodes ahead, after a
  // Read this means that all the input has been consumed.
  bool eod() const;
  // Decodes a first block if nothing is decoded yet; true when the input is empty.
  bool EndOfStream();
  // Position 0 and nothing decoded; the stream is read on from where it stands.
  void DiscardBufferedData();
  // The reader destroys its stream from now on.
  void OwnStream();
  // Destroys an owned stream and the decoded text; Read gives -1 afterwards.
  void Close();

 private:
  // Decodes one more block of the stream.
  void fill();
  // Decodes until the character behind pPosition is available or the stream is exhausted.
  void decodeThrough(int64_t pPosition);
  void append(std::string_view pBytes);
  bool closed() const { return FStream == nullptr; }

  int64_t FInternalIndex = 0;
  std::u16string FBufferedData;
  int FBufferSize;
  bool FDetectBOM;
  Rtl::TEncoding FEncoding;
  bool FNoDataInStream = false;
  std::unique_ptr<Rtl::TStream> FOwnedStream;
  bool FSkipPreamble;
  Rtl::TStream* FStream;
};

}  // namespace Zorbel::Xml
