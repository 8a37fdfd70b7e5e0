// The character scanners: what each first character produces, numbers, strings and comments.
#include <gtest/gtest.h>

#include <vector>

#include "tests/lexer/LexerTestSupport.h"

namespace Zorbel {
namespace {

using Testing::KeepJunk;
using Testing::Scan;
using Testing::TMessageLog;
using TTokens = std::vector<std::string>;

// One table row: a text and the descriptions Scan gives for it with junk kept, so spaces, line
// breaks and comments show up as tokens.
struct TScanCase {
  std::string Source;
  TTokens Expected;
};

// Names each parameterized case by its source text in gtest output instead of the raw bytes of the
// struct.
void PrintTo(const TScanCase& ACase, std::ostream* AStream) { *AStream << ACase.Source; }

class ScannerTable : public testing::TestWithParam<TScanCase> {};

TEST_P(ScannerTable, ProducesTheTokens) {
  EXPECT_EQ(Scan(GetParam().Source, KeepJunk), GetParam().Expected) << GetParam().Source;
}

// Control characters below space join a run of blanks. ^M before ; is a character constant, but
// ^Ma gives a pointer symbol and then the identifier Ma. A leading & or && stays part of the
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Operators, ScannerTable,
    testing::Values(
        TScanCase{"x:=1.5e3;", {"Identifier x", "Assign :=", "Float 1.5e3", "SemiColon ;"}},
        TScanCase{"a:b", {"Identifier a", "Colon :", "Identifier b"}},
        TScanCase{"(.i.)", {"SquareOpen (.", "Identifier i", "SquareClose .)"}},
        TScanCase{"[]()", {"SquareOpen [", "SquareClose ]", "RoundOpen (", "RoundClose )"}},
        TScanCase{"< <= <> > >= =",
                  {"Lower <", "Space  ", "LowerEqual <=", "Space  ", "NotEqual <>", "Space  ",
                   "Greater >", "Space  ", "GreaterEqual >=", "Space  ", "Equal ="}},
        TScanCase{"+-*/,.", {"Plus +", "Minus -", "Star *", "Slash /", "Comma ,", "Point ."}},
        TScanCase{"@x @@p",
                  {"AddressOp @", "Identifier x", "Space  ", "DoubleAddressOp @@", "Identifier p"}},
        TScanCase{
            "!%?\\`~\"",
            {"Symbol !", "Symbol %", "Symbol ?", "Symbol \\", "Symbol `", "Symbol ~", "Symbol \""}},
        TScanCase{"p^.x", {"Identifier p", "PointerSymbol ^", "Point .", "Identifier x"}},
        TScanCase{"^M;^Ma", {"AsciiChar ^M", "SemiColon ;", "PointerSymbol ^", "Identifier Ma"}},
        TScanCase{"&begin &&x1", {"Identifier &begin", "Space  ", "Identifier &&x1"}},
        TScanCase{"a\t \x01\x1f b", {"Identifier a", "Space \t \x01\x1f ", "Identifier b"}}));

// A second point ends a number, so 1..5 splits into a range. A signed exponent is not taken in, so
// 1.5e-3 gives Float 1.5e, Minus and 3. An exponent without a point leaves an integer constant. A
// lone $ is still an integer constant.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ScannerTable,
    testing::Values(TScanCase{"1..5", {"IntegerConst 1", "DotDot ..", "IntegerConst 5"}},
                    TScanCase{"1.5..2", {"Float 1.5", "DotDot ..", "IntegerConst 2"}},
                    TScanCase{"1E5 1e5", {"IntegerConst 1E5", "Space  ", "IntegerConst 1e5"}},
                    TScanCase{"1.5e-3", {"Float 1.5e", "Minus -", "IntegerConst 3"}},
                    TScanCase{"1.2.3", {"Float 1.2.3"}}, TScanCase{"12.", {"Float 12."}},
                    TScanCase{"$FFa0 $ $g",
                              {"IntegerConst $FFa0", "Space  ", "IntegerConst $", "Space  ",
                               "IntegerConst $", "Identifier g"}},
                    TScanCase{"#65#$41#", {"AsciiChar #65", "AsciiChar #$41", "AsciiChar #"}}));

