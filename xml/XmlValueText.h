#pragma once
// Conversions between the raw text of nodes and dynamic values, under the number and date
// settings of a document (the fixed en-US settings for a node without a document).
#include <string>
#include <string_view>

#include "rtl/text/FormatSettings.h"
#include "rtl/values/Value.h"

namespace Zorbel::Xml {

class TQv_XmlDocument;

// "" gives the empty value; a number without "." a 32-bit Integer (decimal or 0x hex); a number
// with "." a Double; "true" or "false" in any letter case a Boolean; anything else the text.
Rtl::TValue TextToValue(std::string_view pText, const Rtl::TFormatSettings& pFormat);
// Date-times as date and time text and other floats as general numbers of up to 15 digits,
// both under pFormat; every other value as its text form ("True", "42", "(empty)").
std::string ValueToText(const Rtl::TValue& pValue, const Rtl::TFormatSettings& pFormat);
// The settings a node's conversions use.
const Rtl::TFormatSettings& FormatOf(const TQv_XmlDocument* pDocument);

}  // namespace Zorbel::Xml
