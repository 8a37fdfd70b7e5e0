#pragma once
// The Pascal lexer: turns UTF-8 source text into tokens, keeps line and column bookkeeping,
// recognises comments and compiler directives, evaluates conditional compilation, splices in
// include files and offers a second lexer for looking ahead.
//
// Tokens are not copied: a token is a position and a length in the text being scanned, which is
// shared (not copied) with look-ahead lexers.
//
// Implemented in Lexer.cpp, LexerScanners.cpp, LexerDirectives.cpp and LexerConditions.cpp.
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rtl/values/Object.h"
#include "script/lexer/DefineSet.h"
#include "script/lexer/Zorbel.Script.TokenKinds.h"

namespace Zorbel {

// A token position: X the column (characters, counted from 1), Y the line (counted from 1).
struct TTokenPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  friend bool operator==(const TTokenPoint&, const TTokenPoint&) = default;
};

enum TCommentState : std::uint8_t { csAnsi, csBor, csNo };

enum TMessageEventType : std::uint8_t { meError, meNotSupported };

class TqpBasePasLex;

// Problems found while scanning or parsing, with the position they refer to.
using TMessageEvent = std::function<void(Rtl::TObject* Sender, TMessageEventType Typ,
                                         const std::string& Msg, std::int32_t X, std::int32_t Y)>;
// A compiler directive was met; Sender is the lexer that scanned it.
using TDirectiveEvent = std::function<void(TqpBasePasLex* Sender)>;
// The text of a complete comment, without its delimiters.
using TCommentEvent = std::function<void(Rtl::TObject* Sender, const std::string& Text)>;

// Supplies the text of include files named by {$I name} / {$INCLUDE name}.
class IIncludeHandler {
 public:
  virtual ~IIncludeHandler() = default;
  virtual std::string GetIncludeText(const std::string& AFileName) = 0;
};

// A text being scanned. The main text is at the bottom; each include pushes one more.
struct TBufferRec {
  std::shared_ptr<const std::string> Text;  // the characters, shared with look-ahead lexers
  std::int32_t Run = 0;                     // scan index (bytes)
  std::int32_t LineNumber = 0;              // 0-based line that contains Run
  std::int32_t LinePos = 0;                 // index of the first character of that line
  std::string FileName;                     // include file name; empty for the main text
};

// One open conditional block ({$IFDEF} .. {$ENDIF}).
struct TDefineRec {
  bool Defined = false;         // some branch of the block has been taken
  std::int32_t StartCount = 0;  // skip depth when the block was opened
};

class TqpBasePasLex : public Rtl::TObject {
 public:
  TqpBasePasLex();
  ~TqpBasePasLex() override;

  // --- Text and scanning ---
  // Scans a copy of AText from its start; the first token is scanned at once.
  void SetOrigin(std::string_view AText);
  // The text of the buffer being scanned.
  std::string_view Origin() const { return *FText; }
  const char* Buffer() const { return FBuf; }
  void Init();
  void Next();
  void NextNoJunk();
  void NextNoSpace();
  // Calls Next while the current token is junk.
  void PassJunk();
  // Continues where ALexer stands: same text and position, defines and comment state. The
  // defines are shared, not copied: changes this lexer makes stay its own, but changes ALexer
  // makes later show through (look-ahead lexers are used while ALexer stands still).
  void InitFrom(const TqpBasePasLex& ALexer);
  // True while the lexer is inside one of its directive events. Next, NextNoJunk and PassJunk
  // called then are carried out, in the order called, when the event returns; the token does not
  // change before.
  bool InDirectiveEvent() const { return FDispatching; }

  // --- The current token ---
  std::string_view Token() const {
    return {FBuf + FTokenPos, static_cast<std::size_t>(FRun - FTokenPos)};
  }
  std::int32_t TokenLen() const { return FRun - FTokenPos; }
  std::int32_t TokenPos() const { return FTokenPos; }
  TptTokenKind TokenID() const { return FTokenID; }
  TptTokenKind ExID() const { return FExID; }
  TptTokenKind GenID() const {
    return FTokenID == ptIdentifier && FExID != ptUnknown ? FExID : FTokenID;
  }
  // Where the current token starts.
  TTokenPoint PosXY() const;
  std::int32_t RunPos() const { return FRun; }
  // Moves the scan position and scans the token found there.
  void SetRunPos(std::int32_t AValue);
  std::int32_t LineNumber() const { return FLineNumber; }
  std::int32_t LinePos() const { return FLinePos; }
  const std::string& FileName() const { return FFileName; }
  // For a string constant: the token without its opening and closing quote (doubled quotes kept).
  std::string_view StringContent() const;
  // For a ptCompDirect token: its text without the comment delimiters, upper-cased.
  std::string CompilerDirective() const;
  // The parameter of the current directive token, upper-cased.
  std::string DirectiveParam() const;
  std::int32_t DirectiveParamOrigin() const { return FDirectiveParamOrigin; }
  // The first character behind Run that is not a control character or blank; 0 at the end.
  char CharAhead() const;

