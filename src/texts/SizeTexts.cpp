#include "texts/SizeTexts.h"

#include <QLocale>

namespace dk {

QString ShortSizeText(std::uint64_t bytes) {
    const QLocale locale;
    // Qt words a count under a kilobyte as a plural its Russian translation
    // gets wrong ("6 байты"); the unit's letter reads right in every count.
    if (bytes < 1024)
        return locale.toString(static_cast<qulonglong>(bytes)) + " " +
               (locale.language() == QLocale::Russian ? QStringLiteral("Б") : QStringLiteral("B"));
    const auto size = static_cast<qint64>(std::min<std::uint64_t>(bytes, INT64_MAX));
    return locale.formattedDataSize(size, 1, QLocale::DataSizeTraditionalFormat);
}

QString ExactSizeText(std::uint64_t bytes) {
    return QLocale().toString(static_cast<qulonglong>(bytes));
}

} // namespace dk
