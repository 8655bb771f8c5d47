/*
 * Runs a balloon part from the build grid to its pop. Entering the simulation finds a part below
 * to hold on to, splits a stack into single balloons, and ties this one to its anchor with a
 * spring and a rope. From then on each physics step pushes it along its lift direction and checks
 * whether the anchor is still there. A collision with a level surface or a hazard pops it, which
 * releases its share of the anchor's joint, counts the pop and destroys the object.
 */
#include "Scripts/Game/hanging/BalloonPart.h"

#include "Content/Manifest/services/Achievements.h"
#include "Content/Manifest/levels/Level.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/RendererTools.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/hanging/BalloonAnchor.h"
#include "Scripts/Game/hanging/RopeComponent.h"

#include <cmath>
#include <cstdlib>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;

float LengthOf(const Vector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The rows below the balloon it looks through for something to be tied to.
constexpr std::int32_t kAnchorRows = 5;
}

// Full lift up to the limit, then a falling share. With lift 10 and limit 10, a speed of 14 along
// the lift gives 10 / (14 + 1 - 10) = 2. The added 1 makes the divisor exactly 1 at the limit, so
// the force doesn't jump there.
float BalloonPart::LiftAt(float lift, float limit, float alongLift)
{
    if (alongLift > limit)
        return lift / (alongLift + 1.0f - limit);
    return lift;
}

void BalloonPart::Ctor()
{
    BasePart::Ctor();
    liftForce = 10.0f;
    speedLimit = 10.0f;
    flagK = true;
    liftDirection = Vector3 {0.0f, 1.0f, 0.0f};
    balloonCount = 1;
}

void BalloonPart::Awake()
{
    BasePart::Awake();
    // The machine enables it when the run starts.
    set_enabled(false);
    ShowFlightVisual(false);
}

void BalloonPart::ShowFlightVisual(bool flying)
{
    // With either look missing, neither is touched, so a balloon with a single drawing stays
    // visible.
    if (!IsAlive(flightVisual) || !IsAlive(buildVisual))
        return;
    SetRenderersBelowEnabled(flying ? buildVisual : flightVisual, false);
    SetRenderersBelowEnabled(flying ? flightVisual : buildVisual, true);
}

void BalloonPart::EnsureRigidbody()
{
    ZizavEngine::Rigidbody* own = GetComponentOf<ZizavEngine::Rigidbody>(get_gameObject());
    if (!IsAlive(own))
        own = AddComponentTo<ZizavEngine::Rigidbody>(get_gameObject());
    // Its own body settings come in the run's set-up; only the drawn pose is smoothed here.
    if (IsAlive(own))
        own->set_interpolation(1);
    SetBody(own);
}

