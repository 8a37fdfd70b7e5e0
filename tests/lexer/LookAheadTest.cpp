// The look-ahead lexer and continuing from another lexer.
#include <gtest/gtest.h>

#include "tests/lexer/LexerTestSupport.h"

namespace Zorbel {
namespace {

using Testing::Describe;

// InitAhead starts a second scanner at the main lexer's current token. The Ahead calls skip all
// three comment kinds and the line break, so the first look-ahead token is Int64: an identifier
// whose extra kind is Int64.
TEST(LookAhead, PeeksWithoutMovingTheLexer) {
  TqpPasLex lexer;
  lexer.SetOrigin("a { c } (* d *) Int64 // e\n ; x");
  lexer.InitAhead();
  EXPECT_EQ(Describe(lexer), "Identifier a");
  EXPECT_EQ(lexer.AheadToken(), "Int64");
  EXPECT_EQ(lexer.AheadTokenID(), ptIdentifier);
  EXPECT_EQ(lexer.AheadExID(), ptInt64);
  EXPECT_EQ(lexer.AheadGenID(), ptInt64);
  lexer.AheadNext();
  EXPECT_EQ(lexer.AheadTokenID(), ptSemiColon);
  lexer.AheadNext();
  // Two more steps pass ; and x and reach the end. The main lexer still stands on a, and its own
  // NextNoJunk goes straight to Int64.
  lexer.AheadNext();
  EXPECT_EQ(lexer.AheadTokenID(), ptNull);
  EXPECT_EQ(Describe(lexer), "Identifier a");
  lexer.NextNoJunk();
  EXPECT_EQ(Describe(lexer), "Identifier/Int64 Int64");
}

TEST(LookAhead, SeesTheSameConditionalSource) {
  TqpPasLex lexer;
  lexer.AddDefine("FOO");
  // FOO is defined, so the IFNDEF branch with b is skipped and the look-ahead lands on c.
  lexer.SetOrigin("a {$IFNDEF FOO} b {$ELSE} c {$ENDIF} d");
  lexer.InitAhead();
  EXPECT_EQ(lexer.AheadToken(), "c");
  // Defines made by the look-ahead lexer stay its own.
  lexer.SetOrigin("a {$DEFINE BAR} b");
  lexer.InitAhead();
  EXPECT_FALSE(lexer.IsDefined("BAR"));
  EXPECT_TRUE(lexer.AheadLex()->IsDefined("BAR"));
}

TEST(InitFrom, ContinuesBehindTheOtherLexersToken) {
  TqpBasePasLex main;
  main.SetOrigin("x\n  := (* open");
  main.NextNoJunk();
  TqpBasePasLex follower;
  follower.InitFrom(main);
  EXPECT_EQ(Describe(follower), "Assign :=");
  EXPECT_EQ(follower.PosXY(), (TTokenPoint{3, 2}));
  follower.NextNoJunk();
  EXPECT_EQ(follower.TokenID(), ptNull);
  // Only the follower ran into the open Ansi comment; the main lexer's comment state stays csNo.
  EXPECT_EQ(follower.CommentState(), csAnsi);
  EXPECT_EQ(main.TokenID(), ptAssign);
  EXPECT_EQ(main.CommentState(), csNo);
}

}  // namespace
}  // namespace Zorbel
