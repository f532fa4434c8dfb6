#include "qt/open_filter.h"

#include "chart/qt/qt_text.h"

namespace vantora {

QStringList NameFiltersFromPipeList(std::string_view filter_cp1250) {
  const QStringList parts = Cp1250ToQString(filter_cp1250).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (auto& p : patterns) {
      p = p.trimmed();
#ifndef _WIN32
      // On Windows "*.*" matches every name; Qt's glob would hide names without a dot.
      if (p == QLatin1String("*.*")) p = QStringLiteral("*");
#endif
    }
    patterns.removeAll(QString());
    if (patterns.isEmpty()) continue;
    filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' ')));
  }
  return filters;
}

}  // namespace vantora
