#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/parts/BasePart.h"

namespace ZizavEngine
{
class Collider;
class ConfigurableJoint;
} // namespace ZizavEngine

// A part that, tapped in the run, fires a sticky shot on an elastic line (a joint free in the
// plane whose drive pulls the shot back toward the part). The shot sticks where it hits; the
// line then reels the machine toward it until the part lets go, at its arrival or at a second
// tap. A shot that sticks nothing comes back and loads again.
namespace Cobblecart
{
class StickyProjectile;

class StickyLauncherPart : public BasePart
{
    DO2RUR_CLASS(StickyLauncherPart, BasePart)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, projectilePrefab)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, launchSound)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, hitSound)
    // The line's length, beyond which a loose shot is reeled back; its drive's spring; the time
    // after the run's start before it may fire.
    DO2RUR_FIELD(Public, float, lineLength)
    DO2RUR_FIELD(Public, float, reelSpring)
    DO2RUR_FIELD(Public, float, fireDelay)
    // In the part's own axes.
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, launchDirection)
    // The line's points from the part to the shot, kept while the shot is out.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Vector3>*, linePoints)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, connectors)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, loadedVisual)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, lineVisual)
    DO2RUR_FIELD(Public, bool, fired)
    DO2RUR_FIELD(Public, std::int32_t, state)
    DO2RUR_FIELD(Private, StickyProjectile*, projectile)
    DO2RUR_FIELD(Private, ZizavEngine::Rigidbody*, projectileBody)
    DO2RUR_FIELD(Private, ZizavEngine::Collider*, projectileCollider)
    DO2RUR_FIELD(Private, ZizavEngine::ConfigurableJoint*, line)
    // The shot's solver iterations as it first came, before the line raised them.
    DO2RUR_FIELD(Private, std::int32_t, baseSolverIterations)
    DO2RUR_FIELD(Private, float, referenceTime)
    DO2RUR_FIELD(Private, float, launchTime)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void FixedUpdate();
    DO2RUR_METHOD(FixedUpdate)

    void OnEnterSimulation() override { SetUp(); }
    void OnActivated() override;
    void RefreshVisual() override { UpdateConnectors(); }
    bool IsPowerEnabled() override { return fired; }
    std::int32_t GetStateValue() override { return state; }

    void SetUp();
    // Fires when loaded, past the delay since the run's start.
    bool Fire();
    void Release();
    void UpdateConnectors();
    StickyProjectile* get_Projectile() { return projectile; }
    ZizavEngine::ConfigurableJoint* get_Line() { return line; }

    // The shot's world direction at launch: the part's launch vector turned by its rotation.
    ZizavEngine::Vector3 LaunchVector();
    // Which connector pieces show (straight right, up, left, down, then the diagonal set) for a
    // rotation and the sides (right, up, left, down, before rotation) the machine joins.
    static void ConnectorsFor(std::int32_t rotation, const bool (&can)[4], bool (&shown)[8]);
    // The state a physics step moves to from the state, whether the shot is stuck and its
    // distance from the launcher: a stuck shot is a hit while it flies or reels, a loose one
    // past the line's length is reeled back and loads again on its return, a stuck one is let go
    // once the launcher has arrived at it.
    static std::int32_t NextState(std::int32_t state, bool stuck, float distance, float lineLength);
    // The states in which a stuck shot counts as a hit.
    static bool IsHitState(std::int32_t value) { return value == kFlying || value == kReeling || value == 5; }
    // Solver iterations the line raises a shot's to.
    static std::int32_t RaisedIterations(std::int32_t first) { return static_cast<std::int32_t>(static_cast<float>(first) * 1.6f); }

    static constexpr std::int32_t kLoaded = 0;
    static constexpr std::int32_t kFlying = 1;
    static constexpr std::int32_t kReeling = 2;
    static constexpr std::int32_t kHooked = 3;
    static constexpr std::int32_t kReleased = 4;
    static constexpr float kLaunchImpulse = 20.0f;
    // A hit counts for the machine above this horizontal speed of the part.
    static constexpr float kFastHitSpeed = 3.0f;
    // The part lets go of its stuck shot, or loads its returned one, this close to it.
    static constexpr float kArrivalDistance = 0.6f;
    // The machine's counters of the part type: every hit, and the fast ones.
    static constexpr std::int32_t kHitSlot = 0;
    static constexpr std::int32_t kFastHitSlot = 1;
    // The part type whose presence with a second fast hit earns the second achievement.
    static constexpr std::int32_t kPartnerPartType = 32;
    DO2RUR_END

private:
    void OnHit();
    void Reload();
    void DestroyProjectile();
    // The collider of the first part the machine joined to this one, or null.
    ZizavEngine::Collider* ConnectedCollider();
};
}
