/*
 * Reads the system locale's decimal separator, cut to one character and encoded as UTF-8.
 */
#include "platform/regional.h"

#include <QLocale>

namespace platform {

std::string systemDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? std::string(".") : QString(point.front()).toStdString();
}

} // namespace platform
