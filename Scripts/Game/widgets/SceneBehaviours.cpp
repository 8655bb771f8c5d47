/*
 * Four independent behaviours that set the active state of listed objects or read and write their
 * own transform. The selector settles its index at start and applies it again on enable if asked
 * to; the scaler and the snapshot record transform values at start, and the scaler derives a new
 * width from them every frame.
 */
#include "Scripts/Game/widgets/SceneBehaviours.h"

#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <cmath>

namespace Cobblecart
{
void RandomChildSelector::Start()
{
    // An index that is already zero or more is kept; only a negative one is drawn at random.
    if (selectedIndex < 0)
        selectedIndex = ZizavEngine::Random::Range(0, choices != nullptr ? choices->Count() : 0);
    Select(selectedIndex);
}

void RandomChildSelector::OnEnable()
{
    if (reselectOnEnable)
        Select(selectedIndex);
}

void RandomChildSelector::Select(std::int32_t index)
{
    if (choices == nullptr || choices->Count() == 0)
        return;
    // An index outside the list switches every live entry off.
    for (std::int32_t i = 0; i < choices->Count(); ++i)
        if (IsAlive((*choices)[i]))
            (*choices)[i]->SetActive(i == index);
    selectedIndex = index;
}

void AspectScaler::Start()
{
    baseScale = get_transform()->get_localScale();
}

float AspectScaler::ScaleX(float baseX, float screenWidth, float screenHeight)
{
    // The negated comparisons also reject NaN, which a plain <= 0 test would let through.
    if (!(screenWidth > 0.0f) || !(screenHeight > 0.0f) || !std::isfinite(screenWidth) || !std::isfinite(screenHeight))
        return baseX;
    // A 1920x1080 screen gives 1.778 / 1.333, so 1.333 times the base width; 1024x768 leaves it
    // unchanged.
    return baseX * (screenWidth / screenHeight) / kReferenceAspect;
}

void AspectScaler::Update()
{
    // Working from the stored base rather than the current scale keeps the factor from compounding
    // each frame.
    const float width = ScaleX(baseScale.x, static_cast<float>(ZizavEngine::Screen::get_width()), static_cast<float>(ZizavEngine::Screen::get_height()));
    get_transform()->set_localScale(ZizavEngine::Vector3 {width, baseScale.y, baseScale.z});
}

void TransformSnapshot::Start()
{
    ZizavEngine::Transform* own = get_transform();
    position = own->get_position();
    rotation = own->get_rotation();
    localScale = own->get_localScale();
}

void CameraFacing::Face()
{
    ZizavEngine::Camera* camera = ZizavEngine::Camera::get_main();
    if (!IsAlive(camera))
        return;
    using ZizavEngine::Vector3;
    using Math = ZizavEngine::Vector3Math;
    ZizavEngine::Transform* own = get_transform();
    const Vector3 d = Math::Normalize(own->get_position() - camera->get_transform()->get_position());
    // Without a reference the object's own right axis is used, which keeps its present roll; with
    // one, the roll follows the reference's up axis.
    Vector3 r = own->get_rotation() * Vector3 {1.0f, 0.0f, 0.0f};
    if (IsAlive(upReference))
        r = Math::Cross(upReference->get_rotation() * Vector3 {0.0f, 1.0f, 0.0f}, d);
    const Vector3 u = Math::Normalize(Math::Cross(d, r));
    own->set_rotation(ZizavEngine::QuaternionMath::LookRotation(d, u));
}
}
