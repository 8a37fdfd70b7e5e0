#pragma once
// The grammar parser: a recursive-descent recogniser for the Object Pascal dialect. It walks the
// lexer's tokens and checks them against the grammar but builds nothing: every grammar rule is a
// virtual operation, and a subclass that wants a result (the entity builder) overrides the rules it
// cares about, calls the inherited rule to consume the tokens, and acts before and after.
//
// Implemented in GrammarParser.cpp (the machinery), GrammarStream.cpp and one *Rules.cpp per
// group of rules.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "rtl/system/Exceptions.h"
#include "rtl/values/Object.h"
#include "script/lexer/Zorbel.Script.Lexer.h"

namespace Zorbel {

namespace Rtl {
class TStream;
}

// The grammar errors reported through SynError.
enum class TqpParseError : std::uint8_t {
  InvalidAdditiveOperator,
  InvalidAccessSpecifier,
  InvalidCharString,
  InvalidClassMethodHeading,
  InvalidConstantDeclaration,
  InvalidConstSection,
  InvalidDeclarationSection,
  InvalidDirective16Bit,
  InvalidDirectiveBinding,
  InvalidDirectiveCalling,
  InvalidExportedHeading,
  InvalidForStatement,
  InvalidInitializationSection,
  InvalidInterfaceDeclaration,
  InvalidInterfaceType,
  InvalidLabelId,
  InvalidLabeledStatement,
  InvalidMethodHeading,
  InvalidMultiplicativeOperator,
  InvalidNumber,
  InvalidOrdinalIdentifier,
  InvalidParameter,
  InvalidParseFile,
  InvalidProceduralDirective,
  InvalidProceduralType,
  InvalidProcedureDeclarationSection,
  InvalidProcedureMethodDeclaration,
  InvalidRealIdentifier,
  InvalidRelativeOperator,
  InvalidStorageSpecifier,
  InvalidStringIdentifier,
  InvalidStructuredType,
  InvalidTryStatement,
  InvalidTypeKind,
  InvalidVariantIdentifier,
  InvalidVarSection,
  vchInvalidClass,
  vchInvalidMethod,
  vchInvalidProcedure,
  vchInvalidCircuit,
  vchInvalidIncludeFile,
};

inline constexpr int ParseErrorCount = static_cast<int>(TqpParseError::vchInvalidIncludeFile) + 1;

// The error's name as messages print it ("InvalidTypeKind").
std::string_view ParseErrorName(TqpParseError AError);

// A syntax error that ends parsing, with the position it was found at (X = Y = -1 when unknown).
class ESyntaxError : public Rtl::Exception {
 public:
  explicit ESyntaxError(std::string Msg) : Exception(std::move(Msg)) {}
  template <typename... Args>
  static ESyntaxError CreateFmt(fmt::format_string<Args...> Msg, Args&&... AArgs) {
    return ESyntaxError(fmt::format(Msg, std::forward<Args>(AArgs)...));
  }
  static ESyntaxError CreatePos(std::string Msg, TTokenPoint aPosXY) {
    ESyntaxError error(std::move(Msg));
    error.FPosXY = aPosXY;
    return error;
  }

  TTokenPoint PosXY() const { return FPosXY; }

 private:
  TTokenPoint FPosXY{-1, -1};
};

class TqpSimplePasPar : public Rtl::TObject {
 public:
  // AOwner is the parser that created this one as its look-ahead parser; none for a main parser.
  explicit TqpSimplePasPar(TqpSimplePasPar* AOwner = nullptr);
  ~TqpSimplePasPar() override;

  // Parses a whole text: a program, unit, library or package, or a header-less sequence of
  // declarations and statements. UnitName is not used.
  void Run(const std::string& UnitName, std::string_view ASource);
  // The same for the text of a stream: a string stream's text as it is, any other stream's bytes
  // decoded by their byte-order mark (UTF-8 without one).
  void Run(const std::string& UnitName, Rtl::TStream& SourceStream);

