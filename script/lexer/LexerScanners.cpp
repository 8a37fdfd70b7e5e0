// The character scanners of the lexer: one per first character of a token.
#include "rtl/text/TextEncoding.h"
#include "script/lexer/Zorbel.Script.CharClasses.h"
#include "script/lexer/Zorbel.Script.Keywords.h"
#include "script/lexer/Zorbel.Script.Lexer.h"

namespace Zorbel {

namespace {

// Tokens of exactly one character that need no look at what follows.
constexpr std::array<TptTokenKind, 128> SingleCharKinds = [] {
  // Built at compile time. Each character not listed keeps ptUnknown, and ProcTable gives
  // SingleCharProc only to characters whose entry differs from ptUnknown.
  std::array<TptTokenKind, 128> kinds{};
  kinds.fill(ptUnknown);
  for (char c : {'!', '%', '?', '\\', '`', '~'}) kinds[c] = ptSymbol;
  kinds[')'] = ptRoundClose;
  kinds['*'] = ptStar;
  kinds['+'] = ptPlus;
  kinds[','] = ptComma;
  kinds['-'] = ptMinus;
  kinds[';'] = ptSemiColon;
  kinds['='] = ptEqual;
  kinds['['] = ptSquareOpen;
  kinds[']'] = ptSquareClose;
  return kinds;
}();

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Characters that may follow '^' in a control-character literal such as ^M.
constexpr bool IsControlCharLetter(char c) {
  return (c >= 33 && c <= 39) || (c >= 63 && c <= 90) || c == 92 || (c >= 95 && c <= 122) ||
         (c >= 124 && c <= 126);
}

}  // namespace

// The tests run in order, so a character in SingleCharKinds never reaches the letter, digit or
// blank tests; any other character from 33 to 127 falls to UnknownProc.
const std::array<TqpBasePasLex::TScanProc, 128> TqpBasePasLex::ProcTable = [] {
  std::array<TScanProc, 128> table{};
  for (int c = 0; c < 128; ++c) {
    if (SingleCharKinds[c] != ptUnknown)
      table[c] = &TqpBasePasLex::SingleCharProc;
    else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
      table[c] = &TqpBasePasLex::IdentProc;
    else if (IsDigit(static_cast<char>(c)))
      table[c] = &TqpBasePasLex::NumberProc;
    else if (c >= 1 && c <= 32)
      table[c] = &TqpBasePasLex::SpaceProc;
    else
      table[c] = &TqpBasePasLex::UnknownProc;
  }
  // These assignments overwrite the loop's entries. Without them, 0, '\n' and '\r' would keep
  // UnknownProc or SpaceProc, and the other characters here would keep UnknownProc.
  table[0] = &TqpBasePasLex::NullProc;
  table['\n'] = &TqpBasePasLex::LineFeedProc;
  table['\r'] = &TqpBasePasLex::CarriageReturnProc;
  table['"'] = &TqpBasePasLex::DoubleQuoteProc;
  table['#'] = &TqpBasePasLex::AsciiCharProc;
  table['$'] = &TqpBasePasLex::HexIntegerProc;
  table['&'] = &TqpBasePasLex::AmpersandProc;
  table['\''] = &TqpBasePasLex::StringProc;
  table['('] = &TqpBasePasLex::RoundOpenProc;
  table['.'] = &TqpBasePasLex::PointProc;
  table['/'] = &TqpBasePasLex::SlashProc;
  table[':'] = &TqpBasePasLex::ColonProc;
  table['<'] = &TqpBasePasLex::LowerProc;
  table['>'] = &TqpBasePasLex::GreaterProc;
  table['@'] = &TqpBasePasLex::AddressOpProc;
  table['^'] = &TqpBasePasLex::PointerSymbolProc;
  table['{'] = &TqpBasePasLex::BraceOpenProc;
  table['}'] = &TqpBasePasLex::BraceCloseProc;
  return table;
}();

void TqpBasePasLex::NullProc() {
  // A zero byte inside the text is a stray character; only the one behind the text ends it.
  if (!AtEnd(FRun)) return UnknownProc();
  // This is reached only at the end of the current buffer. If an include file ends here,
  // PopInclude returns to the including text, and the scan requested here runs after this scanner
  // returns and continues there.
  FTokenID = ptNull;
  if (PopInclude()) RequestScan();
}

void TqpBasePasLex::SpaceProc() {
  // A run of blanks is one token. Since char is signed, bytes above 127 are negative and end the
  // run, as do 0 and line breaks, which have their own scanners.
  FTokenID = ptSpace;
  char c;
  do c = FBuf[++FRun];
  while (c > 0 && c <= ' ' && c != '\n' && c != '\r');
}

void TqpBasePasLex::LineFeedProc() {
  // Inside an unfinished comment the break is ptCRLFCo. NewLine comes after SetToken, so the new
  // line starts behind the break.
  SetToken(FCommentState == csNo ? ptCRLF : ptCRLFCo, 1);
  NewLine(FRun);
}

void TqpBasePasLex::CarriageReturnProc() {
  // "\r\n" is one break of two bytes; a lone '\r' is a break of one byte.
  SetToken(FCommentState == csNo ? ptCRLF : ptCRLFCo, FBuf[FRun + 1] == '\n' ? 2 : 1);
  NewLine(FRun);
}

void TqpBasePasLex::SingleCharProc() {
  SetToken(SingleCharKinds[static_cast<unsigned char>(FBuf[FRun])], 1);
}

void TqpBasePasLex::DoubleQuoteProc() {
  // Outside assembler code, '"' is a plain one-character symbol.
  if (!FAsmCode) return SetToken(ptSymbol, 1);
  FTokenID = ptStringDQConst;
  for (++FRun;; ++FRun) {
    const char c = FBuf[FRun];
    // An unterminated string stops at the line break or end, leaving it for its own token, and the
    // token has no closing quote.
    if (c == 0 || c == '\n' || c == '\r') return Message("Unterminated string");
    if (c == '"') break;
    if (c == '\\' && FBuf[FRun + 1] >= 32) ++FRun;  // an escaped character (32..127)
  }
  ++FRun;
}

void TqpBasePasLex::AsciiCharProc() {
  // "#13" scans three bytes and "#$0D" four; a '#' with no digits behind it is a token by itself.
  FTokenID = ptAsciiChar;
  ++FRun;
  if (FBuf[FRun] == '$') {
    do ++FRun;
    while (IsHexDigit(FBuf[FRun]));
  } else {
    while (IsDigit(FBuf[FRun])) ++FRun;
  }
}

void TqpBasePasLex::HexIntegerProc() {
  // "$1F" is an integer token of three bytes; its value is not computed here.
  FTokenID = ptIntegerConst;
  do ++FRun;
  while (IsHexDigit(FBuf[FRun]));
}

void TqpBasePasLex::AmpersandProc() {
  // The token takes the '&' and every following '&' or ASCII identifier character. The c >= 0 test
  // keeps negative bytes (above 127) out of the table and ends the token at them.
  FTokenID = ptIdentifier;
  char c;
  do c = FBuf[++FRun];
  while (c == '&' || (c >= 0 && CharTables::Identifier[c]));
}

void TqpBasePasLex::StringProc() {
  FTokenID = ptStringConst;
  for (++FRun;; ++FRun) {
    const char c = FBuf[FRun];
    if (c == 0 || c == '\n' || c == '\r') return Message("Unterminated string");
    if (c == '\'') {
      if (FBuf[FRun + 1] != '\'') break;
      ++FRun;  // a doubled quote stands for one quote
    }
  }
  // Steps over the closing quote, so the token includes both quotes.
  ++FRun;
  // One character between the quotes makes a character constant.
  const std::int32_t contentLength = FRun - FTokenPos - 2;
  if (contentLength <= 0) return;
  std::int32_t charLength;
  // 'a' is 3 bytes with content 1, decoding to one character, so it becomes ptAsciiChar. 'é' has
  // content and character both 2 bytes. '''' has content 2 but decodes one quote byte, so it stays
  // a string. '' is stopped by the test above.
  DecodeAt(FTokenPos + 1, charLength);
  if (charLength == contentLength) FTokenID = ptAsciiChar;
}

void TqpBasePasLex::RoundOpenProc() {
  switch (FBuf[FRun + 1]) {
    case '*':
      // "(*$" hands the whole token to the directive scanner.
      if (FBuf[FRun + 2] == '$') return DirectiveProc(csAnsi);
      FTokenID = ptAnsiComment;
      FRun += 2;  // the opening star does not count toward the closing "*)"
      // A true result means the comment was closed. The text handed on starts behind "(*" and
      // stops two bytes before FRun, leaving out "*)".
      if (ScanCommentBody(csAnsi)) CommentDone(FTokenPos + 2, FRun - 2);
      return;
    case '.':
      // "(." stands for '[', just as ".)" below stands for ']'.
      return SetToken(ptSquareOpen, 2);
    default:
      return SetToken(ptRoundOpen, 1);
  }
}

void TqpBasePasLex::PointProc() {
  switch (FBuf[FRun + 1]) {
    case ')':
      return SetToken(ptSquareClose, 2);
    case '.':
      return SetToken(ptDotDot, 2);
    default:
      return SetToken(ptPoint, 1);
  }
}

void TqpBasePasLex::SlashProc() {
  if (FBuf[FRun + 1] != '/') return SetToken(ptSlash, 1);
  FTokenID = ptSlashesComment;
  // The comment stops before the line break, so LineFeedProc or CarriageReturnProc still counts
  // that line.
  FRun += 2;
  char c = FBuf[FRun];
  while (c != 0 && c != '\n' && c != '\r') c = FBuf[++FRun];
  CommentDone(FTokenPos + 2, FRun);
}

void TqpBasePasLex::NumberProc() {
  // Digits, '.' and 'E' or 'e' form one token, and any '.' not starting ".." makes it ptFloat. So
  // "3.14" is a float, while "1..5" gives 1 followed by "..".
  FTokenID = ptIntegerConst;
  for (++FRun;; ++FRun) {
    const char c = FBuf[FRun];
    if (c == '.') {
      if (FBuf[FRun + 1] == '.') return;  // a range such as 1..5
      FTokenID = ptFloat;
    } else if (!IsDigit(c) && c != 'E' && c != 'e') {
      return;
    }
  }
}

void TqpBasePasLex::ColonProc() {
  // ":=" is one assignment token; a lone ':' is one byte.
  FBuf[FRun + 1] == '=' ? SetToken(ptAssign, 2) : SetToken(ptColon, 1);
}

void TqpBasePasLex::LowerProc() {
  switch (FBuf[FRun + 1]) {
    case '=':
      return SetToken(ptLowerEqual, 2);
    case '>':
      // "<>" is the not-equal operator, not '<' followed by '>'.
      return SetToken(ptNotEqual, 2);
    default:
      return SetToken(ptLower, 1);
  }
}

void TqpBasePasLex::GreaterProc() {
  FBuf[FRun + 1] == '=' ? SetToken(ptGreaterEqual, 2) : SetToken(ptGreater, 1);
}

void TqpBasePasLex::AddressOpProc() {
  // "@@" is one two-character token.
  FBuf[FRun + 1] == '@' ? SetToken(ptDoubleAddressOp, 2) : SetToken(ptAddressOp, 1);
}

char32_t TqpBasePasLex::DecodeAt(std::int32_t APos, std::int32_t& ALength) const {
  // Decodes within the first FSize bytes of the buffer; the length is how far the decoder moved
  // next past APos.
  std::size_t next = static_cast<std::size_t>(APos);
  const char32_t code =
      Rtl::DecodeUtf8(std::string_view(FBuf, static_cast<std::size_t>(FSize)), next);
  ALength = static_cast<std::int32_t>(next) - APos;
  return code;
}

TqpBasePasLex::TIdentScan TqpBasePasLex::ScanIdentifier(std::int32_t APos) const {
  // The hash must equal KeywordHash for ASCII words, because RecogniseIdentifier compares only
  // within the bucket it picks. "Begin" sums 2+5+7+9+14 = 37 in any letter case, and digits add 0.
  std::uint32_t hash = 0;
  for (;;) {
    const auto c = static_cast<unsigned char>(FBuf[APos]);
    if (c < 128) {
      if (!CharTables::Identifier[c]) break;
      hash += CharTables::Fold[c];
      ++APos;
    } else {
      std::int32_t length;
      const char32_t code = DecodeAt(APos, length);
      // A code point above 127 continues the identifier only as a Unicode letter or digit;
      // anything else, such as U+FFFD from a malformed sequence, ends it.
      if (!IsUnicodeLetterOrDigit(code)) break;
      hash += Utf16HashValue(code);
      APos += length;
    }
  }
  return {APos, hash};
}

bool TqpBasePasLex::IsIdentifierCharAt(std::int32_t APos) const {
  // True when at least one identifier character stands at APos; the whole identifier is scanned to
  // find out.
  return ScanIdentifier(APos).End != APos;
}

void TqpBasePasLex::IdentProc() {
  const TIdentScan scan = ScanIdentifier(FRun);
  // A character above 127 that is neither a letter nor a digit starts no identifier.
  if (scan.End == FRun) return UnknownProc();
  // The view is built from FRun before FRun moves to the identifier's end.
  const TKeyword kinds = RecogniseIdentifier(
      std::string_view(FBuf + FRun, static_cast<std::size_t>(scan.End - FRun)), scan.Hash);
  FRun = scan.End;
  FTokenID = kinds.TokenID;
  // Reserved words get their own TokenID; directive words stay ptIdentifier with their kind in
  // ExID.
  FExID = kinds.ExID;
}

// "^M" followed by a non-identifier character, as in "^M;", is a two-byte character constant.
// "^MyType" keeps '^' as a one-byte pointer symbol and leaves "MyType" to IdentProc.
void TqpBasePasLex::PointerSymbolProc() {
  if (IsControlCharLetter(FBuf[FRun + 1]) && !IsIdentifierCharAt(FRun + 2))
    return SetToken(ptAsciiChar, 2);
  SetToken(ptPointerSymbol, 1);
}

void TqpBasePasLex::BraceOpenProc() {
  // "{$" starts a directive. Otherwise the text between '{' and '}' is a comment, handed on only
  // when ScanCommentBody finds it closed.
  if (FBuf[FRun + 1] == '$') return DirectiveProc(csBor);
  FTokenID = ptBorComment;
  ++FRun;
  if (ScanCommentBody(csBor)) CommentDone(FTokenPos + 1, FRun - 1);
}

void TqpBasePasLex::BraceCloseProc() {
  // A '}' outside a comment is a one-byte error token.
  SetToken(ptError, 1);
  Message("Illegal character");
}

void TqpBasePasLex::UnknownProc() {
  std::int32_t length;
  // The token covers the whole UTF-8 character, so a multi-byte character gives one unknown token
  // and one message, not one per byte.
  DecodeAt(FRun, length);
  SetToken(ptUnknown, length);
  Message("Unknown Character");
}

}  // namespace Zorbel
