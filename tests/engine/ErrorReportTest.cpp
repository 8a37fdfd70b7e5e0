// The engine's one formatter of script errors: the place as far as it is known, the message on
// one line, the call chain below it when asked for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/ErrorReport.h"

namespace Zorbel {
namespace {

using ::testing::ElementsAre;

// Each case builds an error from one place and message and expects exactly one report line. A
// place with only a file prints "a.pas: " and an empty place prints the bare message. Every
// line-break character becomes one blank and nothing is trimmed, so "one\ntwo\r\n" gives "one two"
// followed by two blanks.
TEST(ErrorReport, TheFirstLineIsThePlaceAsFarAsKnownAndTheMessageOnOneLine) {
  struct TCase {
    const char* Name;
    TZorbelScriptFilePlace Place;
    const char* Message;
    TZorbelScriptReportParts Parts;
    const char* Line;
  };
  const TCase cases[] = {
      {"file, line and column", {"a.pas", 3, 7}, "boom", {}, "a.pas:3:7: boom"},
      {"the file alone", {"a.pas"}, "boom", {}, "a.pas: boom"},
      {"nothing known", {}, "boom", {}, "boom"},
      {"line breaks become blanks", {"a.pas", 1, 2}, "one\ntwo\r\n", {}, "a.pas:1:2: one two  "},
      {"the place left out", {"a.pas", 3, 7}, "boom", {.Place = false}, "boom"},
  };
  for (const TCase& test : cases) {
    // The braces make an error place with this file place and an empty call chain.
    const EZorbelScriptError error(test.Message, {test.Place});
    EXPECT_THAT(ErrorReport(error, test.Parts), ElementsAre(test.Line)) << test.Name;
  }
}

// By default the report is the first line alone. With CallChain, each chain entry adds an "  at"
// line: the routine name, or <main> for an empty name, followed by whatever of its place is known.
TEST(ErrorReport, TheCallChainFollowsOneRoutineALineWhenAskedFor) {
  TZorbelScriptErrorPlace place{{"t.pas", 5, 19}};
  place.CallChain = {{"Half", {"t.pas", 5, 19}}, {"Show", {"t.pas"}}, {"", {"t.pas", 14, 3}}};
  const EZorbelScriptError error("division by zero", place);
  EXPECT_THAT(ErrorReport(error), ElementsAre("t.pas:5:19: division by zero"));
  EXPECT_THAT(ErrorReport(error, {.CallChain = true}),
              ElementsAre("t.pas:5:19: division by zero", "  at Half (t.pas:5:19)",
                          "  at Show (t.pas)", "  at <main> (t.pas:14:3)"));
  // An entry whose place knows nothing loses its parentheses entirely.
  place.CallChain = {{"Lost", {}}};
  EXPECT_THAT(ErrorReport(EZorbelScriptError("x", place), {.CallChain = true}),
              ElementsAre("t.pas:5:19: x", "  at Lost"));
}

}  // namespace
}  // namespace Zorbel