// A quoted text of one character, even a non-ASCII letter, becomes a character constant. Adjacent
// quoted parts and #13 stay separate tokens. A string cut off by a line break or the end keeps
// what was read, and the break becomes its own token.
INSTANTIATE_TEST_SUITE_P(
    Strings, ScannerTable,
    testing::Values(TScanCase{"'it''s'", {"StringConst 'it''s'"}},
                    TScanCase{"'a'", {"AsciiChar 'a'"}}, TScanCase{"'é'", {"AsciiChar 'é'"}},
                    TScanCase{"''''", {"StringConst ''''"}}, TScanCase{"''", {"StringConst ''"}},
                    TScanCase{"'ab'#13'c'", {"StringConst 'ab'", "AsciiChar #13", "AsciiChar 'c'"}},
                    TScanCase{"'abc\nx", {"StringConst 'abc", "CRLF \n", "Identifier x"}},
                    TScanCase{"'abc''\r\nx", {"StringConst 'abc''", "CRLF \r\n", "Identifier x"}},
                    TScanCase{"'abc", {"StringConst 'abc"}}));

// Each comment kind ends only at its own closer, so a brace inside (* *), or (* inside braces,
// neither ends nor nests it. \r, \n and \r\n each make one CRLF token, while \n\r makes two.
INSTANTIATE_TEST_SUITE_P(
    Comments, ScannerTable,
    testing::Values(
        TScanCase{"{ a\n b }x", {"BorComment { a\n b }", "Identifier x"}},
        TScanCase{"(* a *) (**)", {"AnsiComment (* a *)", "Space  ", "AnsiComment (**)"}},
        TScanCase{"(* } *)", {"AnsiComment (* } *)"}}, TScanCase{"{ (* }", {"BorComment { (* }"}},
        TScanCase{"(*)", {"AnsiComment (*)"}},
        TScanCase{"// note\r\nx", {"SlashesComment // note", "CRLF \r\n", "Identifier x"}},
        TScanCase{"a\rb", {"Identifier a", "CRLF \r", "Identifier b"}},
        TScanCase{"a\n\rb", {"Identifier a", "CRLF \n", "CRLF \r", "Identifier b"}}));

// A stray } is an Error token, while |, DEL, high bytes and NUL are Unknown. A lead byte stays
// together with its continuation bytes even when the sequence is cut short, but 0xff and 0xfe
// stand alone. The NUL case is built with an explicit length so the byte is part of the text.
INSTANTIATE_TEST_SUITE_P(
    BadCharacters, ScannerTable,
    testing::Values(TScanCase{"a|b}", {"Identifier a", "Unknown |", "Identifier b", "Error }"}},
                    TScanCase{"\x7f", {"Unknown \x7f"}},
                    TScanCase{"x\xff\xfe", {"Identifier x", "Unknown \xff", "Unknown \xfe"}},
                    TScanCase{"\xe2\x82", {"Unknown \xe2\x82"}},
                    TScanCase{"\xc2\xa0x", {"Unknown \xc2\xa0", "Identifier x"}},
                    TScanCase{std::string("a\0b", 3),
                              {"Identifier a", std::string("Unknown \0", 9), "Identifier b"}}));

// Once at the end, further Next and NextNoJunk calls keep returning ptNull at the same position,
// so callers may step past the end without moving on.
TEST(Scanner, NullRepeatsAtTheEnd) {
  TqpBasePasLex lexer;
  lexer.SetOrigin("x");
  lexer.Next();
  EXPECT_EQ(lexer.TokenID(), ptNull);
  const std::int32_t end = lexer.TokenPos();
  lexer.Next();
  lexer.NextNoJunk();
  EXPECT_EQ(lexer.TokenID(), ptNull);
  EXPECT_EQ(lexer.TokenPos(), end);
}

TEST(Scanner, DoubleQuotedStringsOnlyInAssemblerCode) {
  TqpBasePasLex lexer;
  lexer.SetAsmCode(true);
  // In assembler mode a double-quoted text is a string, and a backslash keeps an inner quote from
  // closing it. The open second string starts at column 8, which is where its message points.
  lexer.SetOrigin("\"a\\\"b\" \"open\n");
  EXPECT_EQ(Testing::Describe(lexer), "StringDQConst \"a\\\"b\"");
  TMessageLog log;
  log.Attach(lexer);
  lexer.NextNoJunk();
  EXPECT_EQ(Testing::Describe(lexer), "StringDQConst \"open");
  EXPECT_EQ(log.Lines, std::vector<std::string>{"1:8 Unterminated string"});
}

TEST(Scanner, ReportsBadInputAtItsPosition) {
  TqpBasePasLex lexer;
  TMessageLog log;
  log.Attach(lexer);
  // Each message carries the line and column where the bad token starts: | at 1:3, the open string
  // at 2:2 after one space, and } at 3:1.
  Scan(lexer, "a |\n 'x\n}", KeepJunk);
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"1:3 Unknown Character", "2:2 Unterminated string",
                                                 "3:1 Illegal character"}));
}

