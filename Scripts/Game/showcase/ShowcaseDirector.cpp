/*
 * Runs an endless camera tour over spawned machines. Start collects the datasets and spawns the
 * first machine; after that Update advances the shared modeTimer and hands the frame to the step
 * of the current mode. The modes run 0, 1, 2, 3, 4 and then back to 2, with a fall back to 0 when
 * mode 1 or 4 finds no live focus. SpawnNext sets the focus the steps track, while savedPosition,
 * savedSize and blendStart carry the camera's path from one mode into the next.
 */
#include "Scripts/Game/showcase/ShowcaseDirector.h"

#include "Content/Manifest/services/Showcase.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/showcase/DemoContraption.h"

#include <algorithm>

namespace Cobblecart
{
using ZizavEngine::Vector3;

namespace
{
Vector3 ShowcaseLerp(Vector3 a, Vector3 b, float t)
{
    const float k = ZizavEngine::Mathf::Clamp01(t);
    return a + (b - a) * k;
}

float Aspect()
{
    // Both sides are cast first, as an integer division would turn 1280 by 720 into 1.
    return static_cast<float>(ZizavEngine::Screen::get_width()) / static_cast<float>(ZizavEngine::Screen::get_height());
}
}

void ShowcaseDirector::Ctor()
{
    datasets = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::TextAsset*>>();
}

// Rises on one parabola to 0.5 at half time, then on its mirror image to 1. With a duration of 4,
// 1 second gives u = 0.5 and 0.125, and 3 seconds give u = 1.5 and 0.875. Past the duration the
// value sinks again, so callers change mode or stop using it by then.
float ShowcaseDirector::EaseInOutQuad(float elapsed, float duration)
{
    const float u = elapsed / (duration / 2.0f);
    if (u < 1.0f)
        return u * u / 2.0f;
    return -((u - 1.0f) * (u - 3.0f) - 1.0f) / 2.0f;
}

void ShowcaseDirector::Start()
{
    ZizavEngine::GameObject* eye = ZizavEngine::GameObject::FindGameObjectWithTag(System::String::New(Manifest::Showcase::ShowcaseCameraTag));
    showCamera = IsAlive(eye) ? GetComponentOf<ZizavEngine::Camera>(eye) : nullptr;
    if (IsAlive(showCamera))
        homePosition = blendStart = showCamera->get_transform()->get_position();
    plat::do2rur::Array<ZizavEngine::Object*>* found =
        ZizavEngine::Resources::LoadAll(System::String::New(Manifest::Showcase::ShowcaseDatasetFolder), TypeOfClass<ZizavEngine::TextAsset>());
    for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
        if (auto* text = plat::do2rur::As<ZizavEngine::TextAsset>((*found)[i]))
            datasets->Add(text);
    // Nothing to show: the director stays idle.
    if (datasets->Count() == 0)
        return;
    Shuffle();
    SpawnNext();
}

void ShowcaseDirector::Shuffle()
{
    // Slots before i are settled, so j is drawn from i upwards; a list of one stays as it is.
    for (std::int32_t i = 0; i < datasets->Count() - 1; ++i)
    {
        const std::int32_t j = ZizavEngine::Random::Range(i, datasets->Count());
        std::swap((*datasets)[i], (*datasets)[j]);
    }
}

void ShowcaseDirector::SpawnNext()
{
    if (!IsAlive(showcasePrefab) || datasets->Count() == 0)
        return;
    auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(showcasePrefab->get_gameObject()));
    if (!IsAlive(copy))
        return;
    copy->get_transform()->SetParent(get_transform(), false);
    copy->get_transform()->set_localPosition(Vector3 {0.0f, 0.0f, 0.0f});
    copy->SetActive(true);
    showcase = GetComponentOf<DemoContraption>(copy);
    // A dataset without a core part leaves focus null, but nextIndex still moves on, so mode 0 can
    // try the next one.
    controller = showcase != nullptr ? showcase->Spawn((*datasets)[nextIndex]) : nullptr;
    BasePart* core = controller != nullptr ? controller->FindPartOfType10() : nullptr;
    focus = core != nullptr ? core->get_gameObject() : nullptr;
    if (++nextIndex >= datasets->Count())
    {
        nextIndex = 0;
        Shuffle();
    }
}

void ShowcaseDirector::SetMode(std::int32_t value)
{
    modeTimer = 0.0f;
    mode = value;
    if (value == 0)
        focus = nullptr;
    // The retreat needs the position and size the camera has at this moment, before the next step
    // moves it.
    if (value == 3 && IsAlive(showCamera))
    {
        savedPosition = showCamera->get_transform()->get_position();
        savedSize = showCamera->get_orthographicSize();
        blendStart = homePosition;
    }
}

Vector3 ShowcaseDirector::TargetPoint()
{
    const Vector3 at = focus->get_transform()->get_position();
    const float z = showCamera->get_transform()->get_position().z;
    return Vector3 {std::clamp(at.x, -100.0f, 100.0f), std::clamp(at.y, -10.0f, 50.0f), z};
}

