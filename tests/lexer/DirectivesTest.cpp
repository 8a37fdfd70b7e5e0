// Compiler directives: parameters, conditional compilation, include files and directive events.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "tests/lexer/LexerTestSupport.h"

namespace Zorbel {
namespace {

using Testing::KeepJunk;
using Testing::Scan;
using Testing::TMessageLog;
using TTokens = std::vector<std::string>;

// The identifiers that survive conditional compilation, joined by blanks.
std::string Kept(std::string_view ASource, std::vector<std::string> ADefines = {}) {
  // Each scanned token reads as its kind, a blank, then its text; only the text after the first
  // blank is kept.
  std::string kept;
  for (const std::string& token : Scan(ASource, Testing::SkipJunk, ADefines)) {
    if (!kept.empty()) kept += ' ';
    kept += token.substr(token.find(' ') + 1);
  }
  return kept;
}

struct TConditionalCase {
  const char* Source;
  std::vector<std::string> Defines;
  const char* Kept;
};

// gtest uses this to print a failing parameter, showing its source text.
void PrintTo(const TConditionalCase& ACase, std::ostream* AStream) { *AStream << ACase.Source; }

class Conditionals : public testing::TestWithParam<TConditionalCase> {};

TEST_P(Conditionals, KeepTheTakenBranches) {
  EXPECT_EQ(Kept(GetParam().Source, GetParam().Defines), GetParam().Kept) << GetParam().Source;
}

// Symbols match ignoring case, and in these scans UNICODE counts as defined though no case passes
// it in Defines.
INSTANTIATE_TEST_SUITE_P(
    IfDef, Conditionals,
    testing::Values(
        TConditionalCase{"{$IFDEF foo} a {$ENDIF} b", {"FOO"}, "a b"},
        TConditionalCase{"{$IFDEF foo} a {$ENDIF} b", {}, "b"},
        TConditionalCase{"{$IFNDEF FOO} x {$ELSE} y {$ENDIF}", {"FOO"}, "y"},
        TConditionalCase{"{$IFNDEF FOO} x {$ELSE} y {$ENDIF}", {}, "x"},
        TConditionalCase{"(*$IFDEF FOO*) a (*$ELSE*) b (*$ENDIF*)", {}, "b"},
        // Nested blocks inside skipped source do not end the skipping early.
        TConditionalCase{
            "{$IFDEF NO} a {$IFDEF NO2} b {$ELSE} c {$ENDIF} d {$ELSE} e {$ENDIF} f", {}, "e f"},
        TConditionalCase{
            "{$IFDEF NO} a {$IFDEF UNICODE} b {$ELSE} c {$ENDIF} d {$ENDIF} f", {}, "f"},
        TConditionalCase{
            "{$IFDEF UNICODE} a {$IFDEF NO} b {$ELSE} c {$ENDIF} d {$ENDIF} f", {}, "a c d f"},
        TConditionalCase{"{$IFOPT R+} a {$ELSE} b {$ENDIF}", {}, "b"},
        TConditionalCase{"{$ELSE} a {$ENDIF} b", {}, "a b"}));

INSTANTIATE_TEST_SUITE_P(
    Defines, Conditionals,
    testing::Values(TConditionalCase{"{$DEFINE X} {$IFDEF x} a {$ENDIF}", {}, "a"},
                    TConditionalCase{"{$UNDEF unicode} {$IFDEF UNICODE} a {$ENDIF} b", {}, "b"},
                    // A DEFINE inside a skipped block defines nothing.
                    TConditionalCase{
                        "{$IFDEF NO} {$DEFINE X} {$ENDIF} {$IFDEF X} a {$ENDIF} b", {}, "b"},
                    // Only one blank is passed over: a second one belongs to the symbol.
                    TConditionalCase{"{$DEFINE  X} {$IFDEF X} a {$ENDIF} b", {}, "b"}));

// These cases show the compiler version as 35: >= 35, = 35 and < 36 hold while <= 34 does not;
// RTLVersion > 35 is false.
INSTANTIATE_TEST_SUITE_P(
    IfConditions, Conditionals,
    testing::Values(
        TConditionalCase{"{$IF COMPILERVERSION >= 35} a {$ELSE} b {$IFEND}", {}, "a"},
        TConditionalCase{"{$IF RTLVersion > 35} a {$ELSE} b {$ENDIF}", {}, "b"},
        TConditionalCase{"{$IF CompilerVersion = 35 } a {$ELSE} b {$ENDIF}", {}, "a"},
        TConditionalCase{"{$IF COMPILERVERSION <> 34} a {$ENDIF}", {}, "a"},
        TConditionalCase{"{$IF COMPILERVERSION < 36} a {$ENDIF}", {}, "a"},
        TConditionalCase{"{$IF COMPILERVERSION <= 34} a {$ELSE} b {$ENDIF}", {}, "b"},
        TConditionalCase{"{$IF COMPILERVERSION >=35} a {$ELSE} b {$ENDIF}", {}, "b"},
        TConditionalCase{"{$IF COMPILERVERSION >= 35.0} a {$ELSE} b {$ENDIF}", {}, "b"},
        TConditionalCase{"{$IF COMPILERVERSION >= 35 X} a {$ELSE} b {$ENDIF}", {}, "b"},
        TConditionalCase{"{$IF COMPILERVERSION => 35} a {$ELSE} b {$ENDIF}", {}, "b"},
        TConditionalCase{"{$IF DEFINED(MSWINDOWS) AND NOT DEFINED(XYZ)} a {$ENDIF}", {}, "a"},
        TConditionalCase{"{$IF defined(A) or defined(B)} a {$ELSE} b {$ENDIF}", {"B"}, "a"},
        // Left to right without precedence: (A or B) and C.
        TConditionalCase{
            "{$IF DEFINED(A) OR DEFINED(B) AND DEFINED(C)} a {$ELSE} b {$ENDIF}", {"A"}, "b"},
        // A term without a connective replaces the result.
        TConditionalCase{"{$IF DEFINED(A) DEFINED(B)} a {$ELSE} b {$ENDIF}", {"A"}, "b"},
        TConditionalCase{"{$IF 1 = 1} a {$ELSE} b {$ENDIF}", {}, "b"},
        TConditionalCase{
            "{$IF DEFINED(NO)} a {$ELSEIF DEFINED(UNICODE)} b {$ELSE} c {$ENDIF}", {}, "b"},
        TConditionalCase{
            "{$IF DEFINED(UNICODE)} a {$ELSEIF DEFINED(UNICODE)} b {$ELSE} c {$ENDIF}", {}, "a"},
        TConditionalCase{
            "{$IF DEFINED(NO)} a {$ELSEIF DEFINED(NO2)} b {$ELSE} c {$ENDIF}", {}, "c"}));

// DirectiveParam is the upper-cased text after the directive name, or after the switches for
// switch directives, with one blank dropped; an unclosed directive gives an empty parameter.
TEST(Directives, ParameterBehindNameAndSwitches) {
  struct TCase {
    const char* Source;
    const char* Param;
  };
  for (const TCase& c : std::vector<TCase>{{"{$DEFINE foo}", "FOO"},
                                           {"{$IFDEF  foo}", " FOO"},
                                           {"(*$IFDEF Foo*)", "FOO"},
                                           {"{$R+ abc}", "ABC"},
                                           {"{$A+,B- x}", "X"},
                                           {"{$A+,Bc x y}", "X Y"},
                                           {"{$ENDIF}", ""},
                                           {"{$DEFINE", ""}}) {
    TqpBasePasLex lexer;
    lexer.SetUseDefines(false);
    lexer.SetOrigin(c.Source);
    EXPECT_EQ(lexer.DirectiveParam(), c.Param) << c.Source;
  }
}

// CompilerDirective gives the text between the brackets, upper-cased, and is empty for a DEFINE
// directive.
TEST(Directives, CompilerDirectiveTextIsUpperCased) {
  TqpBasePasLex lexer;
  lexer.SetOrigin("{$r+} (*$mode x*) {$DEFINE X}");
  EXPECT_EQ(lexer.CompilerDirective(), "$R+");
  lexer.NextNoSpace();
  EXPECT_EQ(lexer.CompilerDirective(), "$MODE X");
  lexer.NextNoSpace();
  EXPECT_EQ(lexer.CompilerDirective(), "");
}

TEST(Directives, ScopedEnumsFollowsItsDirective) {
  TqpBasePasLex lexer;
  Scan(lexer, "{$SCOPEDENUMS on}");
  EXPECT_TRUE(lexer.ScopedEnums());
  Scan(lexer, "{$SCOPEDENUMS OFF}");
  EXPECT_FALSE(lexer.ScopedEnums());
  // A SCOPEDENUMS directive inside skipped source leaves the setting as the previous scan left it.
  Scan(lexer, "{$IFDEF NO}{$SCOPEDENUMS ON}{$ENDIF}");
  EXPECT_FALSE(lexer.ScopedEnums());
}

// With defines off no branch is skipped and DEFINE records nothing.
TEST(Directives, WithoutUseDefinesEverythingIsKept) {
  TqpBasePasLex lexer;
  lexer.SetUseDefines(false);
  EXPECT_EQ(Scan(lexer, "{$IFDEF NO} a {$ELSE} b {$ENDIF} {$DEFINE X}"),
            (TTokens{"Identifier a", "Identifier b"}));
  EXPECT_FALSE(lexer.IsDefined("X"));
}

TEST(Directives, SkippedSourceIsJunk) {
  TqpBasePasLex lexer;
  // Skipped source is still split into tokens, so the quote starts a string constant that swallows
  // the ENDIF and the rest of the text.
  EXPECT_EQ(Scan(lexer, "{$IFDEF NO} a 'b {$ENDIF} c", KeepJunk),
            (TTokens{"IfDefDirect {$IFDEF NO}", "Space  ", "Identifier a", "Space  ",
                     "StringConst 'b {$ENDIF} c"}));
  lexer.SetOrigin("{$IFDEF NO} a");
  lexer.Next();
  EXPECT_TRUE(lexer.IsJunk());
}

TEST(Defines, AddRemoveAndClear) {
  TqpBasePasLex lexer;
  lexer.AddDefine("Foo");
  lexer.AddDefine("FOO");
  EXPECT_TRUE(lexer.IsDefined("foo"));
  // Both spellings were added, so only removing every match makes IsDefined false.
  lexer.RemoveDefine("fOO");  // removes every entry equal ignoring case
  EXPECT_FALSE(lexer.IsDefined("Foo"));
  lexer.InitDefinesDefinedByCompiler();
  for (const char* symbol :
       {"VER350", "WIN64", "CPUX64", "CPU64BITS", "MSWINDOWS", "NATIVECODE",
        "CONDITIONALEXPRESSIONS", "UNICODE", "ASSEMBLER", "WEAKREF", "WEAKINTFREF"})
    EXPECT_TRUE(lexer.IsDefined(symbol)) << symbol;
  // SetOrigin reads the first token, so the IFDEF has opened a skipped block before the defines
  // are cleared.
  lexer.SetOrigin("{$IFDEF NO} a");
  lexer.ClearDefines();
  EXPECT_FALSE(lexer.IsDefined("UNICODE"));
  lexer.NextNoSpace();
  EXPECT_FALSE(lexer.IsJunk());  // the skip depth is back to 0
}

// An include handler over a fixed set of files that records what it was asked for.
class TFileTable : public IIncludeHandler {
 public:
  explicit TFileTable(std::map<std::string, std::string> AFiles) : FFiles(std::move(AFiles)) {}
  // FFiles.at throws std::out_of_range for a name the table lacks; each request is logged first,
  // in call order.
  std::string GetIncludeText(const std::string& AFileName) override {
    Requests.push_back(AFileName);
    return FFiles.at(AFileName);
  }
  std::vector<std::string> Requests;

