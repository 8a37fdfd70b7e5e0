// Names of symbols and signatures: UTF-8 text in a fixed, zero-padded array.
#include <algorithm>

#include "rtl/text/TextEncoding.h"
#include "script/bytecode/Zorbel.Script.Bytecode.h"

namespace Zorbel {
namespace {

constexpr std::size_t MaxNameBytes = 255;

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

TZSName ZSName(std::string_view AText) {
  std::size_t length = std::min(AText.size(), MaxNameBytes);
  // Cut before a character whose bytes would not all fit, so the name stays valid UTF-8.
  if (length < AText.size()) {
    while (length > 0 && (static_cast<unsigned char>(AText[length]) & 0xC0) == 0x80) --length;
  }
  TZSName name{};
  std::copy_n(AText.begin(), length, name.begin());
  return name;
}

std::string ZSNameStr(const TZSName& AName) {
  std::string_view text(reinterpret_cast<const char*>(AName.data()), MaxNameBytes);
  const auto first = std::find_if_not(text.begin(), text.end(), IsBlankOrControl);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), IsBlankOrControl).base();
  if (first >= last) return {};
  return Rtl::SanitizeUtf8(std::string_view(first, last));
}

bool SignatureEquals(const TZSName& ALeft, const TZSName& ARight) {
  return std::equal(ALeft.begin(), ALeft.begin() + MaxNameBytes, ARight.begin());
}

std::string_view SymbolKindName(TZSSymbolKind AKind) {
  static constexpr std::string_view names[] = {"Unknown", "Var",  "Func",   "Type",  "Enum",
                                               "Set",     "Intf", "Struct", "Class", "Unit"};
  return AKind <= zsUnit ? names[AKind] : names[0];
}

}  // namespace Zorbel
