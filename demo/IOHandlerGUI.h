#pragma once
// The demo's input/output handler class: script output becomes lines of the output pane.
#include <string>

#include "script/types/ScriptIO.h"

class QPlainTextEdit;

namespace Zorbel {

class TZorbelScriptIOHandlerGUI : public TZorbelScriptIOHandler {
 public:
  // Each appends AValue as one new line of the output pane, on the GUI thread, the calling thread
  // waiting until it is there (directly when called on the GUI thread). Write starts a new line
  // too. Without a pane the text is dropped.
  void Write(const std::string& AValue) const override;
  void WriteLn(const std::string& AValue) const override;
  // Scripts read nothing in the demo: the empty text.
  std::string Read() const override;
  std::string ReadLn() const override;

  static const TZorbelScriptIOHandlerGUI& ClassInstance();

  // The pane lines go to (none: nowhere); set on the GUI thread. A pane that is destroyed is
  // forgotten.
  static void SetOutput(QPlainTextEdit* AOutput);
};

}  // namespace Zorbel