void BalloonPart::OnEnterSimulation()
{
    ShowFlightVisual(true);
    ContraptionController* owner = get_Contraption();
    // An anchor set beforehand is kept. Otherwise the search goes down one row at a time and the
    // nearest fitting part wins: from y = 7 it tries rows 6 to 2.
    if (!IsAlive(anchorPart) && IsAlive(owner))
        for (std::int32_t row = 1; row <= kAnchorRows && anchorPart == nullptr; ++row)
            if (BasePart* below = owner->FindPartAt(x, y - row); below != nullptr && (below->IsFlagG() || below->partType == 10 || below->partType == 43))
                anchorPart = below;
    partType = kFlyingType;
    Grid().partType = kFlyingType;
    if (IsAlive(owner))
        owner->AddToSlotCounter(kFlyingType, GetCounterSlot(), 1);
    // Done before the collider, body, spring and rope are added below, so the copy doesn't inherit
    // them and sets up its own.
    if (balloonCount >= 2 && IsAlive(owner))
        SplitOffRest(owner);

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

    // The spring needs a body to connect to, and the anchor may not have been given one yet.
    anchorPart->EnsureRigidbody();
    const Vector3 start = Position();
    const Vector3 anchorAt = anchorPart->Position();
    const float distance = LengthOf(Vector3 {start.x - anchorAt.x, start.y - anchorAt.y, start.z - anchorAt.z});
    const bool onCore = anchorPart->partType == 10;
    const float slack = onCore ? 0.3f : 0.0f;
    // The spring is made with the balloon on top of its anchor, where it holds on.
    get_transform()->set_position(anchorAt + (onCore ? Vector3 {0, 0, 0} : Vector3 {0.0f, 0.5f, 0.0f}));
    spring = AddComponentTo<ZizavEngine::SpringJoint>(get_gameObject());
    if (spring == nullptr)
        return;
    spring->set_connectedBody(anchorPart->GetBody());
    spring->set_minDistance(0.0f);
    // Between 0.8 and 1.2, so strings over equal distances differ in length.
    const float r = 0.8f + 0.4f * static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
    // The half unit is the gap between the balloon's centre and its knot, set as the spring's
    // anchor below. At distance 3 with r = 1 the string may reach 2.5, or 2.8 on a part of type
    // 10.
    spring->set_maxDistance(slack + r * (distance - 0.5f));
    spring->set_anchor(Vector3 {0.0f, -0.5f, 0.0f});
    spring->set_spring(100.0f);
    spring->set_damper(10.0f);
    spring->set_enablePreprocessing(false);
    if (IsAlive(owner))
        owner->RecordJointOf(this, anchorPart, spring);

    // Balloons on the same part share one helper, so an existing one is looked for first. It's set
    // only after the spring exists, so Pop gives back a share only if one was taken here.
    anchorHelper = GetComponentOf<BalloonAnchor>(anchorPart->get_gameObject());
    if (anchorHelper == nullptr)
        anchorHelper = AddComponentTo<BalloonAnchor>(anchorPart->get_gameObject());
    if (anchorHelper != nullptr)
        anchorHelper->AddBalloon();

    ZizavEngine::Transform* tiedTo = anchorPart->get_transform();
    // The rope stays on the balloon itself: its ends are points of its object's space, and the
    // flight look is scaled to its drawing.
    rope = AddComponentTo<RopeComponent>(get_gameObject());
    // Taken while the balloon still sits on its anchor; after the move back to its start the point
    // would lie far from the anchor.
    localAnchor = WorldToLocal(tiedTo, Position());
    // Switched off first, because the engine would otherwise work out the connected anchor itself.
    spring->set_autoConfigureConnectedAnchor(false);
    spring->set_connectedAnchor(localAnchor);
    const Vector3 forward {0.0f, 0.0f, 1.1f};
    if (rope != nullptr)
        rope->SetUp(ropeStyle, Vector3 {0.0f, -0.5f, 0.0f} + forward, tiedTo, localAnchor + forward);
    // Back where it stood, spread a little in depth and sideways.
    const float depth = ZizavEngine::Random::Range(-1.0f, 1.0f);
    const float side = ZizavEngine::Random::Range(-1.0f, 1.0f);
    get_transform()->set_position(start + Vector3 {side * 0.5f, 0.0f, depth});
}

// Peels one balloon off the stack. With a count of 3 the copy gets 2 and this one keeps 1; the
// copy then splits again when it enters the simulation, leaving three single balloons. If the copy
// fails, the count stays as it was.
void BalloonPart::SplitOffRest(ContraptionController* owner)
{
    auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(get_gameObject()));
    if (!IsAlive(copy))
        return;
    ZizavEngine::Transform* placed = copy->get_transform();
    placed->set_position(Position());
    placed->SetParent(owner->get_transform(), true);
    auto* rest = GetComponentOf<BalloonPart>(copy);
    if (rest == nullptr)
        return;
    // The copy splits further when the machine reaches it in the same start.
    rest->balloonCount = balloonCount - 1;
    balloonCount = 1;
    owner->AddPart(rest);
}

void BalloonPart::LeaveCounter()
{
    if (ContraptionController* owner = get_Contraption(); IsAlive(owner))
        owner->AddToSlotCounter(TypeGroup(partType), GetCounterSlot(), -1);
}

void BalloonPart::SetSwingLimit(float scale)
{
    if (IsAlive(anchorHelper))
        anchorHelper->SetLimit(scale);
}

