/*
 * Points at things outside the camera's view in two independent ways. TargetMarkerSpawner creates
 * TargetMarkers for the LevelPickups it finds, then hides or shows them each frame by whether
 * their targets are in view. A shown marker places itself on a frame around its anchor and redraws
 * its arc from the distance that placing worked out. OffScreenPointer draws a short line on the
 * way from the machine to the goal and fades it in or out. Both look up a lost anchor again while
 * they update.
 */
#include "Scripts/Game/screens/TargetMarkers.h"

#include <cmath>

#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/saves/ContraptionFiles.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/collectibles/LevelPickup.h"

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;

// Width over height, which turns the camera's vertical half size into a horizontal one. A zero
// height gives 1 instead of a division by zero.
float ScreenAspect()
{
    const float h = static_cast<float>(ZizavEngine::Screen::get_height());
    return h > 0.0f ? static_cast<float>(ZizavEngine::Screen::get_width()) / h : 1.0f;
}

template<class T>
T* ChildComponent(ZizavEngine::Transform* parent, const char* name)
{
    ZizavEngine::Transform* child = parent->Find(System::String::New(name));
    return IsAlive(child) ? GetComponentOf<T>(child->get_gameObject()) : nullptr;
}
}

// The floor drops a part step, and the added one is the starting point. A fraction of 0.1 is 36
// degrees, or 7.2 steps of five, so it gives 8 points; a fraction of 0 still gives 1.
std::int32_t TargetMarker::ArcPointCount(float fraction)
{
    return static_cast<std::int32_t>(std::floor(2.0f * fraction * 3.14159265f / kArcStep)) + 1;
}

// The orthographic size is half the view's height, so both tests compare a distance from the
// centre with a half extent. A point exactly on the border counts as outside.
bool EdgeMarkers::InView(ZizavEngine::Camera* camera, Vector3 point)
{
    const Vector3 c = camera->get_transform()->get_position();
    const float s = camera->get_orthographicSize();
    return std::fabs(point.y - c.y) < s && std::fabs(point.x - c.x) < s * ScreenAspect();
}

// Scales the unit direction until it meets the nearer side of the frame. With half sizes 20 and 10
// and a point in direction (0.6, 0.8), the sides are 33.3 and 12.5 away, so 12.5 wins and the
// offset is (7.5, 10) before the margin. A negative margin pulls the result inwards.
ZizavEngine::Vector2 EdgeMarkers::EdgeOffset(Vector3 point, Vector3 camera, float halfWidth, float halfHeight, float margin)
{
    float dx = point.x - camera.x;
    float dy = point.y - camera.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > 0.0f)
    {
        dx /= length;
        dy /= length;
    }
    // A zero component puts no bound on its axis.
    const float kx = dx != 0.0f ? std::fabs(halfWidth / dx) : INFINITY;
    const float ky = dy != 0.0f ? std::fabs(halfHeight / dy) : INFINITY;
    float k = std::fmin(kx, ky);
    // Both bounds are infinite when the point is at the camera; zero times infinity would put NaN
    // into the marker's position.
    if (!std::isfinite(k))
        k = 0.0f;
    k += margin;
    return ZizavEngine::Vector2 {dx * k, dy * k};
}

// Clamping each axis to at least the view's half size makes an axis that is within view add
// nothing. With half sizes 10 and 5, a limit of 50 and a point 40 to the right at the camera's
// height, the gaps are 30 and 0, giving 0.6.
float EdgeMarkers::DistanceFraction(ZizavEngine::Camera* camera, Vector3 point, float maxDistance)
{
    const Vector3 c = camera->get_transform()->get_position();
    const float s = camera->get_orthographicSize();
    const float sx = s * ScreenAspect();
    const float ex = ZizavEngine::Mathf::Clamp(std::fabs(point.x - c.x), sx, maxDistance);
    const float ey = ZizavEngine::Mathf::Clamp(std::fabs(point.y - c.y), s, maxDistance);
    const float gx = ex - sx;
    const float gy = ey - s;
    return maxDistance > 0.0f ? ZizavEngine::Mathf::Clamp01(std::sqrt(gx * gx + gy * gy) / maxDistance) : 1.0f;
}

void EdgeMarkers::DrawArc(ZizavEngine::LineRenderer* arc, float fraction, float radius)
{
    const std::int32_t n = TargetMarker::ArcPointCount(fraction);
    // The count has to be set before the loop, as SetPosition fills points that already exist.
    arc->set_positionCount(n);
    for (std::int32_t i = 0; i < n; ++i)
    {
        // Starts at a quarter turn, the top of the circle, and subtracts a step each time, which
        // makes the arc run clockwise.
        const float angle = 1.5707964f - static_cast<float>(i) * TargetMarker::kArcStep;
        arc->SetPosition(i, Vector3 {radius * std::cos(angle), radius * std::sin(angle), 0.0f});
    }
}

