/*
 * Builds the demo window in code and wires its buttons and open dialog to one TScriptRunner. The
 * widgets are created first, so the output pane exists when it is given to the GUI input/output
 * handler, and the GUI-thread hand-off is installed before any run can start. Both Run and the
 * dialog go through RunStarted, which clears the pane and switches the buttons. RunFinished undoes
 * that when the runner's Finished arrives, and it closes the window if a close was put off.
 */
#include "demo/Unit1.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "demo/GuiThread.h"
#include "demo/SampleProgram.h"

namespace Zorbel::Demo {
namespace {

// The tool bar height is also the side of the square open button.
constexpr int ToolBarHeight = 40;
constexpr int SplitterHandleHeight = 8;
constexpr int PaneMinimumHeight = 20;
constexpr int TabWidthInBlanks = 4;

// "Consolas" where it is installed, else the system's fixed-pitch font.
QFont EditorFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (QFontDatabase::hasFamily(QStringLiteral("Consolas"))) {
    // setFamilies changes only the family, so the size of the system fixed-pitch font is kept.
    font.setFamilies({QStringLiteral("Consolas")});
  }
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  return font;
}

}  // namespace

TForm1::TForm1(QWidget* AParent) : QWidget(AParent) {
  setWindowTitle(tr("Zorbel Script Demo"));
  CreateComponents();
  CreateOpenDialog();
  // SetMainThread takes the calling thread, so this must run here on the GUI thread, before any
  // worker calls Synchronize.
  InstallGuiThreadHandOff();
  SetCurrentIOHandlerClass(&TZorbelScriptIOHandlerGUI::ClassInstance());
  TZorbelScriptIOHandlerGUI::SetOutput(FMemo2);
  connect(&FRunner, &TScriptRunner::Finished, this, &TForm1::RunFinished);
  resize(ClientWidth, ClientHeight);
}

void TForm1::CreateComponents() {
  FToolBar1 = new QToolBar(this);
  FToolBar1->setFixedHeight(ToolBarHeight);
  FToolBar1->setContentsMargins(0, 0, 0, 0);
  FButton2 = new QToolButton(FToolBar1);
  FButton2->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  FButton2->setToolTip(tr("Open a Pascal source file and run it"));
  // The button is square and as high as the bar, so it fills the bar without margins.
  FButton2->setFixedSize(ToolBarHeight, ToolBarHeight);
  FButton2->setAutoRaise(true);
  FToolBar1->addWidget(FButton2);
  connect(FButton2, &QToolButton::clicked, this, &TForm1::Button2Click);

  FMemo1 = new QPlainTextEdit(QString::fromUtf8(SampleProgram));
  FMemo1->setFont(EditorFont());
  FMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  // A tab stop is four blank widths in the editor font, so the sample's tab indents line up as
  // four columns.
  FMemo1->setTabStopDistance(FMemo1->fontMetrics().horizontalAdvance(QLatin1Char(' ')) *
                             TabWidthInBlanks);
  FMemo2 = new QPlainTextEdit;
  FMemo2->setReadOnly(true);
  FMemo2->setMinimumHeight(PaneMinimumHeight);

  // Only the editor takes up what the window grows by.
  FSplitter1 = new QSplitter(Qt::Vertical);
  FSplitter1->setHandleWidth(SplitterHandleHeight);
  // Neither pane can be dragged down to nothing; the output pane keeps at least PaneMinimumHeight.
  FSplitter1->setChildrenCollapsible(false);
  FSplitter1->addWidget(FMemo1);
  FSplitter1->addWidget(FMemo2);
  // With stretch 1 for the editor and 0 for the output, any growth of the window goes to the
  // editor alone.
  FSplitter1->setStretchFactor(0, 1);
  FSplitter1->setStretchFactor(1, 0);
  // The editor gets what is left of the client height: 480 - 40 - 8 - 112 - 32 = 288.
  const int editorHeight =
      ClientHeight - ToolBarHeight - SplitterHandleHeight - OutputHeight - RunButtonHeight;
  FSplitter1->setSizes({editorHeight, OutputHeight});

  FButton1 = new QPushButton(tr("Run"));
  FButton1->setFixedHeight(RunButtonHeight);
  connect(FButton1, &QPushButton::clicked, this, &TForm1::Button1Click);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FToolBar1);
  layout->addWidget(FSplitter1, 1);
  layout->addWidget(FButton1);
}

void TForm1::CreateOpenDialog() {
  FOpenDialog1 = new QFileDialog(this, tr("Select a Delphi Script File ..."), QString(),
                                 tr("Delphi Pascal File (*.pas)"));
  FOpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
  FOpenDialog1->setFileMode(QFileDialog::ExistingFile);
  FOpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  FOpenDialog1->setDefaultSuffix(QStringLiteral("pas"));
  connect(FOpenDialog1, &QFileDialog::finished, this, &TForm1::OpenDialogDone);
}

void TForm1::Button1Click() {
  // The same button stops a running script; that run still ends through RunFinished.
  if (FRunner.Running()) {
    FRunner.Stop();
    return;
  }
  RunStarted();
  FRunner.RunText(FMemo1->toPlainText());
}

void TForm1::Button2Click() {
  // While a run is going, the dialog is not opened, so the editor text cannot be replaced in the
  // middle of a run.
  if (!FRunner.Running()) FOpenDialog1->open();
}

void TForm1::OpenDialogDone(int AResult) {
  if (AResult == QDialog::Accepted && !FOpenDialog1->selectedFiles().isEmpty()) {
    FFileName = FOpenDialog1->selectedFiles().constFirst();
    QFile file(FFileName);
    // The file is shown only if it opens; the engine reads it again by name, so a file that cannot
    // be read still runs and fails there.
    if (file.open(QIODevice::ReadOnly)) FMemo1->setPlainText(QString::fromUtf8(file.readAll()));
  }
  RunStarted();
  FRunner.RunFile(FFileName);
}

void TForm1::RunStarted() {
  FMemo2->clear();
  FButton1->setText(tr("Stop"));
  FButton2->setEnabled(false);
}

void TForm1::RunFinished(const QString& AResultLine) {
  FMemo2->appendPlainText(AResultLine);
  FButton1->setText(tr("Run"));
  FButton2->setEnabled(true);
  // A close that closeEvent put off is tried again now that Running is false, so this time it is
  // accepted.
  if (FCloseWhenStopped) close();
}

void TForm1::closeEvent(QCloseEvent* AEvent) {
  if (!FRunner.Running()) {
    AEvent->accept();
    return;
  }
  FCloseWhenStopped = true;
  FRunner.Stop();
  // Ignoring the event keeps the window open until the worker ends; FCloseWhenStopped makes
  // RunFinished close it then.
  AEvent->ignore();
}

}  // namespace Zorbel::Demo
