#include "script/EmbeddedIODispatcher.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "rtl/system/Thread.h"
#include "script/ScriptItem.h"

namespace Zorbel {
namespace {

using TScriptList = std::vector<TZorbelScript*>;

// Absent until the first RegisterScript and after ClearScripts. Constant-initialised, so it is
// still there when the engine module ends and clears it.
constinit std::unique_ptr<TScriptList> Scripts;

// Calls AWrite(item) for every item on the main thread. The list is walked by position, so an
// event that frees an item does not leave the walk on a freed entry.
template <typename TVisit>
void ForEachScript(TVisit&& AVisit) {
  Rtl::TThread::Synchronize([&AVisit] {
    for (std::size_t i = 0; Scripts != nullptr && i < Scripts->size(); ++i) {
      if (AVisit(*(*Scripts)[i])) return;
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
  if (Scripts == nullptr) return TZorbelScriptIOHandler::Write(AValue);
  WriteToAll(&TZorbelScript::OnIOWrite, AValue);
}

void TZorbelScriptEmbeddedIODispatcher::WriteLn(const std::string& AValue) const {
  if (Scripts == nullptr) return TZorbelScriptIOHandler::WriteLn(AValue);
  WriteToAll(&TZorbelScript::OnIOWriteLn, AValue);
}

std::string TZorbelScriptEmbeddedIODispatcher::Read() const {
  if (Scripts == nullptr) return TZorbelScriptIOHandler::Read();
  return ReadFromFirst(&TZorbelScript::OnIORead);
}

std::string TZorbelScriptEmbeddedIODispatcher::ReadLn() const {
  if (Scripts == nullptr) return TZorbelScriptIOHandler::ReadLn();
  return ReadFromFirst(&TZorbelScript::OnIOReadLn);
}

void TZorbelScriptEmbeddedIODispatcher::RegisterScript(TZorbelScript* Value) {
  if (Scripts == nullptr) Scripts = std::make_unique<TScriptList>();
  if (std::find(Scripts->begin(), Scripts->end(), Value) == Scripts->end()) {
    Scripts->push_back(Value);
  }
}

void TZorbelScriptEmbeddedIODispatcher::UnregisterScript(TZorbelScript* AScript) {
  if (Scripts != nullptr) std::erase(*Scripts, AScript);
}

void TZorbelScriptEmbeddedIODispatcher::ClearScripts() { Scripts.reset(); }

const TZorbelScriptEmbeddedIODispatcher& TZorbelScriptEmbeddedIODispatcher::ClassInstance() {
  static const TZorbelScriptEmbeddedIODispatcher instance;
  return instance;
}

}  // namespace Zorbel
