#pragma once
// Recognition of reserved words, directive words and compiler-directive names. An identifier is
// hashed while it is scanned (the sum of its folded letters); the hash picks one of 192 buckets and
// only the few words of that bucket are compared with the token.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "script/lexer/Zorbel.Script.TokenKinds.h"

namespace Zorbel {

// Character tables over the ASCII range, fixed at compile time.
namespace CharTables {

// True for the characters that continue an ASCII identifier: '0'..'9', 'A'..'Z', '_', 'a'..'z'.
inline constexpr std::array<bool, 128> Identifier = [] {
  std::array<bool, 128> table{};
  for (int c = 0; c < 128; ++c)
    table[c] =
        (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  return table;
}();

// What a character adds to an identifier's hash: 1..26 for the letters in either case, 31 for
// '_', 0 for everything else (digits included).
inline constexpr std::array<std::int32_t, 128> Fold = [] {
  std::array<std::int32_t, 128> table{};
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = c - 64;
  for (int c = 'a'; c <= 'z'; ++c) table[c] = c - 'a' + 1;
  table['_'] = '_' - 64;
  return table;
}();

}  // namespace CharTables

// A word the lexer knows: a reserved word has its own TokenID, a directive word stays an
// identifier and carries its kind as ExID; Halt, Exit and Inline carry both.
struct TKeyword {
  std::string_view Text;
  TptTokenKind TokenID;
  TptTokenKind ExID;
};

inline constexpr std::uint32_t KeywordBucketCount = 192;

// The hash of an ASCII word by the identifier rule.
constexpr std::uint32_t KeywordHash(std::string_view AWord) {
  std::uint32_t hash = 0;
  for (char c : AWord) hash += CharTables::Fold[static_cast<unsigned char>(c) & 127];
  return hash;
}

// A token matches a keyword when both have the same length and agree character by character,
// letters ignoring ASCII case. Token characters are identifier characters, so folding the 0x20
// bit is exact: it pairs upper- and lower-case letters and leaves digits alone, and no byte of a
// non-ASCII character can equal a keyword character.
constexpr bool KeywordMatches(std::string_view AToken, std::string_view AKeyword) {
  if (AToken.size() != AKeyword.size()) return false;
  for (std::size_t i = 0; i < AToken.size(); ++i)
    if ((AToken[i] | 0x20) != (AKeyword[i] | 0x20)) return false;
  return true;
}

// The words of one bucket; empty for an unoccupied bucket and for every hash above 191.
std::span<const TKeyword> KeywordBucket(std::uint32_t AHash);

// The kinds of an identifier token with the given hash: the matching word's kinds, or
// ptIdentifier with ExID ptUnknown.
TKeyword RecogniseIdentifier(std::string_view AToken, std::uint32_t AHash);

// The directive kind for the name behind "{$" or "(*$"; ptCompDirect for any name not listed.
// AFollowing is the character right behind the name: "I" and "R" followed by '+' or '-' are
// switches, not include or resource directives.
TptTokenKind RecogniseDirectiveName(std::string_view AName, std::uint32_t AHash, char AFollowing);

}  // namespace Zorbel
