#pragma once
// Lists of text lines, each with an optional object: the abstract list with everything that works
// on lines (text, delimited text, name=value pairs, files), and its storage in TStringList.
#include <string>
#include <string_view>
#include <utility>

#include "rtl/components/Persistent.h"

namespace Zorbel::Rtl {

class TStream;

class TStrings : public TPersistent {
 public:
  // Storage. Positions outside the list fail with EListError "List index out of bounds (%d)";
  // InsertObject also takes Count (append).
  virtual int Count() const = 0;
  virtual void InsertObject(int AIndex, std::string AString, TObject* AObject) = 0;
  virtual void Delete(int AIndex) = 0;
  virtual void Clear() = 0;

  const std::string& Strings(int AIndex) const { return Get(AIndex); }
  void SetStrings(int AIndex, std::string AString) { Put(AIndex, std::move(AString)); }
  // The object of a line; the list does not own it.
  TObject* Objects(int AIndex) const { return GetObject(AIndex); }
  void SetObjects(int AIndex, TObject* AObject) { PutObject(AIndex, AObject); }

  // Appends a line and returns its position.
  int Add(std::string AString) { return AddObject(std::move(AString), nullptr); }
  virtual int AddObject(std::string AString, TObject* AObject);
  void Insert(int AIndex, std::string AString) {
    InsertObject(AIndex, std::move(AString), nullptr);
  }
  void AddStrings(const TStrings& AStrings);

  // Lines and names compare case-insensitively unless CaseSensitive is set.
  bool CaseSensitive() const { return FCaseSensitive; }
  virtual void SetCaseSensitive(bool AValue) { FCaseSensitive = AValue; }

  // The first position of the line, of a "name=value" line with that name, or of the object;
  // -1 when there is none.
  virtual int IndexOf(std::string_view AString) const;
  int IndexOfName(std::string_view AName) const;
  int IndexOfObject(const TObject* AObject) const;

  // All lines, each followed by LineBreak. Setting it splits at "\r\n", "\n" or "\r"; a last
  // line without a break counts as well.
  std::string Text() const;
  void SetText(std::string_view AText);
  const std::string& LineBreak() const { return FLineBreak; }
  void SetLineBreak(std::string AValue) { FLineBreak = std::move(AValue); }

  // The lines joined by Delimiter. A line that holds the delimiter, the quote character or (unless
  // StrictDelimiter) a blank or control character is quoted, with quote characters doubled.
  // Setting it splits at the delimiter and, unless StrictDelimiter, at blanks and control
  // characters too; quoted parts may hold any character.
  std::string DelimitedText() const;
  void SetDelimitedText(std::string_view AText);
  // DelimitedText with ',' and '"', not strict.
  std::string CommaText() const;
  void SetCommaText(std::string_view AText);
  char Delimiter() const { return FDelimiter; }
  void SetDelimiter(char AValue) { FDelimiter = AValue; }
  char QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(char AValue) { FQuoteChar = AValue; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool AValue) { FStrictDelimiter = AValue; }

  // "name=value" lines. A line without the separator has an empty name and an empty value.
  // Setting a value replaces the first line of that name, appends one, or with an empty value
  // deletes the line.
  std::string Names(int AIndex) const;
  std::string ValueFromIndex(int AIndex) const;
  std::string Values(std::string_view AName) const;
  void SetValues(std::string_view AName, std::string_view AValue);
  char NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(char AValue) { FNameValueSeparator = AValue; }

  // Reads the lines from the stream's position to its end, UTF-8 unless a byte-order mark names
  // another Unicode encoding; writes Text as UTF-8 at the stream's position. The files are read
  // and written whole (EFOpenError or EFCreateError when that is not possible).
  void LoadFromStream(TStream& AStream);
  void SaveToStream(TStream& AStream) const;
  void LoadFromFile(const std::string& AFileName);
  void SaveToFile(const std::string& AFileName) const;

  // From another TStrings: its lines and objects replace these.
  void Assign(const TPersistent* ASource) override;

 protected:
  virtual const std::string& Get(int AIndex) const = 0;
  virtual TObject* GetObject(int AIndex) const = 0;
  virtual void Put(int AIndex, std::string AString) = 0;
  virtual void PutObject(int AIndex, TObject* AObject) = 0;

  // Negative, zero or positive as ALeft sorts before, with or after ARight under CaseSensitive.
  int CompareStrings(std::string_view ALeft, std::string_view ARight) const;

 private:
  std::string JoinDelimited(char ADelimiter, char AQuoteChar, bool AStrict) const;
  void SplitDelimited(std::string_view AText, char ADelimiter, char AQuoteChar, bool AStrict);
  // Splits a "name=value" line; false without the separator.
  bool SplitNameValue(std::string_view ALine, std::string_view& AName,
                      std::string_view& AValue) const;

  bool FCaseSensitive = false;
  std::string FLineBreak = "\n";
  char FDelimiter = ',';
  char FQuoteChar = '"';
  bool FStrictDelimiter = false;
  char FNameValueSeparator = '=';
};

}  // namespace Zorbel::Rtl
