#pragma once
// What the demo's GUI tests share: showing the window, running a script to its end, and reading
// the output pane line by line.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include "demo/Unit1.h"

namespace Zorbel::Demo::Testing {

// A script run ends well within this, also in a sanitizer build.
constexpr int RunTimeoutMs = 60000;

// Offscreen windows become active by themselves; a bare X server needs activateWindow.
inline bool ShowActive(QWidget& AWindow) {
  AWindow.show();
  AWindow.activateWindow();
  return QTest::qWaitForWindowActive(&AWindow);
}

inline QStringList OutputLines(const TForm1& AForm) {
  const QString text = AForm.Memo2()->toPlainText();
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

inline bool IsTimingLine(const QString& ALine) {
  static const QRegularExpression timing(QStringLiteral(R"(^Elapsed Time: \d[\d.,\s]*\d sec\.$)"));
  return timing.match(ALine).hasMatch();
}

}  // namespace Zorbel::Demo::Testing

// Waits, with the event loop running, until the form's run has ended.
#define DEMO_WAIT_FOR_RUN_END(form)                                                    \
  QTRY_VERIFY_WITH_TIMEOUT(                                                            \
      !(form).Runner().Running() && (form).Button1()->text() == QStringLiteral("Run"), \
      ::Zorbel::Demo::Testing::RunTimeoutMs)
