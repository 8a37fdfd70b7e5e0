#pragma once
// Script items: named pieces of source text that an engine holds in its Scripts collection. An
// item runs with a parser, compiler and executor of its own (not the engine's last load), can
// start by itself when its engine has been loaded, and receives the script input and output of
// its engine's runs through its events while the embedded dispatcher is the current handler class.
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "rtl/components/Collection.h"
#include "rtl/components/ComponentStreaming.h"
#include "rtl/components/StringList.h"

namespace Zorbel {

class TZorbelScriptEngine;

// ASender is the script item.
using TOnZorbelScriptIOWrite =
    std::function<void(Rtl::TObject* ASender, const std::string& AValue)>;
using TOnZorbelScriptIORead = std::function<std::string(Rtl::TObject* ASender)>;

// Stored with its engine: DisplayName, SourceCode, AutoStart and KeepAlive (the events are the
// host's code and are set by it).
class TZorbelScript : public Rtl::TCollectionItem, public Rtl::IStreamedProperties {
 public:
  // The program every new item holds.
  static constexpr const char* DefaultSourceCode =
      "program MyZorbelScript;\r\n\r\n  procedure Main();\r\n  begin\r\n"
      "    // write some code here ...\r\n  end;\r\n\r\nbegin\r\n  Main();\r\nend.";

  // Joins the collection and registers with the embedded dispatcher.
  explicit TZorbelScript(Rtl::TCollection* ACollection);
  ~TZorbelScript() override;

  std::string DisplayName() const override { return FName; }
  void SetDisplayName(const std::string& AValue) override { FName = AValue; }
  Rtl::TStrings& SourceCode() { return FSourceCode; }
  const Rtl::TStrings& SourceCode() const { return FSourceCode; }
  void SetSourceCode(const Rtl::TStrings& AValue) { FSourceCode.Assign(&AValue); }
  bool AutoStart() const { return FAutoStart; }
  void SetAutoStart(bool AValue) { FAutoStart = AValue; }
  bool KeepAlive() const { return FKeepAlive; }
  void SetKeepAlive(bool AValue) { FKeepAlive = AValue; }
  const TOnZorbelScriptIOWrite& OnIOWrite() const { return FOnIOWrite; }
  void SetOnIOWrite(TOnZorbelScriptIOWrite AValue) { FOnIOWrite = std::move(AValue); }
  const TOnZorbelScriptIOWrite& OnIOWriteLn() const { return FOnIOWriteLn; }
  void SetOnIOWriteLn(TOnZorbelScriptIOWrite AValue) { FOnIOWriteLn = std::move(AValue); }
  const TOnZorbelScriptIORead& OnIORead() const { return FOnIORead; }
  void SetOnIORead(TOnZorbelScriptIORead AValue) { FOnIORead = std::move(AValue); }
  const TOnZorbelScriptIORead& OnIOReadLn() const { return FOnIOReadLn; }
  void SetOnIOReadLn(TOnZorbelScriptIORead AValue) { FOnIOReadLn = std::move(AValue); }

  // From another item: its name and source text (not its flags or events).
  void Assign(const Rtl::TPersistent* ASource) override;

  // Parses, compiles and runs the source text (as UTF-8) with the settings of the engine that
  // owns the collection; with KeepAlive the run stays with the engine for later calls. A stop
  // asked through AStop ends the run as the engine's Execute describes. Errors propagate;
  // EComponentError when the item belongs to no engine.
  void Execute(std::stop_token AStop = {});

  void ReadProperty(const Rtl::TStreamedProperty& AProperty) override;
  void WriteProperties(Rtl::TStreamedProperties& AProperties) const override;

 private:
  TZorbelScriptEngine& Engine() const;

  std::string FName;
  Rtl::TStringList FSourceCode;
  bool FAutoStart = false;
  bool FKeepAlive = false;
  TOnZorbelScriptIOWrite FOnIOWrite;
  TOnZorbelScriptIOWrite FOnIOWriteLn;
  TOnZorbelScriptIORead FOnIORead;
  TOnZorbelScriptIORead FOnIOReadLn;
};

// The items of one engine, owned by the collection, whose owner is the engine.
class TZorbelScriptCollection : public Rtl::TOwnedCollection {
 public:
  explicit TZorbelScriptCollection(Rtl::TPersistent* AOwner);

  TZorbelScript* Add() { return static_cast<TZorbelScript*>(TOwnedCollection::Add()); }
  TZorbelScript* Items(int AIndex) const {
    return static_cast<TZorbelScript*>(TOwnedCollection::Items(AIndex));
  }
};

}  // namespace Zorbel
