#pragma once
// Pascal-style text formatting: Format("%s has %d items", name, count).
//
// A specifier is "%" [index ":"] ["-"] [width] ["." precision] type, where index, width and
// precision are decimal numbers or "*" (taken from the next argument, an integer). The index
// picks the argument (from 0); later specifiers without one go on from the argument after it.
// "-" pads on the right instead of the left; the width is counted in characters. "%%" is "%".
//   d  signed decimal; the precision is the minimum number of digits (zero padded)
//   u  unsigned decimal (a negative signed argument is read as unsigned of its own width)
//   x  upper-case hexadecimal, read like u; the precision is the minimum number of digits
//   s  text, or "True"/"False"; the precision is the maximum number of characters
//   f  fixed "-ddd.ddd" with `precision` decimals (default 2)
//   n  as f with thousands separators: "1,234,567.89"
//   m  money: as n with the currency string, CurrencyFormat/NegCurrFormat and CurrencyDecimals
//   g  general: the shortest text of `precision` significant digits (default 15), as FloatToStr
//   e  scientific "-d.ddd...E+ddd" with `precision` significant digits (default 15)
//   p  a pointer as 16 upper-case hexadecimal digits
// Type letters may be upper case. Floats round to 15 significant digits, then half away from
// zero. A bad specifier or an argument of the wrong kind raises EConvertError "Format '%s'
// invalid or incompatible with argument"; a missing argument "No argument for format '%s'".
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "rtl/text/FormatSettings.h"

namespace Zorbel::Rtl {

// One argument of Format: an integer, unsigned integer, float, text, pointer or Boolean. A text
// argument refers to its characters, so it lives only as long as the call.
class TFormatArg {
 public:
  enum TKind : uint8_t { fakInteger, fakUnsigned, fakFloat, fakText, fakPointer, fakBoolean };

  template <std::signed_integral T>
  requires(!std::same_as<T, char>) TFormatArg(T AValue)
      : FKind(fakInteger), FInteger(AValue), FWideInteger(sizeof(T) > sizeof(int32_t)) {}
  template <std::unsigned_integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) TFormatArg(T AValue)
      : FKind(fakUnsigned), FUnsigned(AValue) {}
  template <std::floating_point T>
  TFormatArg(T AValue) : FKind(fakFloat), FFloat(static_cast<double>(AValue)) {}
  template <typename T>
  requires(!std::same_as<std::remove_cv_t<T>, char>) TFormatArg(T* AValue)
      : FKind(fakPointer), FPointer(AValue) {}
  TFormatArg(std::nullptr_t) : FKind(fakPointer), FPointer(nullptr) {}
  TFormatArg(bool AValue) : FKind(fakBoolean), FBoolean(AValue) {}
  TFormatArg(char AValue) : FKind(fakText), FChar(AValue), FIsChar(true) {}
  TFormatArg(const char* AValue) : FKind(fakText), FText(AValue == nullptr ? "" : AValue) {}
  TFormatArg(std::string_view AValue) : FKind(fakText), FText(AValue) {}
  TFormatArg(const std::string& AValue) : FKind(fakText), FText(AValue) {}

  TKind Kind() const { return FKind; }
  int64_t Integer() const { return FInteger; }
  // A signed value of 64 bits (else of at most 32): decides how %u and %x read a negative one.
  bool WideInteger() const { return FWideInteger; }
  uint64_t Unsigned() const { return FUnsigned; }
  double Float() const { return FFloat; }
  // A single character is kept in the argument, so the view is made on demand.
  std::string_view Text() const { return FIsChar ? std::string_view(&FChar, 1) : FText; }
  const void* Pointer() const { return FPointer; }
  bool Boolean() const { return FBoolean; }

 private:
  TKind FKind;
  union {
    int64_t FInteger;
    uint64_t FUnsigned;
    double FFloat;
    const void* FPointer;
    bool FBoolean;
  };
  bool FWideInteger = false;
  std::string_view FText;
  char FChar = '\0';
  bool FIsChar = false;
};

// Formats with explicit settings and an argument list built by the caller.
std::string FormatArgs(const TFormatSettings& ASettings, std::string_view AFormat,
                       std::span<const TFormatArg> AArgs);

template <typename... Args>
std::string Format(const TFormatSettings& ASettings, std::string_view AFormat,
                   const Args&... AArgs) {
  const std::array<TFormatArg, sizeof...(Args)> list{AArgs...};
  return FormatArgs(ASettings, AFormat, list);
}

// Formats with the user's settings.
template <typename... Args>
std::string Format(std::string_view AFormat, const Args&... AArgs) {
  return Format(UserFormatSettings(), AFormat, AArgs...);
}

}  // namespace Zorbel::Rtl
