#pragma once
// The entity builder: a grammar parser whose rule overrides turn a script text into the entity
// tree. Each override that introduces an entity creates it (or looks it up), pushes it on the
// entity stack, runs the inherited rule (which consumes the tokens and builds the entity's
// content into the top of the stack), checks that the stack is as expected, and pops. The parser
// facade creates one builder per text and takes the finished unit or program from its stack.
//
// Implemented in BuilderMachinery.cpp and one Builder*.cpp per group of rules.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "script/builder/BuilderFacade.h"
#include "script/builder/EntityStack.h"
#include "script/entities/Zorbel.Script.Entities.h"
#include "script/grammar/Zorbel.Script.Grammar.h"

namespace Zorbel {

// What kind of routine declaration is being read: the headings declare without a body, the
// method declarations implement.
enum TDeclarationState : uint8_t {
  dsNone,
  dsClassFunctionHeading,
  dsClassProcedureHeading,
  dsConstructorHeading,
  dsDestructorHeading,
  dsFunctionHeading,
  dsProcedureHeading,
  dsFunctionMethodDeclaration,
  dsProcedureMethodDeclaration,
};

// Settings collected while a declaration is read.
struct TDelphiDirectives {
  // The name of the type being declared; also collects the dotted name of a unit.
  std::string ParsedTypeName;
  TZorbelScriptVisibility ParsedVisibility = mvPublic;
  TZorbelScriptVariableFlags ParamFlags;
  TZorbelScriptMethodDirectives Directives;
  // The member or routine was introduced by 'class'.
  bool IsStatic = false;
  // The dotted name of the routine being declared, as read.
  std::string ObjectMethodName;
  TDeclarationState DeclarationState = dsNone;
};

class TParserDelphi : public TqpSimplePasPar {
 public:
  // AOwner is the builder whose speculative parses this one runs; it shares the owner's entity
  // stack.
  explicit TParserDelphi(TParserDelphi* AOwner = nullptr);
  ~TParserDelphi() override;

  TZorbelScriptBuilderFacade* Parser() const { return FParser; }
  // Stores the facade and defines each of its compiler directives, in list order.
  void SetParser(TZorbelScriptBuilderFacade* AParser);
  TEntityStack& EntityStack() const { return *FEntityStack; }
  bool IsAheadParser() const { return FOwner != nullptr; }
  // The unit or program whose text this builder reads; none before its heading is read.
  TZorbelScriptCustomUnitEntity* CurrentUnit() const { return FCurrentUnit; }

  void PushToStack(TZorbelScriptEntity* AEntity) {
    FEntityStack->Push(AEntity, /*ACreated=*/false);
  }
  TZorbelScriptEntity* PopFromStack();
  TZorbelScriptEntity* PeekAtStack() const { return FEntityStack->Peek(); }
  int CountStack() const { return FEntityStack->Count(); }

 protected:
  // --- Machinery ---
  void InitAhead() override;
  void ExitAhead() override;
  void OperationDone() override;
  void MemberAccessDone() override;

  // Raises the syntax errors and unsupported directives the grammar reports.
  void HandleParserMessage(TMessageEventType AType, const std::string& AMessage, int AX, int AY);
  // Attaches a type written in a declaration to the entity on top of the stack.
  void AssignParsedType(std::unique_ptr<TZorbelScriptRefType> AType);
  // An identifier and the '.'-separated identifiers behind it, consumed.
  std::string ReadQualifiedName();
  // Creates, adds and pushes the operation for an operator token; nothing for other tokens.
  void CreateOperationForToken(TptTokenKind AKind);
  // Pops down to AEntity. With ACheckOwner every popped entity must be owned by AEntity; with
  // AAdopt every popped entity without parent becomes AEntity's child.
  void UnwindStackTo(TZorbelScriptEntity* AEntity, bool ACheckOwner, bool AAdopt);
  // AEntity must be on top of the stack.
  void CheckStackTop(const TZorbelScriptEntity* AEntity);

  virtual void PushBooleanConstant(bool AValue);
  virtual void PushLoopBreak();
  virtual void PushLoopContinue();

  // --- Units and programs ---
  void ProgramFile() override;
  void UnitName() override;
  void UnitId() override;
  void UsedUnitName() override;
  void MainUsedUnitExpression() override;

  // --- Types ---
  void TypeName() override;
  void TypeId() override;
  void TypeIdentifierName() override;
  void OrdinalIdentifier() override;
  void RealIdentifier() override;
  void StringIdentifier() override;
  void StringType() override;
  void TypeArgs() override;
  void ClassType() override;
  void AncestorId() override;
  void InterfaceType() override;
  void InterfaceGUID() override;
  void EnumeratedType() override;
  void EnumeratedTypeItem() override;
  void SetType() override;
  void ArrayType() override;
  void ArrayBounds() override;
  void RecordType() override;
  void FileType() override;
  void VariantIdentifier() override;
  void TypeParamDeclList() override;
  void CustomAttribute() override;