// The weights add up to 1, so a focus at x 30 with home at 0 puts the camera at 19.98. Callers
// check that focus is alive first, because TargetPoint reads its transform.
Vector3 ShowcaseDirector::FollowPoint()
{
    return TargetPoint() * 0.666f + homePosition * 0.334f;
}

// Mode 1: the camera closes in on the new focus.
void ShowcaseDirector::Approach(ZizavEngine::Transform* eye)
{
    if (!IsAlive(focus))
    {
        SetMode(0);
        return;
    }
    const float e = EaseInOutQuad(modeTimer, kApproachTime);
    eye->set_position(ShowcaseLerp(blendStart, FollowPoint(), e));
    showCamera->set_orthographicSize(ZizavEngine::Mathf::Lerp(kWideSize, kCloseSize, e));
    if (modeTimer > kApproachTime)
    {
        modeTimer = 0.0f;
        mode = 2;
    }
}

// Mode 2: the camera follows the focus until it leaves the view or the time is up.
void ShowcaseDirector::Follow(ZizavEngine::Transform* eye)
{
    if (!IsAlive(focus))
    {
        SetMode(3);
        return;
    }
    eye->set_position(FollowPoint());
    // Set outright, since the approach ends on the first frame past its time, slightly off the
    // close size.
    showCamera->set_orthographicSize(kCloseSize);
    const float halfHeight = kCloseSize;
    const float halfWidth = kCloseSize * Aspect();
    const Vector3 at = focus->get_transform()->get_position();
    const Vector3 camera = eye->get_position();
    // The right and upper limits move with the camera; the left and lower ones are fixed in the
    // world. At an aspect of 1.6 the right limit is camera.x + 7.8 and the left one is -39.
    const bool left = at.x > camera.x + halfWidth - 5.0f || at.x < -15.0f * Aspect() - 15.0f || at.y < -15.0f || at.y > camera.y + halfHeight - 5.0f;
    if (left || modeTimer > kFollowLimit)
    {
        // This must come before the retreat ends, when SpawnNext points showcase at another
        // machine.
        if (IsAlive(showcase))
            showcase->StartRun(kAfterRun);
        SetMode(3);
    }
}

// Mode 3: the camera pulls back wide, then the next focus is spawned.
void ShowcaseDirector::Retreat(ZizavEngine::Transform* eye)
{
    const float a = EaseInOutQuad(modeTimer, kRetreatTime);
    // The path home is timed over 4 seconds but the retreat lasts 3, so it stops at 0.875 of the
    // way and Handover finishes it.
    const float b = EaseInOutQuad(modeTimer, kApproachTime);
    const Vector3 p = ShowcaseLerp(savedPosition, blendStart, b);
    showCamera->set_orthographicSize(ZizavEngine::Mathf::Lerp(savedSize, kWideSize, a));
    eye->set_position(IsAlive(focus) ? p * a + FollowPoint() * (1.0f - a) : p);
    if (modeTimer > kRetreatTime)
    {
        mode = 4;
        // Taken before modeTimer is cleared, so the old path goes on from about 3 seconds.
        handoverTimer = modeTimer;
        modeTimer = 0.0f;
        SpawnNext();
    }
}

// Mode 4: the retreat's path blends into the approach to the new focus.
void ShowcaseDirector::Handover(ZizavEngine::Transform* eye, float step)
{
    handoverTimer += step;
    if (!IsAlive(focus))
    {
        SetMode(0);
        return;
    }
    const float h = EaseInOutQuad(modeTimer, kHandoverTime);
    const Vector3 p = ShowcaseLerp(blendStart, FollowPoint(), h);
    Vector3 q = p;
    float w = 1.0f;
    // For about one second the rest of the old path fades out as w rises from 0 to 1. Both timers
    // grow by the same step, so w is close to 1 when this branch ends and the camera does not
    // jump.
    if (handoverTimer < kApproachTime)
    {
        q = ShowcaseLerp(savedPosition, blendStart, EaseInOutQuad(handoverTimer, kApproachTime));
        w = EaseInOutQuad(std::clamp(modeTimer, 0.0f, 1.0f), 1.0f);
    }
    eye->set_position(p * w + q * (1.0f - w));
    showCamera->set_orthographicSize(ZizavEngine::Mathf::Lerp(kWideSize, kCloseSize, h));
    if (modeTimer > kHandoverTime)
    {
        modeTimer = 0.0f;
        mode = 2;
    }
}

void ShowcaseDirector::Update()
{
    if (datasets->Count() == 0 || !IsAlive(showCamera))
        return;
    const float step = ZizavEngine::Time::get_deltaTime();
    modeTimer += step;
    unloadTimer += step;
    if (unloadTimer > kUnloadInterval)
    {
        unloadTimer = 0.0f;
        ZizavEngine::Resources::UnloadUnusedAssets();
    }
    ZizavEngine::Transform* eye = showCamera->get_transform();
    switch (mode)
    {
    case 0:
        if (!IsAlive(focus))
            SpawnNext();
        else
        {
            // The time spent waiting must not count towards the approach.
            modeTimer = 0.0f;
            mode = 1;
        }
        break;
    case 1: Approach(eye); break;
    case 2: Follow(eye); break;
    case 3: Retreat(eye); break;
    case 4: Handover(eye, step); break;
    default: break;
    }
}
}
