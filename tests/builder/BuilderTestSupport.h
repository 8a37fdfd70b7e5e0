#pragma once
// Helpers for the builder tests: fixture texts, a compact notation of the built entities, and
// lookups of named children.
#include <string>
#include <string_view>

#include "tests/builder/BuilderTestFacade.h"

namespace Zorbel::Testing {

// A compact notation of an entity and its children: operations as "ADD(a,b)", references as
// "@name" with their arguments "@f[a,b]", literals as their text ('text' quoted), lists as
// "[...]", other entities as their class name without "TZorbelScript" and their children in
// brackets ("IfStatement(...)").
std::string Shape(const TZorbelScriptEntity* AEntity);
// The shape of the expression a statement holds, looking through statements with one child.
std::string ExpressionShape(const TZorbelScriptEntity* AStatement);

// A declaration named after the nearest named entity that owns it: "TNode.Value" for a field,
// "Run.Value" for a parameter or local of the routine Run; "none" without a declaration.
std::string QualifiedName(const TZorbelScriptEntity* ADeclaration);
// What every reference under AEntity stands for, in source order, as qualified names separated
// by spaces: which declaration each name was bound to.
std::string Bindings(const TZorbelScriptEntity* AEntity);

// The text of the fixture file AName.
std::string ReadFixture(const std::string& AName);

// The named child of AParent as T; fails the test when there is none.
template <typename T>
T* Child(const TZorbelScriptEntity* AParent, std::string_view AName) {
  for (const auto& child : AParent->Entities()) {
    auto* named = dynamic_cast<T*>(child.get());
    if (named != nullptr && LowerCaseName(named->Name()) == LowerCaseName(AName)) return named;
  }
  return nullptr;
}

}  // namespace Zorbel::Testing