  // --- Class and interface members ---
  void VisibilityPrivate() override;
  void VisibilityProtected() override;
  void VisibilityPublic() override;
  void VisibilityPublished() override;
  void ClassPrefix() override;
  void ClassMethodOrProperty() override;
  void ProcedureDeclarationSection() override;
  void ClassFunctionHeading() override;
  void ClassProcedureHeading() override;
  void ConstructorHeading() override;
  void DestructorHeading() override;
  void ConstructorName() override;
  void DestructorName() override;
  void ClassMethodDirectives() override;
  void ProceduralDirective() override;
  void ClassField() override;
  void FieldName() override;
  void ClassProperty() override;
  void PropertyName() override;
  void ReadAccessIdentifier() override;
  void WriteAccessIdentifier() override;
  void FunctionMethodName() override;
  void ProcedureMethodName() override;

  // --- Constants, routines, parameters, locals ---
  void ConstantDeclaration() override;
  void ConstantName() override;
  void ConstantColon() override;
  void ConstantEqual() override;
  void FunctionHeading() override;
  void ProcedureHeading() override;
  void FunctionMethodDeclaration() override;
  void ProcedureMethodDeclaration() override;
  void GenericQualifiedName() override;
  void FunctionProcedureName() override;
  void FunctionProcedureBlock() override;
  void FormalParameterSection() override;
  void ConstParameter() override;
  void InParameter() override;
  void OutParameter() override;
  void VarParameter() override;
  void ParameterName() override;
  void VarDeclaration() override;
  void VarName() override;

  // --- Statements ---
  void Statement() override;
  void SimpleStatement() override;
  void CompoundStatement() override;
  void IfStatement() override;
  void ElseStatement() override;
  void CaseStatement() override;
  void CaseExpression() override;
  void CaseSelector() override;
  void CaseLabelList() override;
  void CaseLabel() override;
  void CaseLabelUpper() override;
  void CaseElseStatement() override;
  void ForStatement() override;
  void ForStartValue() override;
  void ForTo() override;
  void ForDownto() override;
  void WhileStatement() override;
  void RepeatStatement() override;
  void TryStatement() override;
  void ExceptionBlock() override;
  void FinallyBlock() override;
  void InheritedStatement() override;
  void ExitStatement() override;
  void HaltStatement() override;
  void FinalizationSection() override;
  void WithStatement() override;

  // --- Expressions ---
  void Designator() override;
  void AdditiveOperator() override;
  void MultiplicativeOperator() override;
  void RelativeOperator() override;
  void AsOp() override;
  void AssignOp() override;
  void AddressOp() override;
  void IndexOp() override;
  void DotOp() override;
  void QualifiedIdentifier() override;
  void UnaryMinus() override;
  void NotOp() override;
  void Factor() override;
  void ExpressionList() override;
  void ListSeparator() override;
  void SetConstructor() override;
  void SetElement() override;
  void SetElementUpper() override;
  void InheritedVariableReference() override;
  void VariableReference() override;
  void Identifier() override;
  void Number() override;
  void CharString() override;
  void NilToken() override;

 private:
  // Every refusal of the builder: a parser error at the facade's position. In a look-ahead
  // builder it is a syntax error instead, which only tells the speculative parse that its
  // alternative does not fit.
  [[noreturn]] void Fail(std::string_view AMessage) const;
  template <typename... Args>
  [[noreturn]] void FailFmt(std::string_view AMessage, const Args&... AArgs) const {
    Fail(Rtl::Format(AMessage, AArgs...));
  }
  // The platform's plain error for constructs the engine does not support.
  [[noreturn]] void FailPlain(std::string AMessage) const;

  // The top entity, taken off the stack; the stack must not be empty, and a look-ahead builder
  // takes nothing that was there before its speculative parse.
  TZorbelScriptEntity* Pop();
  // The top entity; the stack must not be empty.
  TZorbelScriptEntity& Top() const;
  // The top entity as T, else EInvalidCast.
  template <typename T>
  T& TopAs() const {
    auto* entity = dynamic_cast<T*>(&Top());
    if (entity == nullptr) throw Rtl::EInvalidCast();
    return *entity;
  }
  // Creates an entity of class T owned by the top entity.
  template <typename T, typename... Args>
  std::unique_ptr<T> NewOwned(Args&&... AArgs) const {
    return std::make_unique<T>(FParser, &Top(), std::forward<Args>(AArgs)...);
  }
  // Creates an entity of class T owned by and added to the top entity, and pushes it.
  template <typename T, typename... Args>
  T* AddAndPush(Args&&... AArgs) {
    T* entity = Top().AddEntity(NewOwned<T>(std::forward<Args>(AArgs)...));
    FEntityStack->Push(entity, /*ACreated=*/true);
    return entity;
  }
  // Runs ARule for AEntity, which the caller pushed; AEntity must be on top again afterwards and
  // is popped. With AUnwind, whatever ARule left above AEntity becomes its content first.
  template <typename Rule>
  void Around(TZorbelScriptEntity* AEntity, Rule ARule, bool AUnwind = false);
  // Attaches AEntity to AParent (always, moving a child of another entity).
  void Attach(TZorbelScriptEntity& AParent, TZorbelScriptEntity* AEntity) {
    FEntityStack->Attach(AParent, AEntity);
  }

