#pragma once

#include "Platform/UI/Geometry.h"

#include <cstdint>

namespace plat::ui
{
class View;
class ViewController;
}

// Interface orientations: 1 portrait, 2 portrait upside down, 3 landscape right, 4 landscape
// left, 0 none; the engine's automatic rotation (5) appears only in requests.

// Values of 5 or more become 1.
int ClampOrientation(int orientation);
// The orientation a controller shows, read from its screen's coordinate spaces.
int ViewControllerInterfaceOrientation(const plat::ui::ViewController* controller);
// The mask bits of the orientations the engine lets automatic rotation use.
uint32_t EnabledOrientationsMask();
plat::ui::AffineTransform TransformForOrientation(int orientation);
plat::ui::AffineTransform TransformBetweenOrientations(int from, int to);
// The orientation after a rotation by the transform's angle (a multiple of 90 degrees; any
// other angle stops the process).
int OrientationAfterTransform(int orientation, const plat::ui::AffineTransform& transform);
// Turns a view so that it shows the given orientation inside the controller's.
void ApplyOrientationTransform(const plat::ui::ViewController* controller, plat::ui::View* view, int orientation);
