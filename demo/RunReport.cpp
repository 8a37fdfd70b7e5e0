/*
 * Builds the line that ends a run: the elapsed time in the default locale, or an error flattened
 * to one line.
 */
#include "demo/RunReport.h"

#include <QLocale>

#include "script/ErrorReport.h"

namespace Zorbel::Demo {

QString ElapsedTimeLine(qint64 AMilliseconds) {
  QLocale locale;
  // Clearing OmitGroupSeparator forces thousands separators even in locales that omit them by
  // default, such as QLocale::c().
  locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  return QStringLiteral("Elapsed Time: %1 sec.")
      .arg(locale.toString(static_cast<double>(AMilliseconds) / 1000, 'f', 2));
}

QString ErrorLine(const std::string& AMessage) { return QString::fromStdString(OneLine(AMessage)); }

QString ErrorLine(const EZorbelScriptError& AError) {
  // Place = false drops the FILE:LINE:COL prefix, and front() keeps only the message line.
  return QString::fromStdString(ErrorReport(AError, {.Place = false}).front());
}

}  // namespace Zorbel::Demo
