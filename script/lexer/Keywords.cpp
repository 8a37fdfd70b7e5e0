/*
 * Maps identifier text to token kinds, and directive names to directive kinds. The reserved and
 * directive word lists are merged at compile time into one array grouped by KeywordHash, with an
 * offset table marking where each bucket starts. A lookup then compares only the words whose hash
 * matches. Callers hash the text first and pass that hash in; KeywordBucket and
 * RecogniseIdentifier read the same buckets. Directive names are few and are found by a linear
 * scan that compares hashes before text.
 */
#include "script/lexer/Zorbel.Script.Keywords.h"

namespace Zorbel {

namespace {

// Reserved words carry their own kind as TokenID. ExID is ptUnknown for all of them except Exit,
// Halt and Inline, which repeat their kind there.
constexpr TKeyword ReservedWords[] = {
    {"And", ptAnd, ptUnknown},
    {"Array", ptArray, ptUnknown},
    {"As", ptAs, ptUnknown},
    {"Asm", ptAsm, ptUnknown},
    {"Begin", ptBegin, ptUnknown},
    {"Case", ptCase, ptUnknown},
    {"Class", ptClass, ptUnknown},
    {"Const", ptConst, ptUnknown},
    {"Constructor", ptConstructor, ptUnknown},
    {"Destructor", ptDestructor, ptUnknown},
    {"Dispinterface", ptDispinterface, ptUnknown},
    {"Div", ptDiv, ptUnknown},
    {"Do", ptDo, ptUnknown},
    {"Downto", ptDownto, ptUnknown},
    {"Else", ptElse, ptUnknown},
    {"End", ptEnd, ptUnknown},
    {"Except", ptExcept, ptUnknown},
    {"Exit", ptExit, ptExit},
    {"Exports", ptExports, ptUnknown},
    {"File", ptFile, ptUnknown},
    {"Finalization", ptFinalization, ptUnknown},
    {"Finally", ptFinally, ptUnknown},
    {"For", ptFor, ptUnknown},
    {"Function", ptFunction, ptUnknown},
    {"Goto", ptGoto, ptUnknown},
    {"Halt", ptHalt, ptHalt},
    {"If", ptIf, ptUnknown},
    {"Implementation", ptImplementation, ptUnknown},
    {"In", ptIn, ptUnknown},
    {"Inherited", ptInherited, ptUnknown},
    {"Initialization", ptInitialization, ptUnknown},
    {"Inline", ptInline, ptInline},
    {"Interface", ptInterface, ptUnknown},
    {"Is", ptIs, ptUnknown},
    {"Label", ptLabel, ptUnknown},
    {"Library", ptLibrary, ptUnknown},
    {"Mod", ptMod, ptUnknown},
    {"Nil", ptNil, ptUnknown},
    {"Not", ptNot, ptUnknown},
    {"Object", ptObject, ptUnknown},
    {"Of", ptOf, ptUnknown},
    {"Or", ptOr, ptUnknown},
    {"Packed", ptPacked, ptUnknown},
    {"Procedure", ptProcedure, ptUnknown},
    {"Program", ptProgram, ptUnknown},
    {"Property", ptProperty, ptUnknown},
    {"Raise", ptRaise, ptUnknown},
    {"Record", ptRecord, ptUnknown},
    {"Repeat", ptRepeat, ptUnknown},
    {"Resourcestring", ptResourcestring, ptUnknown},
    {"Sealed", ptSealed, ptUnknown},
    {"Set", ptSet, ptUnknown},
    {"Shl", ptShl, ptUnknown},
    {"Shr", ptShr, ptUnknown},
    {"String", ptString, ptUnknown},
    {"Then", ptThen, ptUnknown},
    {"Threadvar", ptThreadvar, ptUnknown},
    {"To", ptTo, ptUnknown},
    {"Try", ptTry, ptUnknown},
    {"Type", ptType, ptUnknown},
    {"Unit", ptUnit, ptUnknown},
    {"Unsafe", ptUnsafe, ptUnknown},
    {"Until", ptUntil, ptUnknown},
    {"Uses", ptUses, ptUnknown},
    {"Var", ptVar, ptUnknown},
    {"While", ptWhile, ptUnknown},
    {"With", ptWith, ptUnknown},
    {"Xor", ptXor, ptUnknown},
};

// These words keep ptIdentifier as TokenID and carry their meaning only in ExID, so the recogniser
// still reports them as identifiers. Int32 and Integer both give ptInteger.
constexpr TKeyword DirectiveWords[] = {
    {"Abort", ptIdentifier, ptAbort},
    {"Absolute", ptIdentifier, ptAbsolute},
    {"Abstract", ptIdentifier, ptAbstract},
    {"Add", ptIdentifier, ptAdd},
    {"AnsiString", ptIdentifier, ptAnsiString},
    {"Assembler", ptIdentifier, ptAssembler},
    {"At", ptIdentifier, ptAt},
    {"Automated", ptIdentifier, ptAutomated},
    {"Boolean", ptIdentifier, ptBoolean},
    {"Break", ptIdentifier, ptBreak},
    {"Byte", ptIdentifier, ptByte},
    {"ByteBool", ptIdentifier, ptByteBool},
    {"Cardinal", ptIdentifier, ptCardinal},
    {"Cdecl", ptIdentifier, ptCdecl},
    {"Char", ptIdentifier, ptChar},
    {"Comp", ptIdentifier, ptComp},
    {"Contains", ptIdentifier, ptContains},
    {"Continue", ptIdentifier, ptContinue},
    {"Currency", ptIdentifier, ptCurrency},
    {"Default", ptIdentifier, ptDefault},
    {"Delayed", ptIdentifier, ptDelayed},
    {"Deprecated", ptIdentifier, ptDeprecated},
    {"Dispid", ptIdentifier, ptDispid},
    {"Double", ptIdentifier, ptDouble},
    {"DWORD", ptIdentifier, ptDWORD},
    {"Dynamic", ptIdentifier, ptDynamic},
    {"experimental", ptIdentifier, ptExperimental},
    {"Export", ptIdentifier, ptExport},
    {"Extended", ptIdentifier, ptExtended},
    {"External", ptIdentifier, ptExternal},
    {"Far", ptIdentifier, ptFar},
    {"Final", ptIdentifier, ptFinal},
    {"Forward", ptIdentifier, ptForward},
    {"Helper", ptIdentifier, ptHelper},
    {"Implements", ptIdentifier, ptImplements},
    {"Index", ptIdentifier, ptIndex},
    {"Int32", ptIdentifier, ptInteger},
    {"Int64", ptIdentifier, ptInt64},
    {"Integer", ptIdentifier, ptInteger},
    {"local", ptIdentifier, ptLocal},
    {"LongBool", ptIdentifier, ptLongBool},
    {"Longint", ptIdentifier, ptLongint},
    {"Longword", ptIdentifier, ptLongword},
    {"Message", ptIdentifier, ptMessage},
    {"Name", ptIdentifier, ptName},
    {"Near", ptIdentifier, ptNear},
    {"Nodefault", ptIdentifier, ptNodefault},
    {"OleVariant", ptIdentifier, ptOleVariant},
    {"On", ptIdentifier, ptOn},
    {"Operator", ptIdentifier, ptOperator},
    {"Out", ptIdentifier, ptOut},
    {"Overload", ptIdentifier, ptOverload},
    {"Override", ptIdentifier, ptOverride},
    {"Package", ptIdentifier, ptPackage},
    {"Pascal", ptIdentifier, ptPascal},
    {"PChar", ptIdentifier, ptPChar},
    {"Platform", ptIdentifier, ptPlatform},
    {"Private", ptIdentifier, ptPrivate},
    {"Protected", ptIdentifier, ptProtected},
    {"Public", ptIdentifier, ptPublic},
    {"Published", ptIdentifier, ptPublished},
    {"Read", ptIdentifier, ptRead},
    {"Readonly", ptIdentifier, ptReadonly},
    {"Real", ptIdentifier, ptReal},
    {"Real48", ptIdentifier, ptReal48},
    {"Reference", ptIdentifier, ptReference},
    {"Register", ptIdentifier, ptRegister},
    {"Reintroduce", ptIdentifier, ptReintroduce},
    {"Remove", ptIdentifier, ptRemove},
    {"Requires", ptIdentifier, ptRequires},
    {"Resident", ptIdentifier, ptResident},
    {"Runerror", ptIdentifier, ptRunError},
    {"Safecall", ptIdentifier, ptSafeCall},
    {"Shortint", ptIdentifier, ptShortint},
    {"ShortString", ptIdentifier, ptShortString},
    {"Single", ptIdentifier, ptSingle},
    {"Smallint", ptIdentifier, ptSmallint},
    {"Static", ptIdentifier, ptStatic},
    {"Stdcall", ptIdentifier, ptStdcall},
    {"Stored", ptIdentifier, ptStored},
    {"Strict", ptIdentifier, ptStrict},
    {"Stringresource", ptIdentifier, ptStringresource},
    {"Varargs", ptIdentifier, ptVarargs},
    {"Variant", ptIdentifier, ptVariant},
    {"Virtual", ptIdentifier, ptVirtual},
    {"WideChar", ptIdentifier, ptWideChar},
    {"WideString", ptIdentifier, ptWideString},
    {"Word", ptIdentifier, ptWord},
    {"WordBool", ptIdentifier, ptWordBool},
    {"Write", ptIdentifier, ptWrite},
    {"Writeonly", ptIdentifier, ptWriteonly},
};

// The merged table holds exactly the entries of both lists, with no spare slots.
constexpr std::size_t WordCount = std::size(ReservedWords) + std::size(DirectiveWords);

// All words ordered by bucket; the words of bucket b are Words[Start[b]] .. Words[Start[b + 1]].
struct TKeywordTable {
  std::array<TKeyword, WordCount> Words{};
  // Start has one entry more than there are buckets, so Start[b + 1] bounds every bucket, the last
  // one included. The uint16_t offsets suffice because WordCount is far below 65536.
  std::array<std::uint16_t, KeywordBucketCount + 1> Start{};
};

// A counting sort done at compile time. With buckets 0 and 1 holding 2 and 3 words, count[1] = 2
// and count[2] = 3, Start begins 0, 2, 5, and the words of bucket 1 fill Words[2] to Words[4].
// Within a bucket, words keep list order, with reserved words before directive words.
constexpr TKeywordTable BuildKeywordTable() {
  std::array<TKeyword, WordCount> all{};
  std::size_t n = 0;
  for (const TKeyword& word : ReservedWords) all[n++] = word;
  for (const TKeyword& word : DirectiveWords) all[n++] = word;

  TKeywordTable table;
  std::array<std::uint16_t, KeywordBucketCount + 1> count{};
  // Counts are stored one slot up, count[h + 1] for bucket h, so the running sum below turns them
  // straight into start offsets while Start[0] stays 0.
  for (const TKeyword& word : all) ++count[KeywordHash(word.Text) + 1];
  for (std::uint32_t b = 0; b < KeywordBucketCount; ++b)
    table.Start[b + 1] = table.Start[b] + count[b + 1];
  // How many words each bucket has received so far; added to Start[bucket], it gives the next free
  // slot.
  std::array<std::uint16_t, KeywordBucketCount> fill{};
  for (const TKeyword& word : all) {
    const std::uint32_t bucket = KeywordHash(word.Text);
    table.Words[table.Start[bucket] + fill[bucket]++] = word;
  }
  return table;
}

// Built once as a constant, so nothing has to be filled in at run time.
constexpr TKeywordTable KeywordTable = BuildKeywordTable();

// Every word must land in a bucket below 192, or the recogniser could never find it.
static_assert([] {
  for (const TKeyword& word : ReservedWords)
    if (KeywordHash(word.Text) >= KeywordBucketCount) return false;
  for (const TKeyword& word : DirectiveWords)
    if (KeywordHash(word.Text) >= KeywordBucketCount) return false;
  return true;
}());

struct TDirectiveName {
  std::string_view Name;
  TptTokenKind Kind;
};

constexpr TDirectiveName DirectiveNames[] = {{"I", ptIncludeDirect},
                                             {"IF", ptIfDirect},
                                             {"R", ptResourceDirect},
                                             {"IFDEF", ptIfDefDirect},
                                             {"ENDIF", ptEndIfDirect},
                                             {"IFEND", ptIfEndDirect},
                                             {"ELSE", ptElseDirect},
                                             {"DEFINE", ptDefineDirect},
                                             {"IFNDEF", ptIfNDefDirect},
                                             {"UNDEF", ptUndefDirect},
                                             {"ELSEIF", ptElseIfDirect},
                                             {"IFOPT", ptIfOptDirect},
                                             {"INCLUDE", ptIncludeDirect},
                                             {"Resource", ptResourceDirect},
                                             {"SCOPEDENUMS", ptScopedEnumsDirect}};

}  // namespace

std::span<const TKeyword> KeywordBucket(std::uint32_t AHash) {
  // A hash outside the table gives an empty span instead of reading past Start.
  if (AHash >= KeywordBucketCount) return {};
  return std::span<const TKeyword>(KeywordTable.Words.data() + KeywordTable.Start[AHash],
                                   KeywordTable.Start[AHash + 1] - KeywordTable.Start[AHash]);
}

// The first word in the bucket that matches wins. The returned Text is AToken rather than the
// table's spelling, so the caller keeps the source text. A miss, or a hash outside the table,
// gives ptIdentifier with ptUnknown.
TKeyword RecogniseIdentifier(std::string_view AToken, std::uint32_t AHash) {
  if (AHash < KeywordBucketCount) {
    for (std::uint32_t i = KeywordTable.Start[AHash]; i < KeywordTable.Start[AHash + 1]; ++i) {
      const TKeyword& word = KeywordTable.Words[i];
      if (KeywordMatches(AToken, word.Text)) return {AToken, word.TokenID, word.ExID};
    }
  }
  return {AToken, ptIdentifier, ptUnknown};
}

// AFollowing is the character right after the name. For "{$R+}" the name R matches
// ptResourceDirect, but the '+' and the one-letter name make it a switch, so the result is
// ptCompDirect; "{$R res}" stays ptResourceDirect. Names not in the list, such as WARNINGS, also
// give ptCompDirect.
TptTokenKind RecogniseDirectiveName(std::string_view AName, std::uint32_t AHash, char AFollowing) {
  for (const TDirectiveName& directive : DirectiveNames) {
    // The hash comparison is a cheap filter that rules out most names before any text is compared.
    if (KeywordHash(directive.Name) != AHash || !KeywordMatches(AName, directive.Name)) continue;
    const bool isSwitch = AFollowing == '+' || AFollowing == '-';
    if (isSwitch && (directive.Kind == ptIncludeDirect || directive.Kind == ptResourceDirect) &&
        AName.size() == 1)
      return ptCompDirect;
    return directive.Kind;
  }
  return ptCompDirect;
}

}  // namespace Zorbel