TEST(Scanner, UnclosedCommentEndsAtTheEndOfTheText) {
  TqpBasePasLex lexer;
  TMessageLog log;
  log.Attach(lexer);
  // The comment opened by (*) swallows the rest of the text and leaves the comment state at
  // csAnsi. The missing end is reported only by the next call, at the column after the last x.
  lexer.SetOrigin("(*)\nx");
  EXPECT_EQ(Testing::Describe(lexer), "AnsiComment (*)\nx");
  EXPECT_EQ(lexer.CommentState(), csAnsi);
  EXPECT_TRUE(log.Lines.empty());
  lexer.Next();
  EXPECT_EQ(lexer.TokenID(), ptNull);
  EXPECT_EQ(log.Lines, std::vector<std::string>{"2:2 Unexpected file end"});
}

TEST(Scanner, StringContentKeepsDoubledQuotes) {
  TqpBasePasLex lexer;
  lexer.SetOrigin("'it''s'");
  // StringContent drops the outer quotes but leaves a doubled quote doubled, and it also works on
  // an unterminated string.
  EXPECT_EQ(lexer.StringContent(), "it''s");
  lexer.SetOrigin("'open");
  EXPECT_EQ(lexer.StringContent(), "open");
  lexer.SetOrigin("'a'");
  EXPECT_EQ(lexer.StringContent(), "");  // a character constant, not a string constant
  lexer.SetOrigin("''");
  // The empty string constant also gives the empty text, so an empty result alone does not tell it
  // from a character constant.
  EXPECT_EQ(lexer.StringContent(), "");
}

TEST(Scanner, CommentEventGetsTheTextBetweenTheDelimiters) {
  TqpBasePasLex lexer;
  std::vector<std::string> comments;
  lexer.SetOnComment(
      [&comments](Rtl::TObject*, const std::string& text) { comments.push_back(text); });
  // The handler gets the text between the delimiters for brace, Ansi and // comments alike.
  // Comments inside skipped conditional code and directives such as {$R+} never reach it.
  Scan(lexer, "{ a }(*b*)// c\n{$IFDEF NO}{skipped}{$ENDIF}{$R+}");
  EXPECT_EQ(comments, (std::vector<std::string>{" a ", "b", " c"}));
}

TEST(Positions, CountLinesAndCharacters) {
  TqpBasePasLex lexer;
  lexer.SetOrigin("first\n  second\r\nthird\rfourth { a\nb } é x");
  std::vector<std::string> positions;
  for (; lexer.TokenID() != ptNull; lexer.NextNoJunk()) {
    const TTokenPoint pos = lexer.PosXY();
    positions.push_back(std::string(lexer.Token()) + "@" + std::to_string(pos.Y) + ":" +
                        std::to_string(pos.X));
  }
  EXPECT_EQ(positions, (std::vector<std::string>{"first@1:1", "second@2:3", "third@3:1",
                                                 "fourth@4:1", "é@5:5", "x@5:7"}));
  EXPECT_EQ(lexer.LineNumber(), 4);
}

TEST(Positions, MultiLineTokenReportsWhereItStarts) {
  TqpBasePasLex lexer;
  lexer.SetOrigin("  { a\n\n b }");
  EXPECT_EQ(lexer.TokenID(), ptSpace);
  lexer.Next();
  EXPECT_EQ(lexer.PosXY(), (TTokenPoint{3, 1}));
  EXPECT_EQ(lexer.LineNumber(), 2);
  // LinePos is the offset where the current line starts: the text's two \n sit at offsets 5 and 6,
  // so the third line begins at 7.
  EXPECT_EQ(lexer.LinePos(), 7);
}

TEST(Positions, RunPosMovesTheScanner) {
  TqpBasePasLex lexer;
  lexer.SetOrigin("T>=1");
  lexer.NextNoJunk();
  EXPECT_EQ(lexer.TokenID(), ptGreaterEqual);
  // After >=, RunPos is 3, just past it. Setting it to 2 rescans from the = at once, so the
  // current token becomes Equal at column 3 without a Next call.
  lexer.SetRunPos(lexer.RunPos() - 1);
  EXPECT_EQ(Testing::Describe(lexer), "Equal =");
  EXPECT_EQ(lexer.PosXY(), (TTokenPoint{3, 1}));
}

TEST(Positions, CharAheadSkipsBlanks) {
  TqpBasePasLex lexer;
  lexer.SetOrigin("a \t\n b");
  // CharAhead looks past spaces, tabs and line breaks without moving RunPos, which stays at 1 just
  // past a. With only blanks left, it gives '\0'.
  EXPECT_EQ(lexer.CharAhead(), 'b');
  EXPECT_EQ(lexer.RunPos(), 1);
  lexer.SetOrigin("a  ");
  EXPECT_EQ(lexer.CharAhead(), '\0');
}

}  // namespace
}  // namespace Zorbel
