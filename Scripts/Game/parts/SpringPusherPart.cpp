/*
 * Drives a piston that shoots out of the part, holds and comes back. Prepare creates the piston,
 * finds the part in front and arms the joint; OnActivated starts Push, which frees the part in
 * front and sends the piston out. FixedUpdate then runs the rest by phase: 0 is armed, 1 is
 * pushing, 2 is returning, after which ArmJoint restores everything for the next push. The fired
 * flag blocks a new push until then.
 */
#include "Scripts/Game/parts/SpringPusherPart.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFeedback.h"

#include <cfloat>
#include <cmath>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Quaternion;
using ZizavEngine::Vector3;

// Builds a turn about z from half the angle in radians: 90 degrees gives z = w = 0.707.
Quaternion PusherTurnZ(float degrees)
{
    const float half = degrees * 3.14159265f / 360.0f;
    Quaternion q {};
    q.z = std::sin(half);
    q.w = std::cos(half);
    return q;
}

Quaternion PusherIdentity()
{
    Quaternion q {};
    q.w = 1.0f;
    return q;
}

// Searches direct children only and returns the first match, or null.
ZizavEngine::GameObject* PusherChildNamed(ZizavEngine::Transform* parent, const char* name)
{
    for (std::int32_t i = 0; IsAlive(parent) && i < parent->get_childCount(); ++i)
    {
        ZizavEngine::Transform* child = parent->GetChild(i);
        System::String* own = IsAlive(child) ? child->get_gameObject()->get_name() : nullptr;
        if (own != nullptr && own->ToUtf8() == name)
            return child->get_gameObject();
    }
    return nullptr;
}

ZizavEngine::JointDrive PusherDrive(float spring, float damper, float maximumForce)
{
    ZizavEngine::JointDrive drive {};
    drive.set_positionSpring(spring);
    drive.set_positionDamper(damper);
    drive.set_maximumForce(maximumForce);
    return drive;
}

void PusherSetActive(ZizavEngine::GameObject* object, bool active)
{
    if (IsAlive(object))
        object->SetActive(active);
}
}

void SpringPusherPart::Awake()
{
    BasePart::Awake();
    rodVisual = PusherChildNamed(get_transform(), kRodName);
    if (IsAlive(rodVisual))
    {
        // FixedUpdate places the rod by world midpoint, which loses its drawing depth; this stored
        // value puts it back.
        rodDepth = rodVisual->get_transform()->get_localPosition().z;
        rodVisual->SetActive(false);
    }
    turningVisual = PusherChildNamed(get_transform(), kTurningName);
    fired = false;
    ready = true;
    // A negative value marks the count as not yet worked out; ArmJoint fills it in once.
    pistonSolverIterations = -1;
}

void SpringPusherPart::EnsureRigidbody()
{
    // The turn moves from the visual to the part itself, so that the body and its joints share it.
    // Without resetting the visual it would be turned twice.
    if (IsAlive(turningVisual))
        turningVisual->get_transform()->set_localRotation(PusherIdentity());
    // The part is turned before the base call, so the body starts out with the final rotation.
    get_transform()->set_localRotation(PusherTurnZ(AngleOf(rotation)));
    BasePart::EnsureRigidbody();
    if (IsAlive(GetBody()))
        GetBody()->set_collisionDetectionMode(0);
}

void SpringPusherPart::TurnTo(std::int32_t index)
{
    rotation = index;
    // Only the visual turns here; the part's own transform follows in EnsureRigidbody.
    if (IsAlive(turningVisual))
        turningVisual->get_transform()->set_localRotation(PusherTurnZ(AngleOf(index)));
    // The flip depends on the rotation index, so it has to be redone after each turn.
    ApplyMirroring();
}