  // --- Classes of the current token ---
  bool IsJunk() const {
    return TokenClasses::Junk.Contains(FTokenID) || (FDefineStack > 0 && FTokenID != ptNull);
  }
  bool IsSpace() const { return TokenClasses::Space.Contains(FTokenID); }
  bool IsOrdIdent() const {
    return FTokenID == ptIdentifier && TokenClasses::OrdIdentEx.Contains(FExID);
  }
  bool IsOrdinalType() const {
    return IsOrdIdent() || FTokenID == ptAsciiChar || FTokenID == ptIntegerConst;
  }
  bool IsRealType() const {
    return FTokenID == ptIdentifier && TokenClasses::RealTypeEx.Contains(FExID);
  }
  bool IsStringType() const {
    return FTokenID == ptString || FTokenID == ptStringConst ||
           (FTokenID == ptIdentifier && TokenClasses::StringTypeEx.Contains(FExID));
  }
  bool IsVariantType() const {
    return FTokenID == ptIdentifier && TokenClasses::VariantTypeEx.Contains(FExID);
  }
  bool IsAddOperator() const { return TokenClasses::AddOperator.Contains(FTokenID); }
  bool IsMulOperator() const { return TokenClasses::MulOperator.Contains(FTokenID); }
  bool IsRelativeOperator() const { return TokenClasses::RelativeOperator.Contains(FTokenID); }
  bool IsCompilerDirective() const { return TokenClasses::CompilerDirective.Contains(FTokenID); }

  // --- Conditional compilation ---
  // Symbols compare ignoring case; defining a symbol twice and removing it once removes it.
  void AddDefine(std::string_view ADefine) { FDefines.Add(ADefine); }
  void RemoveDefine(std::string_view ADefine) { FDefines.Remove(ADefine); }
  bool IsDefined(std::string_view ADefine) const { return FDefines.Contains(ADefine); }
  void ClearDefines();
  // The symbols every compilation starts with (target platform, compiler version and features).
  void InitDefinesDefinedByCompiler();

  // --- Settings ---
  bool AsmCode() const { return FAsmCode; }
  void SetAsmCode(bool AValue) { FAsmCode = AValue; }
  bool UseDefines() const { return FUseDefines; }
  void SetUseDefines(bool AValue) { FUseDefines = AValue; }
  bool ScopedEnums() const { return FScopedEnums; }
  void SetScopedEnums(bool AValue) { FScopedEnums = AValue; }
  const std::shared_ptr<IIncludeHandler>& IncludeHandler() const { return FIncludeHandler; }
  void SetIncludeHandler(std::shared_ptr<IIncludeHandler> AValue) {
    FIncludeHandler = std::move(AValue);
  }
  TCommentState CommentState() const { return FCommentState; }

