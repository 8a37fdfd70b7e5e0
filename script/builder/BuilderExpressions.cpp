// Expressions: operations built around the operands the grammar delivers, name resolution, and
// literals.
#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>

#include "rtl/text/TextEncoding.h"
#include "script/builder/EntityBuilder.h"
#include "script/entities/ExpressionTypes.h"

namespace Zorbel {

namespace {

struct TOperatorToken {
  TptTokenKind Kind;
  TZorbelScriptOperator Op;
};

constexpr TOperatorToken OperatorTokens[]{{ptPlus, opAdd},
                                          {ptAdd, opAdd},
                                          {ptMinus, opSub},
                                          {ptStar, opMul},
                                          {ptSlash, opDiv},
                                          {ptDiv, opIntDiv},
                                          {ptMod, opMod},
                                          {ptPoint, opDot},
                                          {ptLower, opLT},
                                          {ptLowerEqual, opLEQ},
                                          {ptGreater, opGT},
                                          {ptGreaterEqual, opGEQ},
                                          {ptEqual, opEQ},
                                          {ptNotEqual, opNEQ},
                                          {ptNot, opNot},
                                          {ptAnd, opAnd},
                                          {ptOr, opOr},
                                          {ptXor, opXor},
                                          {ptAssign, opAssign},
                                          {ptShl, opShl},
                                          {ptShr, opShr},
                                          {ptIs, opInstanceOf},
                                          {ptSquareOpen, opAtIndex},
                                          {ptAddressOp, opAddressOf},
                                          {ptIn, opIn},
                                          {ptAs, opAs}};

bool IsOperation(const TZorbelScriptEntity* AEntity, TZorbelScriptOperator AOp) {
  auto* operation = dynamic_cast<const TZorbelScriptOperation*>(AEntity);
  return operation != nullptr && operation->Op() == AOp;
}

// A member access: its lookup searches the type of what stands left of the member's name.
bool IsMemberAccess(const TZorbelScriptEntity* AEntity) {
  return IsOperation(AEntity, opDot) || IsOperation(AEntity, opStatic) ||
         IsOperation(AEntity, opInherited);
}

// An operation whose lookup searches the type of an operand: a member access, or an index, which
// searches the element type of what is indexed.
bool SearchesOperandType(const TZorbelScriptEntity* AEntity) {
  return IsMemberAccess(AEntity) || IsOperation(AEntity, opAtIndex);
}

// The arguments of a call, or the indexes of an indexed value.
bool HoldsArgumentsOrIndexes(const TZorbelScriptEntity* AEntity) {
  return IsOperation(AEntity, opAtIndex) ||
         (dynamic_cast<const TZorbelScriptListEntity*>(AEntity) != nullptr &&
          dynamic_cast<const TZorbelScriptReference*>(AEntity->Owner()) != nullptr);
}

// Where a name read with AContext on top of the stack resolves. Right of a dot the member access
// itself answers. Arguments and indexes, though, are written in the scope around the whole
// designator: climbing from them through a member access or an index would find a member of the
// receiver's or the indexed value's type instead of a local, a parameter or a field of Self.
TZorbelScriptEntity& NameScope(TZorbelScriptEntity& AContext) {
  if (IsMemberAccess(&AContext)) return AContext;
  TZorbelScriptEntity* scope = &AContext;
  bool inOperands = false;
  for (TZorbelScriptEntity* entity = &AContext; entity != nullptr; entity = entity->Owner()) {
    inOperands = inOperands || HoldsArgumentsOrIndexes(entity);
    if (inOperands && SearchesOperandType(entity) && entity->Owner() != nullptr) {
      scope = entity->Owner();
    }
  }
  return *scope;
}

// A declaration is never an operand: operands are references to it.
bool IsDeclaration(const TZorbelScriptEntity* AEntity) {
  return dynamic_cast<const TZorbelScriptType*>(AEntity) != nullptr ||
         (dynamic_cast<const TZorbelScriptValuable*>(AEntity) != nullptr &&
          dynamic_cast<const TZorbelScriptReference*>(AEntity) == nullptr);
}

// Parses an integer, decimal or hexadecimal after '$', that fills the whole text.
bool ParseInteger(std::string_view AText, int64_t& AValue) {
  int base = 10;
  if (!AText.empty() && AText.front() == '$') {
    base = 16;
    AText.remove_prefix(1);
  }
  const char* end = AText.data() + AText.size();
  const auto [last, error] = std::from_chars(AText.data(), end, AValue, base);
  return error == std::errc() && last == end && !AText.empty();
}

// Appends the text of one string-constant token: quoted pieces (with doubled quotes) and
// character codes "#n" or "#$n", in any sequence. False when the token is malformed.
bool AppendStringToken(std::string& AText, std::string_view AToken) {
  std::size_t i = 0;
  while (i < AToken.size()) {
    if (AToken[i] == '\'') {
      for (++i;; ++i) {
        if (i >= AToken.size()) return false;
        if (AToken[i] != '\'') {
          AText += AToken[i];
        } else if (i + 1 < AToken.size() && AToken[i + 1] == '\'') {
          AText += '\'';
          ++i;
        } else {
          ++i;
          break;
        }
      }
    } else if (AToken[i] == '#') {
      std::size_t end = ++i;
      if (end < AToken.size() && AToken[end] == '$') ++end;
      while (end < AToken.size() && std::isxdigit(static_cast<unsigned char>(AToken[end]))) ++end;
      int64_t code = 0;
      if (!ParseInteger(AToken.substr(i, end - i), code) || code < 0 || code > 0x10FFFF) {
        return false;
      }
      Rtl::AppendUtf8(AText, static_cast<char32_t>(code));
      i = end;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

void TParserDelphi::CreateOperationForToken(TptTokenKind AKind) {
  if (AKind == ptDotDot) FailPlain("\"..\" operator not allowed not allowed in ZorbelScript");
  for (const TOperatorToken& entry : OperatorTokens) {
    if (entry.Kind != AKind) continue;
    AddAndPush<TZorbelScriptOperation>()->SetOp(entry.Op);
    return;
  }
}

// --- Operators ---

template <typename Rule>
void TParserDelphi::BinaryOperator(Rule ARule) {
  TZorbelScriptEntity* left = Pop();
  if (left->Parent() != nullptr && IsDeclaration(left)) {
    FailFmt("invalid entity on stack for operation - %s found", left->ClassName());
  }
  TZorbelScriptEntity* below = PeekAtStack();
  CreateOperationForToken(CurrentTokenID());
  if (PeekAtStack() == below) {
    // Not an operator: the grammar reports it.
    FEntityStack->Push(left, /*ACreated=*/true);
    return ARule();
  }
  Attach(Top(), left);
  ARule();
}

void TParserDelphi::AdditiveOperator() {
  BinaryOperator([this] { TqpSimplePasPar::AdditiveOperator(); });
}

void TParserDelphi::MultiplicativeOperator() {
  BinaryOperator([this] { TqpSimplePasPar::MultiplicativeOperator(); });
}

void TParserDelphi::RelativeOperator() {
  BinaryOperator([this] { TqpSimplePasPar::RelativeOperator(); });
}

void TParserDelphi::AsOp() {
  // `a.b as T` casts the member access, not b alone: the access is completed first.
  TZorbelScriptEntity& top = Top();
  if (dynamic_cast<TZorbelScriptReference*>(&top) != nullptr && IsOperation(top.Owner(), opDot)) {
    MemberAccessDone();
  }
  BinaryOperator([this] { TqpSimplePasPar::AsOp(); });
}

void TParserDelphi::AssignOp() {
  BinaryOperator([this] { TqpSimplePasPar::AssignOp(); });
}

void TParserDelphi::DotOp() {
  TZorbelScriptEntity& top = Top();
  if (dynamic_cast<TZorbelScriptReference*>(&top) != nullptr) {
    // In a.b.c the member b is completed first, so that chains nest to the left.
    if (IsOperation(top.Owner(), opDot)) MemberAccessDone();
  } else if (!IsOperation(&top, opAtIndex)) {
    FailFmt("invalid entity on stack for dot operation - %s found", top.ClassName());
  }
  BinaryOperator([this] { TqpSimplePasPar::DotOp(); });
}

void TParserDelphi::OperationDone() {
  TZorbelScriptEntity* operand = Pop();
  if (operand->Parent() != nullptr && IsDeclaration(operand)) {
    FailFmt("invalid entity on stack for operation - %s found", operand->ClassName());
  }
  Attach(Top(), operand);
}

void TParserDelphi::MemberAccessDone() { OperationDone(); }

void TParserDelphi::AddressOp() {
  CreateOperationForToken(ptAddressOp);
  TqpSimplePasPar::AddressOp();
}

void TParserDelphi::IndexOp() {
  TZorbelScriptEntity* indexed = Pop();
  CreateOperationForToken(ptSquareOpen);
  TZorbelScriptEntity* operation = &Top();
  Attach(*operation, indexed);
  // Each index is attached before the next one is read, so that the names of every index
  // resolve in the operation's scope rather than in the index before it.
  Expected(ptSquareOpen);
  for (;;) {
    Expression();
    UnwindStackTo(operation, /*ACheckOwner=*/true, /*AAdopt=*/true);
    if (!At(ptComma)) break;
    NextToken();
  }
  Expected(ptSquareClose);
  CheckStackTop(operation);
  // An index applied to a host object means its default array property, declared now so that
  // it is compiled with the class.
  DefaultArrayProperty(ExpressionType(*indexed));
}

void TParserDelphi::QualifiedIdentifier() {
  Identifier();
  while (At(ptPoint)) {
    DotOp();
    TZorbelScriptEntity* operation = &Top();
    VariableReference();
    // A chain behind the member was completed by the inner rules already.
    TZorbelScriptEntity* top = &Top();
    if (top != operation && !top->HasEntity(operation, /*ADeep=*/true)) MemberAccessDone();
  }
}

void TParserDelphi::UnaryMinus() {
  // The operand follows; Factor attaches it.
  FEntityStack->PushNew(NewOwned<TZorbelScriptOperation>())->SetOp(opNot);
  TqpSimplePasPar::UnaryMinus();
}

void TParserDelphi::Factor() {
  TZorbelScriptEntity* before = PeekAtStack();
  TqpSimplePasPar::Factor();
  if (!IsOperation(before, opNot) || PeekAtStack() == before) return;
  // Selectors behind a bracketed operand, as in -(x)[0], took the negation in already.
  if (PeekAtStack()->HasEntity(before, /*ADeep=*/true)) return;
  TZorbelScriptEntity* operand = Pop();
  operand->SetOwner(before);
  Attach(*before, operand);
}

void TParserDelphi::NotOp() {
  CreateOperationForToken(ptNot);
  FailPlain(Rtl::TodoError("TODO NotOp()").Message());
}

void TParserDelphi::ExpressionList() {
  TZorbelScriptEntity* top = PeekAtStack();
  if (dynamic_cast<TZorbelScriptReference*>(top) == nullptr && !IsOperation(top, opNot)) {
    return TqpSimplePasPar::ExpressionList();
  }
  // The arguments of a call.
  auto* list = AddAndPush<TZorbelScriptListEntity>();
  TqpSimplePasPar::ExpressionList();
  UnwindStackTo(list, /*ACheckOwner=*/false, /*AAdopt=*/true);
  CheckStackTop(list);
  Pop();
}

void TParserDelphi::ListSeparator() {
  TZorbelScriptEntity* item = Pop();
  auto* list = dynamic_cast<TZorbelScriptListEntity*>(PeekAtStack());
  if (list == nullptr) Fail("invalid owner entity for expression list item");
  if (item->Parent() == nullptr) Attach(*list, item);
  TqpSimplePasPar::ListSeparator();
}

void TParserDelphi::SetConstructor() {
  FEntityStack->PushNew(NewOwned<TZorbelScriptSetConstructor>());
  TqpSimplePasPar::SetConstructor();
}

void TParserDelphi::SetElement() {
  TZorbelScriptEntity* constructor = &Top();
  TqpSimplePasPar::SetElement();
  // A range has made itself an element of the constructor already.
  if (PeekAtStack() == constructor) return;
  TZorbelScriptEntity* element = Pop();
  CheckStackTop(constructor);
  if (element->Parent() == nullptr) Attach(*constructor, element);
}

// `inherited Name` as an operand: the operation is the operand, the member its second operand.
void TParserDelphi::InheritedVariableReference() {
  auto* operation = FEntityStack->PushNew(NewOwned<TZorbelScriptOperation>());
  operation->SetOp(opInherited);
  AddInheritedAncestor(*operation);
  TqpSimplePasPar::InheritedVariableReference();
  if (PeekAtStack() == operation) Fail("invalid syntax - inherited member expected");
  OperationDone();
}

// --- Names ---

void TParserDelphi::Designator() {
  const std::string word = LowerCaseName(Lexer()->Token());
  if (word == "break") return PushLoopBreak();
  if (word == "continue") return PushLoopContinue();
  if (word == "false" || word == "true") return PushBooleanConstant(word == "true");
  TqpSimplePasPar::Designator();
}

void TParserDelphi::VariableReference() {
  if (At(ptIdentifier)) FEntityStack->PushNew(NewOwned<TZorbelScriptReference>());
  TqpSimplePasPar::VariableReference();
}

void TParserDelphi::Identifier() {
  TZorbelScriptEntity* context = &Top();
  // The program heading names the program and its parameters.
  if (dynamic_cast<TZorbelScriptProgram*>(context) != nullptr) return NextToken();
  const std::string name(Lexer()->Token());
  const std::string word = LowerCaseName(name);
  if (word == "false" || word == "true") return PushBooleanConstant(word == "true");
  auto* reference = dynamic_cast<TZorbelScriptReference*>(context);
  if (reference != nullptr) {
    Pop();
    context = &Top();
  }
  context = &NameScope(*context);
  TZorbelScriptEntity* found = nullptr;
  try {
    found = context->GetValue(name, /*AUpwards=*/true);
    if (found == nullptr) found = FindType(*context, name);
  } catch (const Rtl::EInvalidCast&) {
    // The name belongs to a member that is not a value. A speculative parse only learns that its
    // alternative does not fit; the build itself fails as the entity model does.
    if (!IsAheadParser()) throw;
  }
  if (found == nullptr) {
    FailFmt("variable, method reference or type \"%s\" not found by \"%s\"", name,
            context->GetEntityName());
  }
  // The unit that declares what the name stands for is used by the unit being built.
  if (FCurrentUnit != nullptr && !IsAheadParser()) {
    TZorbelScriptEntity* declaring = found;
    if (auto* valuable = dynamic_cast<TZorbelScriptValuable*>(found);
        valuable != nullptr && valuable->Type() != nullptr) {
      declaring = valuable->Type();
    }
    FCurrentUnit->LinkUnit(declaring->GetUnit(), /*AThrowExceptionOnRedeclare=*/false);
  }
  if (reference != nullptr) {
    reference->SetSource(found);
    FEntityStack->Push(reference, /*ACreated=*/true);
  } else {
    FEntityStack->Push(found, /*ACreated=*/false);
  }
  NextToken();
}

// --- Literals and the words that stand for them ---

void TParserDelphi::PushBooleanConstant(bool AValue) {
  if (!At(ptIdentifier)) Fail("invalid syntax - boolean constant value expected");
  FEntityStack->PushNew(NewOwned<TZorbelScriptValue>())->SetValue(Rtl::TValue::From(AValue));
  NextToken();
}

void TParserDelphi::PushLoopBreak() {
  if (!At(ptIdentifier)) Fail("invalid syntax - break designator");
  FEntityStack->PushNew(NewOwned<TZorbelScriptLoopBreak>());
  NextToken();
}

void TParserDelphi::PushLoopContinue() {
  if (!At(ptIdentifier)) Fail("invalid syntax - continue designator");
  FEntityStack->PushNew(NewOwned<TZorbelScriptLoopContinue>());
  NextToken();
}

void TParserDelphi::Number() {
  const std::string_view text = Lexer()->Token();
  Rtl::TValue value;
  switch (CurrentTokenID()) {
    case ptFloat: {
      // Script literals always use '.' as the decimal separator, whatever the locale.
      double number = 0;
      const char* end = text.data() + text.size();
      const auto [last, error] = std::from_chars(text.data(), end, number);
      if (error != std::errc() || last != end) {
        Fail(
            "invalid float constant value - float32/float64 (Single/Double) constant value "
            "expected");
      }
      value = Rtl::TValue::From(number);
      break;
    }
    case ptIntegerConst: {
      int64_t number = 0;
      if (!ParseInteger(text, number)) {
        Fail("invalid integer constant value - i32 / i64 constant value expected");
      }
      const bool fits32 = number >= std::numeric_limits<int32_t>::min() &&
                          number <= std::numeric_limits<int32_t>::max();
      value = fits32 ? Rtl::TValue::From(static_cast<int32_t>(number)) : Rtl::TValue::From(number);
      break;
    }
    default:
      Fail("invalid syntax - number constant value expected");
  }
  FEntityStack->PushNew(NewOwned<TZorbelScriptValue>())->SetValue(std::move(value));
  NextToken();
}

void TParserDelphi::CharString() {
  if (!At(ptStringConst) && !At(ptAsciiChar)) {
    return SynError(TqpParseError::InvalidCharString);
  }
  // Consecutive pieces are one text; an identifier, '+', '(' or 'string' behind them is left to
  // the expression rules.
  std::string text;
  while (At(ptStringConst) || At(ptAsciiChar)) {
    if (!AppendStringToken(text, Lexer()->Token())) {
      return SynError(TqpParseError::InvalidCharString);
    }
    NextToken();
  }
  FEntityStack->PushNew(NewOwned<TZorbelScriptValue>())->SetValue(Rtl::TValue::From(text));
}

void TParserDelphi::NilToken() {
  FEntityStack->PushNew(NewOwned<TZorbelScriptValue>())->SetValue(Rtl::TValue());
  TqpSimplePasPar::NilToken();
}

}  // namespace Zorbel
