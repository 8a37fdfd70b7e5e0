// Text to numbers.
#include <fmt/format.h>
#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <type_traits>

#include "rtl/system/Exceptions.h"
#include "rtl/text/FormatSettings.h"
#include "rtl/text/TextCompare.h"

namespace Zorbel::Rtl {
namespace {

// Only space and tab count as blanks; any other whitespace makes the text invalid.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Magnitude holds the digits without the sign, and ToSigned applies the sign later, so a negative
// minimum such as 2147483648 can still be held before negation.
struct TParsedInteger {
  bool Negative = false;
  bool Hex = false;
  uint64_t Magnitude = 0;
};

// Sign and digits, before any range check of the target type.
std::optional<TParsedInteger> ParseInteger(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  // Only leading blanks are skipped here. An optional sign comes next, then a '$' or 0x/0X prefix
  // selects base 16.
  TParsedInteger result;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    result.Negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (!text.empty() && text.front() == '$') {
    result.Hex = true;
    text.remove_prefix(1);
  } else if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    result.Hex = true;
    text.remove_prefix(2);
  }
  // Text that is empty after the sign and prefix, such as "-" or "0x", has no digits and fails.
  if (text.empty()) return std::nullopt;
  const uint64_t base = result.Hex ? 16 : 10;
  for (const char c : text) {
    const int digit = result.Hex ? HexDigitValue(c) : (IsDigit(c) ? c - '0' : -1);
    if (digit < 0) return std::nullopt;
    // The overflow test runs before the multiply, so text past 2^64 - 1 is rejected rather than
    // wrapped.
    if (result.Magnitude > (std::numeric_limits<uint64_t>::max() - digit) / base) {
      return std::nullopt;
    }
    result.Magnitude = result.Magnitude * base + static_cast<uint64_t>(digit);
  }
  return result;
}

// Decimal text must fit the signed range; hexadecimal text is a bit pattern of the type's width.
template <typename T>
bool ToSigned(const std::optional<TParsedInteger>& parsed, T& out) {
  using Unsigned = std::make_unsigned_t<T>;
  if (!parsed) return false;
  // Decimal "-2147483648" for int32_t gives limit 2147483647 + 1, so the minimum is accepted while
  // "2147483648" is not; hex "$FFFFFFFF" has limit 0xFFFFFFFF and becomes -1.
  const uint64_t limit = parsed->Hex ? std::numeric_limits<Unsigned>::max()
                                     : static_cast<uint64_t>(std::numeric_limits<T>::max()) +
                                           (parsed->Negative ? 1 : 0);
  if (parsed->Magnitude > limit) return false;
  Unsigned bits = static_cast<Unsigned>(parsed->Magnitude);
  // Negating in the unsigned type avoids signed overflow: magnitude 0x80000000 stays 0x80000000
  // and converts to INT32_MIN, and "-$1" gives all ones, that is -1.
  if (parsed->Negative) bits = static_cast<Unsigned>(Unsigned{0} - bits);
  out = static_cast<T>(bits);
  return true;
}

// The float syntax with the settings' decimal separator, rewritten with '.' for the C library;
// empty when the text is not a float.
std::string NormalizedFloat(std::string_view text, char decimalSeparator) {
  std::string result;
  size_t i = 0;
  // Accepts only an optional sign, digits, the separator turned into '.', more digits and an
  // optional exponent, so blanks and other spellings never reach strtod_l.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) result += text[i++];
  size_t mantissaDigits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++mantissaDigits) result += text[i];
  if (i < text.size() && text[i] == decimalSeparator) {
    result += '.';
    for (++i; i < text.size() && IsDigit(text[i]); ++i, ++mantissaDigits) result += text[i];
  }
  // Digits on either side of the separator count, so ".5" and "5." pass while "." alone fails.
  if (mantissaDigits == 0) return {};
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    result += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) result += text[i++];
    size_t exponentDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++exponentDigits) result += text[i];
    // An exponent marker needs at least one digit, so "1e" and "1e+" fail.
    if (exponentDigits == 0) return {};
  }
  // Any trailing character rejects the whole text: with ',' as separator "1,5e3" becomes "1.5e3",
  // but "1.5" fails.
  return i == text.size() ? result : std::string{};
}

locale_t CLocale() {
  // Created on the first call and kept afterwards; parsing through it makes the result independent
  // of the process locale's decimal point.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return locale;
}

}  // namespace

bool TryStrToInt(std::string_view AText, int32_t& AResult) {
  return ToSigned(ParseInteger(AText), AResult);
}

bool TryStrToInt64(std::string_view AText, int64_t& AResult) {
  return ToSigned(ParseInteger(AText), AResult);
}

bool TryStrToFloat(std::string_view AText, double& AResult, const TFormatSettings& ASettings) {
  AText = TrimBlanks(AText);
  if (SameText(AText, "NAN")) {
    AResult = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (SameText(AText, "INF") || SameText(AText, "+INF")) {
    AResult = std::numeric_limits<double>::infinity();
    return true;
  }
  if (SameText(AText, "-INF")) {
    AResult = -std::numeric_limits<double>::infinity();
    return true;
  }
  const std::string normalized = NormalizedFloat(AText, ASettings.DecimalSeparator);
  if (normalized.empty()) return false;
  // Cleared so that an ERANGE left over from an earlier call is not taken as this call's.
  errno = 0;
  const double value = strtod_l(normalized.c_str(), nullptr, CLocale());
  // ERANGE with a huge result is an overflow; with a tiny one an underflow, which gives zero.
  if (errno == ERANGE && std::isinf(value)) return false;
  AResult = value;
  return true;
}

int32_t StrToInt(std::string_view AText) {
  int32_t value = 0;
  if (!TryStrToInt(AText, value)) {
    // The Str functions wrap the Try ones and turn a failure into EConvertError quoting the input.
    throw EConvertError(fmt::format("'{}' is not a valid integer value", AText));
  }
  return value;
}

int64_t StrToInt64(std::string_view AText) {
  int64_t value = 0;
  if (!TryStrToInt64(AText, value)) {
    throw EConvertError(fmt::format("'{}' is not a valid integer value", AText));
  }
  return value;
}

double StrToFloat(std::string_view AText, const TFormatSettings& ASettings) {
  double value = 0;
  if (!TryStrToFloat(AText, value, ASettings)) {
    throw EConvertError(fmt::format("'{}' is not a valid floating point value", AText));
  }
  return value;
}

bool TryStrToBool(std::string_view AText, bool& AResult) {
  double number = 0;
  // Any text that parses as a float counts as a boolean: zero is false, and every other value is
  // true, NaN from "NAN" included. Only after that are True and False tried.
  if (TryStrToFloat(AText, number)) {
    AResult = number != 0;
    return true;
  }
  if (!SameText(AText, "True") && !SameText(AText, "False")) return false;
  AResult = SameText(AText, "True");
  return true;
}

bool StrToBool(std::string_view AText) {
  bool value = false;
  if (!TryStrToBool(AText, value)) {
    throw EConvertError(fmt::format("'{}' is not a valid boolean value", AText));
  }
  return value;
}

}  // namespace Zorbel::Rtl
