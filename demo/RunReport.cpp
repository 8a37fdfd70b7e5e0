#include "demo/RunReport.h"

#include <QLocale>

namespace Zorbel::Demo {

QString ElapsedTimeLine(qint64 AMilliseconds) {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  return QStringLiteral("Elapsed Time: %1 sec.")
      .arg(locale.toString(static_cast<double>(AMilliseconds) / 1000, 'f', 2));
}

QString ErrorLine(const std::string& AMessage) {
  QString line = QString::fromStdString(AMessage);
  line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return line;
}

}  // namespace Zorbel::Demo
