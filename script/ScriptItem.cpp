/*
 * Implements script items. Each new item holds the default program and stays registered with the
 * embedded IO dispatcher from construction to destruction, so the item's events can receive its
 * runs' input and output. An item finds its engine as its collection's owner. Execute hands the
 * source text to the engine's RunItem together with the item's KeepAlive flag. The four stored
 * properties are read and written by name.
 */
#include "script/ScriptItem.h"

#include "rtl/system/Exceptions.h"
#include "rtl/text/TextCompare.h"
#include "script/EmbeddedIODispatcher.h"
#include "script/ScriptEngine.h"
#include "script/ScriptPipeline.h"

namespace Zorbel {

TZorbelScript::TZorbelScript(Rtl::TCollection* ACollection) : Rtl::TCollectionItem(ACollection) {
  FSourceCode.SetText(DefaultSourceCode);
  TZorbelScriptEmbeddedIODispatcher::RegisterScript(this);
}

TZorbelScript::~TZorbelScript() { TZorbelScriptEmbeddedIODispatcher::UnregisterScript(this); }

void TZorbelScript::Assign(const Rtl::TPersistent* ASource) {
  const auto* source = dynamic_cast<const TZorbelScript*>(ASource);
  // A source of any other class goes to the base collection item's Assign.
  if (source == nullptr) {
    Rtl::TCollectionItem::Assign(ASource);
    return;
  }
  FName = source->FName;
  FSourceCode.Assign(&source->FSourceCode);
}

TZorbelScriptEngine& TZorbelScript::Engine() const {
  // Both a missing collection and a collection whose owner is not an engine end in the same
  // EComponentError.
  auto* engine =
      Collection() != nullptr ? dynamic_cast<TZorbelScriptEngine*>(Collection()->Owner()) : nullptr;
  if (engine == nullptr) {
    throw Rtl::EComponentError("script item \"" + FName + "\" belongs to no engine");
  }
  return *engine;
}

void TZorbelScript::Execute(std::stop_token AStop) {
  // The lines go to the parser as they are held: UTF-8.
  Rtl::TStringStream stream(FSourceCode.Text());
  // RunItem builds its own parser and compiler, so the engine's last load and compilation stay as
  // they were.
  Engine().RunItem(*this, stream, FKeepAlive, std::move(AStop));
}

void TZorbelScript::ReadProperty(const Rtl::TStreamedProperty& AProperty) {
  const Rtl::TStreamedValue& value = AProperty.Value;
  // Names are matched in any letter case; an unknown name fails the read with EReadError.
  if (Rtl::SameText(AProperty.Name, "DisplayName")) {
    FName = value.AsText();
  } else if (Rtl::SameText(AProperty.Name, "SourceCode")) {
    Rtl::SetLines(FSourceCode, value.AsLines());
  } else if (Rtl::SameText(AProperty.Name, "AutoStart")) {
    FAutoStart = value.AsBoolean();
  } else if (Rtl::SameText(AProperty.Name, "KeepAlive")) {
    FKeepAlive = value.AsBoolean();
  } else {
    throw Rtl::EReadError("Property " + AProperty.Name + " does not exist");
  }
}

// The event handlers are not written; the host sets them again after loading.
void TZorbelScript::WriteProperties(Rtl::TStreamedProperties& AProperties) const {
  AProperties.push_back({"DisplayName", Rtl::TStreamedValue::FromText(FName)});
  AProperties.push_back({"SourceCode", Rtl::TStreamedValue::FromLines(Rtl::LinesOf(FSourceCode))});
  AProperties.push_back({"AutoStart", Rtl::TStreamedValue::FromBoolean(FAutoStart)});
  AProperties.push_back({"KeepAlive", Rtl::TStreamedValue::FromBoolean(FKeepAlive)});
}

TZorbelScriptCollection::TZorbelScriptCollection(Rtl::TPersistent* AOwner)
    : Rtl::TOwnedCollection(AOwner, Rtl::CollectionItemClass<TZorbelScript>()) {}

}  // namespace Zorbel