  // --- Events ---
  const TMessageEvent& OnMessage() const { return FOnMessage; }
  void SetOnMessage(TMessageEvent AValue) { FOnMessage = std::move(AValue); }
  const TCommentEvent& OnComment() const { return FOnComment; }
  void SetOnComment(TCommentEvent AValue) { FOnComment = std::move(AValue); }
  // Directive events. The lexer has already updated its conditional state when it calls them; a
  // handler may advance this lexer (Next, NextNoJunk), which then continues behind the directive.
  const TDirectiveEvent& OnCompDirect() const { return FOnCompDirect; }
  void SetOnCompDirect(TDirectiveEvent AValue) { FOnCompDirect = std::move(AValue); }
  const TDirectiveEvent& OnDefineDirect() const { return FOnDefineDirect; }
  void SetOnDefineDirect(TDirectiveEvent AValue) { FOnDefineDirect = std::move(AValue); }
  const TDirectiveEvent& OnElseDirect() const { return FOnElseDirect; }
  void SetOnElseDirect(TDirectiveEvent AValue) { FOnElseDirect = std::move(AValue); }
  const TDirectiveEvent& OnEndIfDirect() const { return FOnEndIfDirect; }
  void SetOnEndIfDirect(TDirectiveEvent AValue) { FOnEndIfDirect = std::move(AValue); }
  const TDirectiveEvent& OnIfDefDirect() const { return FOnIfDefDirect; }
  void SetOnIfDefDirect(TDirectiveEvent AValue) { FOnIfDefDirect = std::move(AValue); }
  const TDirectiveEvent& OnIfNDefDirect() const { return FOnIfNDefDirect; }
  void SetOnIfNDefDirect(TDirectiveEvent AValue) { FOnIfNDefDirect = std::move(AValue); }
  const TDirectiveEvent& OnIfOptDirect() const { return FOnIfOptDirect; }
  void SetOnIfOptDirect(TDirectiveEvent AValue) { FOnIfOptDirect = std::move(AValue); }
  const TDirectiveEvent& OnIfDirect() const { return FOnIfDirect; }
  void SetOnIfDirect(TDirectiveEvent AValue) { FOnIfDirect = std::move(AValue); }
  const TDirectiveEvent& OnIfEndDirect() const { return FOnIfEndDirect; }
  void SetOnIfEndDirect(TDirectiveEvent AValue) { FOnIfEndDirect = std::move(AValue); }
  const TDirectiveEvent& OnElseIfDirect() const { return FOnElseIfDirect; }
  void SetOnElseIfDirect(TDirectiveEvent AValue) { FOnElseIfDirect = std::move(AValue); }
  const TDirectiveEvent& OnResourceDirect() const { return FOnResourceDirect; }
  void SetOnResourceDirect(TDirectiveEvent AValue) { FOnResourceDirect = std::move(AValue); }
  const TDirectiveEvent& OnUnDefDirect() const { return FOnUnDefDirect; }
  void SetOnUnDefDirect(TDirectiveEvent AValue) { FOnUnDefDirect = std::move(AValue); }

  // Include files nested deeper than this, or more of them in one text, are refused: a file that
  // includes itself (once or several times) must not make scanning endless.
  static constexpr int MaxIncludeDepth = 32;
  static constexpr int MaxIncludeCount = 1024;

 private:
  using TScanProc = void (TqpBasePasLex::*)();
  static const std::array<TScanProc, 128> ProcTable;

  // Advancing runs a list of steps; a scan may add the steps that its directive event asked for.
  enum class TStep : std::uint8_t { Scan, PassJunk };
  void Advance(std::initializer_list<TStep> ASteps);
  void Request(TStep AStep) { FRequested.push_back(AStep); }
  void RequestScan() { Request(TStep::Scan); }
  void ScanToken();
  void Fire(const TDirectiveEvent& AEvent);
  // Calls an event handler; meanwhile the lexer counts as inside an event (see FRequested).
  template <typename TCall>
  void Dispatch(TCall&& ACall) {
    struct TScope {
      bool& Flag;
      bool Outer;
      ~TScope() { Flag = Outer; }
    } scope{FDispatching, FDispatching};
    FDispatching = true;
    ACall();
  }
  void Message(const char* AText);

  // Scanners by first character.
  void NullProc();
  void SpaceProc();
  void LineFeedProc();
  void CarriageReturnProc();
  void SingleCharProc();
  void DoubleQuoteProc();
  void AsciiCharProc();
  void HexIntegerProc();
  void AmpersandProc();
  void StringProc();
  void RoundOpenProc();
  void PointProc();
  void SlashProc();
  void NumberProc();
  void ColonProc();
  void LowerProc();
  void GreaterProc();
  void AddressOpProc();
  void IdentProc();
  void PointerSymbolProc();
  void BraceOpenProc();
  void BraceCloseProc();
  void UnknownProc();

  // Comments and directives.
  void BorProc();
  void AnsiProc();
  void CommentEndOfBuffer();
  bool ScanCommentBody(TCommentState AState);
  void CommentDone(std::int32_t ATextStart, std::int32_t ATextEnd);
  void DirectiveProc(TCommentState AForm);
  void ApplyDirective();
  void EnterDefineBlock(bool ADefined);
  bool EvaluateCondition(std::string_view AParam) const;
  bool Skipping() const { return FUseDefines && FDefineStack > 0; }
  std::string_view DirectiveBody() const;
  std::string IncludeFileName() const;
  void PushInclude(const std::string& AFileName);
  bool PopInclude();

