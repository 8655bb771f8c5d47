#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"

namespace ZizavEngine
{
class Collision;
class Joint;
class Rigidbody;
} // namespace ZizavEngine

// A fired body that sticks where it hits: into the level's surfaces, found ahead by a ray so a
// fast shot does not pass through, or into whatever it meets while armed. On a body it holds on
// by a breakable joint; on a static surface it freezes in place.
namespace Cobblecart
{
class StickyProjectile : public CachedBehaviour
{
    DO2RUR_CLASS(StickyProjectile, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, bool, canStick)
    DO2RUR_FIELD(Private, ZizavEngine::Rigidbody*, body)
    DO2RUR_FIELD(Private, ZizavEngine::Joint*, joint)
    DO2RUR_FIELD(Private, std::int32_t, stickState)
    DO2RUR_FIELD(Public, std::int32_t, strength)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void FixedUpdate();
    DO2RUR_METHOD(FixedUpdate)
    void OnCollisionEnter(ZizavEngine::Collision* collision);
    DO2RUR_METHOD(OnCollisionEnter)

    void AttachTo(ZizavEngine::Rigidbody* other);
    void Release();
    void SetCanStick(bool value);
    void SetVisible(bool value);
    void Detach();
    std::int32_t get_StickState() { return stickState; }
    ZizavEngine::Joint* get_Joint() { return joint; }
    bool IsHeld() { return false; }

    // The joint's break force for a strength: the catalogue's five settings for 0 to 4, else 0.
    static float BreakForceFor(std::int32_t strength);

    static constexpr std::int32_t kFree = 0;
    static constexpr std::int32_t kFrozen = 1;
    static constexpr std::int32_t kStuck = 2;
    // Frozen on a static surface: every position and rotation axis.
    static constexpr std::int32_t kFrozenConstraints = 126;
    // Below this travel per physics step the look-ahead casts no ray.
    static constexpr float kMinStep = 0.1f;
    // The surfaces the look-ahead sticks to, the colliders a hit ignores, the objects it stops
    // colliding with once touched, and the layer the ray passes through (the machine's parts).
    static constexpr const char* kSurfaceTags[2] = {"Ground", "FrameTarget"};
    static constexpr const char* kIgnoredTags[2] = {"MachinePart", "Cart"};
    static constexpr const char* kGoalTag = "Hazard";
    static constexpr const char* kSkippedLayer = "Parts";
    DO2RUR_END

private:
    void StickAt(ZizavEngine::Vector3 point);
};
}