  void ClearDefines() { FLexer->ClearDefines(); }
  void InitDefinesDefinedByCompiler() { FLexer->InitDefinesDefinedByCompiler(); }
  void AddDefine(std::string_view ADefine) { FLexer->AddDefine(ADefine); }
  void RemoveDefine(std::string_view ADefine) { FLexer->RemoveDefine(ADefine); }
  bool IsDefined(std::string_view ADefine) const { return FLexer->IsDefined(ADefine); }

  // Stop after the program heading or the unit's interface section.
  bool InterfaceOnly() const { return FInterfaceOnly; }
  void SetInterfaceOnly(bool Value) { FInterfaceOnly = Value; }
  TqpPasLex* Lexer() const { return FLexer.get(); }
  const TCommentEvent& OnComment() const { return FLexer->OnComment(); }
  void SetOnComment(TCommentEvent Value) { FLexer->SetOnComment(std::move(Value)); }
  // Receives syntax errors (meError) and unsupported directives (meNotSupported). Without a
  // handler, the first syntax error raises ESyntaxError instead.
  const TMessageEvent& OnMessage() const { return FOnMessage; }
  void SetOnMessage(TMessageEvent Value) { FOnMessage = std::move(Value); }
  std::int32_t LastNoJunkPos() const { return FLastNoJunkPos; }
  std::int32_t LastNoJunkLen() const { return FLastNoJunkLen; }
  bool UseDefines() const { return FLexer->UseDefines(); }
  void SetUseDefines(bool Value) { FLexer->SetUseDefines(Value); }
  bool ScopedEnums() const { return FLexer->ScopedEnums(); }
  void SetScopedEnums(bool Value) { FLexer->SetScopedEnums(Value); }
  const std::shared_ptr<IIncludeHandler>& IncludeHandler() const {
    return FLexer->IncludeHandler();
  }
  void SetIncludeHandler(std::shared_ptr<IIncludeHandler> Value) {
    FLexer->SetIncludeHandler(std::move(Value));
  }

  // Rules nested deeper than this (brackets, statements, types, declarations) end parsing with a
  // syntax error instead of exhausting the stack.
  static constexpr int MaxNestingDepth = 500;
  // A speculative parse, with the speculative parses it starts, reads this many tokens at most
  // and nests this deep at most, and all of them together read at most SpeculationAllowance
  // tokens per token of the text; beyond that a speculative parse does not take its alternative.
  // Real code needs a few tokens per speculative parse; the bounds keep input such as a<b<c<d<...
  // from costing quadratic or exponential time.
  static constexpr int MaxSpeculationTokens = 1000;
  static constexpr int MaxSpeculationDepth = 4;
  static constexpr int SpeculationAllowance = 4;

 protected:
  // --- Machinery: speculation, token checks, directive handlers, token access ---
  virtual void InitAhead();
  virtual void ExitAhead();
  virtual void Expected(TptTokenKind Sym);
  virtual void ExpectedEx(TptTokenKind Sym);
  virtual void ExpectedFatal(TptTokenKind Sym);
  virtual void HandleCompDirective(TqpBasePasLex* Sender);
  virtual void HandleDefineDirective(TqpBasePasLex* Sender);
  virtual void HandleElseDirective(TqpBasePasLex* Sender);
  virtual void HandleEndIfDirective(TqpBasePasLex* Sender);
  virtual void HandleIfDefDirective(TqpBasePasLex* Sender);
  virtual void HandleIfNDefDirective(TqpBasePasLex* Sender);
  virtual void HandleIfOptDirective(TqpBasePasLex* Sender);
  virtual void HandleResourceDirective(TqpBasePasLex* Sender);
  virtual void HandleUndefDirective(TqpBasePasLex* Sender);
  virtual void HandleIfDirective(TqpBasePasLex* Sender);
  virtual void HandleIfEndDirective(TqpBasePasLex* Sender);
  virtual void HandleElseIfDirective(TqpBasePasLex* Sender);
  virtual void OperationDone();
  virtual void MemberAccessDone();
  virtual void NextToken();
  virtual void SkipJunk();
  virtual void Semicolon();
  virtual TptTokenKind CurrentExID();
  virtual TptTokenKind CurrentTokenID();
  virtual TptTokenKind CurrentGenID();

