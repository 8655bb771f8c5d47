#include "Scripts/Game/parts/BalloonPart.h"

#include "Content/Manifest.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"

#include <cmath>
#include <cstdlib>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;

float Length(const Vector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The rows below the balloon it looks through for something to be tied to.
constexpr std::int32_t kAnchorRows = 5;
}

float BalloonPart::LiftAt(float lift, float limit, float alongLift)
{
    if (alongLift > limit)
        return lift / (alongLift + 1.0f - limit);
    return lift;
}

void BalloonPart::Awake()
{
    BasePart::Awake();
    // The machine enables it when the run starts.
    set_enabled(false);
}

void BalloonPart::EnsureRigidbody()
{
    ZizavEngine::Rigidbody* own = GetComponentOf<ZizavEngine::Rigidbody>(get_gameObject());
    if (!IsAlive(own))
        own = AddComponentTo<ZizavEngine::Rigidbody>(get_gameObject());
    SetBody(own);
}

void BalloonPart::OnEnterSimulation()
{
    ContraptionController* owner = get_Contraption();
    if (!IsAlive(anchorPart) && IsAlive(owner))
        for (std::int32_t row = 1; row <= kAnchorRows && anchorPart == nullptr; ++row)
            if (BasePart* below = owner->FindPartAt(x, y - row); below != nullptr && (below->IsFlagG() || below->partType == 10 || below->partType == 43))
                anchorPart = below;
    partType = kFlyingType;
    Grid().partType = kFlyingType;

    if (GetComponentOf<ZizavEngine::SphereCollider>(get_gameObject()) == nullptr)
        if (auto* sphere = AddComponentTo<ZizavEngine::SphereCollider>(get_gameObject()))
            sphere->set_radius(0.5f);
    EnsureRigidbody();
    ZizavEngine::Rigidbody* own = GetBody();
    if (!IsAlive(own))
        return;
    own->set_mass(0.1f);
    own->set_drag(2.0f);
    own->set_angularDrag(0.5f);
    own->set_constraints(48);
    if (!IsAlive(anchorPart))
        return;

    anchorPart->EnsureRigidbody();
    const Vector3 start = Position();
    const Vector3 anchorAt = anchorPart->Position();
    const float distance = Length(Vector3 {start.x - anchorAt.x, start.y - anchorAt.y, start.z - anchorAt.z});
    const float slack = anchorPart->partType == 10 ? 0.3f : 0.0f;
    spring = AddComponentTo<ZizavEngine::SpringJoint>(get_gameObject());
    if (spring == nullptr)
        return;
    spring->set_connectedBody(anchorPart->GetBody());
    spring->set_minDistance(0.0f);
    const float r = 0.8f + 0.4f * static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
    spring->set_maxDistance(slack + r * (distance - 0.5f));
    spring->set_anchor(Vector3 {0.0f, -0.5f, 0.0f});
    spring->set_spring(100.0f);
    spring->set_damper(10.0f);
    spring->set_enablePreprocessing(false);
    if (IsAlive(owner))
        owner->RecordJointOf(this, anchorPart, spring);
}

void BalloonPart::FixedUpdate()
{
    ZizavEngine::Rigidbody* own = GetBody();
    if (popped || !IsAlive(own))
        return;
    const Vector3 velocity = own->get_velocity();
    const float speed = Length(velocity);
    float alongLift = 0.0f;
    if (speed > 1e-5f)
    {
        const float cosine = (velocity.x * liftDirection.x + velocity.y * liftDirection.y + velocity.z * liftDirection.z) / speed;
        if (cosine > 0.0f)
            alongLift = speed * cosine;
    }
    const float lift = LiftAt(liftForce, speedLimit, alongLift);
    own->AddForce(Vector3 {liftDirection.x * lift, liftDirection.y * lift, liftDirection.z * lift}, 0);
    // The anchor broke away: the balloon floats free.
    if (spring != nullptr && IsAlive(spring) && !IsAlive(spring->get_connectedBody()))
    {
        ZizavEngine::Object::Destroy(spring);
        spring = nullptr;
    }
}

void BalloonPart::OnCollisionEnter(ZizavEngine::Collision* collision)
{
    if (collision == nullptr || !IsAlive(collision->get_collider()))
        return;
    if (collision->get_collider()->get_gameObject()->CompareTag(System::String::New(Manifest::Level::kHazardTag)))
        Pop();
}

void BalloonPart::Pop()
{
    if (popped)
        return;
    popped = true;
    if (LevelManager* level = LevelManager::Current())
        level->PlayLevelSoundAt(level->popSound, Position());
    if (ContraptionController* owner = get_Contraption(); IsAlive(owner))
        owner->UnpairPart(this);
    ZizavEngine::Object::Destroy(get_gameObject());
}
}
