// The node model: ownership, searching, namespace visibility, the attribute maps and the typed
// values that go through the document's conversion.
#include <gtest/gtest.h>

#include <cmath>

#include "rtl/text/FormatSettings.h"
#include "tests/xml/XmlTestSupport.h"
#include "xml/Zorbel.Xml.Document.h"

namespace Zorbel::Xml {
namespace {

using Testing::Dump;

// document is declared before top, so top is destroyed first and the document outlives the element
// that points to it.
class XmlNodeTest : public ::testing::Test {
 protected:
  TQv_XmlDocument document;
  TQv_XmlElement top{&document, nullptr, "", "top"};
};

TEST_F(XmlNodeTest, ConstructionRegistersWithAnElementParent) {
  TQv_XmlElement& child = top.addElement("p", "child");
  // Because the parent is an element, the attribute registers in its attribute map. The namespace
  // declaration registers both there, under "xmlns:p", and in the namespace index.
  auto* attribute = new TQv_XmlAttribute(&document, &child, "", "x");
  auto* declaration = new TQv_XmlNamespace(&document, &child, "", "p");

  EXPECT_EQ(child.Parent(), &top);
  EXPECT_EQ(child.Kind(), qvDefault);
  EXPECT_EQ(attribute->Kind(), qvAttribute);
  EXPECT_EQ(declaration->Kind(), qvNamespace);
  EXPECT_EQ(child.Attributes().find("x"), attribute);
  EXPECT_EQ(child.Attributes().find("xmlns:p"), declaration);
  EXPECT_EQ(child.getNamespace("p"), declaration);
  // Dump shows empty attribute values as "x=" with nothing after the sign.
  EXPECT_EQ(Dump(top), "el:top(el:p:child[x= xmlns:p=])");

  // Without an element parent nothing registers and the creator owns the node.
  TQv_XmlAttribute loose(&document, attribute, "", "y");
  EXPECT_EQ(child.Attributes().size(), 2u);
}

TEST_F(XmlNodeTest, QualifiedNamesAndEquality) {
  TQv_XmlElement& plain = top.addElement("", "a");
  TQv_XmlElement& prefixed = top.addElement("p", "a");
  EXPECT_EQ(plain.getQualifiedName(), "a");
  EXPECT_EQ(prefixed.getQualifiedName(), "p:a");
  EXPECT_TRUE(prefixed.equals("p", "a"));
  EXPECT_FALSE(prefixed.equals("", "a"));
  // Both the prefix and the name must match, and case matters.
  EXPECT_FALSE(prefixed.equals("P", "a"));
}

TEST_F(XmlNodeTest, FindComparesLocalNamesAndClasses) {
  // A local subclass lets the search by node class be told apart from the search by name.
  class TMarked : public TQv_XmlElement {
   public:
    using TQv_XmlElement::TQv_XmlElement;
  };
  top.addElement("", "a");
  TQv_XmlElement& b = top.addElement("p", "b");
  TMarked& marked = top.addElement<TMarked>("", "c");

  EXPECT_EQ(top.find("b"), &b);
  // find compares only the local name, so a prefixed name never matches, and the comparison is
  // case-sensitive.
  EXPECT_EQ(top.find("p:b"), nullptr);
  EXPECT_EQ(top.find("B"), nullptr);
  EXPECT_EQ(top.find(TQv_XmlNodeClass::Of<TMarked>()), &marked);
  // The class search returns the first matching child in order, here "a".
  EXPECT_EQ(top.find(TQv_XmlNodeClass::Of<TQv_XmlElement>()), top.find("a"));
  // A node without children has no child list; find then returns null instead of failing.
  EXPECT_EQ(marked.find("a"), nullptr);  // no child list at all

  TQv_XmlElement& deep = marked.addElement("", "d").addElement("", "e");
  // The upward search starts at the parent, so the node itself is never a candidate, and top,
  // having no parent, finds nothing.
  EXPECT_EQ(deep.searchUpwardsForNode(TQv_XmlNodeClass::Of<TMarked>()), &marked);
  EXPECT_EQ(deep.searchUpwardsForNode("top"), &top);
  EXPECT_EQ(deep.searchUpwardsForNode("e"), nullptr);  // the node itself is not searched
  EXPECT_EQ(top.searchUpwardsForNode("top"), nullptr);
}

TEST_F(XmlNodeTest, UpwardSearchStopsAtANodeThatIsNoElement) {
  TQv_XmlAttribute& attribute = *new TQv_XmlAttribute(&document, &top, "", "x");
  // below is not registered with the attribute and is owned by this scope. The upward walk stops
  // at the attribute, so top is never reached.
  TQv_XmlElement below(&document, &attribute, "", "below");
  EXPECT_EQ(below.searchUpwardsForNode("top"), nullptr);
}

TEST_F(XmlNodeTest, NamespaceVisibility) {
  TQv_XmlElement& declaring = top.addElement("", "a");
  new TQv_XmlNamespace(&document, &declaring, "", "p");
  TQv_XmlElement& grandchild = declaring.addElement("", "b").addElement("", "c");
  TQv_XmlElement& sibling = top.addElement("", "s");
  auto* attribute = new TQv_XmlAttribute(&document, &grandchild, "p", "x");

  // defined looks at the node's own declarations and then its ancestors'. It does not look into
  // siblings or children.
  EXPECT_FALSE(top.defined("p"));
  EXPECT_TRUE(declaring.defined("p"));
  EXPECT_TRUE(grandchild.defined("p"));
  // An attribute answers through its element parent, and a declaration answers through the element
  // that holds it.
  EXPECT_TRUE(attribute->defined("p"));
  EXPECT_FALSE(sibling.defined("p"));
  EXPECT_FALSE(grandchild.defined("q"));
  EXPECT_TRUE(declaring.getNamespace("p")->defined("p"));
}

TEST_F(XmlNodeTest, RemoveAndClearDestroyChildren) {
  TQv_XmlElement& a = top.addElement("", "a");
  top.addElement("", "b");
  // remove destroys the child; a pointer that is not a child is ignored.
  top.remove(&a);
  EXPECT_EQ(Dump(top), "el:top(el:b)");
  TQv_XmlElement stranger(&document, nullptr, "", "x");
  top.remove(&stranger);  // not a child: nothing happens
  EXPECT_EQ(Dump(top), "el:top(el:b)");
  top.clear();
  // clear frees the child list itself, so Nodes() goes back to null.
  EXPECT_EQ(top.Nodes(), nullptr);
}

TEST_F(XmlNodeTest, AddTakesAChildOverWithoutReparentingIt) {
  auto orphan = std::make_unique<TQv_XmlElement>(&document, nullptr, "", "o");
  TQv_XmlElement* raw = orphan.get();
  // add takes ownership but leaves Parent() as it was, here null.
  top.add(std::move(orphan));
  EXPECT_EQ(top.find("o"), raw);
  EXPECT_EQ(raw->Parent(), nullptr);
}

TEST_F(XmlNodeTest, AttributeMapKeepsInsertionOrderAndReplacesByKey) {
  // Eleven names are inserted out of alphabetical order to check that the map keeps insertion
  // order, not sorted order.
  for (std::string name : {"z", "a", "m", "b", "c", "d", "e", "f", "g", "h", "i"}) {
    top.setAttributeRaw(name, name);
  }
  top.setAttributeRaw("m", "again");
  auto* replacement = new TQv_XmlAttribute(&document, &top, "", "a");
  replacement->setRawValue("new");
  // A replacement by key keeps the original slot: "a" stays second and "m" third, with the new
  // values.
  EXPECT_EQ(Dump(top), "el:top[z=z a=new m=again b=b c=c d=d e=e f=f g=g h=h i=i]");

  // removeAttribute hands ownership back to the caller. The lookup of "i" afterwards checks that
  // the key index still works after a removal from the middle.
  std::unique_ptr<TQv_XmlAttribute> removed = top.removeAttribute(replacement);
  EXPECT_EQ(removed.get(), replacement);
  EXPECT_EQ(top.getAttributeRaw("a"), "");
  EXPECT_EQ(top.Attributes().size(), 10u);
  EXPECT_EQ(top.getAttributeRaw("i"), "i");
  top.clearAttributes();
  EXPECT_TRUE(top.Attributes().empty());
}

TEST_F(XmlNodeTest, RenamingDoesNotRekey) {
  top.setAttributeRaw("old", "1");
  // SetName changes only the node; the map key stays "old", so lookups still use the old name.
  const_cast<TQv_XmlAttribute*>(top.Attributes().find("old"))->SetName("new");
  EXPECT_EQ(top.getAttributeRaw("old"), "1");
  EXPECT_EQ(top.getAttributeRaw("new"), "");
}

TEST_F(XmlNodeTest, DeclarationsAndAttributesOfTheSameNameDoNotCollide) {
  top.setAttributeRaw("p", "attribute");
  auto* declaration = new TQv_XmlNamespace(&document, &top, "", "p");
  declaration->setRawValue("urn:p");
  EXPECT_EQ(top.getAttributeRaw("p"), "attribute");
  // Declarations are keyed "xmlns:" plus the prefix, so they never clash with a plain attribute of
  // the same name.
  EXPECT_EQ(top.getAttributeRaw("xmlns:p"), "urn:p");
}

TEST_F(XmlNodeTest, NamespaceMapOperations) {
  auto* declaration = new TQv_XmlNamespace(&document, &top, "", "p");
  // removeNamespace only drops the entry from the namespace index; the node stays in the attribute
  // map, is still written, and is still owned by top.
  top.removeNamespace(declaration);
  EXPECT_EQ(top.getNamespace("p"), nullptr);
  EXPECT_EQ(top.Attributes().find("xmlns:p"), declaration);  // still written, still owned

  auto added = std::make_unique<TQv_XmlNamespace>(&document, nullptr, "", "q");
  TQv_XmlNamespace* q = added.get();
  // addNamespace takes a declaration with no parent and both indexes it and adds it to the
  // attributes under "xmlns:q".
  top.addNamespace(std::move(added));
  EXPECT_EQ(top.getNamespace("q"), q);
  EXPECT_TRUE(top.defined("q"));

  // clearNamespaces destroys only the indexed declarations; p was already unindexed, so it stays
  // in the attributes.
  top.clearNamespaces();
  EXPECT_EQ(top.getNamespace("q"), nullptr);
  EXPECT_EQ(top.Attributes().find("xmlns:q"), nullptr);
  EXPECT_EQ(top.Attributes().find("xmlns:p"), declaration);
}

TEST_F(XmlNodeTest, RedeclaringAPrefixReplacesTheDeclaration) {
  new TQv_XmlNamespace(&document, &top, "", "p");
  auto* second = new TQv_XmlNamespace(&document, &top, "", "p");
  EXPECT_EQ(top.getNamespace("p"), second);
  // The second declaration of p replaces the first under the same key, so only one attribute
  // remains.
  EXPECT_EQ(top.Attributes().size(), 1u);
  // Clearing the attributes takes the declarations with them.
  top.clearAttributes();
  EXPECT_EQ(top.getNamespace("p"), nullptr);
  EXPECT_FALSE(top.defined("p"));
}

TEST_F(XmlNodeTest, RemovingADeclarationAsAnAttributeUnindexesIt) {
  auto* declaration = new TQv_XmlNamespace(&document, &top, "", "p");
  // Removing a declaration through the attribute map also removes it from the namespace index, so
  // no dangling entry is left.
  std::unique_ptr<TQv_XmlAttribute> removed = top.removeAttribute(declaration);
  EXPECT_EQ(removed.get(), declaration);
  EXPECT_EQ(top.getNamespace("p"), nullptr);
}

TEST_F(XmlNodeTest, AttributeNamesWithPrefixes) {
  // setAttributeRaw splits the name at the colon into prefix and local name.
  top.setAttributeRaw("p:x", "1");
  const TQv_XmlAttribute* attribute = top.Attributes().find("p:x");
  ASSERT_NE(attribute, nullptr);
  EXPECT_EQ(attribute->Namespace(), "p");
  EXPECT_EQ(attribute->Name(), "x");

  // addAttribute keeps the whole name, colons included, without a prefix.
  top.addAttribute("q:y", "2");
  EXPECT_EQ(top.Attributes().find("q:y")->Namespace(), "");
  EXPECT_EQ(top.Attributes().find("q:y")->Name(), "q:y");

  // An empty local name after the colon, or a second colon, is refused. Both the raw and the typed
  // setter throw a parse error with an empty file name and position 0.
  for (std::string_view name : {"p:", "p::x"}) {
    SCOPED_TRACE(name);
    try {
      top.setAttribute(name, "1");
      ADD_FAILURE() << "accepted";
    } catch (const EQv_XmlParseError& error) {
      EXPECT_EQ(error.Message(),
                "invalid attribute name - incomplete namespace declaration [\"\" at 0]");
    }
    EXPECT_THROW(top.setAttributeRaw(name, "1"), EQv_XmlParseError);
  }
}

// Each written text goes through the document's StringToValue and back to text. Worked examples:
// "0x1F" becomes 31; "1e5" and "3000000000" stay text because StringToValue does not read them as
// numbers; the empty string gives an empty value whose text is "(empty)".
TEST_F(XmlNodeTest, AttributeTextIsNormalizedByTheTypedConversion) {
  const struct {
    const char* written;
    const char* stored;  // raw text after attribute[x] := written
    const char* read;    // attribute[x]
  } cases[] = {
      {"1.0", "1", "1"},
      {"0.50", "0.5", "0.5"},
      {"007", "7", "7"},
      {"-12", "-12", "-12"},
      {"0x1F", "31", "31"},
      {"true", "True", "True"},
      {"FALSE", "False", "False"},
      {"Tom", "Tom", "Tom"},
      {"", "(empty)", "(empty)"},
      {"1e5", "1e5", "1e5"},
      {"3000000000", "3000000000", "3000000000"},
      {"1,5", "1,5", "1,5"},
      {"-", "-", "-"},
      {".", ".", "."},
      {" 12", " 12", " 12"},
      {"a&b", "a&b", "a&b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    top.setAttribute("x", c.written);
    EXPECT_EQ(top.getAttributeRaw("x"), c.stored);
    EXPECT_EQ(top.getAttribute("x"), c.read);
    // Raw writes and the text overload of addAttribute store the text unchanged.
    top.setAttributeRaw("y", c.written);
    EXPECT_EQ(top.getAttributeRaw("y"), c.written);
    top.addAttribute("z", std::string(c.written));
    EXPECT_EQ(top.getAttributeRaw("z"), c.written);
  }
  EXPECT_EQ(top.getAttribute("missing"), "");
  EXPECT_EQ(top.getAttributeRaw("missing"), "");
}

// Typed values are formatted once, when they are stored: 1.0 gives "1", 1e20 gives "1E20", and an
// empty TValue gives "(empty)".
TEST_F(XmlNodeTest, TypedAttributesStoreTheirText) {
  top.addAttribute("i", 42);
  top.addAttribute("n", -7);
  top.addAttribute("b", true);
  top.addAttribute("d", 1.0);
  top.addAttribute("h", 0.5);
  top.addAttribute("s", 2.5f);
  top.addAttribute("big", 1e20);
  top.addAttribute("v", Rtl::TValue());
  EXPECT_EQ(Dump(top), "el:top[i=42 n=-7 b=True d=1 h=0.5 s=2.5 big=1E20 v=(empty)]");
}

TEST_F(XmlNodeTest, FloatsUseTheDocumentFormat) {
  Rtl::TFormatSettings german = Rtl::InvariantFormatSettings();
  german.DecimalSeparator = ',';
  german.ThousandSeparator = '.';
  // The document's format controls both writing and reading floats: 2.5 is written as "2,5", and
  // "2.5" is no longer read as a number.
  document.SetFormat(german);
  top.addAttribute("d", 2.5);
  EXPECT_EQ(top.getAttributeRaw("d"), "2,5");
  // "2.5" has a point, which is no decimal separator here: it stays a text.
  EXPECT_EQ(document.StringToValue("2.5").Kind(), Rtl::tkUString);

  // An element without a document formats floats with a point.
  TQv_XmlElement homeless(nullptr, nullptr, "", "h");
  homeless.addAttribute("d", 2.5);
  EXPECT_EQ(homeless.getAttributeRaw("d"), "2.5");
}

TEST_F(XmlNodeTest, DateTimesAreWrittenAsDateAndTime) {
  // 2024-03-01 12:30:00 as days since 1899-12-30.
  top.addAttribute("t", Rtl::TValue::FromFloat(&Rtl::TypeInfo_TDateTime, 45352.5208333333));
  EXPECT_EQ(top.getAttributeRaw("t"),
            Rtl::DateTimeToStr(45352.5208333333, Rtl::InvariantFormatSettings()));
  EXPECT_NE(top.getAttributeRaw("t").find("2024"), std::string::npos);
}

TEST_F(XmlNodeTest, StringToValueKinds) {
  const struct {
    const char* text;
    Rtl::TTypeKind kind;
  } cases[] = {
      {"", Rtl::tkUnknown},         {"12", Rtl::tkInteger},    {"+12", Rtl::tkInteger},
      {"0x10", Rtl::tkInteger},     {"1.0", Rtl::tkFloat},     {".5", Rtl::tkFloat},
      {"-1.5e3", Rtl::tkFloat},     {"1e5", Rtl::tkUString},   {"3000000000", Rtl::tkUString},
      {"TRUE", Rtl::tkEnumeration}, {"f", Rtl::tkUString},     {"Tom", Rtl::tkUString},
      {"12 ", Rtl::tkUString},      {"1.2.3", Rtl::tkUString},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(document.StringToValue(c.text).Kind(), c.kind);
  }
  EXPECT_EQ(document.StringToValue("0x10").AsInteger(), 16);
  EXPECT_TRUE(document.StringToValue("TRUE").IsBoolean());
}

TEST_F(XmlNodeTest, NodeValueGoesThroughTheConversion) {
  TQv_XmlElement& e = top.addElement("", "e");
  e.setRawValue("12");
  EXPECT_EQ(e.Value().AsInteger(), 12);
  e.SetValue(Rtl::TValue::From(std::string("t")));
  EXPECT_EQ(e.getRawValue(), "t");
  e.SetValue(Rtl::TValue::From(0.1 + 0.2));
  // The float formatting rounds, so 0.1 + 0.2 is stored as "0.3" and not with its binary error
  // digits.
  EXPECT_EQ(e.getRawValue(), "0.3");
}

TEST_F(XmlNodeTest, GetAttributeAsEachType) {
  top.setAttributeRaw("int", "42");
  top.setAttributeRaw("float", "2.5");
  top.setAttributeRaw("comma", "2,5");
  top.setAttributeRaw("word", "abc");
  top.setAttributeRaw("bool", "true");
  top.setAttributeRaw("empty", "");

  Rtl::TValue value;
  EXPECT_TRUE(top.getAttribute("int", value));
  EXPECT_EQ(value.AsInteger(), 42);
  // When the attribute is missing, each overload returns false and also resets its output: the
  // value to empty, the text to "", the numbers to 0.
  EXPECT_FALSE(top.getAttribute("missing", value));
  EXPECT_TRUE(value.IsEmpty());

  std::string text = "x";
  EXPECT_TRUE(top.getAttribute("word", text));
  EXPECT_EQ(text, "abc");
  EXPECT_TRUE(top.getAttribute("int", text));
  EXPECT_EQ(text, "42");
  EXPECT_TRUE(top.getAttribute("bool", text));
  // The text overload goes through the conversion too, so the raw "true" is read as "True".
  EXPECT_EQ(text, "True");
  EXPECT_TRUE(top.getAttribute("empty", text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(top.getAttribute("missing", text));
  EXPECT_EQ(text, "");

  int32_t number = 5;
  EXPECT_TRUE(top.getAttribute("int", number));
  EXPECT_EQ(number, 42);
  EXPECT_FALSE(top.getAttribute("missing", number));
  EXPECT_EQ(number, 0);
  // The int32 overload accepts only integer values; a float or a word throws EInvalidCast rather
  // than returning false.
  EXPECT_THROW(top.getAttribute("float", number), Rtl::EInvalidCast);
  EXPECT_THROW(top.getAttribute("word", number), Rtl::EInvalidCast);

  bool flag = false;
  EXPECT_TRUE(top.getAttribute("bool", flag));
  EXPECT_TRUE(flag);
  EXPECT_THROW(top.getAttribute("int", flag), Rtl::EInvalidCast);

  float single = 0;
  EXPECT_TRUE(top.getAttribute("float", single));
  EXPECT_EQ(single, 2.5f);
  // The float overload also accepts integers, widening 42 to 42.0.
  EXPECT_TRUE(top.getAttribute("int", single));
  EXPECT_EQ(single, 42.0f);

  const struct {
    const char* name;
    bool result;
    double value;
  } doubles[] = {
      {"int", true, 42.0}, {"float", true, 2.5}, {"comma", true, 2.5},  {"word", false, 0},
      {"bool", false, 0},  {"empty", false, 0},  {"missing", false, 0},
  };
  for (const auto& d : doubles) {
    SCOPED_TRACE(d.name);
    double result = -1;
    EXPECT_EQ(top.getAttribute(d.name, result), d.result);
    EXPECT_EQ(result, d.value);
  }
}

TEST_F(XmlNodeTest, DestroyingAnElementDestroysEachNodeOnce) {
  // Run under the sanitizer build: a double destruction of the declaration would be reported.
  auto element = std::make_unique<TQv_XmlElement>(&document, nullptr, "", "e");
  new TQv_XmlNamespace(&document, element.get(), "", "p");
  element->setAttributeRaw("x", "1");
  element->addElement("", "child").setAttributeRaw("y", "2");
  // The declaration sits both in the attribute map and in the namespace index, and it has to be
  // destroyed exactly once.
  element.reset();
  SUCCEED();
}

}  // namespace
}  // namespace Zorbel::Xml
