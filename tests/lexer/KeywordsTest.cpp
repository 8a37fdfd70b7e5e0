// Keyword hashing, the bucket table and the recognition of reserved words, directive words and
// compiler-directive names.
#include <gtest/gtest.h>

#include <vector>

#include "script/lexer/Zorbel.Script.Keywords.h"
#include "tests/lexer/LexerTestSupport.h"

namespace Zorbel {
namespace {

using Testing::Scan;

TEST(KeywordHash, FoldsLettersAndIgnoresDigits) {
  struct TCase {
    const char* Word;
    std::uint32_t Hash;
  };
  // Each expected hash is the sum of the letters' alphabet positions with case folded and digits
  // ignored, as in Add = 1 + 4 + 4 = 9 and Int32 = 9 + 14 + 20 = 43; an underscore adds 31.
  for (const TCase& c : std::vector<TCase>{{"Add", 9},
                                           {"If", 15},
                                           {"Do", 19},
                                           {"And", 19},
                                           {"Int32", 43},
                                           {"Int64", 43},
                                           {"local", 43},
                                           {"Halt", 41},
                                           {"Var", 41},
                                           {"Else", 41},
                                           {"Varargs", 86},
                                           {"Constructor", 166},
                                           {"Implementation", 166},
                                           {"Resourcestring", 191},
                                           {"Stringresource", 191},
                                           {"a_b", 1 + 31 + 2},
                                           {"ADD", 9},
                                           {"x123", 24}})
    EXPECT_EQ(KeywordHash(c.Word), c.Hash) << c.Word;
}

// The bucket of each word is its hash, so the occupied buckets are exactly the hashes the words
// produce.
TEST(KeywordBuckets, OccupyExactlyTheBucketsOfTheWordList) {
  std::vector<std::uint32_t> occupied;
  for (std::uint32_t bucket = 0; bucket < KeywordBucketCount; ++bucket)
    if (!KeywordBucket(bucket).empty()) occupied.push_back(bucket);
  std::vector<std::uint32_t> expected{9, 15};
  const auto range = [&expected](std::uint32_t first, std::uint32_t last) {
    for (std::uint32_t b = first; b <= last; ++b) expected.push_back(b);
  };
  range(19, 21), range(23, 23), range(25, 25), range(27, 30), range(32, 33), range(35, 47);
  range(49, 49), range(52, 52), range(54, 66), range(69, 69), range(71, 73), range(75, 76);
  range(78, 79), range(81, 81), range(84, 89), range(91, 92), range(94, 108), range(112, 112);
  range(117, 117), range(123, 123), range(126, 130), range(132, 133), range(136, 136);
  range(141, 143), range(166, 168), range(191, 191);
  EXPECT_EQ(occupied, expected);

  std::size_t words = 0;
  for (std::uint32_t bucket = 0; bucket < KeywordBucketCount; ++bucket) {
    // Every stored word must hash to the bucket it sits in.
    for (const TKeyword& word : KeywordBucket(bucket)) EXPECT_EQ(KeywordHash(word.Text), bucket);
    words += KeywordBucket(bucket).size();
  }
  // The total is asserted in two parts, 68 and 91.
  EXPECT_EQ(words, 68u + 91u);
  EXPECT_TRUE(KeywordBucket(192).empty());
}

TEST(KeywordRecognition, ReservedWordsIgnoreCase) {
  EXPECT_EQ(Scan("begin BEGIN Begin bEgIn"),
            (std::vector<std::string>{"Begin begin", "Begin BEGIN", "Begin Begin", "Begin bEgIn"}));
  // Same hash as another word is not enough: the length and the letters must match.
  EXPECT_EQ(Scan("begin1 beginx"),
            (std::vector<std::string>{"Identifier begin1", "Identifier beginx"}));
  // Stringresource shares the hash 191 with Resourcestring but is only a directive word, so it
  // stays an identifier.
  EXPECT_EQ(
      Scan("Resourcestring resourceSTRING Stringresource"),
      (std::vector<std::string>{"Resourcestring Resourcestring", "Resourcestring resourceSTRING",
                                "Identifier/Stringresource Stringresource"}));
}

TEST(KeywordRecognition, DirectiveWordsStayIdentifiers) {
  // int32 and INTEGER both carry the extra kind Integer, while Int16, Int3 and Int640 carry none.
  EXPECT_EQ(Scan("Int64 int32 INTEGER Int16 Int3 Int640"),
            (std::vector<std::string>{"Identifier/Int64 Int64", "Identifier/Integer int32",
                                      "Identifier/Integer INTEGER", "Identifier Int16",
                                      "Identifier Int3", "Identifier Int640"}));
  EXPECT_EQ(Scan("Break Continue Abort LOCAL experimental Safecall dword pchar runerror"),
            (std::vector<std::string>{"Identifier/Break Break", "Identifier/Continue Continue",
                                      "Identifier/Abort Abort", "Identifier/Local LOCAL",
                                      "Identifier/Experimental experimental",
                                      "Identifier/SafeCall Safecall", "Identifier/DWORD dword",
                                      "Identifier/PChar pchar", "Identifier/RunError runerror"}));
}

TEST(KeywordRecognition, HaltExitAndInlineCarryBothKinds) {
  EXPECT_EQ(Scan("Halt EXIT inline"),
            (std::vector<std::string>{"Halt/Halt Halt", "Exit/Exit EXIT", "Inline/Inline inline"}));
}

TEST(KeywordRecognition, ExIdIsResetForEveryToken) {
  // x after Int64 shows no extra kind, so none carries over from the token before.
  EXPECT_EQ(Scan("Int64 x ; read"),
            (std::vector<std::string>{"Identifier/Int64 Int64", "Identifier x", "SemiColon ;",
                                      "Identifier/Read read"}));
}

TEST(KeywordRecognition, HashesAbove191AreNeverCompared) {
  // One more letter behind the longest words, and letters above 191, leave the table range.
  EXPECT_EQ(Scan("Resourcestringz"), (std::vector<std::string>{"Identifier Resourcestringz"}));
  // With the hash 192 begin is not recognised, although its letters match a keyword.
  EXPECT_EQ(RecogniseIdentifier("begin", 192).TokenID, ptIdentifier);
  EXPECT_EQ(Scan("Begä"), (std::vector<std::string>{"Identifier Begä"}));
}

TEST(KeywordRecognition, UnicodeLettersContinueIdentifiers) {
  // Letters and digits beyond ASCII continue an identifier once it has started.
  EXPECT_EQ(Scan("Straße größe_1 日本語 x٣"),
            (std::vector<std::string>{"Identifier Straße", "Identifier größe_1",
                                      "Identifier 日本語", "Identifier x٣"}));
  // A character above 127 that is neither a letter nor a digit is one unknown character.
  EXPECT_EQ(Scan("a€b"), (std::vector<std::string>{"Identifier a", "Unknown €", "Identifier b"}));
}

TEST(DirectiveNames, ClassifyTheNameBehindTheDollarSign) {
  struct TCase {
    const char* Source;
    TptTokenKind Kind;
  };
  for (const TCase& c : std::vector<TCase>{{"{$I+}", ptCompDirect},
                                           {"{$I-}", ptCompDirect},
                                           {"{$R res.res}", ptResourceDirect},
                                           {"{$R+}", ptCompDirect},
                                           {"{$Resource x}", ptResourceDirect},
                                           {"{$ifdef X}", ptIfDefDirect},
                                           {"{$IfNDef X}", ptIfNDefDirect},
                                           {"{$IF X}", ptIfDirect},
                                           {"{$ELSEIF X}", ptElseIfDirect},
                                           {"{$ELSE}", ptElseDirect},
                                           {"{$ENDIF}", ptEndIfDirect},
                                           {"{$IFEND}", ptIfEndDirect},
                                           {"{$DEFINE X}", ptDefineDirect},
                                           {"{$UNDEF X}", ptUndefDirect},
                                           {"{$IFOPT R+}", ptIfOptDirect},
                                           {"{$SCOPEDENUMS ON}", ptScopedEnumsDirect},
                                           {"{$MODE objfpc}", ptCompDirect},
                                           {"{$}", ptCompDirect},
                                           {"(*$IFDEF X*)", ptIfDefDirect}}) {
    TqpBasePasLex lexer;
    lexer.SetUseDefines(false);
    lexer.SetOrigin(c.Source);
    EXPECT_EQ(lexer.TokenID(), c.Kind) << c.Source;
    // Token still gives the whole directive text, brackets included.
    EXPECT_EQ(lexer.Token(), c.Source);
  }
  // Include directives never reach the caller of the lexer.
  EXPECT_EQ(RecogniseDirectiveName("I", 9, ' '), ptIncludeDirect);
  EXPECT_EQ(RecogniseDirectiveName("include", 68, ' '), ptIncludeDirect);
  EXPECT_EQ(RecogniseDirectiveName("INCLUDE", 68, '+'), ptIncludeDirect);
}

TEST(TokenClasses, TestTheCurrentToken) {
  TqpBasePasLex lexer;
  const auto at = [&lexer](const char* source) -> const TqpBasePasLex& {
    lexer.SetOrigin(source);
    return lexer;
  };
  // Comments and DEFINE are junk, but R directives, switch or resource, are not.
  EXPECT_TRUE(at("{ x }").IsJunk());
  EXPECT_TRUE(at("{$DEFINE X}").IsJunk());
  EXPECT_FALSE(at("{$R+}").IsJunk());
  EXPECT_FALSE(at("{$R x.res}").IsJunk());
  EXPECT_TRUE(at(" ").IsSpace());
  EXPECT_TRUE(at("\n").IsSpace());
  EXPECT_FALSE(at("// x").IsSpace());
  EXPECT_TRUE(at("Word").IsOrdIdent());
  // A character constant like #13 and an integer literal both count as ordinal.
  EXPECT_TRUE(at("#13").IsOrdinalType());
  EXPECT_TRUE(at("42").IsOrdinalType());
  EXPECT_FALSE(at("Double").IsOrdinalType());
  EXPECT_TRUE(at("real48").IsRealType());
  EXPECT_TRUE(at("string").IsStringType());
  EXPECT_TRUE(at("WideString").IsStringType());
  EXPECT_TRUE(at("'abc'").IsStringType());
  EXPECT_TRUE(at("OleVariant").IsVariantType());
  EXPECT_TRUE(at("xor").IsAddOperator());
  EXPECT_TRUE(at("shr").IsMulOperator());
  // as is both a multiplicative and a relational operator.
  EXPECT_TRUE(at("as").IsMulOperator());
  EXPECT_TRUE(at("as").IsRelativeOperator());
  EXPECT_TRUE(at("<>").IsRelativeOperator());
  EXPECT_FALSE(at(":=").IsRelativeOperator());
  EXPECT_TRUE(at("{$R x.res}").IsCompilerDirective());
  EXPECT_FALSE(at("{$IF X}").IsCompilerDirective());
}

TEST(TokenKindNames, DropThePrefix) {
  EXPECT_EQ(TokenKindName(ptAbort), "Abort");
  EXPECT_EQ(TokenKindName(ptSemiColon), "SemiColon");
  EXPECT_EQ(TokenKindName(ptXor), "Xor");
  // These fix the numeric layout of the token kinds, so inserting or reordering kinds makes this
  // test fail.
  EXPECT_EQ(static_cast<int>(ptXor), 217);
  EXPECT_EQ(static_cast<int>(ptDelayed), static_cast<int>(ptFile) + 3);
  EXPECT_EQ(static_cast<int>(ptElseIfDirect), static_cast<int>(ptIfDirect) + 2);
}

}  // namespace
}  // namespace Zorbel
