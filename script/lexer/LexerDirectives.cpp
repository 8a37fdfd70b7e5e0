// Comments, compiler directives, conditional compilation and include files.
#include <algorithm>

#include "rtl/text/TextCompare.h"
#include "script/lexer/Zorbel.Script.Keywords.h"
#include "script/lexer/Zorbel.Script.Lexer.h"

namespace Zorbel {

namespace {

constexpr bool IsBlank(char c) { return c > 0 && c <= ' '; }

}  // namespace

// Comments that stay open at the end of a buffer continue in the next scan.
void TqpBasePasLex::BorProc() {
  FTokenID = ptBorComment;
  if (AtEnd(FRun)) return CommentEndOfBuffer();
  const std::int32_t textStart = FRun;
  if (ScanCommentBody(csBor)) CommentDone(textStart, FRun - 1);
}

void TqpBasePasLex::AnsiProc() {
  FTokenID = ptAnsiComment;
  if (AtEnd(FRun)) return CommentEndOfBuffer();
  const std::int32_t textStart = FRun;
  if (ScanCommentBody(csAnsi)) CommentDone(textStart, FRun - 2);
}

// The text ended inside a comment: an included text gives way to the one that included it, where
// the comment goes on; the main text ends here.
void TqpBasePasLex::CommentEndOfBuffer() {
  Message("Unexpected file end");
  FTokenID = ptNull;
  if (PopInclude()) RequestScan();
}

// Scans up to and including the closing "}" or "*)", counting the lines on the way. Returns false
// when the buffer ends first; the comment then stays open.
bool TqpBasePasLex::ScanCommentBody(TCommentState AState) {
  FCommentState = AState;
  for (;;) {
    switch (FBuf[FRun]) {
      case 0:
        if (AtEnd(FRun)) return false;
        ++FRun;
        break;
      case '\n':
        NewLine(++FRun);
        break;
      case '\r':
        FRun += FBuf[FRun + 1] == '\n' ? 2 : 1;
        NewLine(FRun);
        break;
      case '}':
        ++FRun;
        if (AState == csBor) {
          FCommentState = csNo;
          return true;
        }
        break;
      case '*':
        if (AState == csAnsi && FBuf[FRun + 1] == ')') {
          FRun += 2;
          FCommentState = csNo;
          return true;
        }
        ++FRun;
        break;
      default:
        ++FRun;
    }
  }
}

void TqpBasePasLex::CommentDone(std::int32_t ATextStart, std::int32_t ATextEnd) {
  if (!FOnComment || Skipping()) return;
  const std::string text(FBuf + ATextStart, static_cast<std::size_t>(ATextEnd - ATextStart));
  Dispatch([&] { FOnComment(this, text); });
}

// A comment opening with "{$" or "(*$": its kind comes from the name behind the dollar sign, it
// runs to the same closing characters as a comment, and the lexer acts on it. Both forms act alike.
void TqpBasePasLex::DirectiveProc(TCommentState AForm) {
  FDirectiveParamOrigin = FTokenPos;
  const std::int32_t nameStart = FTokenPos + (AForm == csBor ? 2 : 3);
  const TIdentScan name = ScanIdentifier(nameStart);
  FTokenID = RecogniseDirectiveName(
      std::string_view(FBuf + nameStart, static_cast<std::size_t>(name.End - nameStart)), name.Hash,
      FBuf[name.End]);
  FRun = name.End;
  ScanCommentBody(AForm);
  ApplyDirective();
}

void TqpBasePasLex::EnterDefineBlock(bool ADefined) {
  FDefineRecs.push_back({ADefined, FDefineStack});
  if (!ADefined) ++FDefineStack;
}

// Updates the conditional state first, then tells the event handler (which may advance the lexer).
void TqpBasePasLex::ApplyDirective() {
  const bool blockOpen = FUseDefines && !FDefineRecs.empty();
  switch (FTokenID) {
    case ptDefineDirect:
      if (FUseDefines && FDefineStack == 0) AddDefine(DirectiveParam());
      return Fire(FOnDefineDirect);
    case ptUndefDirect:
      if (FUseDefines && FDefineStack == 0) RemoveDefine(DirectiveParam());
      return Fire(FOnUnDefDirect);
    case ptIfDefDirect:
      if (FUseDefines) EnterDefineBlock(IsDefined(DirectiveParam()));
      return Fire(FOnIfDefDirect);
    case ptIfNDefDirect:
      if (FUseDefines) EnterDefineBlock(!IsDefined(DirectiveParam()));
      return Fire(FOnIfNDefDirect);
    case ptIfDirect:
      if (FUseDefines) EnterDefineBlock(EvaluateCondition(DirectiveParam()));
      return Fire(FOnIfDirect);
    case ptIfOptDirect:
      if (FUseDefines) EnterDefineBlock(/*ADefined=*/false);
      return Fire(FOnIfOptDirect);
    case ptElseDirect:
      if (blockOpen) {
        if (FDefineRecs.back().Defined)
          ++FDefineStack;
        else if (FDefineStack > 0)
          --FDefineStack;
      }
      return Fire(FOnElseDirect);
    case ptElseIfDirect:
      if (blockOpen) {
        TDefineRec& block = FDefineRecs.back();
        if (block.Defined) {
          FDefineStack = block.StartCount + 1;
        } else {
          FDefineStack = block.StartCount;
          if (EvaluateCondition(DirectiveParam()))
            block.Defined = true;
          else
            FDefineStack = block.StartCount + 1;
        }
      }
      return Fire(FOnElseIfDirect);
    case ptEndIfDirect:
    case ptIfEndDirect:
      if (blockOpen) {
        FDefineStack = FDefineRecs.back().StartCount;
        FDefineRecs.pop_back();
      }
      return Fire(FTokenID == ptEndIfDirect ? FOnEndIfDirect : FOnIfEndDirect);
    case ptIncludeDirect: {
      // The directive itself never reaches the caller: it is replaced by the included text, or
      // dropped when there is no include handler or the source is being skipped.
      const std::string fileName = IncludeFileName();
      if (FIncludeHandler && !Skipping() && !fileName.empty()) PushInclude(fileName);
      return RequestScan();
    }
    case ptScopedEnumsDirect:
      if (!Skipping()) FScopedEnums = DirectiveParam() == "ON";
      return;
    case ptResourceDirect:
      return Fire(FOnResourceDirect);
    default:
      return Fire(FOnCompDirect);
  }
}

// The text of the current directive token between "{$" (or "(*$") and the closing characters.
std::string_view TqpBasePasLex::DirectiveBody() const {
  std::string_view text = Token();
  if (text.starts_with("{$")) {
    text.remove_prefix(2);
    if (text.ends_with('}')) text.remove_suffix(1);
  } else if (text.starts_with("(*$")) {
    text.remove_prefix(3);
    if (text.ends_with("*)")) text.remove_suffix(2);
  } else {
    return {};
  }
  return text;
}

// Behind the directive name: switches such as "+" or ",X-" are passed over (with a blank right
// behind a sign), then one blank; the rest is the parameter. A second blank belongs to it.
std::string TqpBasePasLex::DirectiveParam() const {
  const std::string_view body = DirectiveBody();
  const auto isNameChar = [](char c) { return c >= 0 && CharTables::Identifier[c]; };
  std::size_t i = 0;
  while (i < body.size() && isNameChar(body[i])) ++i;
  while (i < body.size() && (body[i] == '+' || body[i] == ',' || body[i] == '-')) {
    ++i;
    if (i < body.size() && IsBlank(body[i])) {
      ++i;
    } else {
      while (i < body.size() && isNameChar(body[i])) ++i;
    }
  }
  if (i < body.size() && IsBlank(body[i])) ++i;
  return Rtl::UpperCaseAscii(body.substr(i));
}

// The file named by an include directive: the first word behind the directive name.
std::string TqpBasePasLex::IncludeFileName() const {
  std::string_view body = DirectiveBody();
  const auto blank = std::find_if(body.begin(), body.end(), IsBlank);
  body.remove_prefix(static_cast<std::size_t>(blank - body.begin()));
  while (!body.empty() && IsBlank(body.front())) body.remove_prefix(1);
  const auto end = std::find_if(body.begin(), body.end(),
                                [](char c) { return (c >= 0 && c <= ' ') || c == '}'; });
  return std::string(body.begin(), end);
}

void TqpBasePasLex::PushInclude(const std::string& AFileName) {
  if (static_cast<int>(FBufferStack.size()) >= MaxIncludeDepth)
    return Message("Too many nested include files");
  if (FIncludeCount >= MaxIncludeCount) return Message("Too many include files");
  ++FIncludeCount;
  auto text = std::make_shared<std::string>(FIncludeHandler->GetIncludeText(AFileName));
  text->append("\r\n");
  FBufferStack.push_back({FText, FRun, FLineNumber, FLinePos, FFileName});
  SetText(std::move(text));
  FFileName = AFileName;
  FLineNumber = 0;
  FLinePos = 0;
}

bool TqpBasePasLex::PopInclude() {
  if (FBufferStack.empty()) return false;
  TBufferRec& outer = FBufferStack.back();
  SetText(std::move(outer.Text));
  FRun = outer.Run;
  FTokenPos = outer.Run;
  FLineNumber = outer.LineNumber;
  FLinePos = outer.LinePos;
  FFileName = std::move(outer.FileName);
  FBufferStack.pop_back();
  return true;
}

}  // namespace Zorbel