// Sizes the frame once from the screen's shape: a 2:1 screen gives half sizes 20 and 10. A later
// change of screen size is not picked up here.
void TargetMarker::Start()
{
    const float w = static_cast<float>(ZizavEngine::Screen::get_width());
    const float h = static_cast<float>(ZizavEngine::Screen::get_height());
    HalfWidth = h > 0.0f ? w * 10.0f / h : 10.0f;
    HalfHeight = w > 0.0f ? HalfWidth * h / w : 10.0f;
    ZizavEngine::Transform* own = get_transform();
    Arc = ChildComponent<ZizavEngine::LineRenderer>(own, kArcChild);
    Icon = ChildComponent<ZizavEngine::SpriteRenderer>(own, kIconChild);
    OwnImage = GetComponentOf<ZizavEngine::SpriteRenderer>(get_gameObject());
}

bool TargetMarker::TargetGone()
{
    return !IsAlive(Target) || Target->get_Collected();
}

// Finished is what makes this final: the spawner skips such a marker, so nothing there shows it
// again.
void TargetMarker::Retire()
{
    Finished = true;
    get_gameObject()->SetActive(false);
}

bool TargetMarker::IsTargetOnScreen()
{
    ZizavEngine::Camera* camera = get_mainCamera();
    // A dead target reports false, which sends the spawner to Show, and Show then retires the
    // marker.
    if (!IsAlive(camera) || !IsAlive(Target))
        return false;
    return EdgeMarkers::InView(camera, Target->get_transform()->get_position());
}

void TargetMarker::Hide()
{
    if (get_gameObject()->get_activeSelf())
        get_gameObject()->SetActive(false);
}

void TargetMarker::Show()
{
    if (TargetGone())
    {
        Retire();
        return;
    }
    // Placing comes before activating, so the marker does not appear at the spot where it was last
    // hidden.
    if (!get_gameObject()->get_activeSelf())
    {
        Place();
        get_gameObject()->SetActive(true);
    }
}

void TargetMarker::Update()
{
    // TargetGone must be tested first, since the height check reads through Target. A target that
    // falls below the limit retires its marker for good, even if it is not collected.
    if (TargetGone() || Target->get_transform()->get_position().y < kRetireBelowY)
    {
        Retire();
        return;
    }
    // Place refreshes DistanceFraction, which DrawArc then reads, so this order keeps the arc in
    // step with the position.
    Place();
    DrawArc();
}

void TargetMarker::Place()
{
    ZizavEngine::Camera* camera = get_mainCamera();
    if (!IsAlive(camera) || !IsAlive(Target))
        return;
    if (!IsAlive(Anchor))
        Anchor = ZizavEngine::GameObject::FindGameObjectWithTag(System::String::New(kAnchorTag));
    // Without a tagged anchor the marker is laid out around the world's origin.
    Vector3 anchorPoint {0.0f, 0.0f, 0.0f};
    if (IsAlive(Anchor))
    {
        const Vector3 p = Anchor->get_transform()->get_position();
        anchorPoint = Vector3 {p.x, p.y, 0.0f};
    }
    const Vector3 c = camera->get_transform()->get_position();
    const Vector3 t = Target->get_transform()->get_position();
    const ZizavEngine::Vector2 d = EdgeMarkers::EdgeOffset(t, c, HalfWidth, HalfHeight, EdgeMargin);
    const float dx = d.x;
    const float dy = d.y;
    DistanceFraction = EdgeMarkers::DistanceFraction(camera, t, MaxDistance);
    ZizavEngine::Transform* own = get_transform();
    own->set_position(Vector3 {anchorPoint.x + dx, anchorPoint.y + dy, own->get_position().z});
    // Looking along z with the offset as the up direction turns the first child's upper side
    // towards the target. The child order in the prefab therefore matters.
    if (own->get_childCount() > 0)
        own->GetChild(0)->set_localRotation(ZizavEngine::QuaternionMath::LookRotation(Vector3 {0.0f, 0.0f, 1.0f}, Vector3 {dx, dy, 0.0f}));
}

void TargetMarker::DrawArc()
{
    if (IsAlive(Arc))
        EdgeMarkers::DrawArc(Arc, DistanceFraction, kArcRadius);
}

