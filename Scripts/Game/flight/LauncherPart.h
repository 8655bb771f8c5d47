#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/parts/BasePart.h"

namespace ZizavEngine
{
class SpriteRenderer;
class ParticleSystem;
class Renderer;
} // namespace ZizavEngine

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// A launcher fires one bomb from its front when the machine switches it on and stays fired
// until the bomb's explosion re-arms it; while its last bomb lives it refuses to fire. Its
// connector pieces show toward the cells it joins, a set for plain and a set for mirrored
// orientations. The bomb flies off along its launcher's right axis, explodes after its fuse
// pushing the bodies around it away with a force that falls off with distance, and goes.
namespace Cobblecart
{
struct GameCommandEvent;
class BombProjectile;

class LauncherPart : public BasePart
{
    DO2RUR_CLASS(LauncherPart, BasePart)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, spawnPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, fireParticles)
    DO2RUR_FIELD(Public, bool, fired)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, connectorLeft)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, connectorRight)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, connectorUp)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, connectorDown)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, mirroredLeft)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, mirroredDown)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, mirroredUp)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, mirroredRight)
    DO2RUR_FIELD(Public, BombProjectile*, spawned)
    // The launch sounds, one drawn at random per shot (set on the prefab).
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, launchSounds)

    void Awake();
    DO2RUR_METHOD(Awake)

    // No live bomb of its own.
    bool HasPower();
    bool IsPowerDriven() { return false; }
    bool IsPowerEnabled() override { return fired; }
    std::int32_t GetDirection() { return rotation % 8; }
    void SetPowered(bool) override;
    void OnActivated() override { SetPowered(true); }
    void RefreshVisual() override { UpdateConnectors(); }
    void UpdateConnectors();
    void Rearm() { fired = false; }
    void Fire();

    // Which pieces show, in field order (left, right, up, down, then the mirrored left, down,
    // up, right), for a rotation and the sides (0 right .. 3 down, before rotation) that join.
    static void ConnectorsFor(std::int32_t rotation, const bool (&can)[4], bool (&shown)[8]);
    DO2RUR_END
};

class BombProjectile : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(BombProjectile, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavAction<>*, onExploded)
    DO2RUR_FIELD(Public, float, explosionForce)
    DO2RUR_FIELD(Public, float, explosionRadius)
    DO2RUR_FIELD(Public, float, launchImpulse)
    DO2RUR_FIELD(Public, float, fuseTime)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, explosionEffect)
    DO2RUR_FIELD(Public, bool, exploded)
    DO2RUR_FIELD(Public, ZizavEngine::Renderer*, bodyRenderer)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, launchDirection)
    // Whether the command handler is registered, so that it is removed once.
    DO2RUR_FIELD(Private, bool, listening)

    void Start();
    DO2RUR_METHOD(Start)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void Explode();
    void Detonate(float) { Explode(); }
    static void OnGameCommand(System::Object* target, const GameCommandEvent& event);

    // The impulse a body of the mass gets at the distance with its share of the force.
    static float ImpulseAt(float force, float share, float distance, float mass);
    DO2RUR_END

private:
    plat::do2rur::Iterator Fuse();
    void Push(ZizavEngine::Rigidbody* body, float share);
};
}
