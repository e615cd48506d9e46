#pragma once

#include <QImage>
#include <QList>
#include <QString>

// The tray's icon: the application's icon, and over it the temperature now («+18», «−3», «0»)
// in large bold figures on a dark plate, legible at the tray's sizes.
namespace TrayIconPainter {

// The sizes of the pictures that the tray is given: the common panels' 22 px and 32 px.
inline const QList<int> sizes { 22, 32 };

// The icon at `size` px square; the plain icon when `temperature` is empty.
QImage paint(int size, const QString &temperature);
// The same at each of the sizes.
QList<QImage> paintAll(const QString &temperature);

} // namespace TrayIconPainter
