/*
 * Plays hand gestures as a list of timed steps. ChildList updates its current step and starts the
 * next one when that step reports done, while the steps move, press, release or hide the HintHand
 * they share. Add gives a step its hand, so it must come before the step starts, and Restart must
 * come before the first Update, as it is what starts step 0. Time is read from the hand's
 * FrameTime, which TutorialHand overrides, so the same steps run on either clock.
 */
#include "Scripts/Game/tutorial/HintSequence.h"

#include <cmath>

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/Easing.h"

namespace Cobblecart
{
using ZizavEngine::Vector3;

namespace
{
ZizavEngine::GameObject* RequireHintHand(HintHand* owner)
{
    if (owner == nullptr || !IsAlive(owner->hand))
        plat::do2rur::RaiseNullReference();
    return owner->hand;
}

// A step runs on its hand's clock; one never added to a sequence has none.
HintHand* RequireStepHand(HintHand* owner)
{
    if (owner == nullptr)
        plat::do2rur::RaiseNullReference();
    return owner;
}

void ScaleHintHand(HintHand* owner, float factor)
{
    RequireHintHand(owner)->get_transform()->set_localScale(Vector3 {factor, factor, factor});
}
}

float HintHand::FrameTime()
{
    return ZizavEngine::Time::get_unscaledDeltaTime();
}

float TutorialHand::FrameTime()
{
    return ZizavEngine::Time::get_deltaTime();
}

void HintHand::Ctor(ZizavEngine::GameObject* handObject, ZizavEngine::GameObject* marker)
{
    hand = handObject;
    tapMarker = marker;
    // Zero times kReleasedScale is still zero, so the hand cannot be seen, even when active, until
    // Press or Release gives it a real scale; ChildList::Restart does so through Release.
    if (IsAlive(hand))
        hand->get_transform()->set_localScale(Vector3 {0.0f, 0.0f, 0.0f} * kReleasedScale);
}

void HintHand::Ctor(ZizavEngine::GameObject* handObject, ZizavEngine::GameObject* marker, ZizavEngine::GameObject* ring)
{
    Ctor(handObject, marker);
    indicator = ring;
}

void HintHand::SetPosition(Vector3 position)
{
    RequireHintHand(this)->get_transform()->set_position(position);
    // A hand at (4, 10, 0) puts the ring at (4.25, 7.25, 0).
    if (IsAlive(indicator))
        indicator->get_transform()->set_position(position - Vector3 {0.0f, kIndicatorDown, 0.0f} + Vector3 {kIndicatorRight, 0.0f, 0.0f});
}

void HintHand::SetVisible(bool visible)
{
    if (IsAlive(hand))
        hand->SetActive(visible);
    if (IsAlive(indicator))
        indicator->SetActive(visible);
    // Showing the hand leaves the marker alone, as only Press turns it on; hiding takes it away
    // without waiting for Tick.
    if (!visible && IsAlive(tapMarker))
        tapMarker->SetActive(false);
}

void HintHand::Press()
{
    markerShown = true;
    markerTime = 0.0f;
    if (IsAlive(tapMarker))
    {
        tapMarker->SetActive(true);
        tapMarker->get_transform()->set_position(RequireHintHand(this)->get_transform()->get_position());
    }
    ScaleHintHand(this, kPressedScale);
    if (pressed != nullptr)
        pressed->Invoke();
}

void HintHand::Release()
{
    ScaleHintHand(this, kReleasedScale);
}

void HintHand::Tick()
{
    markerTime += FrameTime();
    if (markerTime >= kMarkerSeconds && markerShown)
    {
        markerShown = false;
        if (IsAlive(tapMarker))
            tapMarker->SetActive(false);
    }
    // A turn about its own forward axis: its local rotation, then the turn.
    if (IsAlive(indicator))
    {
        ZizavEngine::Transform* ring = indicator->get_transform();
        ring->set_localRotation(ring->get_localRotation() * ZizavEngine::QuaternionMath::AngleAxis(-FrameTime(), Vector3 {0.0f, 0.0f, 1.0f}));
    }
}

void WaitStep::Start()
{
    elapsed = 0.0f;
    done = false;
}

void WaitStep::Update()
{
    elapsed += RequireStepHand(hand)->FrameTime();
    // Strictly past the duration: a wait of 0.5 s ends on the first frame after it.
    if (duration < elapsed)
        done = true;
}

void PathStep::Ctor(plat::do2rur::Array<Vector3>* points, float seconds)
{
    path = points;
    duration = seconds;
}

void PathStep::Start()
{
    elapsed = 0.0f;
    done = false;
    if (path == nullptr)
        plat::do2rur::RaiseNullReference();
    // Placed before it is made visible, so that a hand hidden by HideStep does not flash at its
    // old spot. An empty path passes here, but the first Update then raises from
    // PathSpline::Evaluate.
    if (path->Length() > 0)
        hand->SetPosition((*path)[0]);
    hand->SetVisible(true);
}

void PathStep::Update()
{
    elapsed += RequireStepHand(hand)->FrameTime();
    if (duration <= elapsed)
        done = true;
    const float eased = Easing::EaseInOutQuad(elapsed, 0.0f, 1.0f, duration);
    // Not clamped: the last frame may pass 1 by its share, which the spline's clamping absorbs.
    const float t = 0.5f * (elapsed / duration) + 0.5f * eased;
    hand->SetPosition(PathSpline::Evaluate(path, t));
}

void PressStep::Start()
{
    hand->Press();
    // Done as soon as it starts, yet the list asks only in its next Update, so an instant step
    // still takes one frame.
    done = true;
}

void ReleaseStep::Start()
{
    hand->Release();
    done = true;
}

void HideStep::Start()
{
    hand->SetVisible(false);
    done = true;
}

void ChildList::Ctor(HintHand* owner)
{
    hand = owner;
    steps = plat::do2rur::New<System::Collections::Generic::List<HintStep*>>();
}

void ChildList::Add(HintStep* step)
{
    if (step == nullptr)
        plat::do2rur::RaiseNullReference();
    step->set_Hand(hand);
    steps->Add(step);
}

// Release also clears the pressed scale left by an interrupted round. With no steps, finished
// stays false, since Update sets it only on leaving the last step.
void ChildList::Restart()
{
    if (hand == nullptr || steps == nullptr)
        plat::do2rur::RaiseNullReference();
    hand->Release();
    current = 0;
    finished = false;
    if (steps->Count() > 0)
        (*steps)[0]->Start();
}

void ChildList::Update()
{
    if (hand == nullptr || steps == nullptr)
        plat::do2rur::RaiseNullReference();
    if (current < steps->Count())
    {
        HintStep* step = (*steps)[current];
        step->Update();
        if (step->get_IsDone())
        {
            // The step started here gets its own first Update on the next call. After the last
            // step, current equals the count, and further calls only tick the hand until Restart.
            ++current;
            if (current < steps->Count())
                (*steps)[current]->Start();
            else
                finished = true;
        }
    }
    hand->Tick();
}

Vector3 PathSpline::Evaluate(plat::do2rur::Array<Vector3>* points, float t)
{
    if (points == nullptr)
        plat::do2rur::RaiseNullReference();
    const std::int32_t n = points->Length();
    if (n == 0)
        plat::do2rur::RaiseIndexOutOfRange();
    const float scaled = static_cast<float>(n - 1) * t;
    const std::int32_t s = static_cast<std::int32_t>(std::floor(scaled));
    // Indexes past either end repeat the end point. With two points A and B and t = 0.5, scaled is
    // 0.5, s is 0, u is 0.5 and the four points are A, A, B, B; with a single point, scaled is 0
    // and all four are that point.
    const auto at = [&](std::int32_t index) { return (*points)[index < 0 ? 0 : (index > n - 1 ? n - 1 : index)]; };
    const Vector3 p0 = at(s - 1), p1 = at(s), p2 = at(s + 1), p3 = at(s + 2);
    const float u = scaled - static_cast<float>(s);
    return Easing::CatmullRomPoint(p0, p1, p2, p3, u);
}

// Returns the list unstarted, and its glide keeps the path array itself, not a copy. With a first
// wait of 0.1 and a glide of 2.5, a round takes 0.1 + 2.5 + 0.5 + 0.75 = 3.85 seconds, plus the
// frames spent on changing steps.
ChildList* BuildTapGesture(HintHand* hand, plat::do2rur::Array<Vector3>* path, float firstWait, float glide)
{
    auto* list = plat::do2rur::New<ChildList>(hand);
    list->Add(plat::do2rur::New<WaitStep>(firstWait));
    list->Add(plat::do2rur::New<PathStep>(path, glide));
    list->Add(plat::do2rur::New<PressStep>());
    list->Add(plat::do2rur::New<WaitStep>(0.5f));
    list->Add(plat::do2rur::New<ReleaseStep>());
    list->Add(plat::do2rur::New<WaitStep>(0.75f));
    list->Add(plat::do2rur::New<HideStep>());
    return list;
}
}