void SpringPusherPart::ApplyMirroring()
{
    if (!mirrored || !IsAlive(turningVisual))
        return;
    ZizavEngine::Transform* turn = turningVisual->get_transform();
    const Vector3 s = turn->get_localScale();
    ZizavEngine::Transform* tip = IsAlive(pistonTip) ? pistonTip->get_transform() : nullptr;
    if (rotation == 1)
    {
        // Signs are set through fabs rather than by negating, so repeated calls give the same
        // scale instead of flipping back and forth.
        turn->set_localScale(Vector3 {-std::fabs(s.x), std::fabs(s.y), s.z});
        if (tip != nullptr)
        {
            const Vector3 t = tip->get_localScale();
            tip->set_localScale(Vector3 {std::fabs(t.x), std::fabs(t.y), t.z});
        }
        return;
    }
    turn->set_localScale(Vector3 {std::fabs(s.x), std::fabs(s.y), s.z});
    if (tip != nullptr)
    {
        const Vector3 t = tip->get_localScale();
        tip->set_localScale(Vector3 {std::fabs(t.x), -std::fabs(t.y), t.z});
        const Vector3 p = tip->get_localPosition();
        tip->set_localPosition(Vector3 {-std::fabs(p.x), p.y, p.z});
    }
}

void SpringPusherPart::Prepare()
{
    // A living piston is kept, so calling Prepare again does not create a second one.
    if (IsAlive(pistonPrefab) && !IsAlive(piston))
    {
        ZizavEngine::Transform* own = get_transform();
        piston = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(pistonPrefab, own->get_position(), own->get_rotation()));
        if (IsAlive(piston))
        {
            pistonBody = GetComponentOf<ZizavEngine::Rigidbody>(piston);
            piston->get_transform()->SetParent(own);
            pistonTip = PusherChildNamed(piston->get_transform(), kTurningName);
            // The first mirroring that can reach the tip, which did not exist before the piston
            // was made.
            ApplyMirroring();
            piston->SetActive(true);
            // Comes after pistonBody and pistonTip are filled in, because it uses both, and leaves
            // the piston switched off.
            ArmJoint();
        }
    }
    // Clears the result of an earlier Prepare, so a neighbour that is gone is not pushed.
    frontPart = nullptr;
    frontJoints = nullptr;
    ContraptionController* owner = get_Contraption();
    if (IsAlive(owner))
    {
        const std::int32_t facing = GetCounterSlot();
        // Turns the facing into a grid step: a part at (3, 2) facing up looks at (3, 3).
        const std::int32_t dx = facing == kRight ? 1 : (facing == kLeft ? -1 : 0);
        const std::int32_t dy = facing == kUp ? 1 : (facing == kDown ? -1 : 0);
        frontPart = owner->FindPartAt(x + dx, y + dy);
        if (frontPart != nullptr)
        {
            frontJoints = owner->GetJointsOf(frontPart);
        }
    }
    // Ready is the normal case. It is questioned only while the helper is active and the first
    // joint of the part in front is alive; then the type of that part decides.
    ready = true;
    if (IsAlive(owner) && owner->get_IsHelperActive() && frontJoints != nullptr && frontJoints->Length() > 0 && IsAlive((*frontJoints)[0]))
        ready = frontPart->partType == 24;
}

ZizavEngine::ConfigurableJoint* SpringPusherPart::PistonJoint()
{
    if (!IsAlive(piston))
        return nullptr;
    return GetComponentOf<ZizavEngine::ConfigurableJoint>(piston);
}

