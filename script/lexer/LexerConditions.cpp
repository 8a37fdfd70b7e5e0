// The conditions of {$IF} and {$ELSEIF}: a comparison with the compiler version, or a chain of
// DEFINED(...) terms joined by AND / OR.
#include <charconv>

#include "script/lexer/Zorbel.Script.Lexer.h"

namespace Zorbel {

namespace {

// The version that COMPILERVERSION and RTLVERSION stand for.
constexpr int CompilerVersion = 35;

constexpr bool IsBlank(char c) { return c > 0 && c <= ' '; }

std::string_view TrimLeft(std::string_view AText) {
  while (!AText.empty() && IsBlank(AText.front())) AText.remove_prefix(1);
  return AText;
}

std::string_view UpToBlank(std::string_view AText) {
  std::size_t end = 0;
  while (end < AText.size() && !IsBlank(AText[end])) ++end;
  return AText.substr(0, end);
}

// "<operator> <number>", nothing but blanks behind the number.
bool CompareVersion(std::string_view ARest) {
  const std::string_view op = UpToBlank(ARest);
  if (op.size() == ARest.size()) return false;  // no blank behind the operator
  ARest = TrimLeft(ARest.substr(op.size()));
  const std::string_view numberText = UpToBlank(ARest);
  if (!TrimLeft(ARest.substr(numberText.size())).empty()) return false;
  const std::string_view digits = numberText.starts_with('+') ? numberText.substr(1) : numberText;
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return false;
  if (op == "=") return CompilerVersion == number;
  if (op == "<>") return CompilerVersion != number;
  if (op == "<") return CompilerVersion < number;
  if (op == "<=") return CompilerVersion <= number;
  if (op == ">") return CompilerVersion > number;
  if (op == ">=") return CompilerVersion >= number;
  return false;
}

}  // namespace

bool TqpBasePasLex::EvaluateCondition(std::string_view AParam) const {
  std::string_view rest = TrimLeft(AParam);
  for (std::string_view word : {"COMPILERVERSION", "RTLVERSION"})
    if (rest.starts_with(word)) return CompareVersion(TrimLeft(rest.substr(word.size())));

  // Terms combine strictly left to right with the connective seen last; a term before any
  // connective replaces the result.
  enum { cnNone, cnAnd, cnOr } connective = cnNone;
  bool result = false;
  for (;;) {
    bool negated;
    if (rest.starts_with("DEFINED(")) {
      negated = false;
      rest.remove_prefix(8);
    } else if (rest.starts_with("NOT DEFINED(")) {
      negated = true;
      rest.remove_prefix(12);
    } else {
      return result;
    }
    const std::size_t close = rest.find(')');
    const bool term = IsDefined(rest.substr(0, close)) != negated;
    rest = close == std::string_view::npos ? std::string_view() : TrimLeft(rest.substr(close + 1));
    switch (connective) {
      case cnNone:
        result = term;
        break;
      case cnAnd:
        result = result && term;
        break;
      case cnOr:
        result = result || term;
        break;
    }
    if (rest.starts_with("AND ")) {
      connective = cnAnd;
      rest = TrimLeft(rest.substr(4));
    } else if (rest.starts_with("OR ")) {
      connective = cnOr;
      rest = TrimLeft(rest.substr(3));
    }
  }
}

}  // namespace Zorbel