 private:
  std::map<std::string, std::string> FFiles;
};

TEST(Includes, WithoutHandlerTheDirectiveDisappears) {
  // The two blanks around the directive stay as separate Space tokens.
  EXPECT_EQ(Scan("a {$I file.inc} b", KeepJunk),
            (TTokens{"Identifier a", "Space  ", "Space  ", "Identifier b"}));
}

TEST(Includes, HandlerTextIsSplicedIn) {
  TqpBasePasLex lexer;
  auto files = std::make_shared<TFileTable>(std::map<std::string, std::string>{
      {"one.inc", "x\n y"}, {"two.inc", "{ open"}, {"nested.inc", "(*$I one.inc*) z"}});
  lexer.SetIncludeHandler(files);
  EXPECT_EQ(Scan(lexer, "a {$I one.inc} b"),
            (TTokens{"Identifier a", "Identifier x", "Identifier y", "Identifier b"}));
  EXPECT_EQ(Scan(lexer, "{$INCLUDE nested.inc}b"),
            (TTokens{"Identifier x", "Identifier y", "Identifier z", "Identifier b"}));
  // A comment left open by an included text goes on in the text that included it.
  EXPECT_EQ(Scan(lexer, "{$I two.inc} } c"), (TTokens{"Identifier c"}));
  // An include inside skipped source is never requested, which is why Requests holds one.inc only
  // twice.
  EXPECT_EQ(Scan(lexer, "{$IFDEF NO}{$I one.inc}{$ENDIF} c"), (TTokens{"Identifier c"}));
  EXPECT_EQ(files->Requests,
            (std::vector<std::string>{"one.inc", "nested.inc", "one.inc", "two.inc"}));
}

TEST(Includes, PositionsAndFileNameFollowTheIncludedText) {
  TqpBasePasLex lexer;
  lexer.SetIncludeHandler(
      std::make_shared<TFileTable>(std::map<std::string, std::string>{{"one.inc", "x\n  y"}}));
  lexer.SetOrigin("a\n {$I one.inc} b");
  std::vector<std::string> seen;
  for (; lexer.TokenID() != ptNull; lexer.NextNoJunk()) {
    const TTokenPoint pos = lexer.PosXY();
    seen.push_back(std::string(lexer.Token()) + "@" + lexer.FileName() + ":" +
                   std::to_string(pos.Y) + ":" + std::to_string(pos.X));
  }
  EXPECT_EQ(seen,
            (std::vector<std::string>{"a@:1:1", "x@one.inc:1:1", "y@one.inc:2:3", "b@:2:15"}));
}

TEST(Includes, SelfInclusionStopsAtTheDepthLimit) {
  TqpBasePasLex lexer;
  lexer.SetIncludeHandler(std::make_shared<TFileTable>(
      std::map<std::string, std::string>{{"self.inc", "x {$I self.inc}"}}));
  TMessageLog log;
  log.Attach(lexer);
  const TTokens tokens = Scan(lexer, "{$I self.inc}");
  // Each nesting level yields one x before the depth limit stops it.
  EXPECT_EQ(tokens.size(), static_cast<std::size_t>(TqpBasePasLex::MaxIncludeDepth));
  EXPECT_EQ(log.Lines, std::vector<std::string>{"1:3 Too many nested include files"});
}

TEST(Includes, FileIncludingItselfTwiceStopsAtTheCountLimit) {
  TqpBasePasLex lexer;
  lexer.SetIncludeHandler(std::make_shared<TFileTable>(
      std::map<std::string, std::string>{{"twice.inc", "x {$I twice.inc} {$I twice.inc}"}}));
  TMessageLog log;
  log.Attach(lexer);
  const TTokens tokens = Scan(lexer, "{$I twice.inc}");
  EXPECT_EQ(tokens.size(), static_cast<std::size_t>(TqpBasePasLex::MaxIncludeCount));
  // Column 18 is the second directive: "x " takes 2 columns, the 14-character first directive 3 to
  // 16, and a blank 17.
  EXPECT_NE(std::find(log.Lines.begin(), log.Lines.end(), "1:18 Too many include files"),
            log.Lines.end());
}

TEST(DirectiveEvents, FireAfterTheStateChange) {
  TqpBasePasLex lexer;
  std::vector<std::string> events;
  const auto record = [&events](const char* name) {
    // IsJunk is read inside the handler, so it shows the state after the directive took effect.
    return [&events, name](TqpBasePasLex* sender) {
      events.push_back(std::string(name) + (sender->IsJunk() ? " skipping" : ""));
    };
  };
  lexer.SetOnIfDefDirect(record("ifdef"));
  lexer.SetOnElseDirect(record("else"));
  lexer.SetOnEndIfDirect(record("endif"));
  lexer.SetOnDefineDirect(record("define"));
  lexer.SetOnCompDirect(record("comp"));
  lexer.SetOnResourceDirect(record("resource"));
  Scan(lexer, "{$IFDEF NO}{$DEFINE A}{$R+}{$ELSE}{$R x.res}{$ENDIF}");
  // Directive kinds are junk anyway; the others show whether the source was being skipped.
  EXPECT_EQ(events, (std::vector<std::string>{"ifdef skipping", "define skipping", "comp skipping",
                                              "else skipping", "resource", "endif skipping"}));
}

TEST(DirectiveEvents, HandlersThatAdvanceSkipTheDirective) {
  TqpBasePasLex lexer;
  // Both directives vanish because the handler moves past each one; the DEFINE handler's
  // NextNoJunk also passes over the blank after it, leaving one Space before c.
  lexer.SetOnCompDirect([](TqpBasePasLex* sender) { sender->Next(); });
  lexer.SetOnDefineDirect([](TqpBasePasLex* sender) { sender->NextNoJunk(); });
  EXPECT_EQ(
      Scan(lexer, "a {$R+}{$R-} b {$DEFINE X} c", KeepJunk),
      (TTokens{"Identifier a", "Space  ", "Space  ", "Identifier b", "Space  ", "Identifier c"}));
}

TEST(DirectiveEvents, LongRunsOfDirectivesKeepTheStackFlat) {
  std::string source;
  // 600000 directives in a row; the scan must handle them without the stack growing per directive,
  // and the handler must run once for each R+.
  for (int i = 0; i < 200000; ++i) source += "{$R+}{$IFDEF X}{$ENDIF}\n";
  source += "end";
  TqpBasePasLex lexer;
  int handled = 0;
  lexer.SetOnCompDirect([&handled](TqpBasePasLex* sender) {
    ++handled;
    sender->NextNoJunk();
  });
  EXPECT_EQ(Scan(lexer, source), (TTokens{"End end"}));
  EXPECT_EQ(handled, 200000);
}

}  // namespace
}  // namespace Zorbel