void SpringPusherPart::ArmJoint()
{
    if (!IsAlive(piston))
        return;
    // The piston has to be active while it is set up: IgnorePistonCollisions returns early for an
    // inactive one. It is switched off again at the end.
    piston->SetActive(true);
    ZizavEngine::ConfigurableJoint* joint = PistonJoint();
    // A joint from the previous push is reused, and the settings below overwrite what Push and the
    // return changed on it.
    if (joint == nullptr)
        joint = AddComponentTo<ZizavEngine::ConfigurableJoint>(piston);
    if (joint != nullptr)
    {
        joint->set_connectedBody(GetBody());
        joint->set_angularXMotion(0);
        joint->set_angularYMotion(0);
        joint->set_angularZMotion(0);
        joint->set_xMotion(0);
        joint->set_yMotion(1);
        joint->set_zMotion(0);
        ZizavEngine::SoftJointLimit limit {};
        limit.set_limit(1.0f);
        limit.set_bounciness(0.0f);
        joint->set_linearLimit(limit);
        joint->set_linearLimitSpring(ZizavEngine::SoftJointLimitSpring {});
        joint->set_yDrive(PusherDrive(pushSpring, pushDamper, FLT_MAX));
        joint->set_xDrive(PusherDrive(1000.0f, 5.0f, FLT_MAX));
        // A zero target holds the piston at home until Push moves the target out.
        joint->set_targetPosition(Vector3 {0, 0, 0});
        joint->set_projectionMode(1);
        joint->set_projectionDistance(0.1f);
        joint->set_projectionAngle(0.0f);
        joint->set_enablePreprocessing(false);
    }
    HideRod();
    PusherSetActive(pistonTip, false);
    IgnorePistonCollisions();
    piston->get_transform()->set_localPosition(Vector3 {0, 0, 0});
    piston->get_transform()->set_localRotation(PusherIdentity());
    if (IsAlive(pistonBody))
    {
        // The raised count is worked out once and kept. Reading the body again at each arming
        // would compound it: 6 becomes 9, then 14.
        if (pistonSolverIterations < 0)
            pistonSolverIterations = static_cast<std::int32_t>(static_cast<float>(pistonBody->get_solverIterations()) * 1.6f);
        pistonBody->set_solverIterations(pistonSolverIterations);
        // Undoes the light mass of the return; enabling the collider below undoes the other half.
        pistonBody->set_mass(0.5f);
    }
    if (auto* collider = GetComponentOf<ZizavEngine::Collider>(piston))
        collider->set_enabled(true);
    phase = 0;
    piston->SetActive(false);
}

void SpringPusherPart::IgnorePistonCollisions()
{
    auto* own = GetComponentOf<ZizavEngine::Collider>(get_gameObject());
    // An inactive piston is left alone. FixedUpdate calls this again each step, so the pairs are
    // set once the piston is out.
    if (own == nullptr || !IsAlive(piston) || !piston->get_activeInHierarchy())
        return;
    auto* pistonCollider = GetComponentOf<ZizavEngine::Collider>(piston);
    if (pistonCollider == nullptr)
        return;
    ZizavEngine::Physics::IgnoreCollision(own, pistonCollider);
    // The piston must also pass through the part linked to this one, or it would push against its
    // own side.
    if (BasePart* linked = OwnerOf(Grid().linkedPart); IsAlive(linked))
        if (auto* other = GetComponentOf<ZizavEngine::Collider>(linked->get_gameObject()))
            ZizavEngine::Physics::IgnoreCollision(other, pistonCollider);
}

void SpringPusherPart::HideRod()
{
    PusherSetActive(rodVisual, false);
}

void SpringPusherPart::OnActivated()
{
    // The fired flag stays set until the piston is home, so activating again during a push has no
    // effect.
    if (!fired && IsSwitchable())
        StartCoroutine(Push(0.0f));
}

plat::do2rur::Iterator SpringPusherPart::Push(float delay)
{
    // With no delay there is no wait, and the push starts within the same call.
    if (delay > 0.0f)
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(delay);
    // The joints are cut only while both parts still belong to the same connected group; a
    // negative index means this part has none. If the machine has already come apart here, there
    // is nothing to free.
    if (frontPart != nullptr && get_ConnectedComponentIndex() >= 0 && IsAlive(frontPart) && frontPart->get_ConnectedComponentIndex() == get_ConnectedComponentIndex() &&
        frontJoints != nullptr)
    {
        for (std::int32_t i = 0; i < frontJoints->Length(); ++i)
        {
            ZizavEngine::Joint* joint = (*frontJoints)[i];
            if (!IsAlive(joint))
                continue;
            ZizavEngine::Object::Destroy(joint);
            // Destruction takes effect at the end of the frame: the entry is still alive here.
            if (BasePart* loosened = PartOf(joint->get_gameObject()))
                loosened->Break(1000.0f, true);
            (*frontJoints)[i] = nullptr;
        }
        // Dropping the list makes later pushes skip this step until Prepare looks up the neighbour
        // again.
        frontJoints = nullptr;
    }
    phase = 1;
    fired = true;
    // The piston is switched on before its joint is given the new target, so the body is active
    // when the drive starts to pull.
    PusherSetActive(piston, true);
    PusherSetActive(rodVisual, true);
    PusherSetActive(pistonTip, true);
    // The hold time in FixedUpdate counts from here, after any delay.
    pushTime = ZizavEngine::Time::get_time();
    if (LevelManager::Current() != nullptr)
        LevelFeedback::PlaySoundAt(SoundLibrary::SharedResult(&SoundLibrary::get_ToggleSound), Position());
    if (ZizavEngine::ConfigurableJoint* joint = PistonJoint())
    {
        // Picks one of two sides at random for the sideways kick; with a sideJitter of 0 the push
        // goes straight.
        const float side = ZizavEngine::Random::get_value() < 0.5f ? -1.0f : 1.0f;
        joint->set_targetPosition(Vector3 {sideJitter * side, pushDistance, 0});
        ZizavEngine::SoftJointLimitSpring spring = joint->get_linearLimitSpring();
        spring.set_spring(0.1f);
        joint->set_linearLimitSpring(spring);
        joint->set_yDrive(joint->get_yDrive());
        if (sideJitter != 0.0f)
        {
            // ArmJoint leaves x at motion 0, so the sideways target needs this change to have an
            // effect. The next arming sets it back.
            joint->set_xMotion(1);
            joint->set_xDrive(joint->get_xDrive());
        }
    }
}

