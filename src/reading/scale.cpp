/*
 * Wraps a fitted line that gives a value for a row.
 */
#include "scale.h"

Scale::Scale(const StraightLine &valueAtRow)
    : m_valueAtRow(valueAtRow)
{
}