  // --- Grammar rules ---
  virtual void AccessSpecifier();
  virtual void AdditiveOperator();
  virtual void AddressOp();
  virtual void FormatExpression();
  virtual void AsOp();
  virtual void AncestorIdList();
  virtual void AncestorId();
  virtual void AnonymousMethod();
  virtual void ReferenceToType();
  virtual void ArrayConstant();
  virtual void ArrayBounds();
  virtual void ArrayDimension();
  virtual void ArrayType();
  virtual void AsmStatement();
  virtual void AssignOp();
  virtual void AtExpression();
  virtual void Block();
  virtual void CaseElseStatement();
  virtual void CaseExpression();
  virtual void CaseLabel();
  virtual void CaseLabelList();
  virtual void CaseLabelUpper();
  virtual void CaseSelector();
  virtual void CaseStatement();
  virtual void CharString();
  virtual void ClassField();
  virtual void ClassForward();
  virtual void ClassFunctionHeading();
  virtual void ClassHelper();
  virtual void ClassHeritage();
  virtual void ClassMemberList();
  virtual void ClassMethodDirectives();
  virtual void ClassMethodHeading();
  virtual void ClassMethodOrProperty();
  virtual void ClassMethodResolution();
  virtual void ClassProcedureHeading();
  virtual void ClassPrefix();
  virtual void ClassConstraint();
  virtual void ClassMethodPrefix();
  virtual void ClassProperty();
  virtual void ClassReferenceType();
  virtual void ClassType();
  virtual void ClassTypeEnd();
  virtual void ClassVisibility();
  virtual void CompoundStatement();
  virtual void ConstantColon();
  virtual void ConstantDeclaration();
  virtual void ConstantEqual();
  virtual void ConstantExpression();
  virtual void ConstantName();
  virtual void ConstantType();
  virtual void ConstantValue();
  virtual void ConstantValueTyped();
  virtual void ConstParameter();
  virtual void ConstructorConstraint();
  virtual void ConstructorHeading();
  virtual void ConstructorName();
  virtual void ConstSection();
  virtual void ContainsClause();
  virtual void CustomAttribute();
  virtual void DeclarationSection();
  virtual void DeclarationSections();
  virtual void Designator();
  virtual void DestructorHeading();
  virtual void DestructorName();
  virtual void Directive16Bit();
  virtual void DirectiveBinding();
  virtual void DirectiveBindingMessage();
  virtual void DirectiveCalling();
  virtual void DirectiveDeprecated();
  virtual void DirectiveInline();
  virtual void DirectiveLibrary();
  virtual void DirectiveLocal();
  virtual void DirectivePlatform();
  virtual void DirectiveVarargs();
  virtual void DispInterfaceForward();
  virtual void DispIDSpecifier();
  virtual void DotOp();
  virtual void ElseStatement();
  virtual void EmptyStatement();
  virtual void EnumeratedType();
  virtual void EnumeratedTypeItem();
  virtual void ExceptionBlock();
  virtual void ExceptionBlockElseBranch();
  virtual void ExceptionClassTypeIdentifier();
  virtual void ExceptionHandler();
  virtual void ExceptionHandlerList();
  virtual void ExceptionIdentifier();
  virtual void ExceptionVariable();
  virtual void StrongTypeKeyword();
  virtual void ExportedHeading();
  virtual void ExportsClause();
  virtual void ExportsElement();
  virtual void ExportsName();
  virtual void ExportsNamePart();
  virtual void Expression();
  virtual void ExpressionList();
  virtual void ListSeparator();
  virtual void ExternalDirective();
  virtual void ExternalOrdinal();
  virtual void ExternalImportName();
  virtual void Factor();
  virtual void FieldDeclaration();
  virtual void FieldList();
  virtual void FieldNameList();
  virtual void FieldName();
  virtual void FileType();
  virtual void FinalizationSection();
  virtual void FinallyBlock();
  virtual void FormalParameterList();
  virtual void FormalParameterSection();
  virtual void ForStatement();
  virtual void ForDownto();
  virtual void ForStartValue();
  virtual void ForIn();
  virtual void ForTo();
  virtual void ForwardDeclaration();
  virtual void FunctionHeading();
  virtual void FunctionMethodDeclaration();
  virtual void FunctionMethodName();
  virtual void FunctionProcedureBlock();
  virtual void FunctionProcedureName();
  virtual void GotoStatement();
  virtual void Identifier();
  virtual void IdentifierList();
  virtual void IfStatement();
  virtual void ImplementationSection();
  virtual void ImplementsSpecifier();
  virtual void IncludeFile();
  virtual void IndexSpecifier();
  virtual void IndexOp();
  virtual void InheritedStatement();
  virtual void InheritedVariableReference();
  virtual void InitializationSection();
  virtual void InlineConstSection();
  virtual void InlineStatement();
  virtual void InlineVarDeclaration();
  virtual void InlineVarSection();
  virtual void InParameter();
  virtual void InterfaceDeclaration();
  virtual void InterfaceForward();
  virtual void InterfaceGUID();
  virtual void InterfaceHeritage();
  virtual void InterfaceMemberList();
  virtual void InterfaceSection();
  virtual void InterfaceType();
  virtual void LabelDeclarationSection();
  virtual void LabeledStatement();
  virtual void LabelId();
  virtual void LibraryFile();
  virtual void MainBlock();
  virtual void MainUsedUnitExpression();
  virtual void MainUsedUnitName();
  virtual void MainUsedUnitStatement();
  virtual void MainUsesClause();
  virtual void MethodKind();
  virtual void MultiplicativeOperator();
  virtual void ParameterType();
  virtual void NotOp();
  virtual void NilToken();
  virtual void Number();
  virtual void ObjectConstructorHeading();
  virtual void ObjectDestructorHeading();
  virtual void ObjectField();
  virtual void ObjectForward();
  virtual void ObjectFunctionHeading();
  virtual void ObjectHeritage();
  virtual void ObjectMemberList();
  virtual void ObjectMethodDirectives();
  virtual void ObjectMethodHeading();
  virtual void GenericQualifiedName();
  virtual void ObjectProperty();
  virtual void ObjectPropertySpecifiers();
  virtual void ObjectProcedureHeading();
  virtual void ObjectType();
  virtual void ObjectTypeEnd();
  virtual void ObjectVisibility();
  virtual void OrdinalIdentifier();
  virtual void OrdinalType();
  virtual void OutParameter();
  virtual void PackageFile();
  virtual void ParameterFormal();
  virtual void ParameterName();
  virtual void ParameterNameList();
  virtual void ParseFile();
  virtual void PointerSymbol();
  virtual void PointerType();
  virtual void ProceduralDirective();
  virtual void ProceduralDirectiveOf();
  virtual void ProceduralType();
  virtual void ProcedureDeclarationSection();
  virtual void ProcedureHeading();
  virtual void ProcedureMethodDeclaration();
  virtual void ProcedureMethodName();
  virtual void ProgramBlock();
  virtual void ProgramFile();
  virtual void PropertyDefault();
  virtual void PropertyInterface();
  virtual void PropertyName();
  virtual void PropertyParameterList();
  virtual void PropertySpecifiers();
  virtual void QualifiedIdentifier();
  virtual void RaiseStatement();
  virtual void ExitStatement();
  virtual void HaltStatement();
  virtual void ReadAccessIdentifier();
  virtual void RealIdentifier();
  virtual void RealType();
  virtual void RecordConstant();
  virtual void RecordConstraint();
  virtual void RecordFieldConstant();
  virtual void RecordType();
  virtual void RecordVariant();
  virtual void RelativeOperator();
  virtual void RepeatStatement();
  virtual void RequiresClause();
  virtual void RequiresIdentifier();
  virtual void RequiresNamePart();
  virtual void PlainIdentifierRule();
  virtual void ResourceDeclaration();
  virtual void ResourceValue();
  virtual void ReturnType();
  virtual void RoundClose();
  virtual void RoundOpen();
  virtual void SetConstructor();
  virtual void SetElement();
  // ".." and the upper bound of a range element.
  virtual void SetElementUpper();
  virtual void SetType();
  virtual void SimpleExpression();
  virtual void SimpleStatement();
  virtual void SimpleType();
  virtual void SkipAnsiComment();
  virtual void SkipBorComment();
  virtual void SkipSlashesComment();
  virtual void SkipSpace();
  virtual void SkipCRLFco();
  virtual void SkipCRLF();
  virtual void Statement();
  virtual void StatementExpression();
  virtual void StatementList();
  virtual void NestedStatementList();
  virtual void StorageExpression();
  virtual void StorageIdentifier();
  virtual void StorageDefault();
  virtual void StorageNoDefault();
  virtual void StorageSpecifier();
  virtual void StorageStored();
  virtual void StringConstants();
  virtual void StringConstantToken();
  virtual void StringIdentifier();
  virtual void StringKeyword();
  virtual void StringType();
  virtual void StructuredType();
  virtual void SubrangeType();
  virtual void TagField();
  virtual void TagFieldName();
  virtual void TagFieldTypeName();
  virtual void Term();
  virtual void ThenStatement();
  virtual void TryStatement();
  virtual void TypedConstant();
  virtual void TypeDeclaration();
  virtual void TypeId();
  virtual void TypeIdentifierName();
  virtual void TypeKind();
  virtual void TypeName();
  virtual void TypeOfType();
  virtual void TypeSimple();
  virtual void TypeArgs();
  virtual void HintDirectives();
  virtual void TypeParams();
  virtual void TypeParamDecl();
  virtual void TypeParamDeclList();
  virtual void TypeParamList();
  virtual void ConstraintList();
  virtual void Constraint();
  virtual void TypeSection();
  virtual void UnaryMinus();
  virtual void UnitFile();
  virtual void UnitId();
  virtual void UnitName();
  virtual void UsedUnitName();
  virtual void UsedUnitsList();
  virtual void UsesClause();
  virtual void VarAbsolute();
  virtual void VarEqual();
  virtual void VarDeclaration();
  virtual void VariableSelectorChain();
  virtual void VariableReference();
  virtual void VariantIdentifier();
  virtual void VariantSection();
  virtual void VarParameter();
  virtual void VarName();
  virtual void VarNameList();
  virtual void VarSection();
  virtual void VisibilityAutomated();
  virtual void VisibilityPrivate();
  virtual void VisibilityProtected();
  virtual void VisibilityPublic();
  virtual void VisibilityPublished();
  virtual void VisibilityStrictPrivate();
  virtual void VisibilityStrictProtected();
  virtual void VisibilityUnknown();
  virtual void WhileStatement();
  virtual void WithExpressionList();
  virtual void WithStatement();
  virtual void WriteAccessIdentifier();
  virtual void CustomAttributes();
  virtual void Attribute();
  virtual void AttributeName();
  virtual void AttributeArguments();
  virtual void PositionalArgument();
  virtual void NamedArgument();
  virtual void AttributeArgumentName();
  virtual void AttributeArgumentExpression();

