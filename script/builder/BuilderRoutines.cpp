// Constants, routines with their parameters and local variables, and the implementations of
// declared methods.
#include <vector>

#include "script/builder/EntityBuilder.h"

namespace Zorbel {

namespace {

// Splits at every dot and keeps empty parts. For "TFoo.Bar" it finds the dot at 4, pushes "TFoo"
// and restarts at 5. It then finds no dot and pushes "Bar", because substr with npos - start takes
// the rest. A name without a dot yields a single part.
std::vector<std::string> SplitName(const std::string& AName) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = AName.find('.', start);
    parts.push_back(AName.substr(start, dot - start));
    if (dot == std::string::npos) return parts;
    start = dot + 1;
  }
}

// The deepest Class.Member... chain an implementation name may walk.
constexpr std::size_t MaxNameHierarchy = 5;

}  // namespace

// --- Constants ---

void TParserDelphi::ConstantDeclaration() {
  // The constant is added to the current scope and pushed, so ConstantColon and ConstantEqual find
  // it on top and attach what the grammar reads to it.
  auto* constant = AddAndPush<TZorbelScriptVariable>();
  constant->SetFlags({vfConstant});
  TqpSimplePasPar::ConstantDeclaration();
  // The value is the constant's first child, so a declaration that attached nothing is refused
  // before Entity(0) is read.
  if (constant->EntityCount() == 0) Fail("missing value for constant");
  constant->SetValue(constant->Entity(0));
  // The grammar rules must leave the constant back on top before it is popped.
  CheckStackTop(constant);
  Pop();
}

void TParserDelphi::ConstantName() {
  // The name is the current token, taken before the grammar rule moves past it.
  TopAs<TZorbelScriptVariable>().SetName(std::string(Lexer()->Token()));
  TqpSimplePasPar::ConstantName();
}

void TParserDelphi::ConstantColon() {
  auto& constant = TopAs<TZorbelScriptVariable>();
  // The grammar rule runs first, and whatever entity it leaves on top is popped and attached as
  // the constant's child.
  TqpSimplePasPar::ConstantColon();
  Attach(constant, Pop());
}

// An untyped constant (const Limit = 5): the value is attached the same way; the constant takes
// its type from the value when it is compiled.
void TParserDelphi::ConstantEqual() {
  auto& constant = TopAs<TZorbelScriptVariable>();
  TqpSimplePasPar::ConstantEqual();
  Attach(constant, Pop());
}

// --- Routine declarations ---

bool TParserDelphi::InImplementation() const {
  const TDeclarationState state = FDelphiSettings.DeclarationState;
  // Only the two method-declaration states count as implementations.
  return state == dsFunctionMethodDeclaration || state == dsProcedureMethodDeclaration;
}

bool TParserDelphi::InHeading() const {
  // Every declaration state other than dsNone and the two implementation states counts as a
  // heading.
  return FDelphiSettings.DeclarationState != dsNone && !InImplementation();
}

template <typename Rule>
void TParserDelphi::WithDeclarationState(TDeclarationState AState, Rule ARule) {
  // The outer state is saved and put back after the rule, so a declaration read inside another
  // returns the enclosing state to it.
  const TDeclarationState saved = FDelphiSettings.DeclarationState;
  FDelphiSettings.DeclarationState = AState;
  ARule();
  FDelphiSettings.DeclarationState = saved;
}

void TParserDelphi::FunctionHeading() {
  // The top is remembered so that a routine pushed by FunctionProcedureName for a unit's interface
  // shows up as a changed top and is popped. Other headings leave the top unchanged.
  TZorbelScriptEntity* before = PeekAtStack();
  WithDeclarationState(dsFunctionHeading, [this] { TqpSimplePasPar::FunctionHeading(); });
  // The routine a unit's interface declares was pushed by its name.
  if (PeekAtStack() != before) Pop();
}

void TParserDelphi::ProcedureHeading() {
  TZorbelScriptEntity* before = PeekAtStack();
  WithDeclarationState(dsProcedureHeading, [this] { TqpSimplePasPar::ProcedureHeading(); });
  // Same check as in FunctionHeading: a routine pushed for a unit's interface is popped here.
  if (PeekAtStack() != before) Pop();
}

void TParserDelphi::FunctionMethodDeclaration() {
  WithDeclarationState(dsFunctionMethodDeclaration,
                       [this] { TqpSimplePasPar::FunctionMethodDeclaration(); });
}

