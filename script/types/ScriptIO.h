#pragma once
// Script input and output. The text routines of scripts (WriteLn, Write, ReadLn, Read) do not
// know where text goes: they call the input/output of the run on their thread, which the executor
// running the script makes current (an engine's run sends it to that engine's handler), or else
// the current input/output handler class, which a host replaces to route script output (into a
// window, a log, a test).
//
// Handler operations belong to the class, not to an instance, so a handler class is represented
// by one constant object of that class; its virtual functions are the class operations.
#include <string>

#include "rtl/values/Object.h"

namespace Zorbel {

class TZorbelScriptIOHandler : public Rtl::TObject {
 public:
  // The default sends the text to the debug log; WriteLn adds "\r\n".
  virtual void Write(const std::string& AValue) const;
  virtual void WriteLn(const std::string& AValue) const;
  // The default reads nothing: the empty text.
  virtual std::string Read() const;
  virtual std::string ReadLn() const;
  // The class's published properties as JSON (it has none: "{}").
  std::string ToJSON() const;

  // The class itself.
  static const TZorbelScriptIOHandler& ClassInstance();
};

using TZorbelScriptIOHandlerClass = const TZorbelScriptIOHandler*;

// The current handler class: TZorbelScriptIOHandler until a module or host sets another; none
// (nullptr) makes the text routines do nothing.
TZorbelScriptIOHandlerClass CurrentIOHandlerClass();
void SetCurrentIOHandlerClass(TZorbelScriptIOHandlerClass AClass);

// The input and output of one run: where the text routines of the script code a thread runs
// send text. A run without one uses the current handler class.
class IZorbelScriptRunIO {
 public:
  virtual void Write(const std::string& AValue) = 0;
  virtual void WriteLn(const std::string& AValue) = 0;
  virtual std::string Read() = 0;
  virtual std::string ReadLn() = 0;

 protected:
  ~IZorbelScriptRunIO() = default;
};

// The run input and output current on the calling thread; nullptr when none is.
IZorbelScriptRunIO* CurrentRunIO();
// The current handler class's operations as a run's input and output (nothing when there is no
// handler class): what the text routines use outside a run that has its own.
IZorbelScriptRunIO& HandlerClassIO();

// Makes a run's input and output (nullptr: none) current on this thread while it lives, and the
// one before it again afterwards: a script that calls the host, which runs another script, gets
// its own back when that run returns.
class TZorbelScriptRunIOScope {
 public:
  explicit TZorbelScriptRunIOScope(IZorbelScriptRunIO* AIO);
  ~TZorbelScriptRunIOScope();
  TZorbelScriptRunIOScope(const TZorbelScriptRunIOScope&) = delete;
  TZorbelScriptRunIOScope& operator=(const TZorbelScriptRunIOScope&) = delete;

 private:
  IZorbelScriptRunIO* FSaved;
};

// The System routines of scripts. Each takes a leading pointer, which it ignores: the call bridge
// passes it.
struct TSystemRoutines {
  static void WriteLn(void* _Self, const std::string& AValue);
  static void Write(void* _Self, const std::string& AValue);
  static std::string Read(void* _Self);
  static std::string ReadLn(void* _Self);
  // Frees the object (nil is ignored) and sets the variable to nil. A reference-counted object
  // still referenced is refused.
  static void FreeAndNil(void* _Self, Rtl::TObject*& AValue);
  static int32_t Random(void* _Self, int32_t ARange);
  static int32_t RandomRange(void* _Self, int32_t AMin, int32_t AMax);
  static float RandomFloat(void* _Self);
  static float RandomFloatRange(void* _Self, float AMin, float AMax);
  static void Sleep(void* _Self, int32_t ATimeInMs);
};

}  // namespace Zorbel