  // Reports a grammar error: the name of AError, " found " and the current token's text.
  virtual void SynError(TqpParseError Error);

  // --- Helpers for the rules ---
  // Tokens that start a factor: a designator, a constant, a prefix operator, a bracket, a set or
  // an anonymous method.
  static constexpr TTokenKindSet FactorStart{
      ptAddressOp,   ptDoubleAddressOp, ptIdentifier,   ptInherited, ptPointerSymbol,
      ptStringConst, ptAsciiChar,       ptIntegerConst, ptFloat,     ptFunction,
      ptProcedure,   ptMinus,           ptNil,          ptNot,       ptPlus,
      ptRoundOpen,   ptSquareOpen,      ptString};
  bool At(TptTokenKind AKind) { return CurrentTokenID() == AKind; }
  bool AtEx(TptTokenKind AKind) { return CurrentExID() == AKind; }
  // A comma-separated list: AItem, then AItem again behind every ','.
  template <typename TItem>
  void CommaList(TItem AItem) {
    AItem();
    while (At(ptComma)) {
      NextToken();
      AItem();
    }
  }
  // The kind of the first non-junk token behind the current one.
  TptTokenKind PeekTokenID();
  // Runs ARule on the look-ahead parser, which starts at the token behind the current one, and
  // returns the kind of the token the look-ahead parser stops at. A syntax error ends the
  // look-ahead parse where it was found. The main parser does not move.
  TptTokenKind Speculate(void (*ARule)(TqpSimplePasPar& AAhead));
  // At an identifier that may start a type or a subrange: true when a simple expression starting
  // there runs up to '..'.
  bool StartsSubrange();
  // The selector chain behind a qualified identifier: generic arguments, '^', calls, indexes,
  // '.' members and 'as' casts.
  void VariableSelectors();
  // Sends a message to OnMessage; a main parser without handler, and every look-ahead parser,
  // raise ESyntaxError for errors instead.
  void ReportError(const std::string& AMessage);

