/*
 * Scrolls a tall content object upward on its own and lets the player drag it, flick it or move it
 * with the scroll axis, then picks the next screen when done. Begin sets the start position, which
 * Tick then advances and writes to the transform. While the pointer is held, Tick feeds its
 * movement to AddDragSample, whose velocity Tick uses as inertia once the pointer is let go.
 * Finish is separate from the scrolling and depends on the mode and a stored per-scene flag.
 */
#include "Scripts/Game/credits/ScrollingPanel.h"

#include <cmath>

#include "Content/Manifest/menus/ScrollingPanel.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/AtlasQuad.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/credits/CreditsRoll.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/sprites/MeshSprite.h"

namespace Cobblecart
{
namespace ScrollNames = Manifest::ScrollingPanel;
using ZizavEngine::Mathf;
using ZizavEngine::Vector2;
using ZizavEngine::Vector3;

Vector2 ScrollingPanel::ContentSize()
{
    AtlasQuad* quad = IsAlive(content) ? GetComponentOf<AtlasQuad>(content) : nullptr;
    return IsAlive(quad) ? quad->GetWorldSize() : Vector2 {0.0f, 0.0f};
}

void ScrollingPanel::Begin()
{
    autoScroll = true;
    const Vector2 size = ContentSize();
    // A content height of 40 gives y = -27, below the -10 that Tick computes as minY for the same
    // height, so the content starts under its lower bound and rises into range.
    contentPosition = Vector3 {0.0f, -size.y * 0.5f - 10.0f + 3.0f, 0.0f};
    MeshSprite* frame = IsAlive(frameObject) ? GetComponentOf<MeshSprite>(frameObject) : nullptr;
    // Without a frame the height is 0, and maxY in Tick loses its last term.
    viewHeight = IsAlive(frame) ? ScreenScale::GetScaleFactor(frame).y : 0.0f;
}

void ScrollingPanel::Tick()
{
    if (!IsAlive(content))
        return;
    const float dt = ZizavEngine::Time::get_deltaTime();
    // Relative to 4:3: a 1600x1200 screen gives 1, a 1920x1080 one about 1.33. The max avoids
    // division by zero.
    const float aspect = static_cast<float>(ZizavEngine::Screen::get_width()) / static_cast<float>(std::max(ZizavEngine::Screen::get_height(), 1)) / 1.3333334f;
    content->get_transform()->set_localScale(Vector3 {aspect, aspect, aspect});
    const Vector2 size = ContentSize();
    ZizavEngine::GameObject* eye = ZizavEngine::GameObject::FindGameObjectWithTag(System::String::New(ScrollNames::kCameraTag));
    ZizavEngine::Camera* camera = IsAlive(eye) ? GetComponentOf<ZizavEngine::Camera>(eye) : nullptr;
    PointerInput* pointer = GuiManager::GetPointerInput();
    const bool pressed = pointer != nullptr && pointer->down;
    const bool released = pointer != nullptr && pointer->up;
    const bool held = pointer != nullptr && pointer->held;
    if (released)
        autoScroll = true;
    const float maxY = size.y * 0.5f - 10.0f + aspect * 1.3f * viewHeight;
    const float minY = 10.0f - size.y * 0.5f;
    float y = contentPosition.y;
    // The press frame only records the reference point and leaves y alone; dragging starts from
    // the next held frame.
    if (pressed)
    {
        autoScroll = false;
        if (IsAlive(camera))
            lastPointerWorld = camera->ScreenToWorldPoint(pointer->position);
    }
    else
    {
        // Content still below the bottom bound is not pulled up by the clamp.
        const float low = Mathf::Min(minY, y);
        const float axis = held ? 0.0f : ZizavEngine::Input::GetAxis(System::String::New(ScrollNames::kScrollAxisName));
        bool clamp = true;
        if (held)
        {
            if (IsAlive(camera))
            {
                const Vector3 world = camera->ScreenToWorldPoint(pointer->position);
                const Vector3 delta = world - lastPointerWorld;
                AddDragSample(delta);
                lastPointerWorld = world;
                y += delta.y;
            }
        }
        else if (axis != 0.0f)
            y -= kAxisFactor * axis;
        else if (ZizavEngine::Magnitude(velocity) <= kInertiaThreshold)
            clamp = false;
        else
        {
            y += velocity.y * dt;
            // The exponent counts 60ths of a second, so a 1/30 s frame applies the decay twice and
            // slowing doesn't depend on frame rate.
            velocity = velocity * std::pow(kInertiaDecay, dt / 0.016666668f);
        }
        if (clamp)
            y = Mathf::Clamp(y, low, maxY);
    }
    // Runs after the clamp and adds to any inertia; the Min stops the rise at maxY.
    if (autoScroll)
        y = Mathf::Min(y + kRiseSpeed * dt, maxY);
    contentPosition.y = y;
    content->get_transform()->set_position(contentPosition);
}

// Needs samples to be non-null and in time order. Old entries are dropped from the front, so the
// velocity reflects only recent movement.
void ScrollingPanel::AddDragSample(Vector3 delta)
{
    const float now = ZizavEngine::Time::get_time();
    auto* kept = plat::do2rur::New<System::Collections::Generic::List<DragSample*>>();
    std::int32_t first = 0;
    while (first < samples->Count() && (*samples)[first]->time < now - kSampleWindow)
        ++first;
    for (std::int32_t i = first; i < samples->Count(); ++i)
        kept->Add((*samples)[i]);
    auto* sample = plat::do2rur::New<DragSample>();
    sample->time = now;
    sample->delta = delta;
    kept->Add(sample);
    samples = kept;
    Vector3 sum {0.0f, 0.0f, 0.0f};
    for (std::int32_t i = 0; i < samples->Count(); ++i)
        sum = sum + (*samples)[i]->delta;
    const float span = (*samples)[samples->Count() - 1]->time - (*samples)[0]->time;
    // Three samples 0.02 s apart, each moving 0.1, give 0.3 / 0.04 = 7.5 units per second. A lone
    // sample has no span, so its raw delta is used instead of dividing by zero.
    velocity = span > 0.0f ? sum * (1.0f / span) : sum;
}

void ScrollingPanel::Finish()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (!IsAlive(flow))
        return;
    // Built before any screen call, so the flag belongs to the scene current on entry.
    const std::string key = flow->GetCurrentSceneName()->ToUtf8() + ScrollNames::kSeenSuffix;
    if (mode == 1)
        flow->ShowScreen2();
    else if (mode == 0)
    {
        // Without a stored screen there is nothing to return to: the entry screen opens.
        System::String* stored = flow->get_ReturnSceneName();
        if (GameProgress::GetInt(key, 0, kStorageLocal) == 1 && stored != nullptr && stored->get_Length() > 0)
            flow->ShowScreen3(stored);
        else
            flow->ShowScreen1();
    }
    // Written after the check above, which therefore sees the value from earlier runs; setting it
    // first would make a first visit look like a repeat.
    GameProgress::SetInt(key, 1, kStorageLocal);
}
}
