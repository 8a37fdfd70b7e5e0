// The XML export of the entity tree: each class appends its element and adds what it has to show.
// Attributes go through the element's typed setter, so "true" is stored as "True" and an empty
// text as "(empty)".
#include "rtl/system/Exceptions.h"
#include "rtl/text/Format.h"
#include "rtl/system/Guid.h"
#include "script/bytecode/FlagTexts.h"
#include "script/entities/Zorbel.Script.Entities.h"
#include "xml/Zorbel.Xml.Node.h"

namespace Zorbel {

using Xml::TQv_XmlElement;

namespace {

// How deep the export nests its elements. Exporting and writing the text recurse over the
// elements, so a deeper tree (a long chain of operations) is refused rather than exhausting the
// stack; the text of one would grow with the square of its depth anyway.
constexpr int MaxElementDepth = 1000;

// The count starts at 1 for the element about to be added, then adds AParent and each of its
// ancestors; an export fails once that chain exceeds MaxElementDepth, so a parent with 999
// ancestors (itself included) still passes and one with 1000 throws. Each call walks the whole
// chain again.
void CheckElementDepth(const Xml::TQv_XmlNode& AParent) {
  int depth = 1;
  for (const Xml::TQv_XmlNode* node = &AParent; node != nullptr; node = node->Parent()) {
    if (++depth > MaxElementDepth) {
      throw Rtl::Exception(
          Rtl::Format("XML export nesting deeper than %d levels", MaxElementDepth));
    }
  }
}

TQv_XmlElement& AddElement(TQv_XmlElement& AParent, std::string AName) {
  return AParent.addElement<TQv_XmlElement>("", std::move(AName));
}

// A child element ATag holding the export of every entity of the list, in order.
void SaveListToXml(TQv_XmlElement& AParent, std::string ATag,
                   const TZorbelScriptEntity::TEntityList& AEntities,
                   TZorbelScriptEntityXmlFlags AFlags) {
  // The list element is added even when the list is empty, so an empty list still shows as an
  // empty ATag element.
  TQv_XmlElement& list = AddElement(AParent, std::move(ATag));
  for (const auto& entity : AEntities) entity->SaveToXml(&list, AFlags);
}

// The entity's export inside a new element ATag under AParent.
void SaveWrappedToXml(TQv_XmlElement& AParent, std::string ATag, TZorbelScriptEntity& AEntity,
                      TZorbelScriptEntityXmlFlags AFlags) {
  // The wrapper ATag is created first and the entity appends its own element inside it, so the
  // wrapper holds exactly that one child.
  AEntity.SaveToXml(&AddElement(AParent, std::move(ATag)), AFlags);
}

void SetAttributeUnlessEmpty(TQv_XmlElement& AElement, std::string_view AName,
                             const std::string& AText) {
  // An empty text leaves the attribute out entirely, instead of it being stored as "(empty)" by
  // the typed setter.
  if (!AText.empty()) AElement.setAttribute(AName, AText);
}

}  // namespace

TQv_XmlElement* TZorbelScriptEntity::SaveToXml(TQv_XmlElement* AParent,
                                               TZorbelScriptEntityXmlFlags AFlags) {
  // Checked before anything is appended; every override below reaches this base first, so the
  // limit covers all entity elements, and the wrapper and list elements are counted once their
  // entities are saved into them.
  CheckElementDepth(*AParent);
  TQv_XmlElement& element = AddElement(*AParent, GetXmlTagName());
  element.setAttribute("id", GUIDString());
  // Children are exported only when the entity keeps an entity list and the caller asked for
  // entities.
  if (HasEntityList() && AFlags.Contains(XmlEntities)) {
    SaveListToXml(element, "entities", Entities(), AFlags);
  }
  return &element;
}

TQv_XmlElement* TZorbelScriptNameEntity::SaveToXml(TQv_XmlElement* AParent,
                                                   TZorbelScriptEntityXmlFlags AFlags) {
  TQv_XmlElement* element = TZorbelScriptEntity::SaveToXml(AParent, AFlags);
  SetAttributeUnlessEmpty(*element, "name", Name());
  return element;
}

TQv_XmlElement* TZorbelScriptCustomUnitEntity::SaveToXml(TQv_XmlElement* AParent,
                                                         TZorbelScriptEntityXmlFlags AFlags) {
  TQv_XmlElement* element = TZorbelScriptNameEntity::SaveToXml(AParent, AFlags);
  // The requirements element appears only when the unit links other units; each linked unit is
  // named by its Value's name.
  if (!UnitEntities().IsEmpty()) {
    TQv_XmlElement& requirements = AddElement(*element, "requirements");
    for (const auto& linked : UnitEntities()) {
      AddElement(requirements, "require").setAttribute("unit", linked.Value->Name());
    }
  }
  return element;
}

TQv_XmlElement* TZorbelScriptNativeUnit::SaveToXml(TQv_XmlElement* AParent,
                                                   TZorbelScriptEntityXmlFlags AFlags) {
  TQv_XmlElement* element = TZorbelScriptCustomUnitEntity::SaveToXml(AParent, AFlags);
  // Stored as "True" through the typed setter, like every boolean attribute here.
  element->setAttribute("native", "true");
  return element;
}

TQv_XmlElement* TZorbelScriptValue::SaveToXml(TQv_XmlElement* AParent,
                                              TZorbelScriptEntityXmlFlags AFlags) {
  TQv_XmlElement* element = TZorbelScriptEntity::SaveToXml(AParent, AFlags);
  // A literal without type is marked "none" rather than leaving the attribute out.
  element->setAttribute("type", Type() != nullptr ? Type()->GetEntityName() : "none");
  element->setAttribute("has-value", HasValue() ? "true" : "false");
  if (HasValue()) {
    // The value sits two levels down: a "value" element, then an unnamed child switched to data
    // kind that carries the TValue itself.
    TQv_XmlElement& data = AddElement(AddElement(*element, "value"), "");
    data.SetKind(Xml::qvData);
    data.SetValue(Value());
  }
  return element;
}

TQv_XmlElement* TZorbelScriptValuable::SaveToXml(TQv_XmlElement* AParent,
                                                 TZorbelScriptEntityXmlFlags AFlags) {
  // The name entity is saved with empty flags so the base never writes this entity's own child
  // list; only the value entity is exported, with the caller's flags, which keeps a value that is
  // also a child from appearing twice.
  TQv_XmlElement* element = TZorbelScriptNameEntity::SaveToXml(AParent, {});
  if (Type() != nullptr) element->setAttribute("type", Type()->GetEntityName());
  if (Value() != nullptr) Value()->SaveToXml(element, AFlags);
  return element;
}

TQv_XmlElement* TZorbelScriptVariable::SaveToXml(TQv_XmlElement* AParent,
                                                 TZorbelScriptEntityXmlFlags AFlags) {
  TQv_XmlElement* element = TZorbelScriptValuable::SaveToXml(AParent, AFlags);
  SetAttributeUnlessEmpty(*element, "flags", VariableFlagsText(Flags()));
  return element;
}

TQv_XmlElement* TZorbelScriptMethod::SaveToXml(TQv_XmlElement* AParent,
                                               TZorbelScriptEntityXmlFlags AFlags) {
  TQv_XmlElement* element = TZorbelScriptValuable::SaveToXml(AParent, AFlags);
  SetAttributeUnlessEmpty(*element, "flags", MethodFlagsText(Flags()));
  SetAttributeUnlessEmpty(*element, "directives", MethodDirectivesText(Directives()));
  element->setAttribute("visibility", VisibilityName(Visibility()));
  // Params and locals are each wrapped in their own element, because they are held by the method
  // and never appear among its children.
  SaveWrappedToXml(*element, "params", *Params(), AFlags);
  // The result is exported only when the result local exists and has a type.
  if (HasResult()) SaveWrappedToXml(*element, "result", *ResultValue(), AFlags);
  SaveWrappedToXml(*element, "locals", *Locals(), AFlags);
  // Native methods have no body to show; a script method's body is appended directly, without a
  // wrapper element.
  if (!Flags().Contains(mfNative)) Code()->SaveToXml(element, AFlags);
  return element;
}

TQv_XmlElement* TZorbelScriptReference::SaveToXml(TQv_XmlElement* AParent,
                                                  TZorbelScriptEntityXmlFlags AFlags) {
  TQv_XmlElement* element = TZorbelScriptValuable::SaveToXml(AParent, AFlags);
  // With a source, only its id and tag name are written, not its full export, so a use of a
  // variable or method never repeats the entity it names. The children of such a reference, for
  // example a call's arguments, are then left out.
  if (Source() != nullptr) {
    TQv_XmlElement& source = AddElement(*element, "source");
    source.setAttribute("id", Source()->GUIDString());
    source.setAttribute("type", Source()->GetXmlTagName());
  } else if (EntityCount() > 0 && AFlags.Contains(XmlEntities)) {
    SaveListToXml(*element, "entities", Entities(), AFlags);
  }
  return element;
}

TQv_XmlElement* TZorbelScriptOperation::SaveToXml(TQv_XmlElement* AParent,
                                                  TZorbelScriptEntityXmlFlags AFlags) {
  TQv_XmlElement* element = TZorbelScriptEntity::SaveToXml(AParent, AFlags);
  element->setAttribute("op", OperatorDisplayName(Op()));
  return element;
}

TQv_XmlElement* TZorbelScriptCallable::SaveTypeToXml(TQv_XmlElement* AParent,
                                                     TZorbelScriptEntityXmlFlags AFlags,
                                                     const std::string& AId) {
  // The flags given here lack XmlEntities, so the base writes no "entities" list; members are
  // written below under "members" with the caller's flags instead.
  TQv_XmlElement* element = TZorbelScriptNameEntity::SaveToXml(AParent, {XmlTypes});
  // The id is supplied by the caller: the entity's GUIDString for classes and structs, the
  // interface's own GUID for interfaces.
  element->setAttribute("id", AId);
  if (HasEntityList() && AFlags.Contains(XmlEntities)) {
    SaveListToXml(*element, "members", Entities(), AFlags);
  }
  return element;
}

TQv_XmlElement* TZorbelScriptStruct::SaveToXml(TQv_XmlElement* AParent,
                                               TZorbelScriptEntityXmlFlags AFlags) {
  return SaveTypeToXml(AParent, AFlags, GUIDString());
}

TQv_XmlElement* TZorbelScriptInterface::SaveToXml(TQv_XmlElement* AParent,
                                                  TZorbelScriptEntityXmlFlags AFlags) {
  return SaveTypeToXml(AParent, AFlags, Rtl::GUIDToString(GUID()));
}

TQv_XmlElement* TZorbelScriptCustomClass::SaveToXml(TQv_XmlElement* AParent,
                                                    TZorbelScriptEntityXmlFlags AFlags) {
  TQv_XmlElement* element = SaveTypeToXml(AParent, AFlags, GUIDString());
  // The ancestor is named by its name, not its id, and the attribute is left out when there is no
  // ancestor.
  if (Ancestor() != nullptr) element->setAttribute("ancestor", Ancestor()->Name());
  return element;
}

TQv_XmlElement* TZorbelScriptNativeClass::SaveToXml(TQv_XmlElement* AParent,
                                                    TZorbelScriptEntityXmlFlags AFlags) {
  TQv_XmlElement* element = TZorbelScriptCustomClass::SaveToXml(AParent, AFlags);
  // Without type info the attribute is still written with empty text, which the setter stores as
  // "(empty)".
  element->setAttribute("native", TypeInfo() != nullptr ? TypeInfo()->QualifiedName() : "");
  return element;
}

}  // namespace Zorbel