void BalloonPart::FixedUpdate()
{
    ZizavEngine::Rigidbody* own = GetBody();
    if (popped || !IsAlive(own))
        return;
    const Vector3 velocity = own->get_velocity();
    const float speed = LengthOf(velocity);
    float alongLift = 0.0f;
    // A body almost at rest has no usable direction, and the division below would be by nearly
    // zero.
    if (speed > 1e-5f)
    {
        const float cosine = (velocity.x * liftDirection.x + velocity.y * liftDirection.y + velocity.z * liftDirection.z) / speed;
        // Only motion along the lift counts against the limit. With lift straight up, a velocity
        // of (3, 4, 0) has speed 5 and cosine 0.8, so 4 counts; a sinking balloon counts 0 and
        // gets full lift.
        if (cosine > 0.0f)
            alongLift = speed * cosine;
    }
    const float lift = LiftAt(liftForce, speedLimit, alongLift);
    own->AddForce(Vector3 {liftDirection.x * lift, liftDirection.y * lift, liftDirection.z * lift}, ZizavEngine::ForceMode_Force);
    // The anchor broke away: the balloon floats free, without its string.
    if (spring != nullptr && IsAlive(spring) && !IsAlive(spring->get_connectedBody()))
    {
        if (IsAlive(rope))
            ZizavEngine::Object::Destroy(rope);
        rope = nullptr;
        ZizavEngine::Object::Destroy(spring);
        // Cleared so that this branch isn't entered again; the lift above goes on acting on the
        // loose balloon.
        spring = nullptr;
        LeaveCounter();
    }
}

void BalloonPart::CountPop()
{
    // Pops outside this level state aren't counted at all.
    if (!GenericSingleton<LevelFlowManager>::IsInstantiated() || !GenericSingleton<LevelFlowManager>::GetInstance()->get_IsState4())
        return;
    System::String* key = System::String::New(Manifest::Level::kPopCountKey);
    const std::int32_t pops = ZizavEngine::PlayerPrefs::GetInt(key, 0) + 1;
    // Saved before the reporter is looked for, so the count grows even when there is none.
    ZizavEngine::PlayerPrefs::SetInt(key, pops);
    if (!GenericSingleton<AchievementReporter>::IsInstantiated())
        return;
    // Highest threshold first: the lower ones were reported when the count passed them.
    for (const Manifest::Achievements::PopAchievement& pop : Manifest::Achievements::kBalloonPops)
        if (pops >= pop.threshold && GenericSingleton<AchievementReporter>::GetInstance()->ReportProgress(System::String::New(pop.id), 100.0))
            return;
}

void BalloonPart::OnCollisionEnter(ZizavEngine::Collision* collision)
{
    plat::do2rur::Array<ZizavEngine::ContactPoint>* contacts = collision != nullptr ? collision->get_contacts() : nullptr;
    System::String* hazard = System::String::New(Manifest::Level::kHazardTag);
    // The level's surfaces pop it as its hazards do.
    for (std::int32_t i = 0; contacts != nullptr && i < contacts->Length(); ++i)
        if (ZizavEngine::Collider* other = (*contacts)[i].get_otherCollider(); IsAlive(other))
        {
            ZizavEngine::GameObject* touched = other->get_gameObject();
            const std::int32_t layer = touched->get_layer();
            if (layer == Manifest::Level::kContactLayerA || layer == Manifest::Level::kContactLayerB || touched->CompareTag(hazard))
            {
                // One fitting contact is enough, and the object is on its way out after this, so
                // the remaining contacts are left alone.
                Pop();
                return;
            }
        }
}

void BalloonPart::Pop()
{
    if (popped)
        return;
    // Destroy takes effect only at the end of the frame, so more collisions can still arrive. The
    // flag keeps them from popping it twice and stops the lift in FixedUpdate.
    popped = true;
    if (LevelManager* level = LevelManager::Current())
    {
        ZizavEngine::AudioSource* sound = LevelFeedback::PopSound();
        plat::do2rur::Array<ZizavEngine::AudioSource*>* pops = SoundLibrary::SharedResult(&SoundLibrary::get_PopSounds);
        // The upper bound of the integer Range is exclusive, so the index stays inside the array.
        // With an empty list the standard pop sound is kept.
        if (randomPopSound && pops != nullptr && pops->Length() > 0)
            sound = (*pops)[ZizavEngine::Random::Range(0, pops->Length())];
        LevelFeedback::PlaySoundAt(sound, Position());
        LevelFeedback::PlayEffect(*level, LevelFeedback::PopEffectPrefab(), Position(), false);
    }
    LeaveCounter();
    if (IsAlive(anchorHelper))
        anchorHelper->RemoveBalloon();
    CountPop();
    if (ContraptionController* owner = get_Contraption(); IsAlive(owner))
        owner->UnpairPart(this);
    ZizavEngine::Object::Destroy(get_gameObject());
}
}
