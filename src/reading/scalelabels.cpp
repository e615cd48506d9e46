#include "scalelabels.h"

#include "digitfont.h"

#include <algorithm>

namespace {

// A label's last glyph ends this close to the frame: the font's widest glyph and its spacing.
constexpr int labelReach = 12;
// The widest gap inside a label: the paper right of a '1' and the spacing after it.
constexpr int widestGap = 3;
constexpr int mostGlyphs = 8;
constexpr int slackRows = 2;

struct Span {
    int first;
    int last;
};

bool rowHasInk(const PicturePixels &pixels, int y, int left, int right)
{
    for (int x = left; x <= right; ++x) {
        if (DigitFont::isInk(pixels, x, y))
            return true;
    }
    return false;
}

bool columnHasInk(const PicturePixels &pixels, int x, int top)
{
    for (int y = top; y < top + DigitGlyph::height; ++y) {
        if (DigitFont::isInk(pixels, x, y))
            return true;
    }
    return false;
}

// The runs of rows holding ink next to the frame, over the panel's rows and a label's height
// around them.
QList<Span> inkLines(const PicturePixels &pixels, const QRect &panel)
{
    const int right = panel.left() - 1;
    const int left = std::max(0, panel.left() - labelReach);
    const int top = std::max(0, panel.top() - slackRows - DigitGlyph::height);
    const int bottom = std::min(pixels.rect().bottom(), panel.bottom() + slackRows + DigitGlyph::height);
    QList<Span> lines;
    for (int y = top; y <= bottom; ++y) {
        if (!rowHasInk(pixels, y, left, right))
            continue;
        if (!lines.isEmpty() && lines.last().last == y - 1)
            lines.last().last = y;
        else
            lines.append({ y, y });
    }
    return lines;
}

// The glyphs' column spans from the frame leftwards, or none when there is no ink near the
// frame, or the ink runs on to the picture's edge, or it holds more glyphs than a label.
std::optional<QList<Span>> glyphSpans(const PicturePixels &pixels, int top, int frame)
{
    QList<Span> spans;
    int gap = 0;
    for (int x = frame - 1; x >= 0 && gap <= widestGap; --x) {
        if (!columnHasInk(pixels, x, top)) {
            if (spans.isEmpty() && frame - x > labelReach)
                return std::nullopt;
            gap += spans.isEmpty() ? 0 : 1;
            continue;
        }
        if (spans.isEmpty() || gap > 0)
            spans.prepend({ x, x });
        else
            spans.first().first = x;
        gap = 0;
    }
    if (spans.isEmpty() || gap <= widestGap || spans.size() > mostGlyphs)
        return std::nullopt;
    return spans;
}

// Ink touching the line from above or below makes it something other than a label.
bool standsAlone(const PicturePixels &pixels, int top, int left, int right)
{
    const int above = top - 1;
    const int below = top + DigitGlyph::height;
    return (above < 0 || !rowHasInk(pixels, above, left, right))
        && (below > pixels.rect().bottom() || !rowHasInk(pixels, below, left, right));
}

QString readText(const PicturePixels &pixels, int top, int frame)
{
    const std::optional<QList<Span>> spans = glyphSpans(pixels, top, frame);
    if (!spans || !standsAlone(pixels, top, std::max(0, spans->first().first - 1), frame - 1))
        return {};
    QString text;
    for (const Span &span : *spans) {
        const std::optional<char> symbol = DigitFont::match(pixels, span.first, top, span.last - span.first + 1);
        if (!symbol)
            return {};
        text.append(QLatin1Char(*symbol));
    }
    return text;
}

// "-12.5" and the like: an optional minus, digits, and a decimal point only between digits.
ScaleLabel label(double centreRow, const QString &text)
{
    ScaleLabel read { centreRow, text, std::nullopt, 0 };
    const qsizetype digitsFrom = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString digits = QString(text).remove(0, digitsFrom).remove(QLatin1Char('.'));
    const bool allDigits
        = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
    const bool pointBetweenDigits
        = point < 0 || (point > digitsFrom && point < text.size() - 1 && text.count(QLatin1Char('.')) == 1);
    if (allDigits && pointBetweenDigits) {
        read.value = text.toDouble();
        read.decimals = point < 0 ? 0 : int(text.size() - point - 1);
    }
    return read;
}

} // namespace

QList<ScaleLabel> ScaleLabels::read(const PicturePixels &pixels, const QRect &panel)
{
    QList<ScaleLabel> labels;
    for (const Span &line : inkLines(pixels, panel)) {
        const double centre = (line.first + line.last) / 2.0;
        if (centre < panel.top() - slackRows || centre > panel.bottom() + slackRows)
            continue;
        const bool glyphHigh = line.last - line.first + 1 == DigitGlyph::height;
        labels.append(label(centre, glyphHigh ? readText(pixels, line.first, panel.left()) : QString()));
    }
    return labels;
}
