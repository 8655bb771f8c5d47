/*
 * Two cooperating behaviours keep these markers going. At the start the manager clears its own
 * children, finds the wrens and instantiates one indicator for each; then every frame it asks each
 * unfinished indicator whether its wren is in view and hides it or calls Show. Show prepares
 * sprites and position before activating the object, and the indicator's own Update then refreshes
 * both, together with the ring. Finish sets a flag that the manager reads to leave that indicator
 * alone from then on.
 */
#include "Scripts/Game/creatures/WrenIndicator.h"

#include "Content/Manifest/levels/Wren.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/creatures/Wren.h"
#include "Scripts/Game/screens/TargetMarkers.h"
#include "Scripts/Game/sprites/MeshSprite.h"

#include <string>

namespace Cobblecart
{
// The library's jumbo units merge sources of many folders: these names are the indicator's own.
namespace
{
namespace WrenIndicatorNames = Manifest::Wren;
using ZizavEngine::Vector3;

// Width over height, so 1920 by 1080 gives about 1.78; a height of zero gives 1 instead of a
// division by zero.
float IndicatorAspect()
{
    const float height = static_cast<float>(ZizavEngine::Screen::get_height());
    return height > 0.0f ? static_cast<float>(ZizavEngine::Screen::get_width()) / height : 1.0f;
}

std::string IndicatorKindName(std::int32_t kind)
{
    // A kind outside the name table falls back to its number in digits, so -1 becomes "-1" and the
    // table is never read out of range.
    return kind >= 0 && kind < static_cast<std::int32_t>(std::size(WrenIndicatorNames::kKindNames)) ? WrenIndicatorNames::kKindNames[kind] : std::to_string(kind);
}

void IndicatorSelect(MeshSpriteSelector* selector, const std::string& name)
{
    // Awake leaves the frame selector null when its child is missing, so the check belongs here.
    if (IsAlive(selector))
        selector->SelectByName(System::String::New(name.c_str()));
}
}

void WrenIndicator::Awake()
{
    // Half the view in world units: 10 upwards and, at 16:9, about 17.8 sideways.
    halfWidth = 10.0f * IndicatorAspect();
    halfHeight = 10.0f;
    ZizavEngine::Transform* ringChild = get_transform()->Find(System::String::New(WrenIndicatorNames::kRingChild));
    ring = IsAlive(ringChild) ? GetComponentOf<ZizavEngine::LineRenderer>(ringChild->get_gameObject()) : nullptr;
    ZizavEngine::Transform* frameChild = get_transform()->Find(System::String::New(WrenIndicatorNames::kFrameChild));
    frameSelector = IsAlive(frameChild) ? GetComponentOf<MeshSpriteSelector>(frameChild->get_gameObject()) : nullptr;
    iconSelector = GetComponentOf<MeshSpriteSelector>(get_gameObject());
}

bool WrenIndicator::IsWrenOnScreen()
{
    ZizavEngine::Camera* camera = ZizavEngine::Camera::get_main();
    // With no camera or wren the answer is false, which sends the manager to Show; Show then
    // finishes an indicator whose wren is gone.
    if (!IsAlive(camera) || !IsAlive(wren))
        return false;
    return EdgeMarkers::InView(camera, wren->get_transform()->get_position());
}

void WrenIndicator::Show()
{
    if (!IsAlive(wren) || wren->get_IsFinished())
    {
        Finish();
        return;
    }
    if (!get_gameObject()->get_activeSelf())
    {
        // Done while the object is still inactive, so it doesn't appear with an old sprite or in
        // an old place.
        SelectSprites();
        Place();
        get_gameObject()->SetActive(true);
    }
}

void WrenIndicator::Finish()
{
    // The flag is what makes this final: an object that is merely inactive would be shown again by
    // the manager.
    finished = true;
    get_gameObject()->SetActive(false);
}

void WrenIndicator::Update()
{
    // The wren must be tested for life first, since the other conditions read from it.
    if (IsAlive(wren) && !wren->get_IsFinished() && wren->get_transform()->get_position().y >= kFallLimit)
    {
        SelectSprites();
        DrawRing(wren->Wakefulness01());
        Place();
    }
    else
        Finish();
}

void WrenIndicator::SelectSprites()
{
    const std::string kind = IndicatorKindName(wren->get_Kind());
    const bool asleep = wren->get_State() == Wren::kAsleep;
    IndicatorSelect(frameSelector, asleep ? WrenIndicatorNames::kAsleepFrame : WrenIndicatorNames::kAwakeFrame);
    IndicatorSelect(iconSelector, kind + (asleep ? WrenIndicatorNames::kAsleepSuffix : WrenIndicatorNames::kAwakeSuffix));
}

void WrenIndicator::Place()
{
    // The anchor is looked up by tag when first needed and again if it has been destroyed; without
    // one the world origin serves as centre.
    if (!IsAlive(anchor))
        anchor = ZizavEngine::GameObject::FindGameObjectWithTag(System::String::New(WrenIndicatorNames::kAnchorTag));
    const Vector3 centre = IsAlive(anchor) ? anchor->get_transform()->get_position() : Vector3 {0, 0, 0};
    ZizavEngine::Camera* camera = ZizavEngine::Camera::get_main();
    const Vector3 eye = IsAlive(camera) ? camera->get_transform()->get_position() : Vector3 {0, 0, 0};
    const ZizavEngine::Vector2 d = EdgeMarkers::EdgeOffset(wren->get_transform()->get_position(), eye, halfWidth, halfHeight, margin);
    // Keeps the depth the manager gave this indicator.
    const float z = get_transform()->get_position().z;
    get_transform()->set_position(Vector3 {centre.x + d.x, centre.y + d.y, z});
    if (get_transform()->get_childCount() > 0)
    {
        ZizavEngine::Transform* arrow = get_transform()->GetChild(0);
        // The arrow's own forward axis in world space stays its look direction; only its up side
        // turns, to point along the offset.
        const Vector3 forward = arrow->TransformPoint(Vector3 {0, 0, 1}) - arrow->get_position();
        arrow->set_rotation(ZizavEngine::QuaternionMath::LookRotation(forward, Vector3 {d.x, d.y, 0}));
    }
}

void WrenIndicator::DrawRing(float fraction)
{
    if (IsAlive(ring))
        EdgeMarkers::DrawArc(ring, fraction, kRingRadius);
}

void WrenIndicatorManager::Start()
{
    ZizavEngine::Transform* own = get_transform();
    // Counts down so that indexes still to come stay valid whatever a removal does to the later
    // ones.
    for (std::int32_t i = own->get_childCount() - 1; i >= 0; --i)
        ZizavEngine::Object::Destroy(own->GetChild(i)->get_gameObject());
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(TypeOfClass<Wren>());
    const std::int32_t count = found != nullptr ? found->Length() : 0;
    wrens = plat::do2rur::NewArray<Wren*>(count);
    indicators = plat::do2rur::NewArray<WrenIndicator*>(count);
    for (std::int32_t i = 0; i < count; ++i)
    {
        (*wrens)[i] = plat::do2rur::As<Wren>((*found)[i]);
        if (!IsAlive(indicatorPrefab))
            continue;
        // Each indicator gets its own depth: -98 for the first, -97.9 for the second, -97.8 for
        // the third.
        auto* object = plat::do2rur::As<ZizavEngine::GameObject>(
            ZizavEngine::Object::Instantiate(indicatorPrefab, Vector3 {0, 15, static_cast<float>(i) * 0.1f - 98.0f}, ZizavEngine::QuaternionMath::get_identity()));
        WrenIndicator* indicator = GetComponentOf<WrenIndicator>(object);
        if (indicator != nullptr)
            indicator->set_Wren((*wrens)[i]);
        if (IsAlive(object))
            object->get_transform()->set_parent(own);
        (*indicators)[i] = indicator;
    }
}

void WrenIndicatorManager::Update()
{
    for (std::int32_t i = 0; indicators != nullptr && i < indicators->Length(); ++i)
    {
        WrenIndicator* indicator = (*indicators)[i];
        // Entries skipped for want of a prefab are null and stop here.
        if (!IsAlive(indicator) || indicator->get_Finished())
            continue;
        if (indicator->IsWrenOnScreen())
        {
            if (indicator->get_gameObject()->get_activeSelf())
                indicator->get_gameObject()->SetActive(false);
        }
        else
            indicator->Show();
    }
}
}
