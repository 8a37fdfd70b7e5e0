/*
 * Carries out FormatArgs in one pass over the format string. TFormatter copies literal text, and
 * at each '%' it parses a field: index, justification, width, precision and type. It then takes an
 * argument, converts it by type and pads it to the width in the result. FNextArg is shared state:
 * "*" values, explicit indices and each conversion move it, in that order within a specifier.
 * Float types go through FloatDigits for rounding and layout. Bad input throws EConvertError.
 */
#include "rtl/text/Format.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "rtl/system/Exceptions.h"
#include "rtl/text/FloatDigits.h"
#include "rtl/text/TextEncoding.h"

namespace Zorbel::Rtl {
namespace {

// Widths and precisions beyond this are refused rather than allocated.
constexpr int kMaxFieldSize = 1 << 20;
// The significant digits for %g and %e when no precision is given. For %f, %n and %m, it is the
// digit count taken before rounding to decimals.
constexpr int kDefaultFloatPrecision = 15;

// One parsed specifier. An empty Precision means the type's default, and Type is lower case so 'D'
// and 'd' share a case.
struct TFormatField {
  bool LeftJustify = false;
  int Width = 0;
  std::optional<int> Precision;
  char Type = '\0';  // lower case
};

// Positive/negative currency layouts: '$' stands for the currency string, '1' for the amount.
constexpr std::string_view kCurrencyFormats[] = {"$1", "1$", "$ 1", "1 $"};
// Indexed by NegCurrFormat % 16, in the numbering documented for TFormatSettings.
constexpr std::string_view kNegativeCurrencyFormats[] = {
    "($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
    "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};

// The first `count` characters of UTF-8 text.
std::string_view LeadingCharacters(std::string_view text, size_t count) {
  size_t pos = 0;
  // DecodeUtf8 moves pos past one code point. The loop stops early when the text has fewer than
  // count code points.
  for (size_t i = 0; i < count && pos < text.size(); ++i) DecodeUtf8(text, pos);
  return text.substr(0, pos);
}

class TFormatter {
 public:
  TFormatter(const TFormatSettings& settings, std::string_view format,
             std::span<const TFormatArg> args)
      : FSettings(settings), FFormat(format), FArgs(args) {}

  std::string Run() {
    size_t i = 0;
    while (i < FFormat.size()) {
      const size_t percent = FFormat.find('%', i);
      // With no '%' left, percent is npos, so the substr copies the whole tail.
      FResult.append(FFormat.substr(i, percent - i));
      if (percent == std::string_view::npos) break;
      i = percent + 1;
      // "%%" writes one '%' and uses no argument.
      if (i < FFormat.size() && FFormat[i] == '%') {
        FResult += '%';
        ++i;
        continue;
      }
      const TFormatField field = ParseField(i);
      // The argument is taken after ParseField, so an index and any "*" values have already moved
      // FNextArg.
      AppendPadded(field, FormatArgument(field, NextArgument()));
    }
    return std::move(FResult);
  }

 private:
  [[noreturn]] void Invalid() const {
    throw EConvertError(fmt::format("Format '{}' invalid or incompatible with argument", FFormat));
  }

  const TFormatArg& NextArgument() {
    if (FNextArg >= FArgs.size()) {
      throw EConvertError(fmt::format("No argument for format '{}'", FFormat));
    }
    return FArgs[FNextArg++];
  }

  // A decimal number or "*" (the next argument, an integer); none when neither is there.
  std::optional<int> ParseNumber(size_t& i) {
    // A "*" consumes an argument of integer kind. A negative signed value passes through here for
    // the caller to interpret; any other kind, or a magnitude beyond kMaxFieldSize, is invalid.
    if (i < FFormat.size() && FFormat[i] == '*') {
      ++i;
      const TFormatArg& arg = NextArgument();
      if (arg.Kind() == TFormatArg::fakInteger) {
        if (std::abs(arg.Integer()) > kMaxFieldSize) Invalid();
        return static_cast<int>(arg.Integer());
      }
      if (arg.Kind() != TFormatArg::fakUnsigned || arg.Unsigned() > kMaxFieldSize) Invalid();
      return static_cast<int>(arg.Unsigned());
    }
    if (i >= FFormat.size() || FFormat[i] < '0' || FFormat[i] > '9') return std::nullopt;
    int value = 0;
    for (; i < FFormat.size() && FFormat[i] >= '0' && FFormat[i] <= '9'; ++i) {
      value = value * 10 + (FFormat[i] - '0');
      // The check runs on each digit, so value never exceeds kMaxFieldSize × 10 + 9 and cannot
      // overflow int.
      if (value > kMaxFieldSize) Invalid();
    }
    return value;
  }

  TFormatField ParseField(size_t& i) {
    TFormatField field;
    std::optional<int> number = ParseNumber(i);
    // A number followed by ':' is the argument index, not the width: in "%1:5s", argument 1 is
    // used with width 5.
    if (number && i < FFormat.size() && FFormat[i] == ':') {
      if (*number < 0) Invalid();
      FNextArg = static_cast<size_t>(*number);
      ++i;
      number.reset();
    }
    if (!number && i < FFormat.size() && FFormat[i] == '-') {
      field.LeftJustify = true;
      ++i;
    }
    if (!number) number = ParseNumber(i);
    if (number) {
      // A negative width taken from an argument justifies to the left.
      field.LeftJustify = field.LeftJustify || *number < 0;
      field.Width = std::abs(*number);
    }
    if (i < FFormat.size() && FFormat[i] == '.') {
      ++i;
      field.Precision = ParseNumber(i);
      // A '.' must be followed by digits or "*".
      if (!field.Precision) Invalid();
      if (*field.Precision < 0) field.Precision.reset();  // from an argument: the default
    }
    if (i >= FFormat.size()) Invalid();
    const char type = FFormat[i++];
    field.Type = type >= 'A' && type <= 'Z' ? static_cast<char>(type - 'A' + 'a') : type;
    return field;
  }

  std::string FormatArgument(const TFormatField& field, const TFormatArg& arg) {
    switch (field.Type) {
      case 'd':
        return FormatDecimal(field, arg);
      case 'u':
        return ZeroPadded(UIntToStr(UnsignedValue(arg)), field.Precision);
      case 'x':
        return ZeroPadded(fmt::format("{:X}", UnsignedValue(arg)), field.Precision);
      case 's':
        return FormatText(field, arg);
      case 'p':
        if (arg.Kind() != TFormatArg::fakPointer) Invalid();
        return fmt::format("{:016X}", reinterpret_cast<uintptr_t>(arg.Pointer()));
      case 'f':
      case 'n':
      case 'm':
      case 'g':
      case 'e':
        return FormatFloat(field, arg);
      default:
        Invalid();
    }
  }

  std::string FormatDecimal(const TFormatField& field, const TFormatArg& arg) {
    if (arg.Kind() == TFormatArg::fakUnsigned) {
      return ZeroPadded(UIntToStr(arg.Unsigned()), field.Precision);
    }
    if (arg.Kind() != TFormatArg::fakInteger) Invalid();
    const int64_t value = arg.Integer();
    // Subtracting in unsigned arithmetic avoids signed overflow: INT64_MIN gives a magnitude of
    // 9223372036854775808.
    const uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // The sign goes before the zero padding, so -5 with precision 3 gives "-005".
    return std::string(value < 0 ? "-" : "")
        .append(ZeroPadded(UIntToStr(magnitude), field.Precision));
  }

  uint64_t UnsignedValue(const TFormatArg& arg) const {
    if (arg.Kind() == TFormatArg::fakUnsigned) return arg.Unsigned();
    if (arg.Kind() != TFormatArg::fakInteger) Invalid();
    // A negative narrow integer is read at 32 bits: -1 from an int32_t gives FFFFFFFF in %x, and
    // from an int64_t gives sixteen Fs.
    return arg.WideInteger() ? static_cast<uint64_t>(arg.Integer())
                             : static_cast<uint32_t>(arg.Integer());
  }

  static std::string ZeroPadded(std::string digits, const std::optional<int>& minimumDigits) {
    // A precision smaller than the digit count never truncates.
    if (minimumDigits && static_cast<size_t>(*minimumDigits) > digits.size()) {
      digits.insert(0, static_cast<size_t>(*minimumDigits) - digits.size(), '0');
    }
    return digits;
  }

  std::string FormatText(const TFormatField& field, const TFormatArg& arg) const {
    std::string_view text;
    if (arg.Kind() == TFormatArg::fakText) {
      text = arg.Text();
    } else if (arg.Kind() == TFormatArg::fakBoolean) {
      text = arg.Boolean() ? "True" : "False";
    } else {
      Invalid();
    }
    // The precision counts UTF-8 code points, so a multi-byte character is never split.
    if (field.Precision) text = LeadingCharacters(text, static_cast<size_t>(*field.Precision));
    return std::string(text);
  }

  std::string FormatFloat(const TFormatField& field, const TFormatArg& arg) const {
    if (arg.Kind() != TFormatArg::fakFloat) Invalid();
    const double value = arg.Float();
    // The special values ignore precision and type, but still get padded to the width.
    if (auto special = SpecialFloatText(value); !special.empty()) return special;
    const char separator = FSettings.DecimalSeparator;
    if (field.Type == 'g' || field.Type == 'e') {
      const int precision = field.Precision.value_or(kDefaultFloatPrecision);
      const TFloatDigits digits = DecimalDigits(value, precision);
      // DecimalDigits clamps the precision to 1..17 by itself. ExponentText gets the raw value and
      // pads the mantissa with zeros up to it.
      return field.Type == 'g' ? GeneralText(digits, std::clamp(precision, 1, 17), separator)
                               : ExponentText(digits, precision, separator);
    }
    const int decimals =
        field.Precision.value_or(field.Type == 'm' ? FSettings.CurrencyDecimals : 2);
    // Taking 15 digits first makes 2.675, stored as 2.67499999…, read as "2675", so rounding to 2
    // decimals gives 2.68.
    TFloatDigits digits = DecimalDigits(value, kDefaultFloatPrecision);
    RoundToDecimals(digits, decimals);
    // Only 'n' and 'm' group digits, and a '\0' ThousandSeparator turns grouping off for them too.
    const char thousands = field.Type == 'f' ? '\0' : FSettings.ThousandSeparator;
    if (field.Type != 'm') return FixedText(digits, decimals, separator, thousands);
    // The sign is taken off the amount so that the layout can place it. An amount that rounded to
    // zero uses the positive layout.
    const bool negative = digits.Negative && !digits.IsZero();
    digits.Negative = false;
    return CurrencyText(FixedText(digits, decimals, separator, thousands), negative);
  }

  std::string CurrencyText(const std::string& amount, bool negative) const {
    // The modulo keeps a setting out of range inside the tables.
    const std::string_view layout = negative
                                        ? kNegativeCurrencyFormats[FSettings.NegCurrFormat % 16]
                                        : kCurrencyFormats[FSettings.CurrencyFormat % 4];
    std::string text;
    for (const char c : layout) {
      if (c == '$') {
        text += FSettings.CurrencyString;
      } else if (c == '1') {
        text += amount;
      } else {
        text += c;
      }
    }
    return text;
  }

  void AppendPadded(const TFormatField& field, const std::string& text) {
    // The width counts code points, not bytes. Text longer than the width is not cut.
    const size_t length = CodePointCount(text);
    const size_t padding = static_cast<size_t>(field.Width) > length ? field.Width - length : 0;
    if (!field.LeftJustify) FResult.append(padding, ' ');
    FResult += text;
    if (field.LeftJustify) FResult.append(padding, ' ');
  }

  const TFormatSettings& FSettings;
  const std::string_view FFormat;
  const std::span<const TFormatArg> FArgs;
  size_t FNextArg = 0;
  std::string FResult;
};

}  // namespace

std::string FormatArgs(const TFormatSettings& ASettings, std::string_view AFormat,
                       std::span<const TFormatArg> AArgs) {
  // The formatter lives only for this call, so FSettings, FFormat and FArgs refer to the caller's
  // objects for its whole life.
  return TFormatter(ASettings, AFormat, AArgs).Run();
}

}  // namespace Zorbel::Rtl
