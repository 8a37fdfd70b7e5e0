// Running scripts from the demo window: the sample program, what scripts write and the errors
// that end them, running again, opening a file through the dialog, stopping a script and closing
// the window while one runs. The test of the sample program leaves a screenshot of the window.
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "demo/tests/DemoTestSupport.h"

using Zorbel::Demo::TForm1;
using Zorbel::Demo::Testing::IsTimingLine;
using Zorbel::Demo::Testing::OutputLines;
using Zorbel::Demo::Testing::ShowActive;

namespace {

// Writes "running", then loops until it is stopped.
const char* const EndlessLoop =
    "program Endless;\n"
    "begin\n  System.WriteLn('running');\n  while True do begin end;\n"
    "  System.WriteLn('after');\nend.";

QString Program(const QString& AStatements) {
  return QStringLiteral("program Test;\nbegin\n") + AStatements + QStringLiteral("\nend.");
}

// Sets the editor text before the click, so Button1 runs this source rather than whatever the
// editor held.
void StartRun(TForm1& AForm, const QString& ASource) {
  AForm.Memo1()->setPlainText(ASource);
  QTest::mouseClick(AForm.Button1(), Qt::LeftButton);
}

// The open dialog, once it shows.
QFileDialog* ShownOpenDialog(TForm1& AForm) {
  QTest::mouseClick(AForm.Button2(), Qt::LeftButton);
  QFileDialog* dialog = AForm.OpenDialog1();
  // Polls until the dialog shows instead of using it right after the click, and returns nullptr
  // when qWaitFor times out, which each caller checks with QVERIFY.
  return QTest::qWaitFor([dialog] { return dialog->isVisible(); }) ? dialog : nullptr;
}

}  // namespace

// Each slot builds its own TForm1, so no run's output or button state carries over to the next
// test.
class TScriptRunTest : public QObject {
  Q_OBJECT

