/*
 * Works out a panel's value scale from the labels beside it and its grid rows. read() gathers the
 * labels, marks() ties each to a line and sorts them, two checks test values and spacing, and a
 * straight line is then fitted through the marks. The checks lean on that order: they index the
 * marks and need at least two, which the label count guarantees.
 */
#include "scalereader.h"

#include "scalelabels.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int fewestLabels = 3;
constexpr double rowTolerance = 1.0;

struct Mark {
    int row;
    double value;
};

// The grid row or frame line a label is centred on.
std::optional<int> lineOf(const ScaleLabel &label, const QRect &panel, const PanelGrid &grid)
{
    QList<int> lines = grid.rows();
    lines << panel.top() << panel.bottom();
    const auto nearest = std::min_element(lines.begin(), lines.end(),
        [&label](int one, int other) { return std::abs(one - label.centreRow) < std::abs(other - label.centreRow); });
    if (std::abs(*nearest - label.centreRow) > rowTolerance)
        return std::nullopt;
    return *nearest;
}

// The labels on their lines from the top down, or none when one is unreadable, off every line,
// or shares its line with another, or a grid row has no label.
std::optional<QList<Mark>> marks(const QList<ScaleLabel> &labels, const QRect &panel, const PanelGrid &grid)
{
    QList<Mark> marks;
    for (const ScaleLabel &label : labels) {
        const std::optional<int> line = lineOf(label, panel, grid);
        if (!label.value || !line)
            return std::nullopt;
        marks.append({ *line, *label.value });
    }
    std::sort(marks.begin(), marks.end(), [](const Mark &one, const Mark &other) { return one.row < other.row; });
    const bool sharedLine = std::adjacent_find(marks.begin(), marks.end(), [](const Mark &one, const Mark &other) {
        return one.row == other.row;
    }) != marks.end();
    // Only grid rows must carry a label; a frame line may go without one.
    const QList<int> gridRows = grid.rows();
    const bool unlabelledRow = std::any_of(gridRows.begin(), gridRows.end(), [&marks](int row) {
        return std::none_of(marks.begin(), marks.end(), [row](const Mark &mark) { return mark.row == row; });
    });
    if (sharedLine || unlabelledRow)
        return std::nullopt;
    return marks;
}

// Values one step apart, falling from each label to the next below, compared in the labels'
// own decimals.
bool isFallingSequence(const QList<Mark> &marks, const QList<ScaleLabel> &labels)
{
    const int decimals
        = std::max_element(labels.begin(), labels.end(), [](const ScaleLabel &one, const ScaleLabel &other) {
              return one.decimals < other.decimals;
          })->decimals;
    // Whole units keep rounding noise out of the steps: 1.5, 1 and 0.5 become 15, 10 and 5, with
    // both steps -5.
    const double unit = std::pow(10.0, decimals);
    const auto units = [unit](const Mark &mark) { return std::llround(mark.value * unit); };
    const long long step = units(marks[1]) - units(marks[0]);
    if (step >= 0)
        return false;
    for (qsizetype i = 1; i < marks.size(); ++i) {
        if (units(marks[i]) - units(marks[i - 1]) != step)
            return false;
    }
    return true;
}

bool isEquallySpaced(const QList<Mark> &marks)
{
    QList<QPointF> rowAtIndex;
    for (qsizetype i = 0; i < marks.size(); ++i)
        rowAtIndex.append(QPointF(double(i), marks[i].row));
    // Rows 20, 60 and 101 miss their fitted line by at most a third of a row and pass; 20, 60 and
    // 110 miss by over three and fail.
    return StraightLine::through(rowAtIndex).largestMiss(rowAtIndex) <= rowTolerance;
}

} // namespace

std::optional<Scale> ScaleReader::read(const PicturePixels &pixels, const QRect &panel, const PanelGrid &grid)
{
    const QList<ScaleLabel> labels = ScaleLabels::read(pixels, panel);
    if (labels.size() < fewestLabels)
        return std::nullopt;
    const std::optional<QList<Mark>> onLines = marks(labels, panel, grid);
    if (!onLines || !isFallingSequence(*onLines, labels) || !isEquallySpaced(*onLines))
        return std::nullopt;
    QList<QPointF> rowValues;
    for (const Mark &mark : *onLines)
        rowValues.append(QPointF(mark.row, mark.value));
    // No two marks share a row here, so the fit has distinct x values. Rows 20, 60 and 100 with
    // values 30, 20 and 10 give -0.25 a row.
    return Scale(StraightLine::through(rowValues));
}
