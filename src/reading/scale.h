#pragma once

#include "straightline.h"

// A panel's value scale: the value a row of the picture stands for, linear in the row.
class Scale {
public:
    // The line of value against row through the labelled rows.
    explicit Scale(const StraightLine &valueAtRow);

    double valueAt(double row) const { return m_valueAtRow.at(row); }
    // How much one row of the picture is worth (negative: values grow upwards).
    double valuePerRow() const { return m_valueAtRow.slope(); }

private:
    StraightLine m_valueAtRow;
};
