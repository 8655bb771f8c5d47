/*
 * Builds a busy indicator from two objects: a root that holds the position and the script, and a
 * child wheel that holds the picture. AddBusySpinner draws the dots, hangs them on the wheel, then
 * gives the script the wheel's transform and a speed curve built from the manifest's key table.
 */
#include "Tools/DataGen/menus/BusySpinnerContent.h"

#include "Content/Manifest/menus/BusySpinner.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/math/AnimationCurve.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/screens/BusySpinner.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace
{
namespace Busy = Manifest::BusySpinner;
constexpr float kWheelPixelsPerUnit = 96.0f;

// A ring of dots, each a little fainter than the one before, so the turning reads as a chase.
SpriteArt::Canvas WheelPicture(float size, int dots)
{
    using namespace SpriteArt;
    Canvas canvas(static_cast<int>(size * kWheelPixelsPerUnit), size);
    const float c = size * 0.5f;
    const float ring = size * 0.36f;
    for (int i = 0; i < dots; ++i)
    {
        // With 8 dots, i = 2 sits a quarter turn round, at 1.5708 radians, with alpha 1 - 0.8 * 2
        // / 8 = 0.8. The last dot still has 0.3, so none vanishes. Zero dots skip the loop and so
        // the division.
        const float angle = 6.2831855f * static_cast<float>(i) / static_cast<float>(dots);
        Style dot;
        dot.fill = Flat(WithAlpha(Rgb(250, 245, 230), 1.0f - 0.8f * static_cast<float>(i) / static_cast<float>(dots)));
        dot.outline = Rgb(90, 70, 40);
        dot.outlineWidth = 0.012f * size;
        canvas.Draw(Disc(c + std::cos(angle) * ring, c + std::sin(angle) * ring, size * 0.08f), dot);
    }
    return canvas;
}
}

void AddBusySpinner(DailyMenuAuthoring& a)
{
    const float* at = Busy::kPosition;
    GameObject& root = a.make(Busy::kObject, Vector3f(at[0], at[1], at[2]), nullptr);
    GameObject& wheel = a.make(Busy::kWheel, Vector3f(0, 0, 0), &root);
    // This must be the scale WheelPicture sized its canvas with, or the wheel would not come out
    // kWheelSize units wide.
    AddMenuPicture(a, wheel, Busy::kWheel, WheelPicture(Busy::kWheelSize, Busy::kWheelDots), kWheelPixelsPerUnit, Busy::kSortingOrder);
    Cobblecart::BusySpinner& spinner = AttachMenuScript<Cobblecart::BusySpinner>(a, root);
    spinner.spinTarget = WrapOf<ZizavEngine::Transform>(wheel.GetTransform());
    auto* keys = plat::do2rur::NewArray<ZizavEngine::Keyframe>(static_cast<std::int32_t>(std::size(Busy::kSpeedKeys)));
    for (size_t i = 0; i < std::size(Busy::kSpeedKeys); ++i)
        (*keys)[static_cast<std::int32_t>(i)].Ctor(Busy::kSpeedKeys[i][0], Busy::kSpeedKeys[i][1]);
    spinner.speedCurve = plat::do2rur::New<ZizavEngine::AnimationCurve>(keys);
}
