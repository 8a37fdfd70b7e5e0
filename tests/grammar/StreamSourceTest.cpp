// Parsing the text of a stream.
#include <gtest/gtest.h>

#include "rtl/streams/Streams.h"
#include "tests/grammar/GrammarTestSupport.h"

namespace Zorbel {
namespace {

// Counts the identifiers the parser meets, so a test sees what text it was given.
class TIdentifierCounter : public TqpSimplePasPar {
 public:
  int Identifiers = 0;

 protected:
  void Identifier() override {
    ++Identifiers;
    TqpSimplePasPar::Identifier();
  }
};

TEST(StreamSource, StringStreamTextIsParsed) {
  Rtl::TStringStream stream("program P; begin Größe := 1 end.");
  stream.SetPosition(5);  // the whole text counts, wherever the stream stands
  TIdentifierCounter parser;
  parser.Run("P", stream);
  EXPECT_EQ(parser.Identifiers, 1);
  EXPECT_EQ(parser.Lexer()->TokenID(), ptNull);
}

TEST(StreamSource, OtherStreamsAreDecodedByTheirByteOrderMark) {
  const std::string utf16 = Rtl::TextToBytes("program P; begin a := b end.", Rtl::teUTF16LE, true);
  Rtl::TBytesStream stream(Rtl::TBytes(utf16.begin(), utf16.end()));
  TIdentifierCounter parser;
  parser.Run("P", stream);
  EXPECT_EQ(parser.Identifiers, 2);
  EXPECT_EQ(parser.Lexer()->TokenID(), ptNull);
}

}  // namespace
}  // namespace Zorbel
