// The grammar parser's machinery: running a text, token checks and error reports, directive
// handlers, speculative parsing and the passing over of junk tokens.
#include <array>

#include "script/grammar/Zorbel.Script.Grammar.h"

namespace Zorbel {

namespace {

// Parses a source text by pulling tokens from a lexer, passing over comments and spaces between
// them, checking expected tokens and reporting errors either through the message callback or by
// throwing ESyntaxError. A parser built with an owner is a look-ahead copy: it installs no
// directive handlers, passes over directives itself and always throws on errors. Speculate copies
// the main lexer's state into that copy, runs one grammar rule inside a try block and returns the
// token where the rule stopped. FTokensRead, FSpeculativeTokensRead and a shared budget pointer
// limit how much look-ahead work a run may do. ParseErrorNames is indexed by the TqpParseError
// value, so its entries must stay in enum order.
constexpr std::array<std::string_view, ParseErrorCount> ParseErrorNames{
    "InvalidAdditiveOperator",
    "InvalidAccessSpecifier",
    "InvalidCharString",
    "InvalidClassMethodHeading",
    "InvalidConstantDeclaration",
    "InvalidConstSection",
    "InvalidDeclarationSection",
    "InvalidDirective16Bit",
    "InvalidDirectiveBinding",
    "InvalidDirectiveCalling",
    "InvalidExportedHeading",
    "InvalidForStatement",
    "InvalidInitializationSection",
    "InvalidInterfaceDeclaration",
    "InvalidInterfaceType",
    "InvalidLabelId",
    "InvalidLabeledStatement",
    "InvalidMethodHeading",
    "InvalidMultiplicativeOperator",
    "InvalidNumber",
    "InvalidOrdinalIdentifier",
    "InvalidParameter",
    "InvalidParseFile",
    "InvalidProceduralDirective",
    "InvalidProceduralType",
    "InvalidProcedureDeclarationSection",
    "InvalidProcedureMethodDeclaration",
    "InvalidRealIdentifier",
    "InvalidRelativeOperator",
    "InvalidStorageSpecifier",
    "InvalidStringIdentifier",
    "InvalidStructuredType",
    "InvalidTryStatement",
    "InvalidTypeKind",
    "InvalidVariantIdentifier",
    "InvalidVarSection",
    "vchInvalidClass",
    "vchInvalidMethod",
    "vchInvalidProcedure",
    "vchInvalidCircuit",
    "vchInvalidIncludeFile"};

// Tokens before which a missing ';' is accepted.
constexpr TTokenKindSet SemicolonOptionalBefore{ptElse,    ptEnd,        ptExcept, ptFinalization,
                                                ptFinally, ptRoundClose, ptUntil};

// Builds messages such as "'x' expected found 'y'", with the expected kind's name first and the
// current token text second.
std::string ExpectedMessage(std::string_view AKindName, std::string_view AFound) {
  return fmt::format("'{}' expected found '{}'", AKindName, AFound);
}

}  // namespace

// Indexes the table directly by enum value, so AError must be below ParseErrorCount.
std::string_view ParseErrorName(TqpParseError AError) {
  return ParseErrorNames[static_cast<std::size_t>(AError)];
}

// A null owner makes this the main parser. Each parser owns its own lexer, so a look-ahead copy
// can move forward without disturbing the main lexer.
TqpSimplePasPar::TqpSimplePasPar(TqpSimplePasPar* AOwner)
    : FOwner(AOwner), FLexer(std::make_unique<TqpPasLex>()) {
  // A look-ahead parser reports no directives: the main parser does when it gets there.
  if (FOwner) return;
  TqpPasLex& lexer = *FLexer;
  // The lambdas capture this. The lexer is owned through FLexer, so it is destroyed with the
  // parser its handlers point at.
  lexer.SetOnCompDirect([this](TqpBasePasLex* s) { HandleCompDirective(s); });
  lexer.SetOnDefineDirect([this](TqpBasePasLex* s) { HandleDefineDirective(s); });
  lexer.SetOnElseDirect([this](TqpBasePasLex* s) { HandleElseDirective(s); });
  lexer.SetOnEndIfDirect([this](TqpBasePasLex* s) { HandleEndIfDirective(s); });
  lexer.SetOnIfDefDirect([this](TqpBasePasLex* s) { HandleIfDefDirective(s); });
  lexer.SetOnIfNDefDirect([this](TqpBasePasLex* s) { HandleIfNDefDirective(s); });
  lexer.SetOnIfOptDirect([this](TqpBasePasLex* s) { HandleIfOptDirective(s); });
  lexer.SetOnResourceDirect([this](TqpBasePasLex* s) { HandleResourceDirective(s); });
  lexer.SetOnUnDefDirect([this](TqpBasePasLex* s) { HandleUndefDirective(s); });
  lexer.SetOnIfDirect([this](TqpBasePasLex* s) { HandleIfDirective(s); });
  lexer.SetOnIfEndDirect([this](TqpBasePasLex* s) { HandleIfEndDirective(s); });
  lexer.SetOnElseIfDirect([this](TqpBasePasLex* s) { HandleElseIfDirective(s); });
}

TqpSimplePasPar::~TqpSimplePasPar() = default;

// The unit name is not used here. The counters are reset so that the speculation allowance from an
// earlier run does not carry over.
void TqpSimplePasPar::Run(const std::string&, std::string_view ASource) {
  FInRound = 0;
  FTokensRead = 0;
  FSpeculativeTokensRead = 0;
  FLexer->SetOrigin(ASource);
  ParseFile();
}

// --- Errors ---

void TqpSimplePasPar::ReportError(const std::string& AMessage) {
  const TTokenPoint pos = FLexer->PosXY();
  // With a handler, the main parser reports and returns without consuming the token, and the
  // calling rule goes on from there. A look-ahead parser, or a main parser with no handler, throws
  // instead.
  if (!FOwner && FOnMessage) return FOnMessage(this, meError, AMessage, pos.X, pos.Y);
  throw ESyntaxError::CreatePos(AMessage, pos);
}

void TqpSimplePasPar::Expected(TptTokenKind Sym) {
  // A match is consumed. At end of input the error becomes fatal, so a rule that keeps expecting a
  // token cannot keep reporting at ptNull.
  if (CurrentTokenID() == Sym) return NextToken();
  if (CurrentTokenID() == ptNull) return ExpectedFatal(Sym);
  ReportError(ExpectedMessage(TokenKindName(Sym), FLexer->Token()));
}

void TqpSimplePasPar::ExpectedEx(TptTokenKind Sym) {
  // Compares the lexer's ExID instead of TokenID. The message marks the expected kind with an
  // "EX:" prefix.
  if (CurrentExID() == Sym) return NextToken();
  if (CurrentTokenID() == ptNull) return ExpectedFatal(Sym);
  ReportError(ExpectedMessage(fmt::format("EX:{}", TokenKindName(Sym)), FLexer->Token()));
}

// Throws even when a message handler is set. At ptNull the message reads "end of file" instead of
// empty token text.
void TqpSimplePasPar::ExpectedFatal(TptTokenKind Sym) {
  if (CurrentTokenID() == Sym) return NextToken();
  const std::string found =
      CurrentTokenID() == ptNull ? std::string("end of file") : std::string(FLexer->Token());
  throw ESyntaxError::CreatePos(ExpectedMessage(TokenKindName(Sym), found), FLexer->PosXY());
}

void TqpSimplePasPar::SynError(TqpParseError Error) {
  // Gives messages such as "InvalidNumber found x", where x is the current token text.
  ReportError(fmt::format("{} found {}", ParseErrorName(Error), FLexer->Token()));
}

TqpSimplePasPar::TNestingGuard::TNestingGuard(TqpSimplePasPar& AParser) : FParser(AParser) {
  // When the limit is passed, the increment is undone before throwing. A constructor that throws
  // never yields a guard object, so nothing else would undo it.
  if (++FParser.FNesting <= MaxNestingDepth) return;
  --FParser.FNesting;
  throw ESyntaxError::CreatePos(fmt::format("nesting deeper than {} levels", MaxNestingDepth),
                                FParser.FLexer->PosXY());
}

// --- Directive handlers: the lexer calls them from inside its scan ---

namespace {

void ReportNotSupported(const TMessageEvent& AHandler, TqpSimplePasPar* ASender,
                        TqpBasePasLex* ALexer) {
  // Without a handler the directive is passed over silently. Either way parsing goes on, because
  // the severity is only a message.
  if (!AHandler) return;
  const TTokenPoint pos = ALexer->PosXY();
  AHandler(ASender, meNotSupported, "Currently not supported " + std::string(ALexer->Token()),
           pos.X, pos.Y);
}

}  // namespace

void TqpSimplePasPar::HandleCompDirective(TqpBasePasLex* Sender) {
  ReportNotSupported(FOnMessage, this, Sender);
  // Advances the reporting lexer past the directive.
  Sender->Next();
}

void TqpSimplePasPar::HandleDefineDirective(TqpBasePasLex* Sender) { Sender->Next(); }

void TqpSimplePasPar::HandleElseDirective(TqpBasePasLex* Sender) {
  // Conditional directives are not evaluated, so every branch is parsed. On the parser's own
  // lexer, NextToken is used so the step is counted and junk is passed over. Any other sender only
  // advances its own lexer.
  Sender == FLexer.get() ? NextToken() : Sender->Next();
}

void TqpSimplePasPar::HandleEndIfDirective(TqpBasePasLex* Sender) {
  Sender == FLexer.get() ? NextToken() : Sender->Next();
}

void TqpSimplePasPar::HandleIfDefDirective(TqpBasePasLex* Sender) {
  Sender == FLexer.get() ? NextToken() : Sender->Next();
}

void TqpSimplePasPar::HandleIfNDefDirective(TqpBasePasLex* Sender) {
  Sender == FLexer.get() ? NextToken() : Sender->Next();
}

void TqpSimplePasPar::HandleIfOptDirective(TqpBasePasLex* Sender) {
  ReportNotSupported(FOnMessage, this, Sender);
  Sender->Next();
}

void TqpSimplePasPar::HandleResourceDirective(TqpBasePasLex* Sender) {
  ReportNotSupported(FOnMessage, this, Sender);
  Sender->Next();
}

void TqpSimplePasPar::HandleUndefDirective(TqpBasePasLex* Sender) { Sender->Next(); }

void TqpSimplePasPar::HandleIfDirective(TqpBasePasLex* Sender) {
  Sender == FLexer.get() ? NextToken() : Sender->Next();
}

void TqpSimplePasPar::HandleIfEndDirective(TqpBasePasLex* Sender) {
  Sender == FLexer.get() ? NextToken() : Sender->Next();
}

void TqpSimplePasPar::HandleElseIfDirective(TqpBasePasLex* Sender) {
  Sender == FLexer.get() ? NextToken() : Sender->Next();
}

// --- Speculative parsing ---

void TqpSimplePasPar::InitAhead() {
  // The look-ahead parser is created once and reused. Every call copies the main lexer's state
  // into it, so it starts from the main parser's current position.
  if (!AheadParse) AheadParse = std::make_unique<TqpSimplePasPar>(this);
  AheadParse->FLexer->InitFrom(*FLexer);
}

// An empty hook, run by Speculate on every exit, including exits by exception.
void TqpSimplePasPar::ExitAhead() {}

TptTokenKind TqpSimplePasPar::Speculate(void (*ARule)(TqpSimplePasPar& AAhead)) {
  // Returns ptUnknown when nesting or the allowance is used up. Callers compare the result with
  // one specific token, so ptUnknown counts as "no".
  if (FSpeculationDepth >= MaxSpeculationDepth) return ptUnknown;
  // Outermost means this parser is not itself running inside a speculation, because only
  // look-ahead parsers get a budget pointer.
  const bool outermost = FSpeculationBudget == nullptr;
  // The allowance grows with real progress. For example, once 100 tokens have been read, an
  // outermost speculation is refused when speculative reads exceed SpeculationAllowance*100 plus
  // one full MaxSpeculationTokens budget.
  if (outermost &&
      FSpeculativeTokensRead > SpeculationAllowance * FTokensRead + MaxSpeculationTokens)
    return ptUnknown;
  InitAhead();
  TqpSimplePasPar& ahead = *AheadParse;
  // The nesting and parenthesis depths are copied so that guards and parenthesis-sensitive rules
  // behave as they would at the main parser's position.
  ahead.FNesting = FNesting;
  ahead.FInRound = FInRound;
  ahead.FSpeculationDepth = FSpeculationDepth + 1;
  if (outermost) FSpeculationTokensLeft = MaxSpeculationTokens;
  // Nested speculations all share the outermost counter through this pointer, so the whole tree of
  // look-aheads together reads at most MaxSpeculationTokens tokens.
  ahead.FSpeculationBudget = outermost ? &FSpeculationTokensLeft : FSpeculationBudget;
  struct TExitAhead {
    TqpSimplePasPar& Parser;
    bool Outermost;
    ~TExitAhead() {
      if (Outermost)
        Parser.FSpeculativeTokensRead += MaxSpeculationTokens - Parser.FSpeculationTokensLeft;
      Parser.ExitAhead();
    }
  } exitAhead{*this, outermost};
  try {
    // This NextToken already goes through the budget check, so the first step counts against the
    // budget too.
    ahead.NextToken();
    ARule(ahead);
  } catch (const ESyntaxError&) {
    // The alternative does not fit; the look-ahead parser stands where it found that out.
  }
  // Whether the rule finished or failed, this is the token where the look-ahead stopped.
  return ahead.CurrentTokenID();
}

bool TqpSimplePasPar::StartsSubrange() {
  // Only an operator, a selector or a call behind the name can carry an expression on to '..'.
  static constexpr TTokenKindSet continuesExpression{
      ptPlus, ptMinus, ptStar, ptSlash, ptDiv,       ptMod,   ptAnd,        ptOr,
      ptXor,  ptShl,   ptShr,  ptAs,    ptRoundOpen, ptPoint, ptSquareOpen, ptPointerSymbol};
  const TptTokenKind next = PeekTokenID();
  // One token of peeking settles most cases without speculation. "1..5" peeks ptDotDot and gives
  // true, and "A = B" peeks ptEqual and gives false. "A+1..B" peeks ptPlus, so SimpleExpression is
  // run ahead to see whether '..' follows.
  if (!continuesExpression.Contains(next)) return next == ptDotDot;
  return Speculate([](TqpSimplePasPar& ahead) { ahead.SimpleExpression(); }) == ptDotDot;
}

TptTokenKind TqpSimplePasPar::PeekTokenID() {
  // Uses the lexer's own look-ahead, not NextToken, so the peek is counted neither in FTokensRead
  // nor against a budget.
  FLexer->InitAhead();
  return FLexer->AheadTokenID();
}

// --- Tokens ---

void TqpSimplePasPar::NextToken() {
  // The main parser counts tokens for the allowance, and a look-ahead parser spends the shared
  // budget. With one token left, the first call drops it to 0 and the next one throws, and
  // Speculate catches that.
  if (!FSpeculationBudget)
    ++FTokensRead;
  else if (--*FSpeculationBudget < 0)
    throw ESyntaxError::CreatePos("look-ahead too long", FLexer->PosXY());
  FLexer->Next();
  // Passing over junk here keeps the current token on something the grammar rules can match.
  SkipJunk();
}

void TqpSimplePasPar::SkipJunk() {
  // A look-ahead parser has no directive handlers, so it passes over directives itself.
  const auto isJunk = [this] {
    // Look-ahead parsers also treat compiler directives as junk, because no handlers consume
    // directives for them.
    return FLexer->IsJunk() || (FOwner && FLexer->IsCompilerDirective());
  };
  while (isJunk()) {
    // Inside a directive event the lexer passes the junk once the event returns.
    if (FLexer->InDirectiveEvent()) return FLexer->PassJunk();
    switch (FLexer->TokenID()) {
      case ptAnsiComment:
        SkipAnsiComment();
        break;
      case ptBorComment:
        SkipBorComment();
        break;
      case ptSlashesComment:
        SkipSlashesComment();
        break;
      case ptSpace:
        SkipSpace();
        break;
      case ptCRLFCo:
        SkipCRLFco();
        break;
      case ptCRLF:
        SkipCRLF();
        break;
      default:
        // Directives met by a look-ahead parser, and any other junk kind, are passed over one
        // token at a time.
        FLexer->Next();
    }
  }
  // Records where the first non-junk token starts and how long it is.
  FLastNoJunkPos = FLexer->TokenPos();
  FLastNoJunkLen = FLexer->TokenLen();
}

// Each Skip hook advances exactly one token, and the loop in SkipJunk repeats until junk ends.
void TqpSimplePasPar::SkipAnsiComment() { FLexer->Next(); }

void TqpSimplePasPar::SkipBorComment() { FLexer->Next(); }

void TqpSimplePasPar::SkipSlashesComment() { FLexer->Next(); }

void TqpSimplePasPar::SkipSpace() { FLexer->Next(); }

void TqpSimplePasPar::SkipCRLFco() { FLexer->Next(); }

void TqpSimplePasPar::SkipCRLF() { FLexer->Next(); }

void TqpSimplePasPar::Semicolon() {
  // In "x := 1 end" no ';' is needed before 'end'. Before any token outside the set, a missing ';'
  // is reported.
  if (!SemicolonOptionalBefore.Contains(CurrentTokenID())) Expected(ptSemiColon);
}

// The rules choose between three views of the same token: the extended kind, the plain kind and
// the general kind.
TptTokenKind TqpSimplePasPar::CurrentExID() { return FLexer->ExID(); }

TptTokenKind TqpSimplePasPar::CurrentTokenID() { return FLexer->TokenID(); }

TptTokenKind TqpSimplePasPar::CurrentGenID() { return FLexer->GenID(); }

// Empty hooks. OperationDone is called after each assignment has been parsed.
void TqpSimplePasPar::OperationDone() {}

void TqpSimplePasPar::MemberAccessDone() {}

}  // namespace Zorbel
