#pragma once

#include "Runtime/Math/Vector2f.h"

// Cell 0 to 8 of a nine-slice rectangle: 3 * row + column, row 0 being the band from the
// outer minimum. A point on an inner edge belongs to the farther cell; a border whose size is
// within 1e-6 of zero gives its points to the middle cell.
int ClassifyNineSliceCell(const Vector2f& p, const Vector2f& innerMin, const Vector2f& innerMax, const Vector2f& outerMin,
    const Vector2f& outerMax);

// Sorts [first, last) by squared distance to q, ascending (introsort; callers pass the point
// count as the depth budget). Points at equal distance end in no fixed order.
void SortPointsByDistance(Vector2f* first, Vector2f* last, int depthBudget, const Vector2f& q);