  // Counts the depth of the recursive rules; raises ESyntaxError beyond MaxNestingDepth.
  class TNestingGuard {
   public:
    explicit TNestingGuard(TqpSimplePasPar& AParser);
    ~TNestingGuard() { --FParser.FNesting; }
    TNestingGuard(const TNestingGuard&) = delete;
    TNestingGuard& operator=(const TNestingGuard&) = delete;

   private:
    TqpSimplePasPar& FParser;
  };

  // Tells whether a loop iteration consumed a token; loops stop when one did not.
  class TProgress {
   public:
    explicit TProgress(const TqpSimplePasPar& AParser)
        : FLexer(*AParser.FLexer), FBuffer(FLexer.Buffer()), FPos(FLexer.TokenPos()) {}
    bool Made() const { return FLexer.Buffer() != FBuffer || FLexer.TokenPos() != FPos; }

   private:
    const TqpPasLex& FLexer;
    const char* FBuffer;
    std::int32_t FPos;
  };

  TqpSimplePasPar* FOwner;
  TMessageEvent FOnMessage;
  std::unique_ptr<TqpPasLex> FLexer;
  bool FInterfaceOnly = false;
  std::int32_t FLastNoJunkPos = 0;
  std::int32_t FLastNoJunkLen = 0;
  // The look-ahead parser, created by InitAhead on first use.
  std::unique_ptr<TqpSimplePasPar> AheadParse;
  // Round brackets opened by RoundOpen and not yet closed: write-format widths (x:10:2) are read
  // only inside them.
  std::int32_t FInRound = 0;
  std::int32_t FNesting = 0;
  std::int32_t FSpeculationDepth = 0;
  // The main parser counts the tokens it reads and those its speculative parses read; each
  // look-ahead parser draws on the budget of the speculative parse it belongs to.
  std::int64_t FTokensRead = 0;
  std::int64_t FSpeculativeTokensRead = 0;
  std::int32_t FSpeculationTokensLeft = 0;
  std::int32_t* FSpeculationBudget = nullptr;
};

}  // namespace Zorbel
