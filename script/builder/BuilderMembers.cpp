// Class and interface members: visibility, method headings and their directives, fields and
// properties with their accessors.
#include "script/builder/EntityBuilder.h"

namespace Zorbel {

// --- Visibility and 'class' ---

void TParserDelphi::VisibilityPrivate() {
  // MethodHeading reads the visibility for every method heading that follows, until another
  // visibility section changes it.
  FDelphiSettings.ParsedVisibility = mvPrivate;
  TqpSimplePasPar::VisibilityPrivate();
}

void TParserDelphi::VisibilityProtected() {
  FDelphiSettings.ParsedVisibility = mvProtected;
  TqpSimplePasPar::VisibilityProtected();
}

void TParserDelphi::VisibilityPublic() {
  FDelphiSettings.ParsedVisibility = mvPublic;
  TqpSimplePasPar::VisibilityPublic();
}

void TParserDelphi::VisibilityPublished() {
  FDelphiSettings.ParsedVisibility = mvPublished;
  TqpSimplePasPar::VisibilityPublished();
}

void TParserDelphi::ClassPrefix() {
  // MethodHeading reads IsStatic only for headings that are neither constructor nor destructor.
  FDelphiSettings.IsStatic = true;
  TqpSimplePasPar::ClassPrefix();
}

void TParserDelphi::ClassMethodOrProperty() {
  FDelphiSettings.IsStatic = false;
  TqpSimplePasPar::ClassMethodOrProperty();
}

void TParserDelphi::ProcedureDeclarationSection() {
  // A section opened by 'class' makes its routines static. Any other section clears a flag left
  // over from an earlier one.
  FDelphiSettings.IsStatic = At(ptClass);
  TqpSimplePasPar::ProcedureDeclarationSection();
}

// --- Method headings ---

template <typename Rule>
void TParserDelphi::MethodHeading(TDeclarationState AState, bool AHasResult, Rule ARule) {
  // The class or interface whose heading this is sits on top of the stack.
  TZorbelScriptEntity& owner = Top();
  auto method = std::make_unique<TZorbelScriptMethod>(FParser, &owner, AHasResult);
  method->SetVisibility(FDelphiSettings.ParsedVisibility);
  // A destructor receives Self as an instance. Every other heading, constructors included,
  // receives Self as the class.
  if (AState == dsDestructorHeading) {
    method->AddParamSelfInstance();
  } else {
    method->AddParamSelfClass();
  }
  switch (AState) {
    case dsConstructorHeading:
      method->SetFlags({mfConstruct});
      // The constructor returns its owner's type. If the owner is not a type, the cast gives null.
      method->SetReturnType(dynamic_cast<TZorbelScriptType*>(&owner));
      break;
    case dsDestructorHeading:
      method->SetFlags({mfDestruct});
      break;
    default:
      if (FDelphiSettings.IsStatic) method->SetFlags({mfStatic});
  }
  TZorbelScriptMethod* declared = owner.AddEntity(std::move(method));
  // The method is pushed so that the inner rules (name, parameters, directives) find it on top.
  // DeclarationState tells them which kind of heading they are reading.
  FEntityStack->Push(declared, /*ACreated=*/true);
  FDelphiSettings.DeclarationState = AState;
  ARule();
  FDelphiSettings.DeclarationState = dsNone;
  // The grammar rule must leave the stack as it found it, with the method on top. Otherwise
  // CheckStackTop fails.
  CheckStackTop(declared);
  Pop();
}

void TParserDelphi::ClassFunctionHeading() {
  MethodHeading(dsClassFunctionHeading, /*AHasResult=*/true,
                [this] { TqpSimplePasPar::ClassFunctionHeading(); });
}

void TParserDelphi::ClassProcedureHeading() {
  MethodHeading(dsClassProcedureHeading, /*AHasResult=*/false,
                [this] { TqpSimplePasPar::ClassProcedureHeading(); });
}

void TParserDelphi::ConstructorHeading() {
  MethodHeading(dsConstructorHeading, /*AHasResult=*/false,
                [this] { TqpSimplePasPar::ConstructorHeading(); });
}

void TParserDelphi::DestructorHeading() {
  MethodHeading(dsDestructorHeading, /*AHasResult=*/false,
                [this] { TqpSimplePasPar::DestructorHeading(); });
}

void TParserDelphi::NameMethodMember(const std::string& AName) {
  // The name is set before the method becomes a member of its owner. An owner that is not callable
  // fails as an invalid cast.
  auto& method = TopAs<TZorbelScriptMethod>();
  method.SetName(AName);
  auto* callable = dynamic_cast<TZorbelScriptCallable*>(method.Owner());
  if (callable == nullptr) throw Rtl::EInvalidCast();
  callable->AddMember(&method);
}

void TParserDelphi::ConstructorName() {
  NameMethodMember(std::string(Lexer()->Token()));
  TqpSimplePasPar::ConstructorName();
}

void TParserDelphi::DestructorName() {
  NameMethodMember(std::string(Lexer()->Token()));
  TqpSimplePasPar::DestructorName();
}

void TParserDelphi::ClassMethodDirectives() {
  // The directives start empty for each heading. ProceduralDirective adds to them while the
  // grammar reads, and the whole set is stored on the method once the rule returns.
  FDelphiSettings.Directives = {};
  TqpSimplePasPar::ClassMethodDirectives();
  TopAs<TZorbelScriptMethod>().SetDirectives(FDelphiSettings.Directives);
}

void TParserDelphi::ProceduralDirective() {
  const std::string word = LowerCaseName(Lexer()->Token());
  // A dynamic method is dispatched as a virtual one.
  if (word == "virtual" || word == "dynamic") FDelphiSettings.Directives.Include(mdVirtual);
  if (word == "overload") FDelphiSettings.Directives.Include(mdOverload);
  if (word == "override") FDelphiSettings.Directives.Include(mdOverride);
  // An abstract method has its bodies in the classes that override it.
  if (auto* method = dynamic_cast<TZorbelScriptMethod*>(PeekAtStack());
      method != nullptr && word == "abstract") {
    // Being marked implemented, an abstract method is not expected to have a body of its own.
    method->SetImplemented();
  }
  TqpSimplePasPar::ProceduralDirective();
}

void TParserDelphi::NameResolvedMethod() {
  // Names the method of an implementation heading such as TFoo.Bar. Its owner must be a script
  // class, and the method is registered there as a member.
  auto& method = TopAs<TZorbelScriptMethod>();
  method.SetName(std::string(Lexer()->Token()));
  auto* owner = dynamic_cast<TZorbelScriptCustomClass*>(method.Owner());
  if (owner == nullptr) Fail("invalid type conversion - TZorbelScriptCustomClass expected");
  owner->AddMember(&method);
}

void TParserDelphi::FunctionMethodName() {
  NameResolvedMethod();
  TqpSimplePasPar::FunctionMethodName();
}

void TParserDelphi::ProcedureMethodName() {
  NameResolvedMethod();
  TqpSimplePasPar::ProcedureMethodName();
}

// --- Fields ---

void TParserDelphi::ClassField() {
  auto& owner = TopAs<TZorbelScriptCustomClass>();
  // A list is pushed to collect the fields. FieldName creates each named field inside it.
  auto* list = AddAndPush<TZorbelScriptListEntity>();
  Around(list, [this] { TqpSimplePasPar::ClassField(); });
  // A field declared alone is a direct child of its class; fields declared together keep their
  // list.
  if (list->EntityCount() == 1) {
    // For example, "a: Integer;" yields one field, which moves to the class. "a, b: Integer;"
    // keeps its list of two.
    TZorbelScriptEntity* field = list->Entity(0);
    if (field->Owner() != &owner) field->SetOwner(&owner);
    owner.AddEntity(field);
  }
  // A list that received no field is removed through the stack rather than left behind.
  if (list->EntityCount() == 0) FEntityStack->Destroy(list);
}

void TParserDelphi::FieldName() {
  auto* list = dynamic_cast<TZorbelScriptListEntity*>(PeekAtStack());
  if (list == nullptr) Fail("invalid field declaration - class as parent entity expected");
  // The list's owner must be callable. Each field is held by the list and registered as a member
  // of that owner.
  auto* owner = dynamic_cast<TZorbelScriptCallable*>(list->Owner());
  if (owner == nullptr) throw Rtl::EInvalidCast();
  auto field = std::make_unique<TZorbelScriptVariable>(FParser, owner);
  field->SetFlags({vfField});
  field->SetName(std::string(Lexer()->Token()));
  owner->AddMember(list->AddValueEntity(std::move(field)));
  TqpSimplePasPar::FieldName();
}

// --- Properties ---

void TParserDelphi::ClassProperty() {
  auto& owner = TopAs<TZorbelScriptCallable>();
  // The property is pushed so that PropertyName and the accessor rules find it on top.
  auto* property = FEntityStack->PushNew(NewOwned<TZorbelScriptVariable>());
  property->SetFlags({vfProperty});
  Around(property, [this] { TqpSimplePasPar::ClassProperty(); });
  // The property is a child of its type as well, which keeps it alive with the type.
  Attach(owner, property);
  owner.AddMember(property);
}

void TParserDelphi::PropertyName() {
  TopAs<TZorbelScriptVariable>().SetName(std::string(Lexer()->Token()));
  TqpSimplePasPar::PropertyName();
}

template <typename Rule>
TZorbelScriptEntity* TParserDelphi::ResolveAccessor(Rule ARule) {
  // The accessor is a member of the type that declares the property. Resolved with the property
  // itself as the context, it would be searched in the property's type first.
  TZorbelScriptEntity* declaring = TopAs<TZorbelScriptVariable>().Owner();
  // The declaring type is pushed above the property so that the accessor's name resolves from it.
  // The rule pushes the resolved entity on top, and both are then popped, leaving the property on
  // top again.
  FEntityStack->Push(declaring, /*ACreated=*/false);
  ARule();
  TZorbelScriptEntity* source = Pop();
  CheckStackTop(declaring);
  Pop();
  return source;
}

void TParserDelphi::AddAccessor(TZorbelScriptReferenceKind AKind, TZorbelScriptEntity* ASource) {
  // A reader is a field or a function of Self alone; a writer a field or a procedure of Self and
  // the value.
  const bool read = AKind == ReadRef;
  auto& property = TopAs<TZorbelScriptVariable>();
  if (auto* method = dynamic_cast<TZorbelScriptMethod*>(ASource)) {
    if (read && !method->HasResult()) {
      Fail("invalid method on read property access - function expected");
    }
    if (!read && method->ResultValue() != nullptr) {
      Fail("invalid method on write property access - procedure expected");
    }
    // The counts include Self. A reader has Self only (1). A writer such as procedure SetX(V:
    // Integer) has Self and V (2).
    if (method->Params()->EntityCount() != (read ? 1 : 2)) {
      Fail(read ? "invalid method on read property access - invalid number of arguments"
                : "invalid method on write property access - invalid number of arguments");
    }
  } else if (dynamic_cast<TZorbelScriptVariable*>(ASource) == nullptr) {
    Fail(read ? "only fields and methods allowed on property read link"
              : "only fields and methods allowed on property write link");
  }
  // The accessor is a reference owned by the property. Its kind tells a read link from a write
  // link, and its source is the field or method that was found.
  auto accessor = std::make_unique<TZorbelScriptReference>(FParser, &property);
  accessor->SetKind(AKind);
  accessor->SetSource(ASource);
  property.AddEntity(std::move(accessor));
}

void TParserDelphi::ReadAccessIdentifier() {
  AddAccessor(ReadRef, ResolveAccessor([this] { TqpSimplePasPar::ReadAccessIdentifier(); }));
}

void TParserDelphi::WriteAccessIdentifier() {
  AddAccessor(WriteRef, ResolveAccessor([this] { TqpSimplePasPar::WriteAccessIdentifier(); }));
}

}  // namespace Zorbel