void TParserDelphi::ProcedureMethodDeclaration() {
  WithDeclarationState(dsProcedureMethodDeclaration,
                       [this] { TqpSimplePasPar::ProcedureMethodDeclaration(); });
}

void TParserDelphi::GenericQualifiedName() {
  // Each identifier, or the keyword in, is appended with a dot, so reading TFoo and then Bar gives
  // "TFoo.Bar".
  if (At(ptIdentifier) || At(ptIn)) {
    std::string& name = FDelphiSettings.ObjectMethodName;
    if (!name.empty()) name += '.';
    name += Lexer()->Token();
  }
  TqpSimplePasPar::GenericQualifiedName();
}

void TParserDelphi::FunctionProcedureName() {
  // The name is cleared first so that GenericQualifiedName builds only this routine's name.
  FDelphiSettings.ObjectMethodName.clear();
  TqpSimplePasPar::FunctionProcedureName();
  // A speculative parse only reads tokens, so no entity is looked up or pushed.
  if (IsAheadParser()) return;
  const std::string& name = FDelphiSettings.ObjectMethodName;
  if (InImplementation()) {
    // An implementation resolves to its declaration, or to a new routine when none is found.
    TZorbelScriptMethod* method = ImplementedMethod(name);
    // FunctionProcedureBlock pops it after the body.
    FEntityStack->Push(method, /*ACreated=*/false);
  } else if (dynamic_cast<TZorbelScriptMethod*>(PeekAtStack()) != nullptr) {
    NameMethodMember(name);
  } else if (InHeading() && dynamic_cast<TZorbelScriptCustomUnitEntity*>(PeekAtStack())) {
    // A routine declared in a unit's interface; its implementation finds it by name.
    FEntityStack->Push(NewRoutine(name), /*ACreated=*/true);
  }
}

TZorbelScriptMethod* TParserDelphi::NewRoutine(const std::string& AName) {
  bool hasResult = false;
  // The result flag follows the declaration state. Both function states give a method with a
  // result and both procedure states give one without; any other state fails with the name.
  switch (FDelphiSettings.DeclarationState) {
    case dsFunctionHeading:
    case dsFunctionMethodDeclaration:
      hasResult = true;
      break;
    case dsProcedureHeading:
    case dsProcedureMethodDeclaration:
      break;
    default:
      FailFmt("invalid declaration context for %s", AName);
  }
  auto method = NewOwned<TZorbelScriptMethod>(hasResult);
  method->SetName(AName);
  // The new method is owned by the current scope, and the returned pointer is what callers push.
  return Top().AddEntity(std::move(method));
}

TZorbelScriptMethod* TParserDelphi::ImplementedMethod(const std::string& AName) {
  const std::vector<std::string> parts = SplitName(AName);
  // A plain name is looked up in the current scope and its enclosing ones. A found method is
  // reused, while a missing name, or one naming something that is not a method, gets a new
  // routine.
  if (parts.size() == 1) {
    if (auto* declared =
            dynamic_cast<TZorbelScriptMethod*>(Top().GetValue(AName, /*AUpwards=*/true))) {
      return declared;
    }
    return NewRoutine(AName);
  }
  // Class.Method: the class is a type, each further part a member of the previous one.
  TZorbelScriptEntity* scope = FindType(Top(), parts[0]);
  if (scope == nullptr) FailFmt("entity \"%s\" not found", parts[0]);
  // Each later part is looked up in the scope of the part before it, and the first part that is a
  // method is returned. For "TOuter.TInner.Run", TOuter is resolved, then TInner (not a method),
  // and then Run is returned.
  for (std::size_t i = 1; i < parts.size(); ++i) {
    // The limit is checked before the lookup, so at most five member parts after the type are
    // walked; reaching a sixth fails.
    if (i > MaxNameHierarchy) {
      FailFmt("entity \"%s\" not found - max. hierarchy reached", parts[i]);
    }
    scope = scope->GetValue(parts[i], /*AUpwards=*/true);
    if (scope == nullptr) FailFmt("entity \"%s\" not found", parts[i]);
    if (auto* method = dynamic_cast<TZorbelScriptMethod*>(scope)) return method;
  }
  // Reached only when every part resolved but none of them was a method.
  FailFmt("failed to implement method \"%s\" - entity not found", AName);
}

