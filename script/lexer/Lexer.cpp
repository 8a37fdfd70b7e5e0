/*
 * Holds the source buffer and scan position, and drives scanning through a stack of pending steps.
 * Handlers that run during a scan can queue further steps, which run before the steps that were
 * already waiting. The file also has helpers that read the current token, turn byte offsets into
 * columns, and copy the full scan state into a look-ahead lexer.
 */
#include <iterator>
#include <limits>

#include "rtl/system/Exceptions.h"
#include "rtl/text/TextCompare.h"
#include "script/lexer/Zorbel.Script.CharClasses.h"
#include "script/lexer/Zorbel.Script.Lexer.h"

namespace Zorbel {

namespace {

// One shared empty string, whose c_str ends in a NUL, so every new lexer has a valid buffer to
// scan.
const std::shared_ptr<const std::string>& EmptyText() {
  static const auto text = std::make_shared<const std::string>();
  return text;
}

}  // namespace

TqpBasePasLex::TqpBasePasLex() { SetText(EmptyText()); }

TqpBasePasLex::~TqpBasePasLex() = default;

// FText keeps the string alive for as long as FBuf points into it. Line counters are not reset
// here; SetOrigin, through Init, and PushInclude set them.
void TqpBasePasLex::SetText(std::shared_ptr<const std::string> AText) {
  FText = std::move(AText);
  FBuf = FText->c_str();
  FSize = static_cast<std::int32_t>(FText->size());
  FRun = 0;
  FTokenPos = 0;
  FColumnCache = {};
}

// The size check throws before any state is changed. After the reset, Next loads the first token.
void TqpBasePasLex::SetOrigin(std::string_view AText) {
  // Positions are 32-bit: a larger text could not be addressed.
  if (AText.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw Rtl::EArgumentOutOfRangeException("source text too large");
  FBufferStack.clear();
  FIncludeCount = 0;
  SetText(std::make_shared<const std::string>(AText));
  FFileName.clear();
  Init();
  Next();
}

void TqpBasePasLex::Init() {
  FCommentState = csNo;
  FLineNumber = 0;
  FLinePos = 0;
}

void TqpBasePasLex::Next() {
  // While FDispatching is set, a handler is running inside an Advance loop, so the step is queued
  // for that loop rather than run in a nested one.
  if (FDispatching) return Request(TStep::Scan);
  Advance({TStep::Scan});
}

void TqpBasePasLex::NextNoJunk() {
  if (FDispatching) {
    Request(TStep::Scan);
    // Queued in this order, and pushed reversed by Advance, so the scan runs before the junk is
    // passed.
    return Request(TStep::PassJunk);
  }
  Advance({TStep::Scan, TStep::PassJunk});
}

void TqpBasePasLex::PassJunk() {
  if (FDispatching) return Request(TStep::PassJunk);
  Advance({TStep::PassJunk});
}

void TqpBasePasLex::NextNoSpace() {
  do Next();
  while (IsSpace());
}

// Runs the steps, and the steps that each scan requests, depth first: what a directive's handler
// asks for is done before the rest of the steps that were pending when the directive was met.
void TqpBasePasLex::Advance(std::initializer_list<TStep> ASteps) {
  // This call only pops steps above base, so pending steps that belong to an outer call stay
  // untouched. Steps are pushed reversed: {Scan, PassJunk} becomes [PassJunk, Scan], and Scan is
  // popped first.
  const std::size_t base = FSteps.size();
  // An event handler that raises abandons the steps still pending.
  struct TUnwind {
    std::vector<TStep>& Steps;
    std::size_t Base;
    ~TUnwind() { Steps.resize(Base); }
  } unwind{FSteps, base};
  FSteps.insert(FSteps.end(), std::rbegin(ASteps), std::rend(ASteps));
  while (FSteps.size() > base) {
    const TStep step = FSteps.back();
    FSteps.pop_back();
    if (step == TStep::PassJunk) {
      // PassJunk puts itself back and scans again until the current token is not junk.
      if (!IsJunk()) continue;
      FSteps.push_back(TStep::PassJunk);
    }
    // Only the requests made during this token's scan are pushed, reversed so that they run in the
    // order they were made.
    FRequested.clear();
    ScanToken();
    FSteps.insert(FSteps.end(), FRequested.rbegin(), FRequested.rend());
  }
}

void TqpBasePasLex::ScanToken() {
  FExID = ptUnknown;
  FTokenPos = FRun;
  FTokenLine = FLineNumber;
  FTokenLinePos = FLinePos;
  // A comment left open by an earlier scan is finished before anything else.
  if (FCommentState == csAnsi) return AnsiProc();
  if (FCommentState == csBor) return BorProc();
  const auto c = static_cast<unsigned char>(FBuf[FRun]);
  // Bytes of 128 and above, which are UTF-8 lead or continuation bytes, are always scanned as
  // identifier text.
  if (c < 128) return (this->*ProcTable[c])();
  IdentProc();
}

void TqpBasePasLex::Fire(const TDirectiveEvent& AEvent) {
  if (AEvent) Dispatch([this, &AEvent] { AEvent(this); });
}

void TqpBasePasLex::Message(const char* AText) {
  if (!FOnMessage) return;
  // The position is the token's start, taken before the handler runs.
  const TTokenPoint pos = PosXY();
  Dispatch([&] { FOnMessage(this, meError, AText, pos.X, pos.Y); });
}

// Event handlers, pending steps and the column cache are not copied.
void TqpBasePasLex::InitFrom(const TqpBasePasLex& ALexer) {
  FText = ALexer.FText;
  FBuf = ALexer.FBuf;
  FSize = ALexer.FSize;
  FRun = ALexer.FRun;
  FLineNumber = ALexer.FLineNumber;
  FLinePos = ALexer.FLinePos;
  FFileName = ALexer.FFileName;
  FBufferStack = ALexer.FBufferStack;
  FIncludeCount = ALexer.FIncludeCount;
  FTokenPos = ALexer.FTokenPos;
  FTokenLine = ALexer.FTokenLine;
  FTokenLinePos = ALexer.FTokenLinePos;
  FTokenID = ALexer.FTokenID;
  FExID = ALexer.FExID;
  FDirectiveParamOrigin = ALexer.FDirectiveParamOrigin;
  FCommentState = ALexer.FCommentState;
  // Shared rather than copied: DEFINEs met by this lexer's look-ahead stay out of ALexer's table.
  FDefines.ShareFrom(ALexer.FDefines);
  FDefineStack = ALexer.FDefineStack;
  FDefineRecs = ALexer.FDefineRecs;
  FUseDefines = ALexer.FUseDefines;
  FScopedEnums = ALexer.FScopedEnums;
  FAsmCode = ALexer.FAsmCode;
  FIncludeHandler = ALexer.FIncludeHandler;
}

// Counts characters, not bytes, because UTF-8 continuation bytes do not advance the column. With a
// line starting at byte 10 with "é" (two bytes), a token at byte 14 gets column 4. The cache lets
// later positions on the same line walk on from the last one; it restarts on a new buffer, a new
// line or an earlier position.
std::int32_t TqpBasePasLex::Column(std::int32_t ALinePos, std::int32_t APos) const {
  TColumnCache& cache = FColumnCache;
  if (cache.Buf != FBuf || cache.LinePos != ALinePos || cache.Pos > APos)
    cache = {FBuf, ALinePos, ALinePos, 1};
  for (; cache.Pos < APos; ++cache.Pos)
    if (!IsUtf8Continuation(static_cast<unsigned char>(FBuf[cache.Pos]))) ++cache.Column;
  return cache.Column;
}

TTokenPoint TqpBasePasLex::PosXY() const {
  // Lines are counted from 0 and reported from 1.
  return {Column(FTokenLinePos, FTokenPos), FTokenLine + 1};
}

void TqpBasePasLex::SetRunPos(std::int32_t AValue) {
  // The clamp keeps the position inside the buffer; FSize is the terminating NUL.
  FRun = std::clamp(AValue, 0, FSize);
  Next();
}

std::string_view TqpBasePasLex::StringContent() const {
  if (FTokenID != ptStringConst) return {};
  // Drops the opening quote and a closing quote if there is one. Doubled quotes inside stay as
  // they are: 'it''s' gives it''s.
  std::string_view content = Token().substr(1);
  if (!content.empty() && content.back() == '\'') content.remove_suffix(1);
  return content;
}

std::string TqpBasePasLex::CompilerDirective() const {
  if (FTokenID != ptCompDirect) return {};
  std::string_view text = Token();
  const bool brace = text.starts_with('{');
  // "{$R+}" and "(*$R+*)" both give "$R+", with the dollar sign kept.
  text.remove_prefix(brace ? 1 : 2);
  if (brace ? text.ends_with('}') : text.ends_with("*)")) text.remove_suffix(brace ? 1 : 2);
  return Rtl::UpperCaseAscii(text);
}

char TqpBasePasLex::CharAhead() const {
  std::int32_t ahead = FRun;
  while (!AtEnd(ahead) && FBuf[ahead] > 0 && FBuf[ahead] <= ' ') ++ahead;
  return FBuf[ahead];
}

void TqpBasePasLex::ClearDefines() {
  // Clear replaces the set with a fresh one it owns, which also ends any sharing with another
  // lexer.
  FDefines.Clear();
  FDefineRecs.clear();
  FDefineStack = 0;
}

void TqpBasePasLex::InitDefinesDefinedByCompiler() {
  for (const char* name :
       {"VER350", "WIN64", "CPUX64", "CPU64BITS", "MSWINDOWS", "NATIVECODE",
        "CONDITIONALEXPRESSIONS", "UNICODE", "ASSEMBLER", "WEAKREF", "WEAKINTFREF"})
    AddDefine(name);
}

TqpPasLex::TqpPasLex() : FAheadLex(std::make_unique<TqpBasePasLex>()) {}

void TqpPasLex::InitAhead() {
  // The look-ahead lexer starts at this lexer's position and moves on to the next token that is
  // not junk, leaving this lexer where it was.
  FAheadLex->InitFrom(*this);
  FAheadLex->NextNoJunk();
}

}  // namespace Zorbel
