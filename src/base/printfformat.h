#pragma once

#include <QString>
#include <QStringList>

// A printf-style format with "%s" conversions, each taking the next argument as it is, and
// "%%" for a percent sign. Any other "%" stays as written, and so does a "%s" left without an
// argument.
QString printfFormat(const QString &format, const QStringList &arguments);
