/*
 * Sends script output to a Qt plain-text pane by handing each line to the GUI thread through
 * TThread::Synchronize. SetOutput stores the pane in one shared QPointer, and every write reads
 * that pointer on the GUI thread.
 */
#include "demo/IOHandlerGUI.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

#include "rtl/system/Thread.h"

namespace Zorbel {
namespace {

// Read and written on the GUI thread only.
QPointer<QPlainTextEdit> GOutput;

void AppendLine(const std::string& AValue) {
  // Capturing AValue by reference relies on Synchronize returning only after the procedure has run
  // or has failed.
  Rtl::TThread::Synchronize([&AValue] {
    // The QPointer turns null once the pane is destroyed, so any write after that is dropped.
    if (GOutput) GOutput->appendPlainText(QString::fromStdString(AValue));
  });
}

}  // namespace

void TZorbelScriptIOHandlerGUI::Write(const std::string& AValue) const { AppendLine(AValue); }

void TZorbelScriptIOHandlerGUI::WriteLn(const std::string& AValue) const { AppendLine(AValue); }

std::string TZorbelScriptIOHandlerGUI::Read() const { return {}; }

std::string TZorbelScriptIOHandlerGUI::ReadLn() const { return {}; }

const TZorbelScriptIOHandlerGUI& TZorbelScriptIOHandlerGUI::ClassInstance() {
  // One static instance serves as the class instance that CurrentIOHandlerClass compares against.
  static const TZorbelScriptIOHandlerGUI instance;
  return instance;
}

void TZorbelScriptIOHandlerGUI::SetOutput(QPlainTextEdit* AOutput) { GOutput = AOutput; }

}  // namespace Zorbel
