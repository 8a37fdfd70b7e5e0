/*
 * Converts between the raw text of nodes and typed values. TextToValue picks a kind from the first
 * character and, when that parse fails, falls back to the text itself. ValueToText writes
 * date-kind floats as date text and other floats as numbers. FormatOf supplies the settings both
 * of them take.
 */
#include "xml/XmlValueText.h"

#include "rtl/text/TextCompare.h"
#include "xml/Zorbel.Xml.Document.h"

namespace Zorbel::Xml {
namespace {

bool StartsNumber(char c) { return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'); }

bool StartsBoolean(char c) { return c == 'T' || c == 't' || c == 'F' || c == 'f'; }

}  // namespace

Rtl::TValue TextToValue(std::string_view pText, const Rtl::TFormatSettings& pFormat) {
  if (pText.empty()) return {};
  const char first = pText.front();
  if (StartsNumber(first)) {
    // Only a dot picks the path. "12" tries Integer and "1.5" tries Double, while "1e5" has no
    // dot, fails the integer parse and ends as text.
    if (pText.find('.') == std::string_view::npos) {
      int32_t number;
      if (Rtl::TryStrToInt(pText, number)) return Rtl::TValue::From(number);
    } else {
      double number;
      if (Rtl::TryStrToFloat(pText, number, pFormat)) return Rtl::TValue::From(number);
    }
  } else if (StartsBoolean(first)) {
    // A text that starts with T or F but is not exactly true or false in some letter case, such as
    // "Tea", falls through to the text value.
    if (Rtl::SameText(pText, "true")) return Rtl::TValue::From(true);
    if (Rtl::SameText(pText, "false")) return Rtl::TValue::From(false);
  }
  return Rtl::TValue::From(std::string(pText));
}

std::string ValueToText(const Rtl::TValue& pValue, const Rtl::TFormatSettings& pFormat) {
  const Rtl::TValue value = pValue.Unwrap();
  if (value.Kind() == Rtl::tkFloat) {
    // The float's type information decides: a date, time or date-time type becomes date text, and
    // every other float becomes a general number.
    switch (value.TypeInfo()->AsFloat()->TextKind()) {
      case Rtl::fxDateTime:
      case Rtl::fxDate:
      case Rtl::fxTime:
        return Rtl::DateTimeToStr(value.AsFloat(), pFormat);
      default:
        return Rtl::FloatToStr(value.AsFloat(), pFormat);
    }
  }
  return value.ToString();
}

const Rtl::TFormatSettings& FormatOf(const TQv_XmlDocument* pDocument) {
  return pDocument != nullptr ? pDocument->Format() : Rtl::InvariantFormatSettings();
}

}  // namespace Zorbel::Xml