  // A type named ALookup seen from the top entity, pushed as a reference type named AName.
  void PushTypeReference(std::string_view ALookup, std::string_view AName);
  // The type AName seen from AScope; none when the name is unknown or names no type.
  static TZorbelScriptType* FindType(TZorbelScriptEntity& AScope, std::string_view AName);
  // AType, owned from now on by the entity that holds it.
  static std::unique_ptr<TZorbelScriptRefType> HeldBy(TZorbelScriptEntity& AHolder,
                                                      std::unique_ptr<TZorbelScriptRefType> AType);
  // Takes the reference type a type rule left on top (dropping the leading parts of a qualified
  // name), checks that ABefore is on top again and hands the type to it.
  void FinishTypeReference(TZorbelScriptEntity* ABefore, int ADepth);
  // The helpers below run an inherited rule, given as ARule, inside what they do; each is
  // used in one source file only, where it is defined.
  // The method heading inside a class or interface.
  template <typename Rule>
  void MethodHeading(TDeclarationState AState, bool AHasResult, Rule ARule);
  // Runs ARule with DeclarationState set to AState.
  template <typename Rule>
  void WithDeclarationState(TDeclarationState AState, Rule ARule);
  template <typename Rule>
  void AddParameterFlag(TZorbelScriptVariableFlag AFlag, Rule ARule);
  // Pops the left operand, creates the operation for the operator token with it, and runs ARule
  // to consume the operator.
  template <typename Rule>
  void BinaryOperator(Rule ARule);
  template <typename Rule>
  void ForBound(TZorbelScriptLoopDirection ADirection, Rule ARule);
  // The lower bound on top becomes the first part of a range entity, whose upper bound ARule
  // reads: a case label range or a range element of a set.
  template <typename Rule>
  void RangeUpper(Rule ARule);

  // The routine declaration states: implementations, and headings without body.
  bool InImplementation() const;
  bool InHeading() const;
  // Names the method on top and adds it to the members of its class or interface.
  void NameMethodMember(const std::string& AName);
  // Names the method on top of a method resolution; its owner must be a class.
  void NameResolvedMethod();
  // The method that the implementation AName (possibly Class.Method) implements.
  TZorbelScriptMethod* ImplementedMethod(const std::string& AName);
  // A new routine AName of the top entity, added to it.
  TZorbelScriptMethod* NewRoutine(const std::string& AName);
  // Runs ARule, which reads the name of a property's accessor, and returns what the name stands
  // for in the type that declares the property on top.
  template <typename Rule>
  TZorbelScriptEntity* ResolveAccessor(Rule ARule);
  // Gives an inherited operation its first operand, the ancestor of the class whose method
  // holds it.
  void AddInheritedAncestor(TZorbelScriptOperation& AOperation);
  // Bare `inherited`: the call of the ancestor's method of the enclosing method's name with the
  // enclosing method's parameters as arguments; nothing when the ancestor has none.
  void AddBareInheritedCall(TZorbelScriptOperation& AOperation);
  // Adds the accessor ASource of kind AKind to the property on top.
  void AddAccessor(TZorbelScriptReferenceKind AKind, TZorbelScriptEntity* ASource);
  // Pops the expression a statement rule read and gives it to AParent, which must own it.
  void ReadCondition(TZorbelScriptEntity& AParent, const char* AOwnerMessage);
  // The except or finally part of the try statement on top.
  template <typename Part, typename Rule>
  void TryPart(const char* AMessage, Rule ARule);

  TZorbelScriptCustomUnitEntity* FCurrentUnit = nullptr;
  TZorbelScriptBuilderFacade* FParser = nullptr;
  std::unique_ptr<TEntityStack> FOwnStack;
  TEntityStack* FEntityStack;
  TDelphiDirectives FDelphiSettings;
  TDelphiDirectives FDelphiPreSet;
  int FAheadStartPos = 0;
};

template <typename Rule>
void TParserDelphi::Around(TZorbelScriptEntity* AEntity, Rule ARule, bool AUnwind) {
  ARule();
  if (AUnwind) UnwindStackTo(AEntity, /*ACheckOwner=*/true, /*AAdopt=*/true);
  CheckStackTop(AEntity);
  Pop();
}

}  // namespace Zorbel
