#pragma once
// One engine's script input and output, as a host sees it. Every run of an engine (its Execute,
// a script item's run, a call into a kept run) knows which engine and which item it belongs to
// (EngineRunIO.h). Its text goes to the handler set on the engine; an engine without one uses the
// process-wide handler class, by default the embedded dispatcher, which hands it to the events
// of that engine's items. So two engines never see each other's text, also when they run at
// once in two threads.
//
//   auto io = std::make_shared<TZorbelScriptIOFunctions>();
//   io->OnWriteLn = [](const TZorbelScriptIOSender& ASender, const std::string& AValue) {
//     Log(ASender.Script != nullptr ? ASender.Script->DisplayName() : "engine", AValue);
//   };
//   engine.SetIOHandler(io);
#include <functional>
#include <string>

namespace Zorbel {

class TZorbelScript;
class TZorbelScriptEngine;

// Whose script writes or reads: the engine and, for the run of one of its script items, that
// item (nullptr for the engine's own Execute, and for an item freed since its run was kept).
struct TZorbelScriptIOSender {
  TZorbelScriptEngine* Engine = nullptr;
  TZorbelScript* Script = nullptr;
};

// A host's handler of one engine's script input and output (TZorbelScriptEngine::SetIOHandler).
// It is called on the thread that runs the script.
class TZorbelScriptEngineIOHandler {
 public:
  virtual ~TZorbelScriptEngineIOHandler() = default;

  // The text as the script gives it: WriteLn adds no line break.
  virtual void Write(const TZorbelScriptIOSender& ASender, const std::string& AValue) = 0;
  virtual void WriteLn(const TZorbelScriptIOSender& ASender, const std::string& AValue) = 0;
  virtual std::string Read(const TZorbelScriptIOSender& ASender) = 0;
  virtual std::string ReadLn(const TZorbelScriptIOSender& ASender) = 0;
};

// A handler made of functions; one not set writes nothing or reads the empty text.
class TZorbelScriptIOFunctions final : public TZorbelScriptEngineIOHandler {
 public:
  using TWrite =
      std::function<void(const TZorbelScriptIOSender& ASender, const std::string& AValue)>;
  using TRead = std::function<std::string(const TZorbelScriptIOSender& ASender)>;

  TWrite OnWrite;
  TWrite OnWriteLn;
  TRead OnRead;
  TRead OnReadLn;

  void Write(const TZorbelScriptIOSender& ASender, const std::string& AValue) override;
  void WriteLn(const TZorbelScriptIOSender& ASender, const std::string& AValue) override;
  std::string Read(const TZorbelScriptIOSender& ASender) override;
  std::string ReadLn(const TZorbelScriptIOSender& ASender) override;
};

}  // namespace Zorbel
