/*
 * Converts between interface orientations, rotation transforms and the engine's orientation mask,
 * and turns views accordingly. Transforms are expressed relative to portrait, and the turn between
 * two orientations is made by undoing the first and applying the second. ApplyOrientationTransform
 * combines these parts: it reads the controller's orientation, forms the remaining turn and
 * resizes the view's bounds to match.
 */
#include "Classes/UI/OrientationSupport.h"

#include "Classes/SystemVersionFlags.h"
#include "Platform/Core/Process.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"

#include <cmath>
#include <cstdio>

int ClampOrientation(int orientation)
{
    return orientation >= 5 ? 1 : orientation;
}

int ViewControllerInterfaceOrientation(const plat::ui::ViewController* controller)
{
    if (!IsSystemVersionAtLeast(kSystemVersion8_0))
        return controller != nullptr ? controller->InterfaceOrientation() : 0;
    // Stays at the origin when the controller, its loaded view, its window or the screen is
    // absent, so the answer is then 1.
    plat::ui::Point point;
    auto* mutableController = const_cast<plat::ui::ViewController*>(controller);
    plat::ui::View* view = mutableController != nullptr && mutableController->IsViewLoaded() ? mutableController->GetView() : nullptr;
    plat::ui::Window* window = view != nullptr ? view->GetWindow() : nullptr;
    if (window != nullptr && window->GetScreen() != nullptr)
        point = window->GetScreen()->ConvertPointToFixedCoordinateSpace(plat::ui::Point {});
    // Coordinates this close to zero count as zero, which absorbs rounding from the conversion.
    const double epsilon = 1.1920929e-7;
    bool xZero = std::fabs(point.x) < epsilon;
    bool yZero = std::fabs(point.y) < epsilon;
    // The corner on which the interface's origin lands tells the orientation. On a 320 by 568
    // screen, (0, 0) is 1, (0, 568) is 4, (320, 0) is 3 and (320, 568) is 2.
    if (xZero && yZero)
        return 1;
    if (xZero)
        return 4;
    if (yZero)
        return 3;
    return 2;
}

uint32_t EnabledOrientationsMask()
{
    uint32_t mask = 0;
    for (int orientation = 1; orientation <= 4; ++orientation)
    {
        // Bit n stands for orientation n and bit 0 stays unused, so 1 and 4 together give 2 + 16 =
        // 18.
        if (EngineIsOrientationEnabled(orientation))
            mask |= 1u << orientation;
    }
    return mask;
}

plat::ui::AffineTransform TransformForOrientation(int orientation)
{
    switch (orientation)
    {
    case 2: return plat::ui::AffineTransform::Rotation(M_PI);
    case 3: return plat::ui::AffineTransform::Rotation(M_PI_2);
    case 4: return plat::ui::AffineTransform::Rotation(-M_PI_2);
    default: return plat::ui::AffineTransform();
    }
}

plat::ui::AffineTransform TransformBetweenOrientations(int from, int to)
{
    // The order matters: the turn of the old orientation is undone first. From 3 to 1 this gives
    // -90 degrees.
    return TransformForOrientation(from).Inverted().Concat(TransformForOrientation(to));
}

int OrientationAfterTransform(int orientation, const plat::ui::AffineTransform& transform)
{
    // For a pure rotation, b is the sine and a the cosine. An all-zero transform yields angle 0
    // and so keeps the orientation.
    float radians = atan2f(static_cast<float>(transform.b), static_cast<float>(transform.a));
    float degrees = static_cast<float>(radians * 57.29577951308232);
    // Rounding makes 89.99999 an exact 90 for the comparisons below.
    int rotDeg = static_cast<int>(roundf(degrees));
    if (rotDeg == 0)
        return orientation;
    // Must come before the table lookup, since orientation 0 would index row -1. It also precedes
    // the angle check, so an unknown orientation is logged whatever the angle.
    if (orientation < 1 || orientation > 4)
    {
        printf("rotation unhandled: %d\n", rotDeg);
        fflush(stdout);
        return orientation;
    }
    // One row per orientation from 1 to 4. Orientation 3 turned by -90 uses the third row, second
    // column, and gives 1.
    static const int kAfter[4][3] = {
        // 90, -90, 180 or -180
        {3, 4, 2},
        {4, 3, 1},
        {2, 1, 4},
        {1, 2, 3},
    };
    int column = rotDeg == 90 ? 0 : rotDeg == -90                 ? 1
                                : rotDeg == 180 || rotDeg == -180 ? 2
                                                                  : -1;
    if (column < 0)
        plat::AssertFailed("OrientationAfterTransform", "Classes/UI/OrientationSupport", 106,
            "rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180");
    return kAfter[orientation - 1][column];
}

void ApplyOrientationTransform(const plat::ui::ViewController* controller, plat::ui::View* view, int orientation)
{
    if (view == nullptr)
        return;
    // From 8.0 on, the view is turned relative to what its controller already shows; on older
    // systems the turn is absolute.
    plat::ui::AffineTransform n = IsSystemVersionAtLeast(kSystemVersion8_0)
                                      ? TransformBetweenOrientations(ClampOrientation(ViewControllerInterfaceOrientation(controller)), orientation)
                                      : TransformForOrientation(orientation);
    plat::ui::Size size = view->Bounds().size;
    // Only the turn still to be made, so repeating a call does not swap the sides again. For a
    // quarter turn a and d are 0, and 667 by 375 becomes 375 by 667.
    plat::ui::AffineTransform r = view->Transform().Inverted().Concat(n);
    view->SetTransform(n);
    view->SetBounds(plat::ui::Rect {{0.0, 0.0}, {std::fabs(size.width * r.a + size.height * r.c), std::fabs(size.width * r.b + size.height * r.d)}});
}
