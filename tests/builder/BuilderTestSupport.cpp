/*
 * Produces the text forms that the builder tests compare against. Shape renders an entity tree
 * recursively, choosing the notation by the entity's dynamic type. ExpressionShape first strips
 * plain statement wrappers and then calls Shape. QualifiedName and Bindings report which
 * declaration each reference was bound to. ReadFixture loads source texts from the fixture
 * directory set at build time.
 */
#include "BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace Zorbel::Testing {

std::string ReadFixture(const std::string& AName) {
  std::ifstream file(std::string(ZORBEL_TEST_FIXTURES) + "/builder/" + AName, std::ios::binary);
  // A missing fixture records a test failure, but the read still goes on and returns an empty
  // string.
  EXPECT_TRUE(file.good()) << AName;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// --- Notation ---

namespace {

// Children are joined by commas with no spaces, each child in its own Shape form.
std::string Children(const TZorbelScriptEntity* AEntity) {
  std::string text;
  for (const auto& child : AEntity->Entities()) {
    if (!text.empty()) text += ',';
    text += Shape(child.get());
  }
  return text;
}

std::string ValueText(const TZorbelScriptValue& AValue) {
  const Rtl::TValue& value = AValue.Value();
  if (value.IsEmpty()) return "nil";
  // Only Unicode strings are quoted; other values use their ToString text, and an empty value
  // shows as nil.
  if (value.Kind() == Rtl::tkUString) return std::string("'").append(value.AsString()).append("'");
  return value.ToString();
}

}  // namespace

std::string Shape(const TZorbelScriptEntity* AEntity) {
  if (auto* operation = dynamic_cast<const TZorbelScriptOperation*>(AEntity)) {
    return std::string(OperatorDisplayName(operation->Op())) + "(" + Children(AEntity) + ")";
  }
  if (auto* reference = dynamic_cast<const TZorbelScriptReference*>(AEntity)) {
    const TZorbelScriptEntity* source = reference->Source();
    // An unbound reference shows as "@?". Children are appended with no brackets of their own, so
    // "@f[a,b]" gets its brackets from an argument list child.
    std::string text = std::string("@").append(source != nullptr ? source->GetEntityName() : "?");
    return AEntity->EntityCount() == 0 ? text : text + Children(AEntity);
  }
  if (auto* value = dynamic_cast<const TZorbelScriptValue*>(AEntity)) return ValueText(*value);
  if (dynamic_cast<const TZorbelScriptListEntity*>(AEntity) != nullptr) {
    return std::string("[").append(Children(AEntity)).append("]");
  }
  std::string name = AEntity->ClassName();
  // 13 is the length of "TZorbelScript", so TZorbelScriptForLoop becomes ForLoop, while other
  // class names are kept whole.
  if (name.starts_with("TZorbelScript")) name.erase(0, 13);
  return AEntity->EntityCount() == 0 ? name : name + "(" + Children(AEntity) + ")";
}

std::string ExpressionShape(const TZorbelScriptEntity* AStatement) {
  const TZorbelScriptEntity* entity = AStatement;
  // Only exact TZorbelScriptStatement instances with a single child are looked through;
  // subclasses, and statements with zero or several children, are rendered whole.
  while (dynamic_cast<const TZorbelScriptStatement*>(entity) != nullptr &&
         typeid(*entity) == typeid(TZorbelScriptStatement) && entity->EntityCount() == 1) {
    entity = entity->Entity(0);
  }
  return Shape(entity);
}

// --- Bindings ---

std::string QualifiedName(const TZorbelScriptEntity* ADeclaration) {
  if (ADeclaration == nullptr) return "none";
  const TZorbelScriptEntity* owner = ADeclaration->Owner();
  // Parameters and locals are owned by their lists, which have no name.
  while (owner != nullptr && dynamic_cast<const TZorbelScriptNameEntity*>(owner) == nullptr) {
    // The climb stops at the first named owner; if none exists, the plain name is returned.
    owner = owner->Owner();
  }
  const std::string name = ADeclaration->GetEntityName();
  return owner != nullptr ? owner->GetEntityName() + "." + name : name;
}

std::string Bindings(const TZorbelScriptEntity* AEntity) {
  std::string text;
  if (auto* reference = dynamic_cast<const TZorbelScriptReference*>(AEntity)) {
    text = QualifiedName(reference->Source());
  }
  for (const auto& child : AEntity->Entities()) {
    const std::string inner = Bindings(child.get());
    // Names are joined by single spaces in depth-first order, with a reference's own binding
    // before those of its children.
    if (!inner.empty()) text += (text.empty() ? "" : " ") + inner;
  }
  return text;
}

}  // namespace Zorbel::Testing
