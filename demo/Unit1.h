#pragma once
// The demo window: from top to bottom a tool bar whose one button opens a Pascal source file and
// runs it, the source editor holding the sample program, a splitter, the read-only output pane,
// and the Run button. A run clears the output pane; what the script writes appears there line by
// line, then the elapsed time, or instead the one-line message of the error that ended the run.
// While a script runs, Run reads "Stop" and stops it; closing the window stops it first.
//
// The component names are those of the window's original form description.
#include <QString>
#include <QWidget>

#include "demo/IOHandlerGUI.h"
#include "demo/ScriptRunner.h"

class QFileDialog;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QToolBar;
class QToolButton;

namespace Zorbel::Demo {

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  static constexpr int ClientWidth = 640;
  static constexpr int ClientHeight = 480;
  static constexpr int OutputHeight = 112;
  static constexpr int RunButtonHeight = 32;

  // Makes TZorbelScriptIOHandlerGUI the current input/output handler class, writing into this
  // window's output pane, with the GUI-thread hand-off installed.
  explicit TForm1(QWidget* AParent = nullptr);

  QToolBar* ToolBar1() const { return FToolBar1; }
  // The tool button that opens a file and runs it.
  QToolButton* Button2() const { return FButton2; }
  // The source editor.
  QPlainTextEdit* Memo1() const { return FMemo1; }
  QSplitter* Splitter1() const { return FSplitter1; }
  // The output pane.
  QPlainTextEdit* Memo2() const { return FMemo2; }
  // Run, or Stop while a script runs.
  QPushButton* Button1() const { return FButton1; }
  QFileDialog* OpenDialog1() const { return FOpenDialog1; }
  TScriptRunner& Runner() { return FRunner; }

 protected:
  // A running script is stopped first; the window closes once it has ended.
  void closeEvent(QCloseEvent* AEvent) override;

 private:
  void CreateComponents();
  void CreateOpenDialog();
  // Run, or Stop while a script runs.
  void Button1Click();
  // Shows the open dialog; OpenDialogDone continues when it closes.
  void Button2Click();
  // Loads a confirmed file into the editor; then, confirmed or not, runs the dialog's current
  // file (the one just chosen, the one chosen before, or none, which fails as a missing file).
  void OpenDialogDone(int AResult);
  void RunStarted();
  void RunFinished(const QString& AResultLine);

  QToolBar* FToolBar1 = nullptr;
  QToolButton* FButton2 = nullptr;
  QPlainTextEdit* FMemo1 = nullptr;
  QSplitter* FSplitter1 = nullptr;
  QPlainTextEdit* FMemo2 = nullptr;
  QPushButton* FButton1 = nullptr;
  QFileDialog* FOpenDialog1 = nullptr;
  QString FFileName;  // the file the open dialog confirmed last
  bool FCloseWhenStopped = false;
  TScriptRunner FRunner;
};

}  // namespace Zorbel::Demo
