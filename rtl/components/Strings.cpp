/*
 * Implements list operations in terms of the abstract Count, Get, GetObject, Put, PutObject,
 * InsertObject, Delete and Clear, so a storing subclass gets all of them. Line text, delimited
 * text and name=value access each convert between one string and the lines. Every comparison of
 * lines goes through CompareStrings, so CaseSensitive applies throughout. Loading and saving pass
 * Text through streams and files.
 */
#include "rtl/components/Strings.h"

#include <fmt/format.h>

#include <algorithm>

#include "rtl/system/Exceptions.h"
#include "rtl/streams/Streams.h"
#include "rtl/text/TextCompare.h"
#include "rtl/text/TextEncoding.h"

namespace Zorbel::Rtl {
namespace {

// The comparison is unsigned, so only bytes up to and including space count; bytes of multi-byte
// UTF-8 characters stay part of an item.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

// Appends through InsertObject at Count; TStringList overrides this when sorted.
int TStrings::AddObject(std::string AString, TObject* AObject) {
  const int index = Count();
  InsertObject(index, std::move(AString), AObject);
  return index;
}

void TStrings::AddStrings(const TStrings& AStrings) {
  // Counted first: adding a list to itself doubles it once.
  const int count = AStrings.Count();
  for (int i = 0; i < count; ++i) AddObject(AStrings.Get(i), AStrings.GetObject(i));
}

int TStrings::IndexOf(std::string_view AString) const {
  for (int i = 0; i < Count(); ++i) {
    if (CompareStrings(Get(i), AString) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfName(std::string_view AName) const {
  std::string_view name, value;
  for (int i = 0; i < Count(); ++i) {
    // Lines without the separator are skipped; a line's name is everything before its first
    // separator.
    if (SplitNameValue(Get(i), name, value) && CompareStrings(name, AName) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(const TObject* AObject) const {
  for (int i = 0; i < Count(); ++i) {
    if (GetObject(i) == AObject) return i;
  }
  return -1;
}

std::string TStrings::Text() const {
  std::string text;
  // Each line is followed by LineBreak, so a and b give "a\nb\n", and an empty list gives an empty
  // string.
  for (int i = 0; i < Count(); ++i) (text += Get(i)) += FLineBreak;
  return text;
}

void TStrings::SetText(std::string_view AText) {
  Clear();
  std::size_t start = 0;
  while (start < AText.size()) {
    const std::size_t end = AText.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      Add(std::string(AText.substr(start)));
      return;
    }
    Add(std::string(AText.substr(start, end - start)));
    // A "\r\n" pair counts as one break, so "a\r\nb\n" gives a and b. "a\n\nb" keeps the empty
    // middle line, and a break at the very end adds no empty line.
    start = end + (AText.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
}

std::string TStrings::DelimitedText() const {
  return JoinDelimited(FDelimiter, FQuoteChar, FStrictDelimiter);
}

void TStrings::SetDelimitedText(std::string_view AText) {
  SplitDelimited(AText, FDelimiter, FQuoteChar, FStrictDelimiter);
}

std::string TStrings::CommaText() const { return JoinDelimited(',', '"', false); }

void TStrings::SetCommaText(std::string_view AText) { SplitDelimited(AText, ',', '"', false); }

std::string TStrings::JoinDelimited(char ADelimiter, char AQuoteChar, bool AStrict) const {
  const std::string quote(1, AQuoteChar);
  // A single empty line would vanish without its quotes.
  if (Count() == 1 && Get(0).empty()) return quote + quote;
  std::string text;
  for (int i = 0; i < Count(); ++i) {
    const std::string& line = Get(i);
    if (i > 0) text += ADelimiter;
    // Example: with ',' and '"', the line say "hi" holds a blank and quotes, so it is written as
    // "say ""hi""".
    const bool quoted = std::any_of(line.begin(), line.end(), [&](char c) {
      return c == ADelimiter || c == AQuoteChar || (!AStrict && IsBlankOrControl(c));
    });
    if (!quoted) {
      text += line;
      continue;
    }
    text += AQuoteChar;
    for (const char c : line) {
      if (c == AQuoteChar) text += AQuoteChar;
      text += c;
    }
    text += AQuoteChar;
  }
  return text;
}

void TStrings::SplitDelimited(std::string_view AText, char ADelimiter, char AQuoteChar,
                              bool AStrict) {
  Clear();
  std::size_t pos = 0;
  // Outside strict mode, blanks both separate items and are skipped around delimiters, so "a b, c"
  // gives a, b and c.
  const auto skipBlanks = [&] {
    while (!AStrict && pos < AText.size() && IsBlankOrControl(AText[pos])) ++pos;
  };
  const auto endsItem = [&](char c) {
    return c == ADelimiter || (!AStrict && IsBlankOrControl(c));
  };
  skipBlanks();
  while (pos < AText.size()) {
    std::string item;
    if (AText[pos] == AQuoteChar) {
      // A doubled quote character stands for one; a missing closing quote ends at the text's end.
      for (++pos; pos < AText.size(); ++pos) {
        if (AText[pos] == AQuoteChar) {
          // A quote not followed by another closes the item; of a pair, the first is skipped and
          // the second kept as text.
          if (pos + 1 >= AText.size() || AText[pos + 1] != AQuoteChar) {
            ++pos;
            break;
          }
          ++pos;
        }
        item += AText[pos];
      }
    } else {
      while (pos < AText.size() && !endsItem(AText[pos])) item += AText[pos++];
    }
    Add(std::move(item));
    // Text right after a closing quote, as in "a"b, starts a new item b rather than joining the
    // quoted one.
    skipBlanks();
    if (pos < AText.size() && AText[pos] == ADelimiter) {
      ++pos;
      skipBlanks();
      // A delimiter at the very end separates a last, empty item.
      if (pos == AText.size()) Add(std::string());
    }
  }
}

std::string TStrings::Names(int AIndex) const {
  std::string_view name, value;
  // Splits at the first separator, so a=b=c has name a and value b=c.
  return SplitNameValue(Get(AIndex), name, value) ? std::string(name) : std::string();
}

std::string TStrings::ValueFromIndex(int AIndex) const {
  std::string_view name, value;
  return SplitNameValue(Get(AIndex), name, value) ? std::string(value) : std::string();
}

std::string TStrings::Values(std::string_view AName) const {
  const int index = IndexOfName(AName);
  return index < 0 ? std::string() : ValueFromIndex(index);
}

void TStrings::SetValues(std::string_view AName, std::string_view AValue) {
  const int index = IndexOfName(AName);
  // An empty value removes only the first line with that name.
  if (AValue.empty()) {
    if (index >= 0) Delete(index);
    return;
  }
  // The line is rebuilt with the current NameValueSeparator and replaces the first match in place.
  std::string line = fmt::format("{}{}{}", AName, FNameValueSeparator, AValue);
  if (index < 0) {
    Add(std::move(line));
  } else {
    Put(index, std::move(line));
  }
}

void TStrings::LoadFromStream(TStream& AStream) {
  // Reads from the current position to the end, then replaces all lines through SetText.
  SetText(BytesToText(AStream.ReadBytes(AStream.Size() - AStream.Position())));
}

void TStrings::SaveToStream(TStream& AStream) const { AStream.WriteBytes(Text()); }

void TStrings::LoadFromFile(const std::string& AFileName) {
  TFileStream file(AFileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TStrings::SaveToFile(const std::string& AFileName) const {
  TFileStream file(AFileName, fmCreate);
  SaveToStream(file);
}

void TStrings::Assign(const TPersistent* ASource) {
  const auto* source = dynamic_cast<const TStrings*>(ASource);
  if (source == nullptr) {
    // Any other source, including null, goes to TPersistent, which asks the source's AssignTo or
    // fails.
    TPersistent::Assign(ASource);
    return;
  }
  // Assigning a list to itself would clear the source before copying from it, so it returns early.
  if (source == this) return;
  Clear();
  AddStrings(*source);
}

int TStrings::CompareStrings(std::string_view ALeft, std::string_view ARight) const {
  // With CaseSensitive, bytes are compared; otherwise CompareText ignores case.
  return FCaseSensitive ? ALeft.compare(ARight) : CompareText(ALeft, ARight);
}

bool TStrings::SplitNameValue(std::string_view ALine, std::string_view& AName,
                              std::string_view& AValue) const {
  const std::size_t separator = ALine.find(FNameValueSeparator);
  if (separator == std::string_view::npos) return false;
  AName = ALine.substr(0, separator);
  AValue = ALine.substr(separator + 1);
  return true;
}

}  // namespace Zorbel::Rtl
