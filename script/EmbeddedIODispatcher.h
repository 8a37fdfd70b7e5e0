#pragma once
// The embedded input/output dispatcher: the handler class the engine module makes current. It
// hands script text to the input/output events of script items, on the host's main thread, with
// the script's thread waiting. The text of an engine's run goes to the items of that engine only
// (in collection order); text written outside any engine's run (a host calling the System
// routines itself) goes to every item of the process, in the order they were created. Until the
// first item registers, and again after ClearScripts, it behaves as the default handler.
#include <string>

#include "script/types/ScriptIO.h"

namespace Zorbel {

class TZorbelScript;

class TZorbelScriptEmbeddedIODispatcher : public TZorbelScriptIOHandler {
 public:
  // OnIOWrite / OnIOWriteLn of every item that has one, with the text as it is.
  void Write(const std::string& AValue) const override;
  void WriteLn(const std::string& AValue) const override;
  // The first non-empty text an item's OnIORead / OnIOReadLn returns, else the empty text.
  std::string Read() const override;
  std::string ReadLn() const override;

  // The process-wide list of items, which engines in several threads may change at once.
  // RegisterScript adds an item once; UnregisterScript removes it; ClearScripts drops the list
  // (the dispatcher then behaves as the default handler again).
  static void RegisterScript(TZorbelScript* Value);
  static void UnregisterScript(TZorbelScript* AScript);
  static void ClearScripts();

  static const TZorbelScriptEmbeddedIODispatcher& ClassInstance();
};

}  // namespace Zorbel
