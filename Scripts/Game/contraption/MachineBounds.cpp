/*
 * Grows a rectangle to take in a box, one side at a time.
 */
#include "Scripts/Game/contraption/MachineBounds.h"

namespace Cobblecart
{
BoundsRect EncapsulateRect(BoundsRect rect, float x0, float y0, float x1, float y1)
{
    // Moving the left edge must widen by the same amount to keep the right edge: x 1, width 2 and
    // x0 -1 give x -1, width 4.
    if (x0 < rect.x)
    {
        rect.width += rect.x - x0;
        rect.x = x0;
    }
    if (y0 < rect.y)
    {
        rect.height += rect.y - y0;
        rect.y = y0;
    }
    if (x1 > rect.x + rect.width)
        rect.width = x1 - rect.x;
    if (y1 > rect.y + rect.height)
        rect.height = y1 - rect.y;
    return rect;
}
}