  // The identifier at APos: its end and its hash.
  struct TIdentScan {
    std::int32_t End;
    std::uint32_t Hash;
  };
  TIdentScan ScanIdentifier(std::int32_t APos) const;
  // The code point at APos (U+FFFD for a malformed sequence) and the bytes it takes, at least one.
  char32_t DecodeAt(std::int32_t APos, std::int32_t& ALength) const;
  bool IsIdentifierCharAt(std::int32_t APos) const;
  void SetToken(TptTokenKind AKind, std::int32_t ALength) {
    FTokenID = AKind;
    FRun += ALength;
  }
  bool AtEnd(std::int32_t APos) const { return APos >= FSize; }
  void NewLine(std::int32_t ANextLineStart) {
    ++FLineNumber;
    FLinePos = ANextLineStart;
  }
  void SetText(std::shared_ptr<const std::string> AText);
  std::int32_t Column(std::int32_t ALinePos, std::int32_t APos) const;

  // The buffer being scanned; the buffers it interrupted (includes) are in FBufferStack.
  std::shared_ptr<const std::string> FText;
  const char* FBuf = nullptr;
  std::int32_t FSize = 0;
  std::int32_t FRun = 0;
  std::int32_t FLineNumber = 0;
  std::int32_t FLinePos = 0;
  std::string FFileName;
  std::vector<TBufferRec> FBufferStack;
  int FIncludeCount = 0;

  // The current token and the line it starts on.
  std::int32_t FTokenPos = 0;
  std::int32_t FTokenLine = 0;
  std::int32_t FTokenLinePos = 0;
  TptTokenKind FTokenID = ptNull;
  TptTokenKind FExID = ptUnknown;
  std::int32_t FDirectiveParamOrigin = 0;
  TCommentState FCommentState = csNo;

  // Conditional compilation.
  TDefineSet FDefines;
  std::int32_t FDefineStack = 0;
  std::vector<TDefineRec> FDefineRecs;  // innermost block last
  bool FUseDefines = true;
  bool FScopedEnums = false;
  bool FAsmCode = false;
  std::shared_ptr<IIncludeHandler> FIncludeHandler;

  // Directive event handlers advance the lexer while it is inside a scan. Rather than scanning
  // from within the handler, which would nest one call per directive, the lexer collects what the
  // handler asked for (FRequested) and carries it out afterwards from its own list of pending
  // steps (FSteps, next step last). The result is the same as nested calls, with a flat stack.
  bool FDispatching = false;
  std::vector<TStep> FRequested;
  std::vector<TStep> FSteps;

  // Column of a position, counted in characters; cached because positions are asked for in order.
  struct TColumnCache {
    const char* Buf = nullptr;
    std::int32_t LinePos = -1;
    std::int32_t Pos = 0;
    std::int32_t Column = 0;
  };
  mutable TColumnCache FColumnCache;

  TMessageEvent FOnMessage;
  TCommentEvent FOnComment;
  TDirectiveEvent FOnCompDirect, FOnDefineDirect, FOnElseDirect, FOnEndIfDirect, FOnIfDefDirect,
      FOnIfNDefDirect, FOnIfOptDirect, FOnIfDirect, FOnIfEndDirect, FOnElseIfDirect,
      FOnResourceDirect, FOnUnDefDirect;
};

// The lexer of a grammar parser: adds a second lexer that peeks at the next non-junk token without
// moving this one.
class TqpPasLex : public TqpBasePasLex {
 public:
  TqpPasLex();

  // Positions the look-ahead lexer on the first non-junk token behind the current token.
  void InitAhead();
  // Moves the look-ahead lexer to its next non-junk token.
  void AheadNext() { FAheadLex->NextNoJunk(); }
  TqpBasePasLex* AheadLex() const { return FAheadLex.get(); }
  std::string_view AheadToken() const { return FAheadLex->Token(); }
  TptTokenKind AheadTokenID() const { return FAheadLex->TokenID(); }
  TptTokenKind AheadExID() const { return FAheadLex->ExID(); }
  TptTokenKind AheadGenID() const { return FAheadLex->GenID(); }

 private:
  std::unique_ptr<TqpBasePasLex> FAheadLex;
};

}  // namespace Zorbel
