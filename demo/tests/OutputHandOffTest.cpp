// The demo's input/output handler and the lines that end a run: output goes into the pane on the
// GUI thread, the writing thread waits for it, input is empty; the timing line follows the
// locale; error messages become one line.
#include <QLocale>
#include <QPlainTextEdit>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <thread>
#include <vector>

#include "demo/GuiThread.h"
#include "demo/IOHandlerGUI.h"
#include "demo/RunReport.h"

using Zorbel::TZorbelScriptIOHandlerGUI;

// The test's main thread is the GUI thread, so the worker test uses the cross-thread hand-off,
// while the other tests take the direct path.
class TOutputHandOffTest : public QObject {
  Q_OBJECT

 private:
  static const TZorbelScriptIOHandlerGUI& Handler() {
    return TZorbelScriptIOHandlerGUI::ClassInstance();
  }

 private slots:
  // This is installed once, on the GUI thread, so a Synchronize called from that thread runs at
  // once.
  void initTestCase() { Zorbel::Demo::InstallGuiThreadHandOff(); }

  void onTheGuiThreadEachWriteIsALineAtOnceAndReadsAreEmpty() {
    QPlainTextEdit pane;
    TZorbelScriptIOHandlerGUI::SetOutput(&pane);
    Handler().Write("a");
    Handler().Write("b");
    Handler().WriteLn("Grüße");
    // Write and WriteLn each add a whole line, so "a" and "b" do not join; the umlauts check that
    // UTF-8 passes through.
    QCOMPARE(pane.toPlainText(), QStringLiteral("a\nb\nGrüße"));
    QCOMPARE(Handler().Read(), std::string());
    QCOMPARE(Handler().ReadLn(), std::string());
  }

  void aWorkerWaitsUntilItsLineIsInThePaneWhichTheGuiThreadFills() {
    QPlainTextEdit pane;
    TZorbelScriptIOHandlerGUI::SetOutput(&pane);
    // The pane's line count and whether every change came on the GUI thread, as the GUI thread
    // saw them.
    std::atomic<int> linesInPane{0};
    std::atomic<bool> onGuiThread{true};
    connect(&pane, &QPlainTextEdit::textChanged, this, [&] {
      // An empty document still has one block, so empty text is counted as zero lines.
      linesInPane = pane.toPlainText().isEmpty() ? 0 : pane.blockCount();
      if (QThread::currentThread() != qApp->thread()) onGuiThread = false;
    });
    constexpr int Lines = 50;
    // Only the worker pushes to it, and the test thread reads it only after join().
    std::vector<int> seenAfterWrite;
    std::atomic<bool> done{false};
    std::thread worker([&] {
      for (int i = 1; i <= Lines; ++i) {
        Handler().WriteLn(std::to_string(i));
        // The count is read as soon as WriteLn returns; if WriteLn did not wait for the GUI
        // thread, the count seen could fall behind i.
        seenAfterWrite.push_back(linesInPane.load());
      }
      done = true;
    });
    // The event loop keeps running while the worker waits for its hand-offs.
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 30000);
    worker.join();
    QVERIFY(onGuiThread.load());
    // Each write's count equals its own number, so every line was in the pane before the worker
    // went on.
    for (int i = 1; i <= Lines; ++i) QCOMPARE(seenAfterWrite[i - 1], i);
    // The last line reads 50, so no line was lost or reordered at the end.
    QCOMPARE(pane.toPlainText().split(QLatin1Char('\n')).constLast(), QString::number(Lines));
  }

  void outputWithoutAPaneIsDropped() {
    {
      QPlainTextEdit pane;
      TZorbelScriptIOHandlerGUI::SetOutput(&pane);
    }
    // The QPointer nulled itself when the pane went out of scope, so this write is dropped.
    Handler().WriteLn("nowhere");  // must not touch the destroyed pane
    TZorbelScriptIOHandlerGUI::SetOutput(nullptr);
    // Setting null on purpose drops output too, and this checks Write as well as WriteLn.
    Handler().Write("nowhere");
  }

  void theTimingLineFollowsTheLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<QString>("line");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("nothing") << english << qint64(0) << "Elapsed Time: 0.00 sec.";
    QTest::newRow("two decimals") << english << qint64(2500) << "Elapsed Time: 2.50 sec.";
    // 1234567 ms is 1234.567 s; to two decimals that is 1234.57, grouped as 1,234.57.
    QTest::newRow("rounded, thousands separated")
        << english << qint64(1234567) << "Elapsed Time: 1,234.57 sec.";
    QTest::newRow("German separators")
        << german << qint64(1234567) << "Elapsed Time: 1.234,57 sec.";
    // The C locale omits group separators by default, so this row shows ElapsedTimeLine turning
    // them back on.
    QTest::newRow("C locale still separates thousands")
        << QLocale::c() << qint64(1234567) << "Elapsed Time: 1,234.57 sec.";
  }
  void theTimingLineFollowsTheLocale() {
    QFETCH(QLocale, locale);
    QFETCH(qint64, milliseconds);
    QFETCH(QString, line);
    // The default locale is process-wide, so it is restored before QCOMPARE, which returns from
    // the slot on failure, and later rows keep the old default.
    const QLocale saved;
    QLocale::setDefault(locale);
    const QString made = Zorbel::Demo::ElapsedTimeLine(milliseconds);
    QLocale::setDefault(saved);
    QCOMPARE(made, line);
  }

  void anErrorMessageBecomesOneLine_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("line");
    QTest::newRow("one line") << "execution error: x"
                              << "execution error: x";
    // Each line break becomes one blank, the trailing one included; nothing is trimmed.
    QTest::newRow("line feeds") << "first\nsecond\n"
                                << "first second ";
    // \r and \n are each replaced, so a CRLF pair gives two blanks.
    QTest::newRow("carriage returns") << "first\r\nsecond"
                                      << "first  second";
  }
  void anErrorMessageBecomesOneLine() {
    QFETCH(QString, message);
    QFETCH(QString, line);
    QCOMPARE(Zorbel::Demo::ErrorLine(message.toStdString()), line);
  }
};

QTEST_MAIN(TOutputHandOffTest)
#include "OutputHandOffTest.moc"
