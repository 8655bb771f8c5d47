#pragma once

#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

class Camera;
class Transform;

namespace UI
{
class Canvas;
class RectTransform;

// Hit tests of screen points against rect transforms, and the snapping of points and rects to
// whole pixels of a pixel-perfect screen-space canvas.
namespace RectTransformUtility
{
// Through the camera's ray when there is a camera, else in the x/y plane.
bool RectangleContainsScreenPoint(RectTransform* rectTransform, const Vector2f& screenPoint, const Camera* camera);
// The point of the transform's space moved to a whole pixel of the canvas; unchanged unless the
// canvas is pixel-perfect and not world space.
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* transform, Canvas* canvas);
// The rect spanned by the rect transform's snapped corners; its rect unchanged otherwise.
Rectf PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);
}
}