 private slots:
  void theSampleProgramWritesItsSumThenTheTime() {
    TForm1 form;
    QVERIFY(ShowActive(form));
    // No StartRun here: the click runs the text the editor holds when the form is created.
    QTest::mouseClick(form.Button1(), Qt::LeftButton);
    DEMO_WAIT_FOR_RUN_END(form);
    const QStringList lines = OutputLines(form);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("Sum: 500000500000"));
    QVERIFY2(IsTimingLine(lines[1]), qPrintable(lines[1]));
    // Saves the grabbed window to the path given by ZORBEL_DEMO_SCREENSHOT; a failed save fails
    // the test.
    QVERIFY(form.grab().save(QStringLiteral(ZORBEL_DEMO_SCREENSHOT)));
  }

  // Each script's lines before the timing line, or its one error line and no timing line.
  void aScriptsOutputAndErrorsAreLinesOfThePane_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("lines");
    // When timed is false, no timing line is expected, so the error line must be the last line of
    // the pane.
    QTest::addColumn<bool>("timed");
    QTest::newRow("every Write is a line")
        << Program("System.Write('a');\nSystem.Write('b');") << QStringList{"a", "b"} << true;
    QTest::newRow("text beyond ASCII arrives unchanged")
        << Program("System.WriteLn('Grüße, €');") << QStringList{"Grüße, €"} << true;
    QStringList numbers;
    // The script builds each line as '' + i, so the expected list is the text of 1 to 300 in
    // order.
    for (int i = 1; i <= 300; ++i) numbers << QString::number(i);
    QTest::newRow("lines written from the worker keep their order")
        << QStringLiteral(
               "program Count;\nprocedure Main;\nvar i: Integer;\nbegin\n"
               "  for i := 1 to 300 do System.WriteLn('' + i);\nend;\nbegin\n  Main();\nend.")
        << numbers << true;
    QTest::newRow("a syntax error is its message alone")
        << Program("System.WriteLn('a' + );")
        << QStringList{"<PARSER-ERROR>: ) [Line: 3, Col: 22] - [3, 22] syntax error - "
                       "'Identifier' expected found ')'"}
        << false;
    QTest::newRow("a run-time error follows the output before it")
        << QStringLiteral(
               "program Fails;\nprocedure Main;\nvar o: TObject;\nbegin\n"
               "  System.WriteLn('before');\n  o := nil;\n  System.WriteLn(o.ClassName);\n"
               "end;\nbegin\n  Main();\nend.")
        << QStringList{"before",
                       "execution error: native invokation error on \"ClassName\": "
                       "Instance of TObject is nil"}
        << false;
  }
  void aScriptsOutputAndErrorsAreLinesOfThePane() {
    QFETCH(QString, source);
    QFETCH(QStringList, lines);
    QFETCH(bool, timed);
    TForm1 form;
    StartRun(form, source);
    DEMO_WAIT_FOR_RUN_END(form);
    QStringList shown = OutputLines(form);
    if (timed) {
      // takeLast checks the timing line and also removes it, so the comparison below sees only the
      // script's own lines.
      QVERIFY2(!shown.isEmpty() && IsTimingLine(shown.takeLast()), qPrintable(shown.join('|')));
    }
    QCOMPARE(shown, lines);
  }

  void runningAgainClearsThePaneFirst() {
    TForm1 form;
    for (int run = 0; run < 2; ++run) {
      StartRun(form, Program("System.WriteLn('once');"));
      DEMO_WAIT_FOR_RUN_END(form);
      // Each run must show "once" and its timing line; if the pane kept the first run's output,
      // the second run would show four lines.
      QCOMPARE(OutputLines(form).size(), 2);
      QCOMPARE(OutputLines(form).constFirst(), QStringLiteral("once"));
    }
  }

  void theOpenButtonRunsTheFileChosenInTheDialog() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray text = "program FromFile;\nbegin\n  System.WriteLn('from the file');\nend.";
    QFile file(folder.filePath(QStringLiteral("hello.pas")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();

    TForm1 form;
    QVERIFY(ShowActive(form));
    QFileDialog* dialog = ShownOpenDialog(form);
    QVERIFY(dialog != nullptr);
    // Points the dialog at the temporary folder before typing, so the bare name typed below refers
    // to the file written there.
    dialog->setDirectory(folder.path());
    // If the dialog has no line edit with this object name, the QVERIFY below fails the test.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    QTest::keyClicks(name, QStringLiteral("hello.pas"));
    QTest::keyClick(name, Qt::Key_Return);
    DEMO_WAIT_FOR_RUN_END(form);
    // The file must also be loaded into the editor, with text equal to the file's bytes read as
    // UTF-8.
    QCOMPARE(form.Memo1()->toPlainText(), QString::fromUtf8(text));
    const QStringList lines = OutputLines(form);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("from the file"));
    QVERIFY(IsTimingLine(lines[1]));
  }

  void cancellingTheDialogWithNoFileEverChosenShowsOneErrorLine() {
    TForm1 form;
    QVERIFY(ShowActive(form));
    const QString editorText = form.Memo1()->toPlainText();
    QFileDialog* dialog = ShownOpenDialog(form);
    QVERIFY(dialog != nullptr);
    // Escape cancels the dialog; the run still ends with one line that is neither empty nor a
    // timing line, and the editor keeps its text.
    QTest::keyClick(dialog, Qt::Key_Escape);
    DEMO_WAIT_FOR_RUN_END(form);
    const QStringList lines = OutputLines(form);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(!IsTimingLine(lines[0]) && !lines[0].isEmpty(), qPrintable(lines[0]));
    QCOMPARE(form.Memo1()->toPlainText(), editorText);
  }

  void stopEndsAnEndlessLoop() {
    TForm1 form;
    QVERIFY(ShowActive(form));
    StartRun(form, EndlessLoop);
    // Polls until "running" is the only line, so the stop click comes while the loop is spinning.
    QTRY_COMPARE(OutputLines(form), QStringList{"running"});
    // While a script runs, Button1 reads "Stop" and Button2 is disabled.
    QCOMPARE(form.Button1()->text(), QStringLiteral("Stop"));
    QVERIFY(!form.Button2()->isEnabled());
    QTest::mouseClick(form.Button1(), Qt::LeftButton);
    DEMO_WAIT_FOR_RUN_END(form);
    const QStringList lines = OutputLines(form);
    // Two lines, "running" and a timing line: the stopped run still reports its time, and "after"
    // never appears.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("running"));
    QVERIFY(IsTimingLine(lines[1]));
    QVERIFY(form.Button2()->isEnabled());
  }

  void closingTheWindowStopsARunningScriptFirst() {
    TForm1 form;
    QVERIFY(ShowActive(form));
    StartRun(form, EndlessLoop);
    QTRY_COMPARE(OutputLines(form), QStringList{"running"});
    // The first close is refused while the script runs; the window hides only after the script has
    // stopped, which the next line waits for within RunTimeoutMs.
    QVERIFY(!form.close());  // not yet: the script is stopped first
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), Zorbel::Demo::Testing::RunTimeoutMs);
    QVERIFY(!form.Runner().Running());
  }

  void destroyingTheWindowWhileAScriptRunsStopsItAndWaits() {
    // Held in a unique_ptr so it can be destroyed in the middle of a run; the form is never shown.
    auto form = std::make_unique<TForm1>();
    StartRun(*form, EndlessLoop);
    QTRY_COMPARE(OutputLines(*form), QStringList{"running"});
    form.reset();  // returns once the script has ended; the test's timeout catches a hang
  }
};

// QTEST_MAIN creates the application and runs each private slot as a test, feeding each _data
// slot's rows to the slot of the same name.
QTEST_MAIN(TScriptRunTest)
#include "ScriptRunTest.moc"
