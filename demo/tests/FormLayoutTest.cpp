// The demo window's layout and settings: what is where, how high, what grows, the fonts, the
// read-only pane, the open dialog, and the input/output handler it makes current.
#include <QFileDialog>
#include <QFontInfo>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "demo/IOHandlerGUI.h"
#include "demo/tests/DemoTestSupport.h"

using Zorbel::TZorbelScriptIOHandlerGUI;
using Zorbel::Demo::TForm1;
using Zorbel::Demo::Testing::ShowActive;

// Each slot builds its own TForm1, so only process-wide settings, the current handler class and
// its pane, carry over from one check to the next.
class TFormLayoutTest : public QObject {
  Q_OBJECT

 private:
  // The widget's top and bottom edges in the window's coordinates.
  static int Top(const TForm1& AForm, const QWidget* AWidget) {
    // mapTo walks up through the parents, so widgets inside the splitter are measured in window
    // coordinates as well.
    return AWidget->mapTo(&AForm, QPoint(0, 0)).y();
  }
  static int Bottom(const TForm1& AForm, const QWidget* AWidget) {
    return Top(AForm, AWidget) + AWidget->height();
  }

 private slots:
  void toolBarEditorOutputAndRunStackFromTopToBottom() {
    TForm1 form;
    QVERIFY(ShowActive(form));
    // 640 x 480 is ClientWidth by ClientHeight, from the constructor's resize.
    QCOMPARE(form.size(), QSize(640, 480));
    QCOMPARE(Top(form, form.ToolBar1()), 0);
    // Inequalities leave room for the splitter handle between the widgets; only the outer edges
    // are compared exactly.
    QVERIFY(Bottom(form, form.ToolBar1()) <= Top(form, form.Memo1()));
    QVERIFY(Bottom(form, form.Memo1()) <= Top(form, form.Memo2()));
    QVERIFY(Bottom(form, form.Memo2()) <= Top(form, form.Button1()));
    QCOMPARE(Bottom(form, form.Button1()), form.height());
    QCOMPARE(form.Button1()->width(), form.width());
    // The output pane keeps the 112 it was given only if the editor took all of the rest.
    QCOMPARE(form.Memo2()->height(), TForm1::OutputHeight);
    QCOMPARE(form.Button1()->height(), TForm1::RunButtonHeight);
    QCOMPARE(form.Memo1()->parentWidget(), form.Splitter1());
    QCOMPARE(form.Memo2()->parentWidget(), form.Splitter1());
    QCOMPARE(form.Button1()->text(), QStringLiteral("Run"));
  }

  void onlyTheEditorGrowsWithTheWindow() {
    TForm1 form;
    QVERIFY(ShowActive(form));
    const int editorHeight = form.Memo1()->height();
    form.resize(form.width() + 50, form.height() + 100);
    // QTRY waits because the layout settles through events after the resize; all 100 new pixels
    // must go to the editor (stretch 1) and none to the output pane (stretch 0).
    QTRY_COMPARE(form.Memo1()->height(), editorHeight + 100);
    QCOMPARE(form.Memo2()->height(), TForm1::OutputHeight);
    QCOMPARE(form.Button1()->height(), TForm1::RunButtonHeight);
    QCOMPARE(Bottom(form, form.Button1()), form.height());
  }

  void theEditorHoldsTheSampleProgramInAFixedPitchFont() {
    TForm1 form;
    // QFontInfo resolves the font the editor actually gets, so the check holds even where Consolas
    // is missing.
    QVERIFY(QFontInfo(form.Memo1()->font()).fixedPitch());
    QFile sample(QStringLiteral(ZORBEL_DEMO_SAMPLE_FILE));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    QString expected = QString::fromUtf8(sample.readAll());
    expected.chop(1);  // the file's last line break
    QCOMPARE(form.Memo1()->toPlainText(), expected);
    // A tab-indented line shows that the sample reaches the editor with its tabs kept, not turned
    // into blanks.
    QVERIFY(expected.contains(QStringLiteral("\t\t  sum := sum + i;\n")));
  }

  void typingIntoTheOutputPaneChangesNothing() {
    TForm1 form;
    QVERIFY(ShowActive(form));
    form.Memo2()->setFocus();
    QTest::keyClicks(form.Memo2(), QStringLiteral("typed"));
    // The read-only pane ignores the keys; the editor check that follows shows the key clicks do
    // arrive.
    QCOMPARE(form.Memo2()->toPlainText(), QString());
    form.Memo1()->setFocus();
    QTest::keyClicks(form.Memo1(), QStringLiteral("typed"));
    QVERIFY(form.Memo1()->toPlainText().contains(QStringLiteral("typed")));
  }

  void theToolBarHoldsTheOpenButtonWithAFolderIcon() {
    TForm1 form;
    QVERIFY(ShowActive(form));
    QCOMPARE(form.Button2()->parentWidget(), form.ToolBar1());
    // A null icon would mean the style offered no folder icon and the button would show blank.
    QVERIFY(!form.Button2()->icon().isNull());
    QVERIFY(form.Button2()->isVisible());
  }

  void theOpenDialogIsOursWithItsTitleFilterAndSuffix() {
    TForm1 form;
    QFileDialog* dialog = form.OpenDialog1();
    // The dialog's settings are read without showing it.
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Select a Delphi Script File ..."));
    QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Delphi Pascal File (*.pas)")});
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("pas"));
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
  }

  void theWindowMakesTheGuiHandlerCurrent() {
    // Clearing the current class first means the comparison proves the constructor set it, not an
    // earlier test.
    Zorbel::SetCurrentIOHandlerClass(nullptr);
    TForm1 form;
    QCOMPARE(Zorbel::CurrentIOHandlerClass(), &TZorbelScriptIOHandlerGUI::ClassInstance());
  }
};

// QTEST_MAIN creates the application object that the widgets and the event loop need.
QTEST_MAIN(TFormLayoutTest)
#include "FormLayoutTest.moc"
