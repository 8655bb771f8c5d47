/*
 * Moves a level's orthographic camera: each frame it picks a step by the level's game state, keeps
 * the result within the level's bounds and writes it to the transform and the camera. The step
 * methods work on position and size, copies that UpdateCamera reads from the scene at its start
 * and writes back at its end. Update then runs UpdatePinch, which turns pointer input into drags
 * and into switches between building and overview, so a drag it detects moves the view from the
 * next frame on. Nothing moves until SetUp has found a level and derived the bounds and the camera
 * path.
 */
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/level/LevelSetup.h"

#include <algorithm>
#include <cmath>

#include "Content/Manifest/levels/Level.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/VectorMath.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/camera/CameraPath.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelSceneLayout.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/collectibles/LevelPickup.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/ui/ScreenFitting.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/parts/BasePart.h"

namespace Cobblecart
{
using ZizavEngine::Vector3;

namespace
{
// The camera that started last. It is set before the level is known, so Current checks setUp as
// well.
LevelCamera* s_Current = nullptr;
// Room for the samples of a drag; MoveByDrag keeps at most 63 old ones so that the newest fits.
constexpr std::int32_t kSampleCapacity = 64;
// In seconds, compared with differences of the engine's time.
constexpr float kSampleWindow = 0.1f;

Vector3 Add(Vector3 a, Vector3 b)
{
    return Vector3 {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vector3 Scale(Vector3 v, float f)
{
    return Vector3 {v.x * f, v.y * f, v.z * f};
}

bool IsBuildingState(std::int32_t state)
{
    return state == GameState::Building || state == GameState::PartDelivery;
}

// The engine's touches behind a record with touchCount touches: a record a test scripts has
// none, so only as many as the engine holds are read.
bool EngineHasTouches(std::int32_t count)
{
    return UsesEngineInput() && ZizavEngine::Input::get_touchCount() >= count;
}

// The first contact's start and finger: a scripted record's contact is finger 0 and begins
// when it is pressed.
void FirstContact(const PointerRecord& pointer, bool& began, std::int32_t& finger)
{
    if (!EngineHasTouches(1))
    {
        began = pointer.pressed;
        finger = 0;
        return;
    }
    // TrackPointer compares the finger's id with the one that began the drag, so a second finger
    // left on the screen does not carry on the first one's drag.
    const ZizavEngine::Touch touch = ZizavEngine::Input::GetTouch(0);
    began = touch.get_phase() == ZizavEngine::TouchPhase::Began;
    finger = touch.get_fingerId();
}
}

LevelCamera* LevelCamera::Current()
{
    // Null until SetUp has run, so a caller does not get a camera whose bounds and path are still
    // unset.
    return IsAlive(s_Current) && s_Current->setUp ? s_Current : nullptr;
}

float LevelCamera::Aspect()
{
    const float height = static_cast<float>(ZizavEngine::Screen::get_height());
    // A screen without height counts as square, which avoids a division by zero here and in
    // ClampToBounds.
    return height > 0.0f ? static_cast<float>(ZizavEngine::Screen::get_width()) / height : 1.0f;
}

// Stores the bounds as left edge, top edge, width and height: boundsY is the top, and the area
// reaches down from it. With the view centre at (0, 0), a half height of 5 and ground and goal
// inside that view, the result is left -10, top 10, width 20 and height 15.
void LevelCamera::SetUpBounds(LevelManager* level)
{
    // The level's bounds: its ground and goal, and the building view as the widest screen the
    // game fits (twice as wide as high) shows it, with room above for the machine's flight.
    const Vector3 view = LevelSceneLayout::Of(level)->viewCenter;
    const float half = LevelSceneLayout::Of(level)->viewHalfHeight;
    float left = view.x - 2.0f * half, right = view.x + 2.0f * half;
    float bottom = view.y - half, top = view.y + half;
    // Extents are full sizes, so half of each lies on either side of the centre.
    const auto cover = [&](Vector3 centre, Vector3 extent) {
        left = std::min(left, centre.x - extent.x * 0.5f);
        right = std::max(right, centre.x + extent.x * 0.5f);
        bottom = std::min(bottom, centre.y - extent.y * 0.5f);
        top = std::max(top, centre.y + extent.y * 0.5f);
    };
    cover(LevelSceneLayout::Of(level)->groundCenter, LevelSceneLayout::Of(level)->groundSize);
    cover(LevelSceneLayout::Of(level)->goalCenter, LevelSceneLayout::Of(level)->goalSize);
    // Added after ground and goal are covered, so the headroom lies above the highest of them.
    top += half;
    boundsX = left;
    boundsY = top;
    boundsWidth = right - left;
    boundsHeight = top - bottom;
}

// Finds the camera component and sets its size before SetUp is tried. If there is no level yet,
// SetUp does nothing and UpdateCamera tries it again each frame.
void LevelCamera::Start()
{
    s_Current = this;
    camera = GetComponentOf<ZizavEngine::Camera>(get_gameObject());
    if (IsAlive(camera))
        camera->set_orthographic(true);
    sampleTimes = plat::do2rur::NewArray<float>(kSampleCapacity);
    sampleMoves = plat::do2rur::NewArray<Vector3>(kSampleCapacity);
    autoFrame = true;
    mode = kModeBuilding;
    defaultSize = kDefaultSize;
    // The configuration's tenth switch asks for a wider building size, the widest on screens
    // narrower than three to two.
    if (GameConfigData* settings = GameConfig::TryGetSettings(); settings != nullptr && settings->Flag10)
        defaultSize = ScreenEdgeAnchor::IsScreenNarrowerThan(3.0f, 2.0f) ? kTallScreenSize : kWideScreenSize;
    if (IsAlive(camera))
        camera->set_orthographicSize(defaultSize);
    SetUp(LevelManager::Current());
}

// Takes effect once, on the first call with a level; later calls return at the flag. The bounds
// must come first, as maxSize and the path's middle waypoint are computed from them.
void LevelCamera::SetUp(LevelManager* level)
{
    // The level object may start after the camera: the set-up waits for it.
    if (level == nullptr || setUp)
        return;
    setUp = true;
    SetUpBounds(level);
    // Half the shorter side of the bounds, at most 20: bounds of 60 by 30 give 15, bounds of 100
    // by 50 give 20.
    maxSize = std::min(std::min(boundsWidth, boundsHeight) * 0.5f, 20.0f);
    path = GetComponentOf<CameraPath>(get_gameObject());
    if (!IsAlive(path))
    {
        // The level's offsets lead from the machine's start and from the goal to the building
        // view: the path begins and ends there.
        path = AddComponentTo<CameraPath>(get_gameObject());
        const Vector3 start = level->gridOrigin, goal = LevelSceneLayout::Of(level)->goalCenter, view = LevelSceneLayout::Of(level)->viewCenter;
        // The offsets cancel out when added back: start + (view - start) is the view centre, and
        // the doubled half height is halved again for the waypoint. Both ends of the path thus
        // show the same picture.
        const Vector3 fromStart {view.x - start.x, view.y - start.y, 2.0f * LevelSceneLayout::Of(level)->viewHalfHeight};
        const Vector3 fromGoal {view.x - goal.x, view.y - goal.y, LevelSceneLayout::Of(level)->viewHalfHeight};
        if (IsAlive(path))
        {
            path->duration = LevelManager::kDefaultIntroDuration;
            for (int i = 0; i < 2; ++i)
                path->AddWaypoint(start.x + fromStart.x, start.y + fromStart.y, fromStart.z * 0.5f);
            // The middle of the path shows the whole level from the centre of the bounds; half the
            // height is subtracted because boundsY is the top edge.
            path->AddWaypoint(boundsX + boundsWidth * 0.5f, boundsY - boundsHeight * 0.5f, maxSize);
            for (int i = 0; i < 2; ++i)
                path->AddWaypoint(goal.x + fromGoal.x, goal.y + fromGoal.y, fromGoal.z);
        }
    }
    // The path's last waypoint is also the building view, so the intro ends where StepBuilding
    // holds the camera.
    if (IsAlive(path) && path->GetWaypointCount() > 0)
        targetSize = path->GetWaypoint(path->GetWaypointCount() - 1)->size;
    else
        targetSize = LevelSceneLayout::Of(level)->viewHalfHeight;
}

void LevelCamera::OnDestroy()
{
    // Another camera may have started and taken the place already; its entry must stay.
    if (s_Current == this)
        s_Current = nullptr;
}

// Maps pixels to the level's plane, z 0, using the transform and the camera's own size rather than
// the working copies. With size 5 and a full viewport 600 pixels high, a pixel is 1/60 unit, so a
// point 300 pixels right of the centre lies 5 units to the right.
Vector3 LevelCamera::ScreenToWorld(Vector3 screen, float screenWidth, float screenHeight)
{
    const Vector3 at = get_transform()->get_position();
    const float half = IsAlive(camera) ? camera->get_orthographicSize() : size;
    // The picture fills only the camera's viewport: on narrow screens bars lie above and below.
    const ZizavEngine::Rect view = IsAlive(camera) ? camera->get_rect() : ZizavEngine::Rect {0.0f, 0.0f, 1.0f, 1.0f};
    const float pictureHeight = screenHeight * view.m_Height;
    // A viewport without height has no scale; the centre of the view stands in for the point.
    if (pictureHeight <= 0.0f)
        return Vector3 {at.x, at.y, 0.0f};
    const float unitsPerPixel = 2.0f * half / pictureHeight;
    const float centreX = screenWidth * (view.m_XMin + view.m_Width * 0.5f), centreY = screenHeight * (view.m_YMin + view.m_Height * 0.5f);
    return Vector3 {at.x + (screen.x - centreX) * unitsPerPixel, at.y + (screen.y - centreY) * unitsPerPixel, 0.0f};
}

// Tells whether the building view has come to rest, by computing the goal StepBuilding heads for.
// Modes other than building are not settled, nor is a camera without waypoints.
bool LevelCamera::IsSettled(float tolerance)
{
    if (mode != kModeBuilding || !IsAlive(path) || path->GetWaypointCount() == 0)
        return false;
    float atSize = targetSize;
    Vector3 at = BuildingTarget(atSize);
    // The camera itself is clamped each frame, so an unclamped goal outside the bounds would never
    // count as reached.
    ClampToBounds(at, atSize);
    const Vector3 now = get_transform()->get_position();
    return std::fabs(at.x - now.x) <= tolerance && std::fabs(at.y - now.y) <= tolerance && std::fabs(atSize - size) <= tolerance;
}

// Has no effect while the player has moved the view away from the machine. Returns the camera
// itself so that calls can be chained.
LevelCamera* LevelCamera::ResumeAutoFrame()
{
    if (!dragging)
        autoFrame = true;
    return this;
}

// Gathers the time a key is reported during the frame: negative widens the view, positive narrows
// it. Update clears the sum once both of its steps have read it.
void LevelCamera::OnKey(std::int32_t keyCode)
{
    if (keyCode == 269)
        keyZoom -= ZizavEngine::Time::get_deltaTime();
    else if (keyCode == 270)
        keyZoom += ZizavEngine::Time::get_deltaTime();
}

// Limits the size first, since the range left for the centre depends on it. With bounds 40 wide
// and 30 high and an aspect of 2, the limit is min(10, 15) = 10; at that size the view is as wide
// as the level and x is held at its middle.
void LevelCamera::ClampToBounds(Vector3& at, float& atSize)
{
    const float aspect = Aspect();
    const float limit = std::min(boundsWidth * 0.5f / aspect, boundsHeight * 0.5f);
    if (atSize > limit)
        atSize = limit;
    const float previous = IsAlive(camera) ? camera->get_orthographicSize() : atSize;
    const auto clamp = [](float v, float low, float high) { return v < low ? low : v > high ? high
                                                                                            : v; };
    at.x = clamp(at.x, boundsX + aspect * atSize, boundsX + boundsWidth - aspect * atSize);
    at.y = clamp(at.y, boundsY - boundsHeight + atSize, boundsY - previous);
    // The depth is fixed here, whatever z a step has left in the position.
    at.z = kDepth;
}

// The order matters: keyZoom is cleared after both steps have read it, and the pointer is stored
// last because the next frame's drag is measured from it.
void LevelCamera::Update()
{
    UpdateCamera();
    UpdatePinch();
    keyZoom = 0.0f;
    lastPointer = GetPointerInput().position;
}

// Some branches return before the end; the transform and the camera then keep what they had, apart
// from a size ZoomToOverview has already written.
void LevelCamera::UpdateCamera()
{
    LevelManager* level = LevelManager::Current();
    SetUp(level);
    if (!setUp)
        return;
    const std::int32_t state = level != nullptr ? level->get_GameState() : GameState::Building;
    const float deltaTime = ZizavEngine::Time::get_deltaTime();
    // Read back each frame, so a move made from outside is taken as the new starting point.
    position = get_transform()->get_position();
    size = IsAlive(camera) ? camera->get_orthographicSize() : size;
    if (zoomRunning)
        ZoomToOverview(deltaTime);
    if (IsBuildingState(state))
    {
        // Ends a zoom to the overview however building was reached; otherwise it would keep
        // pulling the size up in the following frames.
        zoomRunning = false;
        mode = kModeBuilding;
        StepBuilding();
    }
    else if (state == GameState::Intro && IsAlive(path) && path->GetWaypointCount() > 0)
    {
        // Holds the path's first waypoint until the transition begins.
        CameraPathWaypoint* first = path->GetWaypoint(0);
        position = Vector3 {first->x, first->y, 0.0f};
        size = first->size;
    }
    else if (state == GameState::IntroTransition && IsAlive(path))
    {
        // The path writes straight into the working copies. When it is done, the camera is what
        // ends the level's intro.
        path->Step(position, size);
        if (path->get_IsDone() && level != nullptr && level->get_GameState() == GameState::IntroTransition)
            level->FinishIntro();
    }
    else if (state == GameState::OverviewWhileBuilding)
    {
        // True in the first overview frame after building. Later frames find the overview mode set
        // and do not start the zoom again over the player's own.
        if (mode == kModeBuilding)
        {
            mode = kModeOverview;
            zoomRunning = true;
        }
        StepOverview(deltaTime);
    }
    else if (state == GameState::OverviewWhileRunning)
    {
        // Leaving the follow mode here makes the return to the run start with a fresh follow state
        // below.
        mode = kModeOverview;
        StepOverview(deltaTime);
    }
    else if (state == GameState::Running || state == GameState::GoalReached)
    {
        GameMode* game = level != nullptr ? level->get_GameMode() : nullptr;
        // The game mode's running machine goes before the level's own contraption.
        ContraptionController* machine = game != nullptr && IsAlive(game->runningMachine) ? game->runningMachine : level != nullptr ? level->get_Contraption()
                                                                                                                                    : nullptr;
        BasePart* target = IsAlive(machine) ? machine->FindPartOfType10() : nullptr;
        // With no part to follow, or with time stopped, the camera stays as it is.
        if (state == GameState::Running && (target == nullptr || deltaTime == 0.0f))
            return;
        // Entering the run from building or overview drops the last run's offset, zoom and tagged
        // objects. A hold is left out, so it can end in following without this reset.
        if (state == GameState::Running && mode != kModeFollow && mode != kModeHold)
        {
            autoFrame = true;
            frameZoom = 0.0f;
            dragging = false;
            mode = kModeFollow;
            taggedObjects = nullptr;
            taggedLookedUp = false;
            zoomVelocity = 0.0f;
            dragOffset = Vector3 {0, 0, 0};
        }
        ZizavEngine::GameObject* results = level != nullptr ? LevelFinish::Of(level)->completeScreen : nullptr;
        if (state == GameState::GoalReached && IsAlive(results) && results->get_activeInHierarchy())
        {
            // The results screen stands in the level, in front of the building view: the camera
            // turns to it.
            const Vector3 at = results->get_transform()->get_position();
            // Capped at 1 so that a long frame cannot overshoot: half a second would give 2 and
            // carry the view past the screen.
            const float rate = std::min(1.0f, deltaTime * 4.0f);
            position.x += (at.x - position.x) * rate;
            position.y += (at.y - position.y) * rate;
            size += (LevelSceneLayout::Of(level)->viewHalfHeight - size) * rate;
        }
        else if (target != nullptr)
            StepFollow(deltaTime, machine);
        size = std::clamp(size, 2.0f, 20.0f);
    }
    else
        return;
    ClampToBounds(position, size);
    // The transform is the source of the next frame's position, so a NaN written once would stay.
    // Skipping it keeps the last good place.
    if (!std::isnan(position.x) && !std::isnan(position.y) && !std::isnan(position.z))
        get_transform()->set_position(position);
    if (IsAlive(camera))
        camera->set_orthographicSize(size);
}

// Closes a share of the remaining distance each frame, about 7 percent at 60 frames a second. The
// target is computed anew with the current size, because the run button's fit depends on it.
void LevelCamera::StepBuilding()
{
    if (!IsAlive(path) || path->GetWaypointCount() == 0)
        return;
    const Vector3 target = BuildingTarget(size);
    const float rate = ZizavEngine::Time::get_deltaTime() * 4.0f;
    position.x += (target.x - position.x) * rate;
    position.y += (target.y - position.y) * rate;
    position.z += (0.0f - position.z) * rate;
    size += (targetSize - size) * rate;
}

// Starts from the path's last waypoint and shifts it sideways until the run button fits in the
// view. With x at 0, a usable half width of 7 and the button's right edge at 9, x becomes 2. The
// path must hold a waypoint; both callers check that.
Vector3 LevelCamera::BuildingTarget(float atSize)
{
    CameraPathWaypoint* last = path->GetWaypoint(path->GetWaypointCount() - 1);
    Vector3 at {last->x, last->y, 0.0f};
    LevelManager* level = LevelManager::Current();
    PartTrayController* screen = level != nullptr ? LevelSetup::Of(level)->GetBuildScreen() : nullptr;
    ZizavEngine::GameObject* run = IsAlive(screen) ? screen->GetRunButtonVisual() : nullptr;
    auto* drawn = IsAlive(run) ? GetComponentOf<ZizavEngine::Renderer>(run) : nullptr;
    if (!IsAlive(drawn))
        return at;
    const ZizavEngine::Bounds button = drawn->get_bounds();
    const float half = Aspect() * atSize - kInterfaceMargin;
    const float right = button.m_Center.x + button.m_Extents.x;
    const float left = button.m_Center.x - button.m_Extents.x;
    // One side is corrected at most, and the right edge goes first.
    if (right - at.x > half)
        at.x = right - half;
    else if (at.x - left > half)
        at.x = left + half;
    return at;
}

// Eases the size up to the overview and stops within 0.1 of it, or at once if the view is already
// wider. The camera gets the size immediately because ScreenToWorld measures with the camera's
// value.
void LevelCamera::ZoomToOverview(float deltaTime)
{
    if (kOverviewSize - size > 0.1f)
    {
        size += (kOverviewSize - size) * deltaTime * 4.0f;
        if (IsAlive(camera))
            camera->set_orthographicSize(size);
    }
    else
        zoomRunning = false;
}

// Lets the view glide on after a drag. The first 10 units per second are deducted, so the glide
// fades out instead of stopping abruptly: a speed of 30 moves the view at 20.
void LevelCamera::Fling(float deltaTime)
{
    if (dragActive || flingSpeed <= 10.0f)
        return;
    const float length = ZizavEngine::Magnitude(flingDirection);
    if (length <= 0.0f)
        return;
    const Vector3 step = Scale(flingDirection, deltaTime * (flingSpeed - 10.0f) / length);
    position = Add(position, step);
    // While following, the glide must also enter the offset, or the easing towards the machine
    // would pull it back.
    if (mode == kModeFollow)
        dragOffset = Add(dragOffset, step);
    // The exponent makes the decay independent of the frame rate: 7.5 percent is lost in a
    // sixtieth of a second, and two such steps in a thirtieth. A speed of 30 falls to about 10 in
    // 14 sixtieths.
    flingSpeed *= std::pow(0.925f, deltaTime / 0.016666668f);
}

void LevelCamera::ZoomTowardsPointer(float oldSize)
{
    if (size >= oldSize)
        return;
    const PointerRecord& pointer = GetPointerInput();
    const Vector3 world = ScreenToWorld(pointer.position, pointer.screenWidth, pointer.screenHeight);
    const float share = 0.15f * (oldSize - size);
    const Vector3 step {(world.x - position.x) * share, (world.y - position.y) * share, 0.0f};
    position = Add(position, step);
    dragOffset = Add(dragOffset, step);
}

void LevelCamera::StepOverview(float deltaTime)
{
    MoveByDrag();
    Fling(deltaTime);
    const float z = ReadZoomInput();
    // While the automatic zoom runs, input that would narrow the view is ignored and input that
    // widens it is added.
    if (z > 0.0f || !zoomRunning)
    {
        const float oldSize = size;
        // During the automatic zoom the lower limit is the building size; with the overview's size
        // as the limit, the view would jump there instead of easing.
        size = std::clamp(size + z, zoomRunning ? targetSize : kOverviewSize, std::max(maxSize, kOverviewSize));
        ZoomTowardsPointer(oldSize);
    }
    // A double tap on the play field takes the view back to the building.
    PointerInput* gui = GuiManager::GetPointerInput();
    if (LevelManager* level = LevelManager::Current(); level != nullptr && gui->doubleTap && !gui->overTarget)
    {
        zoomRunning = false;
        level->SetGameState(GameState::Building);
        LevelFeedback::PlaySound(SoundLibrary::SharedResult(&SoundLibrary::get_BuildViewSound));
    }
}

// Widens the view when the machine's parts, with half a unit around each, reach past its edge, and
// narrows it again once there is room. frameZoom records how much this method has added, so the
// way back gives up that part and not a size the player chose.
void LevelCamera::FrameContraption(float deltaTime, ContraptionController* machine)
{
    if (!autoFrame || recentring || !IsAlive(machine))
        return;
    bool any = false;
    float left = 0, right = 0, bottom = 0, top = 0;
    for (std::int32_t i = 0; i < machine->GetPartCount(); ++i)
    {
        BasePart* part = machine->GetPart(i);
        if (!IsAlive(part))
            continue;
        const Vector3 at = part->Position();
        // The first living part sets the box; starting from the zeros would draw the world's
        // origin into it.
        left = any ? std::min(left, at.x - 0.5f) : at.x - 0.5f;
        right = any ? std::max(right, at.x + 0.5f) : at.x + 0.5f;
        bottom = any ? std::min(bottom, at.y - 0.5f) : at.y - 0.5f;
        top = any ? std::max(top, at.y + 0.5f) : at.y + 0.5f;
        any = true;
    }
    if (!any)
        return;
    FrameTaggedObjects(left, right, bottom, top);
    // What lies outside the bounds cannot be shown, so it must not widen the view.
    left = std::max(left, boundsX);
    right = std::min(right, boundsX + boundsWidth);
    top = std::min(top, boundsY);
    bottom = std::max(bottom, boundsY - boundsHeight);
    const float aspect = Aspect();
    const float halfWidth = size * aspect;
    const bool tooBig = right - left > 2.0f * halfWidth || top - bottom > 2.0f * size;
    const float margin = 0.3f;
    // Becomes the distance by which the box and its margin pass the view's edge on the worst side;
    // negative values are the room to spare on the tightest side. With the view's right edge at 10
    // and the box's at 11, it is 11.3 - 10 = 1.3.
    float overshoot = -10.0f;
    overshoot = std::max(overshoot, (position.x - halfWidth) - (left - margin));
    overshoot = std::max(overshoot, (right + margin) - (position.x + halfWidth));
    overshoot = std::max(overshoot, (position.y - size) - (bottom - margin));
    overshoot = std::max(overshoot, (top + margin) - (position.y + size));
    // The upper limit also bounds the speed: at most 2 * 10 = 20 units of size a second, or 8 when
    // the box is larger than the view.
    overshoot = std::clamp(overshoot, -4.0f, 2.0f);
    if (overshoot > 0.0f)
    {
        const float grown = std::min(size + overshoot * (tooBig ? 4.0f : 10.0f) * deltaTime, 20.0f);
        // Counts the growth left after the cap of 20, not the growth asked for.
        frameZoom += grown - size;
        size = grown;
    }
    else if (overshoot < -0.5f && frameZoom > 0.0f)
    {
        // Narrowing waits for more than half a unit of room; without that gap the size would swing
        // between growing and shrinking at the edge.
        const float step = std::min(frameZoom * (tooBig ? 2.0f : 1.0f) * deltaTime, (-0.5f - overshoot) * deltaTime);
        const float shrunk = std::max(size - step, defaultSize);
        frameZoom -= size - shrunk;
        size = shrunk;
    }
}

// Stretches the box passed in by the pickups nearby that are not yet taken, so that they come into
// view along with the machine.
void LevelCamera::FrameTaggedObjects(float& left, float& right, float& bottom, float& top)
{
    // The scene is searched once per run. The flag is separate from the list because a search may
    // find nothing, and it should not be repeated then.
    if (!taggedLookedUp)
    {
        taggedLookedUp = true;
        taggedObjects = ZizavEngine::GameObject::FindGameObjectsWithTag(System::String::New(Manifest::Level::kFrameTargetTag));
    }
    const float aspect = Aspect();
    for (std::int32_t i = 0; taggedObjects != nullptr && i < taggedObjects->Length(); ++i)
    {
        ZizavEngine::GameObject* object = (*taggedObjects)[i];
        // The marker of a pickup is active until the pickup is taken.
        LevelPickup* marker = IsAlive(object) ? GetComponentOf<LevelPickup>(object) : nullptr;
        if (marker == nullptr || marker->get_Collected())
            continue;
        const Vector3 at = object->get_transform()->get_position();
        // The distances are the half height and half width of a view of size 20, the widest the
        // framing grows to.
        if (std::fabs(at.y - position.y) > 20.0f || std::fabs(at.x - position.x) > 20.0f * aspect)
            continue;
        // The room is uneven, with more on the left: a pickup at x 30 stretches the box from 22 to
        // 34.
        left = std::min(left, at.x - 8.0f);
        right = std::max(right, at.x + 4.0f);
        bottom = std::min(bottom, at.y - 2.0f);
        top = std::max(top, at.y + 2.0f);
    }
}

// Moves position and offset back together, at panSpeed while more than a unit is left and more
// slowly within the last unit. An offset of (3, 4) with speed 50 and a frame of 0.02 s gives a
// step of one unit and leaves (2.4, 3.2).
void LevelCamera::TakeBackOffset(float deltaTime)
{
    Vector3 step = Scale(dragOffset, -1.0f);
    const float length = ZizavEngine::Magnitude(step);
    if (length > 1.0f)
        step = Scale(step, 1.0f / length);
    step = Scale(step, panSpeed * deltaTime);
    // A step longer than the offset would swing past the machine; it is cut to land exactly on it.
    if (ZizavEngine::Magnitude(step) > ZizavEngine::Magnitude(dragOffset))
        step = Scale(dragOffset, -1.0f);
    position = Add(position, step);
    dragOffset = Add(dragOffset, step);
}

// Needs a machine whose followed part exists, which UpdateCamera has checked. Framing comes first,
// then the following, then the player's drag and zoom, and last the way back to the machine.
void LevelCamera::StepFollow(float deltaTime, ContraptionController* machine)
{
    FrameContraption(deltaTime, machine);
    // Read once and kept for use further down: each reading uses up a part of the stored zoom
    // velocity.
    const float z = ReadZoomInput();
    if (std::fabs(z) > 0.01f)
    {
        // A zoom by the player stops the automatic framing and gives up its claim on the size
        // added so far. Recentring turns the framing on again.
        autoFrame = false;
        recentring = false;
        frameZoom = 0.0f;
    }
    if (size < defaultSize)
        size += (defaultSize - size) * 3.5f * deltaTime;

    // The view leads the machine's core by its velocity and keeps the player's offset.
    BasePart* target = machine->FindPartOfType10();
    Vector3 lead {0, 0, 0};
    if (ZizavEngine::Rigidbody* body = target->GetBody(); IsAlive(body))
    {
        // Looks 1.5 seconds ahead, at most 20 units: a speed of 10 leads by 15, a speed of 16
        // would lead by 24 and is cut to 20.
        lead = Scale(body->get_velocity(), 1.5f);
        if (const float length = ZizavEngine::Magnitude(lead); length > 20.0f)
            lead = Scale(lead, 20.0f / length);
    }
    const Vector3 at = target->Position();
    const float aspect = Aspect();
    // Marks the view as taken away from the machine: its core is out of sight, or a drag or fling
    // is moving the view. The return then starts at speed 50 instead of building up from the
    // current one.
    if (std::fabs(at.x - position.x) > size * aspect || std::fabs(at.y - position.y) > size || dragActive || flingSpeed > 10.0f)
        dragging = true;
    const Vector3 wanted {at.x + lead.x + dragOffset.x, at.y + lead.y + dragOffset.y, position.z};
    const float rate = std::min(1.0f, deltaTime * 3.0f);
    position.x += (wanted.x - position.x) * rate;
    position.y += (wanted.y - position.y) * rate;
    // Applied after the easing, so a drag moves the view by the pointer's full distance.
    MoveByDrag();
    Fling(deltaTime);

    const float oldSize = size;
    // The larger of the two as upper limit keeps the range valid for std::clamp in levels too
    // small for the default size.
    size = std::clamp(size + z, defaultSize, std::max(maxSize, defaultSize));
    ZoomTowardsPointer(oldSize);

    // A double tap on the play field brings the view back to the machine; a pointer held again
    // gives it back to the player.
    PointerInput* gui = GuiManager::GetPointerInput();
    if (gui->doubleTap && !gui->overTarget)
    {
        recentring = true;
        if (dragging)
            panSpeed = 50.0f;
    }
    const PointerRecord& pointer = GetPointerInput();
    const bool pointerActive = pointer.held;
    if (pointerActive)
        recentring = false;
    if (recentring && !pointerActive)
    {
        dragging = false;
        autoFrame = true;
        if (panSpeed < 200.0f)
            panSpeed += 100.0f * deltaTime;
        TakeBackOffset(deltaTime);
        // The two minus signs cancel out, so the size shrinks: 3 units above the default, at speed
        // 50 and 0.02 s, it loses 1 * 50 * 0.2 * 0.02 = 0.2.
        if (size > defaultSize)
            size -= std::clamp(defaultSize - size, -1.0f, 1.0f) * -panSpeed * 0.2f * deltaTime;
        // Done when both the offset and the size are back; until then the next frames continue.
        if (ZizavEngine::Magnitude(dragOffset) < 0.01f && std::fabs(size - defaultSize) < 0.01f)
            recentring = false;
    }
    else if (dragActive || z != 0.0f)
    {
        // Any drag or zoom starts the wait for the automatic return again.
        panSpeed = 0.0f;
        dragTime = 0.0f;
    }
    else
    {
        dragTime += deltaTime;
        // After four seconds without input the offset is taken back by itself. Unlike a double
        // tap, this leaves the player's size alone.
        if (dragTime > 4.0f)
        {
            if (dragging)
                panSpeed = 50.0f;
            dragging = false;
            if (panSpeed < 80.0f)
                panSpeed += 40.0f * deltaTime;
            TakeBackOffset(deltaTime);
        }
    }
}

// Old point minus new, so the view moves against the pointer and the grabbed spot stays under it:
// a pointer moving one unit to the right moves the view one unit to the left.
Vector3 LevelCamera::GetPointerWorldDelta()
{
    const PointerRecord& pointer = GetPointerInput();
    const Vector3 before = ScreenToWorld(lastPointer, pointer.screenWidth, pointer.screenHeight);
    const Vector3 now = ScreenToWorld(pointer.position, pointer.screenWidth, pointer.screenHeight);
    return Vector3 {before.x - now.x, before.y - now.y, 0.0f};
}

// Moves the view with an active drag and keeps its recent moves, from which Fling takes direction
// and speed once the drag has ended.
void LevelCamera::MoveByDrag()
{
    if (!dragActive)
        return;
    const Vector3 move = GetPointerWorldDelta();
    position = Add(position, move);
    if (mode == kModeFollow)
        dragOffset = Add(dragOffset, move);
    // The fling of a drag that ends is that of its last tenth of a second.
    const float time = ZizavEngine::Time::get_time();
    // Recent samples are moved to the front in their old order, so index 0 stays the oldest and
    // gives the span below.
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < sampleCount; ++i)
        if (time - (*sampleTimes)[i] <= kSampleWindow)
        {
            (*sampleTimes)[kept] = (*sampleTimes)[i];
            (*sampleMoves)[kept] = (*sampleMoves)[i];
            ++kept;
        }
    // Leaves one place free for the new sample; if all 64 were recent, the newest old one is
    // overwritten.
    sampleCount = std::min(kept, kSampleCapacity - 1);
    (*sampleTimes)[sampleCount] = time;
    (*sampleMoves)[sampleCount] = move;
    ++sampleCount;
    Vector3 sum {0, 0, 0};
    for (std::int32_t i = 0; i < sampleCount; ++i)
        sum = Add(sum, (*sampleMoves)[i]);
    const float span = time - (*sampleTimes)[0];
    // Units per second: moves adding up to 2 units over 0.08 s give 25. A single sample has no
    // span, and its plain move is used.
    flingDirection = span > 0.0f ? Scale(sum, 1.0f / span) : sum;
    flingSpeed = ZizavEngine::Magnitude(flingDirection);
}

// Works in two stages: tracking means that a press outside the interface is being watched,
// dragActive that it has moved far enough to pull the view. A tap thus leaves the view still.
void LevelCamera::TrackPointer()
{
    const PointerRecord& pointer = GetPointerInput();
    if (pointer.touchCount > 0)
    {
        // A second finger ends the drag, leaving the gesture to the pinch.
        if (pointer.touchCount != 1)
        {
            dragActive = false;
            tracking = false;
            return;
        }
        bool began = false;
        std::int32_t finger = 0;
        FirstContact(pointer, began, finger);
        // A drag under way needs no further checks; it lasts until the touches end or a second
        // finger comes down.
        if (dragActive)
            return;
        if (!tracking)
        {
            // A finger that slides in from the interface has not begun here and starts nothing.
            if (!began || GuiManager::GetPointerInput()->overTarget)
                return;
            dragStart = Vector3 {pointer.position.x, pointer.position.y, 0.0f};
            dragFinger = finger;
            tracking = true;
            return;
        }
        if (finger != dragFinger)
            return;
    }
    else
    {
        // The mouse: a press not over the interface starts, the release ends.
        if (!pointer.held && !pointer.pressed)
        {
            tracking = false;
            dragActive = false;
            return;
        }
        if (!tracking && !dragActive)
        {
            if (!pointer.pressed || GuiManager::GetPointerInput()->overTarget)
                return;
            dragStart = Vector3 {pointer.position.x, pointer.position.y, 0.0f};
            tracking = true;
            return;
        }
        if (!tracking)
            return;
    }
    const float dx = pointer.position.x - dragStart.x, dy = pointer.position.y - dragStart.y;
    if (std::sqrt(dx * dx + dy * dy) > kDragThreshold)
    {
        // A new drag stops the old glide and drops its samples, so they do not count towards the
        // next fling.
        flingSpeed = 0.0f;
        dragActive = true;
        sampleCount = 0;
        if (pointer.touchCount == 0)
            tracking = false;
    }
}

// Besides the pinch, this counts down a hold and follows the pointer for drags. Just building and
// the overview opened from it go on to the zoom gesture that switches between the two.
void LevelCamera::UpdatePinch()
{
    LevelManager* level = LevelManager::Current();
    if (!setUp)
        return;
    const std::int32_t state = level != nullptr ? level->get_GameState() : GameState::Building;
    if (state == GameState::GoalReached)
    {
        dragActive = false;
        tracking = false;
        return;
    }
    if (state == GameState::Running)
    {
        if (mode == kModeHold)
        {
            if (holdTime > 0.0f)
                holdTime -= ZizavEngine::Time::get_deltaTime();
            // Sets the follow mode directly, so UpdateCamera does not reset the offset and zoom of
            // the run.
            if (holdTime <= 0.0f)
                mode = kModeFollow;
        }
        TrackPointer();
        return;
    }
    if (state == GameState::OverviewWhileBuilding || state == GameState::OverviewWhileRunning)
        TrackPointer();
    if (state != GameState::Building && state != GameState::OverviewWhileBuilding)
        return;
    // Two fingers spreading or closing; with the mouse, the keypad's zoom keys.
    float value = 0.0f;
    const PointerRecord& pointer = GetPointerInput();
    if (pointer.touchCount > 0)
    {
        // The change in finger distance is added up as a share of the screen's height. On a height
        // of 1000, fingers closing from 500 to 240 pixels reach -0.26 and pass the threshold of a
        // quarter. Any other number of fingers starts the sum again.
        if (pointer.touchCount == 2 && (state == GameState::Building || size < 10.0f) && EngineHasTouches(2))
        {
            const ZizavEngine::Touch a = ZizavEngine::Input::GetTouch(0), b = ZizavEngine::Input::GetTouch(1);
            const ZizavEngine::Vector2 pa = a.get_position(), pb = b.get_position(), da = a.get_deltaPosition(), db = b.get_deltaPosition();
            const float now = std::hypot(pa.x - pb.x, pa.y - pb.y);
            // The distance one step earlier, found by taking each finger's last movement back off
            // its position.
            const float before = std::hypot((pa.x - da.x) - (pb.x - db.x), (pa.y - da.y) - (pb.y - db.y));
            const float height = pointer.screenHeight > 0.0f ? pointer.screenHeight : 1.0f;
            pinchAccumulator += (now - before) / height;
        }
        else
            pinchAccumulator = 0.0f;
        value = pinchAccumulator;
    }
    else
    {
        // In a view wider than the plain overview, the wheel first narrows it through
        // ReadZoomInput; the return to building has to wait until that is done.
        if (state == GameState::OverviewWhileBuilding && size > kOverviewSize)
            return;
        value = ZoomAxis() + keyZoom;
    }
    const bool touch = pointer.touchCount > 0;
    PartTrayController* tray = level != nullptr ? LevelSetup::Of(level)->GetBuildScreen() : nullptr;
    // Negative values ask for a wider view. Touch needs a quarter of the screen's height, the
    // wheel or keys any amount, and a part being dragged from the tray blocks the switch.
    if (state == GameState::Building && (touch ? value < -0.25f : value < 0.0f) && (tray == nullptr || !tray->IsDragging()))
    {
        // Cleared so that the same pinch must travel a full quarter again before it can switch
        // back.
        pinchAccumulator = 0.0f;
        level->SetGameState(GameState::OverviewWhileBuilding);
        LevelFeedback::PlaySound(SoundLibrary::SharedResult(&SoundLibrary::get_OverviewSound));
    }
    else if (state == GameState::OverviewWhileBuilding && (touch ? value > 0.25f : value > 0.0f))
    {
        pinchAccumulator = 0.0f;
        zoomRunning = false;
        level->SetGameState(GameState::Building);
        LevelFeedback::PlaySound(SoundLibrary::SharedResult(&SoundLibrary::get_BuildViewSound));
    }
}

float LevelCamera::ZoomAxis()
{
    return ZizavEngine::Input::get_mouseScrollDelta().y * kWheelAxisScale;
}

// Returns the change of size for this frame; positive widens the view. Pinches act directly, while
// wheel and keys feed a velocity that is used up over several frames.
float LevelCamera::ReadZoomInput()
{
    LevelManager* level = LevelManager::Current();
    if (level != nullptr && level->get_GameState() == GameState::GoalReached)
        return 0.0f;
    const PointerRecord& pointer = GetPointerInput();
    const float deltaTime = ZizavEngine::Time::get_deltaTime();
    if (pointer.touchCount > 0)
    {
        // Fingers that pressed a button of the interface are no pinch.
        if (pointer.touchCount != 2 || GuiManager::GetPointerInputAt(0)->pressedOnTarget || GuiManager::GetPointerInputAt(1)->pressedOnTarget ||
            !EngineHasTouches(2))
            return 0.0f;
        const ZizavEngine::Touch a = ZizavEngine::Input::GetTouch(0), b = ZizavEngine::Input::GetTouch(1);
        const ZizavEngine::Vector2 pa = a.get_position(), pb = b.get_position(), da = a.get_deltaPosition(), db = b.get_deltaPosition();
        const float now = std::hypot(pa.x - pb.x, pa.y - pb.y);
        const float before = std::hypot((pa.x - da.x) - (pb.x - db.x), (pa.y - da.y) - (pb.y - db.y));
        // Closing fingers give a positive value, which widens the view.
        return (before - now) * deltaTime;
    }
    // The negative factor turns the sign, as wheel and keys count zooming in as positive. An input
    // of 0.1 adds -1.6; at 0.02 s the first step is -0.128 and -1.472 remains for later frames.
    zoomVelocity += (ZoomAxis() + keyZoom) * -16.0f;
    float step = zoomVelocity * deltaTime * 4.0f;
    // Frames longer than a quarter of a second would take more than is stored and turn the zoom
    // around; the step is limited to the velocity itself.
    step = zoomVelocity < 0.0f ? std::max(step, zoomVelocity) : zoomVelocity > 0.0f ? std::min(step, zoomVelocity)
                                                                                    : 0.0f;
    zoomVelocity -= step;
    return step;
}
}