void TParserDelphi::FunctionProcedureBlock() {
  // A speculative parse pushed nothing in FunctionProcedureName, so there is nothing to pop.
  if (IsAheadParser()) return TqpSimplePasPar::FunctionProcedureBlock();
  TZorbelScriptEntity* method = PeekAtStack();
  TqpSimplePasPar::FunctionProcedureBlock();
  // The method pushed for the name must be back on top after the body before it is popped.
  CheckStackTop(method);
  Pop();
}

// --- Parameters ---

void TParserDelphi::FormalParameterSection() {
  auto* method = dynamic_cast<TZorbelScriptMethod*>(PeekAtStack());
  if (method == nullptr) Fail("function/procedure entity expected");
  // The flags restart for each section, and const, in, out and var add to them before the
  // section's names are read.
  FDelphiSettings.ParamFlags = {vfParameter};
  // The parameter list is pushed without being owned by the stack, so ParameterName adds to the
  // method's own list.
  FEntityStack->Push(method->Params(), /*ACreated=*/false);
  Around(method->Params(), [this] { TqpSimplePasPar::FormalParameterSection(); });
}

template <typename Rule>
void TParserDelphi::AddParameterFlag(TZorbelScriptVariableFlag AFlag, Rule ARule) {
  // The flag is set before the rule runs so that ParameterName, called from within the rule, gives
  // it to every name of the section.
  FDelphiSettings.ParamFlags.Include(AFlag);
  ARule();
}

void TParserDelphi::ConstParameter() {
  AddParameterFlag(vfConstant, [this] { TqpSimplePasPar::ConstParameter(); });
}

void TParserDelphi::InParameter() {
  AddParameterFlag(vfInput, [this] { TqpSimplePasPar::InParameter(); });
}

void TParserDelphi::OutParameter() {
  AddParameterFlag(vfOutput, [this] { TqpSimplePasPar::OutParameter(); });
}

void TParserDelphi::VarParameter() {
  // A var parameter is both input and output.
  FDelphiSettings.ParamFlags.Include(vfInput);
  AddParameterFlag(vfOutput, [this] { TqpSimplePasPar::VarParameter(); });
}

void TParserDelphi::ParameterName() {
  auto& list = TopAs<TZorbelScriptListEntity>();
  const std::string name(Lexer()->Token());
  // An implementation repeats the parameters of its declaration; only new names are added.
  const bool declared = !InHeading() && list.GetValue(name, /*AUpwards=*/false) != nullptr;
  // With no declaration state, only names already declared are accepted.
  if (FDelphiSettings.DeclarationState == dsNone && !declared) {
    FailFmt("parameter \"%s\" not found in declaration", name);
  }
  if (!declared) {
    auto parameter = std::make_unique<TZorbelScriptVariable>(FParser, &list);
    parameter->SetName(name);
    parameter->SetFlags(FDelphiSettings.ParamFlags);
    list.AddValueEntity(std::move(parameter));
  }
  TqpSimplePasPar::ParameterName();
}

// --- Local variables ---

void TParserDelphi::VarDeclaration() {
  auto* method = dynamic_cast<TZorbelScriptMethod*>(PeekAtStack());
  if (method == nullptr) {
    Fail("invalid variable declaration - procedure / function as parent entity expected");
  }
  // The locals list is pushed so that VarName adds each name to it. The names get their type once
  // a type is assigned to the whole list.
  FEntityStack->Push(method->Locals(), /*ACreated=*/false);
  Around(method->Locals(), [this] { TqpSimplePasPar::VarDeclaration(); });
}

void TParserDelphi::VarName() {
  // The top must be a variable list, as VarDeclaration pushes the method's locals.
  auto* list = dynamic_cast<TZorbelScriptListEntity*>(PeekAtStack());
  if (list == nullptr) {
    Fail("invalid variable declaration - variable list as parent entity expected");
  }
  auto variable = std::make_unique<TZorbelScriptVariable>(FParser, list);
  variable->SetName(std::string(Lexer()->Token()));
  // Each name becomes a local variable without a type; in "a, b: T" the type then goes to every
  // untyped name of the list.
  variable->SetFlags({vfVariable, vfLocal});
  list->AddValueEntity(std::move(variable));
  TqpSimplePasPar::VarName();
}

}  // namespace Zorbel
