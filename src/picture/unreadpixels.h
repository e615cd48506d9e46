#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Tells from a picture's bytes where Qt 6.4's readers would show pixels from memory they never
// wrote, and hand the picture on as a whole one, so that the same bytes give other pixels from
// one decode to the next: a BMP that ends before its rows do (the rows it did not read, or, in
// a run-length encoded one cut inside a run, a byte it never read), and a GIF whose first frame
// leaves part of its screen to a colour from a palette not yet read.
class UnreadPixels {
public:
    // Why a picture of this format (as QImageReader names it) is refused; nothing when its reader
    // writes every pixel it shows, and for headers the reader refuses by itself.
    static std::optional<QString> refusal(const QByteArray &format, const QByteArray &bytes);
};
