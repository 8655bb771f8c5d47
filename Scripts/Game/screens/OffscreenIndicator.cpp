/*
 * Places markers at the screen edge for tracked objects that are out of view. The manager builds
 * one indicator per target at the start, then in each update tests whether the target is in view
 * and hides or shows its indicator. While active, an indicator moves itself, turns its arrow and
 * redraws its ring in its own update. Once finished is set, the manager passes that indicator
 * over, so it does not come back.
 */
#include "Scripts/Game/screens/OffscreenIndicator.h"

#include "Content/Manifest/menus/Indicators.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/HierarchyUtil.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/scene/IndicatorTarget.h"
#include "Scripts/Game/rewards/RewardVisuals.h"
#include "Scripts/Game/screens/TargetMarkers.h"

namespace Cobblecart
{
void OffscreenIndicatorManager::StartIndicators()
{
    // Old children are cleared first because the new indicators become children of the same
    // transform. Counting down keeps the remaining indices valid while children are removed.
    ZizavEngine::Transform* own = get_transform();
    for (std::int32_t i = own->get_childCount() - 1; i >= 0; --i)
        ZizavEngine::Object::Destroy(own->GetChild(i)->get_gameObject());
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(TypeOfClass<IndicatorTarget>());
    targets = plat::do2rur::NewArray<IndicatorTarget*>(found->Length());
    for (std::int32_t i = 0; i < found->Length(); ++i)
        (*targets)[i] = plat::do2rur::As<IndicatorTarget>((*found)[i]);
    // Runs parallel to targets: indicator i belongs to target i.
    indicators = plat::do2rur::NewArray<OffscreenIndicator*>(targets->Length());
    for (std::int32_t i = 0; i < targets->Length(); ++i)
    {
        // Each indicator gets its own depth: -98 for the first, -97.9 for the second.
        // UpdatePlacement changes only x and y, so overlapping markers keep this order.
        const ZizavEngine::Vector3 at {0.0f, 15.0f, static_cast<float>(i) * 0.1f - 98.0f};
        auto* indicator = plat::do2rur::As<OffscreenIndicator>(ZizavEngine::Object::Instantiate(indicatorPrefab, at, ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 0.0f}));
        indicator->SetTarget((*targets)[i]);
        // SetTarget has already tried this; the call does nothing when the icon exists.
        indicator->CreateIcon();
        indicator->get_transform()->set_parent(own);
        (*indicators)[i] = indicator;
    }
}

void OffscreenIndicatorManager::UpdateIndicators()
{
    // The manager does this because a hidden indicator is inactive and gets no updates of its own,
    // so it could not show itself again.
    for (std::int32_t i = 0; indicators != nullptr && i < indicators->Length(); ++i)
    {
        OffscreenIndicator* indicator = (*indicators)[i];
        if (!IsAlive(indicator) || indicator->get_Finished())
            continue;
        if (indicator->IsTargetVisible())
            indicator->HideIndicator();
        else
            indicator->ShowIndicator();
    }
}

void OffscreenIndicator::InitIndicator()
{
    const float width = static_cast<float>(ZizavEngine::Screen::get_width());
    const float height = static_cast<float>(ZizavEngine::Screen::get_height());
    // The half height always works out at 10 and the width follows the screen's shape: 1920 by
    // 1080 gives about 17.8 by 10. Measured once, in Awake.
    frameHalfWidth = 10.0f * width / height;
    frameHalfHeight = frameHalfWidth * height / width;
    ZizavEngine::Transform* child = get_transform()->Find(System::String::New(Manifest::Indicators::kRingChildName));
    ring = IsAlive(child) ? GetComponentOf<ZizavEngine::LineRenderer>(child->get_gameObject()) : nullptr;
}

bool OffscreenIndicator::IsTargetVisible()
{
    // A destroyed target is out of every view: showing finishes its indicator.
    if (!IsAlive(target))
        return false;
    ZizavEngine::Camera* camera = ZizavEngine::Camera::get_main();
    return IsAlive(camera) && EdgeMarkers::InView(camera, target->get_transform()->get_position());
}

