/*
 * Puts a creature into numbered states: each change swaps the face sprite, plays the state's sound
 * and is announced to listeners as an event. Two coroutines set a state and then wait for its
 * duration, so a caller can chain them. Apart from that, the eyes lean toward a point in the scene
 * that arrives through another event while the component is enabled.
 */
#include "Scripts/Game/creatures/CreatureAnimator.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
void CreatureAnimator::Awake()
{
    // The resting position is the base of each later eye offset, so it must be read before
    // anything moves the eyes.
    if (IsAlive(eyes))
        eyesHome = eyes->get_localPosition();
}

void CreatureAnimator::OnEnable()
{
    TypedEvent<CreatureFollowEvent>::AddListener(this, &CreatureAnimator::OnFollow);
}

void CreatureAnimator::OnDisable()
{
    TypedEvent<CreatureFollowEvent>::RemoveListener(this, &CreatureAnimator::OnFollow);
}

void CreatureAnimator::OnFollow(System::Object* target, const CreatureFollowEvent& event)
{
    // An event of a value other than 1, or for a dead target, leaves the last point in place. The
    // switch follow is not touched here.
    if (auto* creature = plat::do2rur::As<CreatureAnimator>(target); IsAlive(creature) && event.value == 1)
        creature->followPoint = event.position;
}

void CreatureAnimator::SetState(std::int32_t value)
{
    state = value;
    stateTime = ZizavEngine::Time::get_time();
    ++stateChanges;
    ZizavEngine::Sprite* picture = nullptr;
    if (stateSprites != nullptr && value >= 0 && value < stateSprites->Length())
        picture = (*stateSprites)[value];
    // A state out of range or with an empty entry falls back to the first sprite: state 9 with
    // four sprites shows sprite 0. Sounds have no such fallback, and the state stays silent.
    if (picture == nullptr && stateSprites != nullptr && stateSprites->Length() > 0)
        picture = (*stateSprites)[0];
    if (IsAlive(face) && picture != nullptr)
        face->set_sprite(picture);
    if (stateSounds != nullptr && value >= 0 && value < stateSounds->Length() && IsAlive((*stateSounds)[value]))
        if (GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetInstance())
            sounds->PlaySound((*stateSounds)[value]);
    // Sent last, so that listeners find state, stateTime and the face already changed.
    TypedEvent<CreatureStateEvent>::Send(CreatureStateEvent {this, value});
}

float CreatureAnimator::DurationOf(std::int32_t value)
{
    if (stateDurations != nullptr && value >= 0 && value < stateDurations->Length())
        return (*stateDurations)[value];
    return 0.0f;
}

plat::do2rur::Iterator CreatureAnimator::StateRoutine(std::int32_t value, float speed)
{
    SetState(value);
    // A duration of 3 s at speed 2 waits 1.5 s. A speed of zero or less counts as 1, which keeps
    // the division valid.
    const float length = DurationOf(value) / (speed > 0.0f ? speed : 1.0f);
    if (length > 0.0f)
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(length);
    else
        co_yield nullptr;
}

plat::do2rur::Iterator CreatureAnimator::IdleRoutine(std::int32_t value)
{
    SetState(value);
    const float length = DurationOf(value);
    if (length > 0.0f)
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(length);
    else
        co_yield nullptr;
}

void CreatureAnimator::LookAtFollowPoint()
{
    if (!IsAlive(eyes))
        return;
    if (!follow)
    {
        eyes->set_localPosition(eyesHome);
        return;
    }
    // The eyes lean toward the point, by at most their reach.
    const ZizavEngine::Vector3 at = get_transform()->get_position();
    const float dx = followPoint.x - at.x, dy = followPoint.y - at.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The lean grows with distance up to 1 and then stays at kEyeReach: an offset of (0.3, 0.4)
    // gives half the reach, (3, 4) the full reach. Below 1e-4 the scale is 0, as dividing by
    // length would blow up.
    const float scale = length > 1e-4f ? kEyeReach * std::min(length, 1.0f) / length : 0.0f;
    eyes->set_localPosition(ZizavEngine::Vector3 {eyesHome.x + dx * scale, eyesHome.y + dy * scale, eyesHome.z});
}
}