void SpringPusherPart::FixedUpdate()
{
    IgnorePistonCollisions();
    const float now = ZizavEngine::Time::get_time();
    // The time is compared on each physics step, so the hold can run over by up to one step.
    if (phase == 1 && now - pushTime > holdTime)
    {
        phase = 2;
        returnStart = now;
        if (LevelManager::Current() != nullptr)
            LevelFeedback::PlaySoundAt(SoundLibrary::SharedResult(&SoundLibrary::get_PickUpSound), Position());
        if (ZizavEngine::ConfigurableJoint* joint = PistonJoint())
        {
            // The target goes back home, with a spring that grows with the distance: a push of 2
            // gives 20.
            joint->set_targetPosition(Vector3 {0, 0, 0});
            ZizavEngine::JointDrive drive = joint->get_yDrive();
            drive.set_positionDamper(2.5f);
            drive.set_positionSpring(pushDistance * 10.0f);
            joint->set_yDrive(drive);
        }
        // On the way back the piston should not shove what it has just pushed away, so it stops
        // colliding and becomes very light.
        if (auto* collider = GetComponentOf<ZizavEngine::Collider>(piston))
            collider->set_enabled(false);
        if (IsAlive(pistonBody))
            pistonBody->set_mass(0.01f);
    }
    else if (phase == 2 && IsAlive(piston))
    {
        const Vector3 local = piston->get_transform()->get_localPosition();
        const float length = std::sqrt(local.x * local.x + local.y * local.y + local.z * local.z);
        // The return ends at whichever comes first: the time runs out, the piston is within 0.1 of
        // home, or its local y rises above 0. The time limit matters when something keeps the
        // piston from getting back.
        if (now - returnStart > returnTime || length < 0.1f || local.y > 0.0f)
        {
            // Clearing this allows the next activation, and ArmJoint snaps the piston home and
            // hides it.
            fired = false;
            phase = 0;
            ArmJoint();
        }
    }
    // Skipped in the step that re-armed, since phase is then 0 and the rod is already hidden.
    if (phase != 0 && IsAlive(GetBody()) && IsAlive(pistonBody) && IsAlive(rodVisual))
    {
        const Vector3 a = Position();
        const Vector3 b = piston->get_transform()->get_position();
        const Vector3 d {b.x - a.x, b.y - a.y, b.z - a.z};
        // Forward along -z, up along the rod: a turn about z after half a turn about y.
        const float angle = std::atan2(-d.x, d.y) * 0.5f;
        Quaternion q {};
        q.x = -std::sin(angle);
        q.y = std::cos(angle);
        ZizavEngine::Transform* rod = rodVisual->get_transform();
        rod->set_rotation(q);
        const Vector3 scale = rod->get_localScale();
        // The y scale takes the distance directly, so the rod must be one unit long at scale 1.
        rod->set_localScale(Vector3 {scale.x, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), scale.z});
        rod->set_position(Vector3 {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f});
        // Read after the world position is set, so that x and y keep the midpoint and only the
        // depth is replaced.
        const Vector3 local = rod->get_localPosition();
        rod->set_localPosition(Vector3 {local.x, local.y, rodDepth});
    }
}
}