void OffscreenIndicator::SetTarget(IndicatorTarget* value)
{
    target = value;
    CreateIcon();
}

void OffscreenIndicator::HideIndicator()
{
    if (get_gameObject()->get_activeInHierarchy())
        get_gameObject()->SetActive(false);
}

// Does nothing for an indicator that is already showing, since its own update keeps it placed.
void OffscreenIndicator::ShowIndicator()
{
    if (!IsAlive(target) || target->gone)
    {
        FinishIndicator();
        return;
    }
    if (get_gameObject()->get_activeInHierarchy())
        return;
    CreateIcon();
    // Placed before it is activated, so it does not appear for a moment at its old position.
    UpdatePlacement();
    get_gameObject()->SetActive(true);
}

void OffscreenIndicator::FinishIndicator()
{
    finished = true;
    get_gameObject()->SetActive(false);
}

void OffscreenIndicator::UpdateIndicator()
{
    // A target at exactly -20 is still followed; one at -20.1 finishes its indicator.
    if (IsAlive(target) && !target->gone && target->get_transform()->get_position().y >= kFallLimit)
    {
        // Must come before the ring is drawn, since it computes distanceFraction. With no main
        // camera it returns early and the ring keeps the last fraction.
        UpdatePlacement();
        DrawDistanceRing(distanceFraction);
    }
    else
        FinishIndicator();
}

void OffscreenIndicator::CreateIcon()
{
    // An existing icon is kept, so the method can be called repeatedly and tries again if an
    // earlier attempt made none.
    if (!IsAlive(target) || IsAlive(icon))
        return;
    icon = RewardVisuals::CreateForKind(target->kind, iconParent, ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}, ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f}, ZizavEngine::QuaternionMath::get_identity());
    // The picture takes the indicator's layer, children included, so that cameras treat both
    // alike.
    if (icon != nullptr)
        HierarchyUtil::SetLayerRecursive(icon, get_gameObject()->get_layer(), true);
}

void OffscreenIndicator::UpdatePlacement()
{
    if (!IsAlive(target))
        return;
    ZizavEngine::Camera* tagged = get_taggedCamera();
    const ZizavEngine::Vector3 anchor = IsAlive(tagged) ? tagged->get_transform()->get_position() : ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f};
    ZizavEngine::Camera* main = get_mainCamera();
    if (!IsAlive(main))
        return;
    const ZizavEngine::Vector3 m = main->get_transform()->get_position();
    const ZizavEngine::Vector3 t = target->get_transform()->get_position();
    // The offset is measured from the main camera but applied to the tagged camera's position. An
    // anchor at (100, 0) and an offset of (16, -4) put the marker at (116, -4). Without a tagged
    // camera the anchor is the origin.
    const ZizavEngine::Vector2 d = EdgeMarkers::EdgeOffset(t, m, frameHalfWidth, frameHalfHeight, margin);
    distanceFraction = EdgeMarkers::DistanceFraction(main, t, kFullRingDistance);
    ZizavEngine::Transform* own = get_transform();
    own->set_position(ZizavEngine::Vector3 {anchor.x + d.x, anchor.y + d.y, own->get_position().z});
    if (own->get_childCount() > 0)
    {
        // The arrow must remain the first child, as it is found by index and not by name.
        ZizavEngine::Transform* arrow = own->GetChild(0);
        const ZizavEngine::Vector3 forward = ZizavEngine::QuaternionMath::Rotate(arrow->get_rotation(), ZizavEngine::Vector3 {0.0f, 0.0f, 1.0f});
        // Uses the offset as the up direction, so the arrow's upper side points towards the
        // target: an offset of (5, 0) turns it to the right.
        arrow->set_localRotation(ZizavEngine::QuaternionMath::LookRotation(forward, ZizavEngine::Vector3 {d.x, d.y, 0.0f}));
    }
}

void OffscreenIndicator::DrawDistanceRing(float fraction)
{
    if (IsAlive(ring))
        EdgeMarkers::DrawArc(ring, fraction, kRingRadius);
}
}