void TargetMarkerSpawner::Rebuild()
{
    ZizavEngine::Transform* own = get_transform();
    // Counting down keeps the remaining indexes valid even if a child leaves the list as it is
    // destroyed.
    for (std::int32_t i = own->get_childCount() - 1; i >= 0; --i)
        ZizavEngine::Object::Destroy(own->GetChild(i)->get_gameObject());
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(TypeOfClass<LevelPickup>());
    const std::int32_t count = found != nullptr ? found->Length() : 0;
    // Both arrays share the pickup's index. A slot in Markers stays null when there is no prefab
    // or no marker came of it, and Update skips it.
    Targets = plat::do2rur::NewArray<LevelPickup*>(count);
    Markers = plat::do2rur::NewArray<TargetMarker*>(count);
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto* pickup = plat::do2rur::As<LevelPickup>((*found)[i]);
        (*Targets)[i] = pickup;
        if (!IsAlive(MarkerPrefab))
            continue;
        const Vector3 at {15.0f, static_cast<float>(i) * 0.1f - 98.0f, 0.0f};
        auto* marker = plat::do2rur::As<TargetMarker>(ZizavEngine::Object::Instantiate(MarkerPrefab, at, ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 0.0f}));
        if (marker == nullptr)
            continue;
        marker->set_Target(pickup);
        // Parenting the marker here is what lets the next Rebuild find and destroy it.
        marker->get_transform()->set_parent(own);
        (*Markers)[i] = marker;
    }
}

// The spawner does the switching because a marker that is inactive cannot be relied on to wake
// itself.
void TargetMarkerSpawner::Update()
{
    if (Markers == nullptr)
        return;
    for (std::int32_t i = 0; i < Markers->Length(); ++i)
    {
        TargetMarker* marker = (*Markers)[i];
        if (!IsAlive(marker) || marker->Finished)
            continue;
        if (marker->IsTargetOnScreen())
            marker->Hide();
        else
            marker->Show();
    }
}

void OffScreenPointer::Start()
{
    line = GetComponentOf<ZizavEngine::LineRenderer>(get_gameObject());
    if (!IsAlive(line))
        line = AddComponentTo<ZizavEngine::LineRenderer>(get_gameObject());
    // Update writes points 0 and 1, so the line needs two.
    line->SetVertexCount(2);
    line->set_sharedMaterial(lineMaterial);
    FindGoal();
    FindMachine();
}

void OffScreenPointer::FindGoal()
{
    LevelManager* level = get_sceneRef3();
    if (!IsAlive(level))
        return;
    if (ZizavEngine::Transform* goal = LevelManager::FindGoalTransform(); IsAlive(goal))
        target = goal;
}

// Overwrites the anchor even when nothing is found, leaving null so that Update searches again.
void OffScreenPointer::FindMachine()
{
    ZizavEngine::GameObject* machine = ZizavEngine::GameObject::FindGameObjectWithTag(System::String::New(kAnchorTag));
    anchor = IsAlive(machine) ? machine->get_transform() : nullptr;
}

void OffScreenPointer::Update()
{
    if (!IsAlive(target))
        FindGoal();
    if (!IsAlive(target) || !IsAlive(line))
        return;
    if (!IsAlive(anchor))
        FindMachine();
    // At a rate of 5 a full fade takes 0.2 seconds; a frame of 0.02 seconds changes alpha by 0.1.
    const float step = kFadeRate * ZizavEngine::Time::get_deltaTime();
    if (!IsAlive(anchor))
    {
        // Between runs there is no machine to point from: the pointer fades where it stands.
        alpha = ZizavEngine::Mathf::Clamp01(alpha - step);
        const ZizavEngine::Color colour {1.0f, 1.0f, 1.0f, alpha};
        line->SetColors(colour, colour);
        return;
    }
    ZizavEngine::Camera* camera = get_mainCamera();
    if (!IsAlive(camera))
        return;
    const Vector3 a = anchor->get_position();
    const Vector3 g = target->get_position();
    float ux = g.x - a.x;
    float uy = g.y - a.y;
    const float length = std::sqrt(ux * ux + uy * uy);
    // When goal and anchor coincide the direction stays zero, and there is no division by zero.
    if (length > 0.0f)
    {
        ux /= length;
        uy /= length;
    }
    const Vector3 u {ux, uy, 0.0f};
    // The tested segment starts one unit behind the anchor and ends half a unit past the goal.
    const Vector3 start = a - u * 1.0f;
    const Vector3 end = g + u * 0.5f;
    const Vector3 exit = ContraptionFiles::ClipToViewport(start, end);
    const Vector3 gap = end - exit;
    const float d = std::sqrt(gap.x * gap.x + gap.y * gap.y + gap.z * gap.z);
    // The drawn line is one unit long and stops one unit short of the clipped point: heading right
    // with that point at x = 20, it runs from 18 to 19.
    const Vector3 second = exit - u * 1.0f;
    const Vector3 first = second - u;
    line->SetPosition(0, first);
    line->SetPosition(1, second);
    // The line brightens while the clipped point is at least one unit from the segment's end, and
    // dims once it is closer.
    alpha = ZizavEngine::Mathf::Clamp01(d >= 1.0f ? alpha + step : alpha - step);
    const ZizavEngine::Color colour {1.0f, 1.0f, 1.0f, alpha};
    line->SetColors(colour, colour);
}
}
