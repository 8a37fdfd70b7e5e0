#include "script/EmbeddedIODispatcher.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "rtl/system/Thread.h"
#include "script/EngineRunIO.h"
#include "script/ScriptEngine.h"

namespace Zorbel {
namespace {

using TScriptList = std::vector<TZorbelScript*>;

// Absent until the first RegisterScript and after ClearScripts. Constant-initialised, so both are
// still there when the engine module ends and clears the list.
constinit std::mutex ScriptsLock;
constinit std::unique_ptr<TScriptList> Scripts;

bool HasScriptList() {
  const std::lock_guard guard(ScriptsLock);
  return Scripts != nullptr;
}

// The item at AIndex among those the text goes to (the items of AEngine; without an engine, the
// process-wide list), or nullptr past the last.
TZorbelScript* ScriptAt(const TZorbelScriptEngine* AEngine, std::size_t AIndex) {
  if (AEngine != nullptr) {
    const TZorbelScriptCollection& scripts = AEngine->Scripts();
    return AIndex < static_cast<std::size_t>(scripts.Count())
               ? scripts.Items(static_cast<int>(AIndex))
               : nullptr;
  }
  const std::lock_guard guard(ScriptsLock);
  return Scripts != nullptr && AIndex < Scripts->size() ? (*Scripts)[AIndex] : nullptr;
}

// Calls AVisit(item) on the main thread for the items the text of the calling thread goes to,
// until it returns true. The writing engine is taken before the hand-off, on the script's thread.
// The items are walked by position and each is looked up afresh, so an event that frees an item
// does not leave the walk on a freed entry.
template <typename TVisit>
void ForEachScript(TVisit&& AVisit) {
  const TZorbelScriptEngine* engine = CurrentIOSender().Engine;
  Rtl::TThread::Synchronize([&AVisit, engine] {
    for (std::size_t i = 0; TZorbelScript* script = ScriptAt(engine, i); ++i) {
      if (AVisit(*script)) return;
    }
  });
}

void WriteToAll(TOnZorbelScriptIOWrite const& (TZorbelScript::*AEvent)() const,
                const std::string& AValue) {
  ForEachScript([&](TZorbelScript& AScript) {
    if (const TOnZorbelScriptIOWrite& event = (AScript.*AEvent)()) event(&AScript, AValue);
    return false;
  });
}

std::string ReadFromFirst(TOnZorbelScriptIORead const& (TZorbelScript::*AEvent)() const) {
  std::string text;
  ForEachScript([&](TZorbelScript& AScript) {
    if (const TOnZorbelScriptIORead& event = (AScript.*AEvent)()) text = event(&AScript);
    return !text.empty();
  });
  return text;
}

}  // namespace

void TZorbelScriptEmbeddedIODispatcher::Write(const std::string& AValue) const {
  if (!HasScriptList()) return TZorbelScriptIOHandler::Write(AValue);
  WriteToAll(&TZorbelScript::OnIOWrite, AValue);
}

void TZorbelScriptEmbeddedIODispatcher::WriteLn(const std::string& AValue) const {
  if (!HasScriptList()) return TZorbelScriptIOHandler::WriteLn(AValue);
  WriteToAll(&TZorbelScript::OnIOWriteLn, AValue);
}

std::string TZorbelScriptEmbeddedIODispatcher::Read() const {
  if (!HasScriptList()) return TZorbelScriptIOHandler::Read();
  return ReadFromFirst(&TZorbelScript::OnIORead);
}

std::string TZorbelScriptEmbeddedIODispatcher::ReadLn() const {
  if (!HasScriptList()) return TZorbelScriptIOHandler::ReadLn();
  return ReadFromFirst(&TZorbelScript::OnIOReadLn);
}

void TZorbelScriptEmbeddedIODispatcher::RegisterScript(TZorbelScript* Value) {
  const std::lock_guard guard(ScriptsLock);
  if (Scripts == nullptr) Scripts = std::make_unique<TScriptList>();
  if (std::find(Scripts->begin(), Scripts->end(), Value) == Scripts->end()) {
    Scripts->push_back(Value);
  }
}

void TZorbelScriptEmbeddedIODispatcher::UnregisterScript(TZorbelScript* AScript) {
  const std::lock_guard guard(ScriptsLock);
  if (Scripts != nullptr) std::erase(*Scripts, AScript);
}

void TZorbelScriptEmbeddedIODispatcher::ClearScripts() {
  const std::lock_guard guard(ScriptsLock);
  Scripts.reset();
}

const TZorbelScriptEmbeddedIODispatcher& TZorbelScriptEmbeddedIODispatcher::ClassInstance() {
  static const TZorbelScriptEmbeddedIODispatcher instance;
  return instance;
}

}  // namespace Zorbel
