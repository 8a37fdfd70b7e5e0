/*
 * Tests how script entities export themselves to XML. The fixture sets up a "Main" unit, an
 * "Integer" type in the system unit and a document whose root element is "ast". Each test builds
 * entities, calls SaveToXml with that root and an option set, and then inspects the element it
 * gets back. The options decide what nests inside an element: XmlEntities adds entity children,
 * and an empty set leaves mostly attributes. Child walks down tags one level at a time, and Text
 * serializes the whole document for exact comparison.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EntityTestSupport.h"
#include "rtl/system/Guid.h"
#include "xml/Zorbel.Xml.Document.h"
#include "xml/Zorbel.Xml.Node.h"

namespace Zorbel::Testing {
namespace {

using Xml::TQv_XmlElement;

class XmlExportTest : public ::testing::Test {
 protected:
  // The root pointer is read before std::move hands ownership to the document, because after the
  // move the unique_ptr is empty and ast could no longer be taken from it.
  XmlExportTest() {
    unit = parser.AddUnit<TZorbelScriptUnit>("Main");
    integer = AddNamed<TZorbelScriptType>(*parser.SystemUnit(), "Integer");
    auto root = std::make_unique<TQv_XmlElement>(&document, nullptr, "", "ast");
    ast = root.get();
    document.SetRoot(std::move(root));
  }

  // A null element gives null, so a chain like Child(Child(main, "requirements"), "require")
  // yields null at the first missing level instead of dereferencing it.
  static const TQv_XmlElement* Child(const TQv_XmlElement* AElement, std::string_view ATag) {
    return AElement == nullptr ? nullptr : AElement->find(ATag);
  }
  // The compact text of the export.
  std::string Text() const { return document.saveToString(false); }

  TTestParser parser;
  TZorbelScriptUnit* unit = nullptr;
  TZorbelScriptType* integer = nullptr;
  Xml::TQv_XmlDocument document;
  TQv_XmlElement* ast = nullptr;
};

TEST_F(XmlExportTest, UnitsListTheUnitsTheyRequire) {
  AddNamed<TZorbelScriptVariable>(*unit, "Count");
  // XmlEntities puts the unit's variables under "entities". The System unit, which no declaration
  // here adds to Main, still shows up as a required unit under "requirements".
  const TQv_XmlElement* main = unit->SaveToXml(ast, {XmlEntities, XmlTypes, XmlValues});
  EXPECT_EQ(main->Name(), "unit");
  EXPECT_EQ(main->getAttribute("id"), unit->GUIDString());
  EXPECT_EQ(main->getAttribute("name"), "Main");
  const TQv_XmlElement* require = Child(Child(main, "requirements"), "require");
  ASSERT_NE(require, nullptr);
  EXPECT_EQ(require->getAttribute("unit"), "System");
  EXPECT_EQ(Child(Child(main, "entities"), "var")->getAttribute("name"), "Count");

  // With an empty option set the system unit writes only attributes. Neither "requirements" nor
  // "entities" appears, even though it holds the Integer type.
  const TQv_XmlElement* system = parser.SystemUnit()->SaveToXml(ast, {});
  EXPECT_EQ(system->getAttribute("native"), "True");
  EXPECT_EQ(Child(system, "requirements"), nullptr);
  EXPECT_EQ(Child(system, "entities"), nullptr);  // no XmlEntities: attributes only
}

// Flags are written as one comma-separated text in set order, "var,local". A variable whose flags
// were never set gets no flags attribute at all, rather than an empty one.
TEST_F(XmlExportTest, VariablesWithTheirFlagTexts) {
  auto* local = AddNamed<TZorbelScriptVariable>(*unit, "i");
  local->SetFlags({vfVariable, vfLocal});
  local->SetType(integer);
  auto* plain = AddNamed<TZorbelScriptVariable>(*unit, "j");
  const TQv_XmlElement* element = local->SaveToXml(ast, {XmlEntities});
  EXPECT_EQ(element->Name(), "var");
  EXPECT_EQ(element->getAttributeRaw("flags"), "var,local");
  EXPECT_EQ(element->getAttribute("type"), "Integer");
  EXPECT_FALSE(plain->SaveToXml(ast, {XmlEntities})->Attributes().find("flags") != nullptr);
}

// Even with no options, a value that holds something writes a nested "value" child with its text
// in CDATA. That keeps "a<b" unescaped. An untyped value reports type "none", and the three
// elements follow the root in save order.
TEST_F(XmlExportTest, ValuesWithAndWithoutConstant) {
  auto* empty = AddChild<TZorbelScriptValue>(*unit);
  auto* number = AddChild<TZorbelScriptValue>(*unit);
  number->SetType(integer);
  number->SetValue(Rtl::TValue::From(int32_t{42}));
  auto* text = AddChild<TZorbelScriptValue>(*unit);
  text->SetValue(Rtl::TValue::From(std::string("a<b")));
  empty->SaveToXml(ast, {});
  number->SaveToXml(ast, {});
  text->SaveToXml(ast, {});
  EXPECT_EQ(Text(), "<ast><value id=\"" + empty->GUIDString() +
                        "\" type=\"none\" has-value=\"False\" /><value id=\"" +
                        number->GUIDString() +
                        "\" type=\"Integer\" has-value=\"True\"><value><![CDATA[42]]></value>"
                        "</value><value id=\"" +
                        text->GUIDString() +
                        "\" type=\"none\" has-value=\"True\"><value><![CDATA[a<b]]></value>"
                        "</value></ast>");
}

// Methods write directives and flags as comma lists, the same way variable flags are written.
// Parameters nest as params/list/entities/var.
TEST_F(XmlExportTest, MethodsWithParametersResultLocalsAndBody) {
  auto* procedure = AddNamed<TZorbelScriptMethod>(*unit, "Run");
  procedure->SetDirectives({mdVirtual, mdOverride});
  procedure->SetVisibility(mvProtected);
  AddNamed<TZorbelScriptVariable>(*procedure->Params(), procedure, "AValue");
  const TQv_XmlElement* run = procedure->SaveToXml(ast, {XmlEntities});
  EXPECT_EQ(run->Name(), "fnc");
  EXPECT_EQ(run->getAttributeRaw("directives"), "virtual,override");
  EXPECT_EQ(run->getAttribute("visibility"), "protected");
  EXPECT_FALSE(run->Attributes().find("flags") != nullptr);
  EXPECT_EQ(
      Child(Child(Child(Child(run, "params"), "list"), "entities"), "var")->getAttribute("name"),
      "AValue");
  // A procedure has no "result" element, but it still gets a locals list and a "code" element.
  EXPECT_EQ(Child(run, "result"), nullptr);
  EXPECT_NE(Child(Child(run, "locals"), "list"), nullptr);
  EXPECT_NE(Child(run, "code"), nullptr);

  // With the extra true argument, Sum gets a "result" element holding a var named "result".
  auto* function = AddNamed<TZorbelScriptMethod>(*unit, "Sum", true);
  function->SetReturnType(integer);
  const TQv_XmlElement* result =
      Child(Child(function->SaveToXml(ast, {XmlEntities}), "result"), "var");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getAttribute("name"), "result");

  // A native method keeps its params and locals but writes no "code" element.
  auto* native = AddNamed<TZorbelScriptMethod>(*unit, "Native");
  native->SetFlags({mfNative, mfStatic});
  const TQv_XmlElement* nativeElement = native->SaveToXml(ast, {XmlEntities});
  EXPECT_EQ(nativeElement->getAttributeRaw("flags"), "native,static");
  EXPECT_EQ(Child(nativeElement, "code"), nullptr);
  EXPECT_NE(Child(nativeElement, "params"), nullptr);
  EXPECT_NE(Child(nativeElement, "locals"), nullptr);
}

// Class members go under "members" and never under "entities", even when XmlEntities is set. An
// empty option set drops the members as well.
TEST_F(XmlExportTest, TypesShowMembersNeverEntities) {
  auto* base = AddNamed<TZorbelScriptClass>(*unit, "TBase");
  auto* shape = AddNamed<TZorbelScriptClass>(*unit, "TShape");
  shape->SetAncestor(base);
  auto* field = AddNamed<TZorbelScriptVariable>(*shape, "FSize");
  shape->AddMember(field);
  const TQv_XmlElement* element = shape->SaveToXml(ast, {XmlEntities});
  EXPECT_EQ(element->Name(), "class");
  EXPECT_EQ(element->getAttribute("id"), shape->GUIDString());
  EXPECT_EQ(element->getAttribute("ancestor"), "TBase");
  EXPECT_EQ(Child(element, "entities"), nullptr);
  EXPECT_EQ(Child(Child(element, "members"), "var")->getAttribute("name"), "FSize");
  EXPECT_EQ(Child(shape->SaveToXml(ast, {}), "members"), nullptr);

  auto* drawable = AddNamed<TZorbelScriptInterface>(*unit, "IDrawable");
  // A fresh GUID is set as the declared one, so the id check shows the interface exports the
  // declared GUID and not one generated for it.
  const Rtl::TGUID declared = Rtl::NewGuid();
  drawable->SetGUID(declared);
  const TQv_XmlElement* intf = drawable->SaveToXml(ast, {XmlEntities});
  EXPECT_EQ(intf->Name(), "intf");
  EXPECT_EQ(intf->getAttribute("id"), Rtl::GUIDToString(declared));
}

// The operation writes its operator's display name and lists its operands under "entities". The
// reference operand points back to the variable through a "source" child carrying the entity kind
// and the variable's GUID.
TEST_F(XmlExportTest, ReferencesNameTheirSourceAndOperationsTheirOperator) {
  auto* variable = AddNamed<TZorbelScriptVariable>(*unit, "x");
  auto* operation = AddChild<TZorbelScriptOperation>(*unit);
  operation->SetOp(opAdd);
  auto* reference = AddChild<TZorbelScriptReference>(*operation);
  reference->SetSource(variable);
  auto* literal = AddChild<TZorbelScriptValue>(*operation);
  literal->SetValue(Rtl::TValue::From(int32_t{1}));

  const TQv_XmlElement* element = operation->SaveToXml(ast, {XmlEntities});
  EXPECT_EQ(element->Name(), "op");
  EXPECT_EQ(element->getAttribute("op"), std::string(OperatorDisplayName(opAdd)));
  const TQv_XmlElement* operands = Child(element, "entities");
  const TQv_XmlElement* source = Child(Child(operands, "ref"), "source");
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->getAttribute("type"), "var");
  EXPECT_EQ(source->getAttribute("id"), variable->GUIDString());
  EXPECT_NE(Child(operands, "value"), nullptr);
}

}  // namespace
}  // namespace Zorbel::Testing
