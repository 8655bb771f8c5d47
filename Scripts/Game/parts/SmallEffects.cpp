/*
 * Passes an object's switch-off on to a callback, and throws a loose piece up to one side before
 * removing it.
 */
#include "Scripts/Game/parts/SmallEffects.h"

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
namespace
{
}

void CallbackRelay::Notify()
{
    if (callback != nullptr)
        callback->Invoke(this);
}

void DebrisKick::Start()
{
    const float tilt = ZizavEngine::Random::Range(30.0f, 60.0f);
    const float side = ZizavEngine::Random::get_value() < 0.5f ? 1.0f : -1.0f;
    const ZizavEngine::Vector3 up {0.0f, 1.0f, 0.0f};
    // A positive angle about z leans to the left: a tilt of 30 with side 1 gives (-0.5, 0.87), so
    // the push is about (-7.5, 13).
    const ZizavEngine::Vector3 direction = ZizavEngine::QuaternionMath::Rotate(ZizavEngine::QuaternionMath::AngleAxis(side * tilt, ZizavEngine::Vector3 {0.0f, 0.0f, 1.0f}), up);
    if (auto* body = GetComponentOf<ZizavEngine::Rigidbody>(get_gameObject()); IsAlive(body))
    {
        body->AddForce(direction * kPush, ZizavEngine::ForceMode_Impulse);
        body->AddTorque(ZizavEngine::Vector3 {0.0f, 0.0f, kSpin}, ZizavEngine::ForceMode_Impulse);
    }
    // Stands outside the body check, so a piece without a body is removed too.
    ZizavEngine::Object::Destroy(get_gameObject(), kLifetime);
}
}
