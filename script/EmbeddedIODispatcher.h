#pragma once
// The embedded input/output dispatcher: the handler class the engine module makes current. It
// hands script text to the input/output events of the script items (all of them, in the order
// they were created), on the host's main thread, with the script's thread waiting. Until the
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

  // The list of items is process-wide and not locked: items are created and freed on the main
  // thread. RegisterScript adds an item once; UnregisterScript removes it; ClearScripts drops the
  // list (the dispatcher then behaves as the default handler again).
  static void RegisterScript(TZorbelScript* Value);
  static void UnregisterScript(TZorbelScript* AScript);
  static void ClearScripts();

  static const TZorbelScriptEmbeddedIODispatcher& ClassInstance();
};

}  // namespace Zorbel
