/*
 * Runs a part that gives a short push when triggered and squashes its visual meanwhile. Trigger
 * only stamps the start time and plays sound and puff; FixedUpdate derives push and squash from
 * the time since that stamp. Fast variants share a static count, which changes the squash timing
 * of all pulse parts while any are active.
 */
#include "Scripts/Game/parts/ForcePulsePart.h"

#include "Content/Manifest/levels/Level.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/contraption/LevelMachineRules.h"
#include "Scripts/Game/level/LevelFeedback.h"

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;

Vector3 Rotate(const ZizavEngine::Quaternion& q, const Vector3& v)
{
    // v + 2w(u x v) + 2u x (u x v), u the vector part.
    const Vector3 u {q.x, q.y, q.z};
    const Vector3 t {2.0f * (u.y * v.z - u.z * v.y), 2.0f * (u.z * v.x - u.x * v.z), 2.0f * (u.x * v.y - u.y * v.x)};
    return Vector3 {v.x + q.w * t.x + (u.y * t.z - u.z * t.y), v.y + q.w * t.y + (u.z * t.x - u.x * t.z), v.z + q.w * t.z + (u.x * t.y - u.y * t.x)};
}
}

bool NeighbourCheckedPart::HasSupportingNeighbour()
{
    LevelManager* level = LevelManager::Current();
    if (!IsAlive(level) || !LevelMachineRules::Of(level)->get_PowerCheckEnabled())
        return true;
    ContraptionController* owner = get_Contraption();
    if (!IsAlive(owner))
        return false;
    plat::do2rur::Array<BasePart*>* neighbours = owner->GetNeighbours(x, y);
    // One neighbour that answers IsFlagG is enough. Without a live level, or with the power check
    // off, the answer is true before any neighbour is looked at.
    for (std::int32_t i = 0; i < neighbours->Length(); ++i)
        if ((*neighbours)[i]->IsFlagG())
            return true;
    return false;
}

void ForcePulsePart::Ctor()
{
    NeighbourCheckedPart::Ctor();
    pushDirection = Vector3 {0.0f, 1.0f, 0.0f};
    pushForce = 10.0f;
}

// Rises from 0 to nearly full over the first half second, then drops to 0. At 0.25 rest is 0.5 and
// the share 0.75.
float ForcePulsePart::PushShare(float t)
{
    if (t < 0.0f || t >= 0.5f)
        return 0.0f;
    const float rest = 1.0f - 2.0f * t;
    return 1.0f - rest * rest;
}

// The height scale goes from 1 to 0.3 by 0.5, holds until 0.8 and recovers by the window's end. At
// 0.25 it is 0.65; at 0.95 it is 0.65 again, or back to 1 with fast parts active.
float ForcePulsePart::SquashCurve(float t, bool fastPartsActive)
{
    const float window = fastPartsActive ? 0.95f : 1.1f;
    const float recovery = fastPartsActive ? 0.15f : 0.3f;
    float x = 0.0f;
    if (t < 0.5f)
        x = 2.0f * t;
    else if (t < 0.8f)
        x = 1.0f;
    else if (t < window)
        x = 1.0f - (t - 0.8f) / recovery;
    x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
    return 1.0f + (0.3f - 1.0f) * x;
}

void ForcePulsePart::ResetPulse()
{
    // Puts the last pulse far in the past: at time 5 the elapsed time is 1005, so no pulse seems
    // to be running.
    pulseStartTime = -1000.0f;
    if (fastVariant && !countedFast)
    {
        countedFast = true;
        ++s_ActiveFastCount;
    }
}

void ForcePulsePart::OnDestroy()
{
    BasePart::OnDestroy();
    ReleaseFast();
}

void ForcePulsePart::ReleaseFast()
{
    // Counted once per part, so a release without a reset cannot drive the count below zero.
    if (countedFast)
        --s_ActiveFastCount;
    countedFast = false;
}

void ForcePulsePart::UpdateAttached()
{
    ContraptionController* owner = get_Contraption();
    // A part alone in its connected component counts as loose, and Trigger then refuses to fire.
    attached = IsAlive(owner) && owner->GetComponentPartCount(get_ConnectedComponentIndex()) > 1;
}

void ForcePulsePart::Trigger()
{
    const float now = ZizavEngine::Time::get_time();
    if (!attached || now - pulseStartTime < Cooldown(fastVariant))
        return;
    pulseStartTime = now;
    if (LevelManager::Current() != nullptr)
    {
        if (HasTag(Manifest::Level::kPulseChimeTag))
            LevelFeedback::PlayRandomSoundAt(SoundLibrary::SharedResult(&SoundLibrary::get_PulseChimeSounds), Position());
        if (HasTag(Manifest::Level::kPulseThumpTag))
            LevelFeedback::PlayRandomSoundAt(SoundLibrary::SharedResult(&SoundLibrary::get_PulseThumpSounds), Position());
        else
            LevelFeedback::PlaySoundAt(SoundLibrary::SharedResult(&SoundLibrary::get_PulseSound), Position());
    }
    if (IsAlive(puff))
        puff->Emit(1);
}

void ForcePulsePart::FixedUpdate()
{
    ContraptionController* owner = get_Contraption();
    if (!IsAlive(owner) || !owner->get_IsPhysicsActive() || !IsAlive(GetBody()))
        return;
    const float t = ZizavEngine::Time::get_time() - pulseStartTime;
    // Past the cooldown the scale is no longer written, so the visual keeps the last one set.
    if (t > Cooldown(fastVariant))
    {
        pushing = false;
        return;
    }
    if (t < 0.5f)
    {
        pushing = true;
        const Vector3 w = Rotate(get_transform()->get_rotation(), pushDirection);
        const float force = PushShare(t) * pushForce;
        const Vector3 at = Position();
        // The push direction turns with the part, and the force acts half a unit from its centre
        // along that direction.
        GetBody()->AddForceAtPosition(Vector3 {w.x * force, w.y * force, w.z * force}, Vector3 {at.x + w.x * 0.5f, at.y + w.y * 0.5f, at.z + w.z * 0.5f}, ZizavEngine::ForceMode_Force);
    }
    ZizavEngine::Transform* visual = IsAlive(squashVisual) ? squashVisual : get_transform();
    visual->set_localScale(Vector3 {1.0f, SquashCurve(t, HasActiveFastParts()), 1.0f});
}
}
