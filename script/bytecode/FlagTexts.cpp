/*
 * Renders the flag and directive sets as comma-joined names through one generic helper that
 * indexes a name array by each enumerator's ordinal. Visibility is looked up in a fixed array.
 */
#include "script/bytecode/FlagTexts.h"

#include <cstddef>

namespace Zorbel {
namespace {

// Tests the ordinals 0 to N-1 only, so members beyond the array never appear, and entries with an
// empty name are skipped. For example, a variable set holding ordinals 3 and 4 gives
// "local,param".
template <typename TEnum, std::size_t N>
std::string SetText(Rtl::TSmallSet<TEnum> ASet, const std::string_view (&ANames)[N]) {
  std::string text;
  for (std::size_t i = 0; i < N; ++i) {
    if (ASet.Contains(static_cast<TEnum>(i)) && !ANames[i].empty()) {
      if (!text.empty()) text += ',';
      text += ANames[i];
    }
  }
  return text;
}

// Array position equals the enumerator's ordinal, so the order must follow the enumeration, with
// the empty first entry standing for the member that adds nothing.
constexpr std::string_view VariableFlagNames[] = {"",    "var",  "const", "local", "param",
                                                  "fld", "prop", "in",    "out",   "native"};
constexpr std::string_view MethodFlagNames[] = {"", "construct", "destruct", "native", "static"};
constexpr std::string_view DirectiveNames[] = {"", "virtual", "overload", "override"};

}  // namespace

std::string VariableFlagsText(TZorbelScriptVariableFlags AFlags) {
  return SetText(AFlags, VariableFlagNames);
}

std::string MethodFlagsText(TZorbelScriptMethodFlags AFlags) {
  return SetText(AFlags, MethodFlagNames);
}

std::string MethodDirectivesText(TZorbelScriptMethodDirectives ADirectives) {
  return SetText(ADirectives, DirectiveNames);
}

std::string_view VisibilityName(TZorbelScriptVisibility AVisibility) {
  constexpr std::string_view names[] = {"private", "protected", "public", "published"};
  return AVisibility <= mvPublished ? names[AVisibility] : "public";
}

}  // namespace Zorbel
