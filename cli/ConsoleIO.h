#pragma once
// The input/output handler of the runner: script output goes to standard output as it is
// written, script input comes from standard input.
#include <string>

#include "script/types/ScriptIO.h"

namespace Zorbel::Cli {

class TConsoleIOHandler : public TZorbelScriptIOHandler {
 public:
  // The text as it is; WriteLn adds "\n".
  void Write(const std::string& AValue) const override;
  void WriteLn(const std::string& AValue) const override;
  // The rest of the current line, which stays unread up to its line break; ReadLn consumes the
  // line break too. Both give the empty text at the end of the input.
  std::string Read() const override;
  std::string ReadLn() const override;

  static const TConsoleIOHandler& ClassInstance();
};

// Makes the console handler the current handler class while it lives.
class TConsoleIOScope {
 public:
  TConsoleIOScope();
  ~TConsoleIOScope();
  TConsoleIOScope(const TConsoleIOScope&) = delete;
  TConsoleIOScope& operator=(const TConsoleIOScope&) = delete;

 private:
  TZorbelScriptIOHandlerClass FSaved;
};

}  // namespace Zorbel::Cli
