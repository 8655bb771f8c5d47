/*
 * Launches a sticky shot on a spring line and follows it through a set of states. SetUp builds the
 * shot from the prefab, ties it to the launcher's body and hides it, and Fire shows it and gives
 * it an impulse. After that, FixedUpdate asks NextState what the shot's grip and distance lead to,
 * and OnHit, Reload or Release carries out the change. A shot that misses is reeled in and can fly
 * again, while a released one ends the cycle until SetUp runs anew.
 */
#include "Scripts/Game/hanging/StickyLauncherPart.h"

#include "Content/Manifest/parts/StickyLaunchers.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/projectiles/StickyProjectile.h"

#include <cmath>
#include <iterator>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;
namespace Sticky = Manifest::StickyLaunchers;

void PlayAt(ZizavEngine::AudioSource* sound, Vector3 at)
{
    if (IsAlive(sound) && GenericSingleton<GameSoundManager>::IsInstantiated())
        GenericSingleton<GameSoundManager>::GetInstance()->PlaySoundAt(sound, at);
}

void Report(const char* id)
{
    if (GenericSingleton<AchievementReporter>::IsInstantiated())
        GenericSingleton<AchievementReporter>::GetInstance()->ReportProgress(System::String::New(id), 100.0);
}
}

void StickyLauncherPart::Ctor()
{
    BasePart::Ctor();
    // The length serves twice: as the limit set on the joint and as the distance beyond which a
    // flying shot starts to reel.
    lineLength = 2.5f;
    reelSpring = 4.0f;
    fireDelay = 0.1f;
    launchDirection = Vector3 {1, 0, 0};
    linePoints = plat::do2rur::NewArray<Vector3>(32);
}

void StickyLauncherPart::Awake()
{
    BasePart::Awake();
    connectors = plat::do2rur::NewArray<ZizavEngine::GameObject*>(8);
    // A missing child gives null and leaves its slot empty, so users of these objects test them
    // with IsAlive first.
    const auto hideChild = [this](const char* name) -> ZizavEngine::GameObject* {
        ZizavEngine::Transform* child = get_transform()->Find(System::String::New(name));
        if (child == nullptr)
            return nullptr;
        child->get_gameObject()->SetActive(false);
        return child->get_gameObject();
    };
    for (std::int32_t i = 0; i < 8; ++i)
        (*connectors)[i] = hideChild(Sticky::kConnectorNames[i]);
    loadedVisual = hideChild(Sticky::kLoadedShotChild);
    lineVisual = hideChild(Sticky::kLineChild);
    UpdateConnectors();
}

void StickyLauncherPart::ConnectorsFor(std::int32_t r, const bool (&can)[4], bool (&shown)[8])
{
    // Rotations 4 to 7 use the second four pieces, the others the first four. At rotation 5 with
    // only side 1 joining, piece 4 + 1 = 5 shows; with no side joining, piece 4 + 3 = 7 does.
    const std::int32_t set = r >= 4 && r <= 7 ? 4 : 0;
    bool any = false;
    for (std::int32_t n = 0; n < 8; ++n)
        shown[n] = false;
    for (std::int32_t n = 0; n < 4; ++n)
    {
        shown[set + n] = can[n];
        any = any || can[n];
    }
    // Joining nothing, it stands on its lower piece.
    if (!any)
        shown[set + kDown] = true;
}

void StickyLauncherPart::UpdateConnectors()
{
    if (connectors == nullptr)
        return;
    // Without a live machine the four answers stay false, and ConnectorsFor falls back to the
    // lower piece.
    ContraptionController* owner = get_Contraption();
    bool can[4] = {};
    for (std::int32_t n = 0; n < 4; ++n)
        can[n] = IsAlive(owner) && owner->CanConnectInDirection(this, RotateDirection(n, rotation));
    bool shown[8] = {};
    ConnectorsFor(rotation, can, shown);
    for (std::int32_t i = 0; i < connectors->Length() && i < 8; ++i)
        if (ZizavEngine::GameObject* piece = (*connectors)[i]; IsAlive(piece))
            piece->SetActive(shown[i]);
}

ZizavEngine::Collider* StickyLauncherPart::ConnectedCollider()
{
    ContraptionController* owner = get_Contraption();
    plat::do2rur::Array<ZizavEngine::Joint*>* joints = IsAlive(owner) ? owner->GetJointsOf(this) : nullptr;
    for (std::int32_t i = 0; joints != nullptr && i < joints->Length(); ++i)
    {
        ZizavEngine::Joint* joint = (*joints)[i];
        if (!IsAlive(joint))
            continue;
        // The joint may sit on either of the two parts it joins. When it sits on this one, the
        // neighbour is found through the connected body instead.
        ZizavEngine::GameObject* other = joint->get_gameObject();
        if (other == get_gameObject())
            other = IsAlive(joint->get_connectedBody()) ? joint->get_connectedBody()->get_gameObject() : nullptr;
        if (auto* collider = GetComponentOf<ZizavEngine::Collider>(other); IsAlive(collider))
            return collider;
    }
    return nullptr;
}

void StickyLauncherPart::DestroyProjectile()
{
    if (IsAlive(projectile))
        ZizavEngine::Object::Destroy(projectile->get_gameObject());
    // The joint lives on the shot's object and goes with it, so it needs no Destroy of its own.
    // Clearing the references makes Fire, Release and FixedUpdate return early until the next
    // SetUp.
    projectile = nullptr;
    projectileBody = nullptr;
    projectileCollider = nullptr;
    line = nullptr;
}

void StickyLauncherPart::SetUp()
{
    // Removing the earlier shot first keeps a repeated SetUp from leaving two of them on the
    // launcher.
    DestroyProjectile();
    fired = false;
    state = kLoaded;
    referenceTime = ZizavEngine::Time::get_time();
    if (IsAlive(loadedVisual))
        loadedVisual->SetActive(true);
    if (!IsAlive(projectilePrefab))
        return;
    ZizavEngine::Transform* own = get_transform();
    auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(projectilePrefab, own->get_position(), own->get_rotation()));
    if (copy == nullptr)
        return;
    copy->get_transform()->set_parent(own);
    projectile = GetComponentOf<StickyProjectile>(copy);
    projectileBody = GetComponentOf<ZizavEngine::Rigidbody>(copy);
    projectileCollider = GetComponentOf<ZizavEngine::Collider>(copy);
    line = GetOrAddComponent<ZizavEngine::ConfigurableJoint>(copy);
    if (IsAlive(line))
    {
        line->set_projectionMode(1);
        line->set_xMotion(2);
        line->set_yMotion(2);
        line->set_zMotion(0);
        ZizavEngine::SoftJointLimit limit {};
        limit.set_limit(lineLength);
        line->set_linearLimit(limit);
        // The same spring acts along x and y. Its force cap is close to the largest float, so the
        // spring constant, not the cap, decides how hard the line pulls.
        ZizavEngine::JointDrive drive {};
        drive.set_positionSpring(reelSpring);
        drive.set_maximumForce(3.4e38f);
        line->set_xDrive(drive);
        line->set_yDrive(drive);
        line->set_connectedBody(GetBody());
        line->set_enablePreprocessing(false);
    }
    if (IsAlive(projectileBody))
    {
        // The count is read once and kept as the base for later shots: a first count of 10 gives
        // 16 each time SetUp runs.
        if (baseSolverIterations == 0)
            baseSolverIterations = projectileBody->get_solverIterations();
        projectileBody->set_solverIterations(RaisedIterations(baseSolverIterations));
    }
    ZizavEngine::Collider* ownCollider = GetComponentOf<ZizavEngine::Collider>(get_gameObject());
    ZizavEngine::Collider* connected = ConnectedCollider();
    // The shot starts at the launcher's own position, so it would otherwise collide with the
    // launcher, or with the neighbour joined to it, as it leaves.
    if (IsAlive(projectileCollider))
    {
        if (IsAlive(ownCollider))
            ZizavEngine::Physics::IgnoreCollision(projectileCollider, ownCollider);
        if (IsAlive(connected))
            ZizavEngine::Physics::IgnoreCollision(projectileCollider, connected);
    }
    if (IsAlive(projectile))
        projectile->SetVisible(false);
    else
        copy->SetActive(false);
}

Vector3 StickyLauncherPart::LaunchVector()
{
    // Unit length makes kLaunchImpulse alone set the strength of the shot, however long
    // launchDirection is.
    return ZizavEngine::Vector3Math::Normalize(get_transform()->TransformDirection(launchDirection));
}

void StickyLauncherPart::OnActivated()
{
    if (state == kHooked)
        Release();
    else
        Fire();
}

bool StickyLauncherPart::Fire()
{
    // The delay counts from SetUp and the test is strict: with fireDelay at 0.1, a tap exactly 0.1
    // seconds later is still refused. Reload leaves referenceTime alone, so a reeled shot does not
    // wait again.
    if (fired || !IsAlive(projectile) || ZizavEngine::Time::get_time() - referenceTime <= fireDelay)
        return false;
    fired = true;
    state = kFlying;
    ZizavEngine::Transform* own = get_transform();
    PlayAt(launchSound, own->get_position());
    launchTime = ZizavEngine::Time::get_time();
    ZizavEngine::Transform* shot = projectile->get_transform();
    // The shot moves by its own physics between launches, so it is put back on the launcher before
    // it is shown.
    shot->set_position(own->get_position());
    shot->set_rotation(own->get_rotation());
    projectile->SetVisible(true);
    if (IsAlive(loadedVisual))
        loadedVisual->SetActive(false);
    if (IsAlive(lineVisual))
        lineVisual->SetActive(true);
    if (IsAlive(projectileBody))
    {
        // A shot reeled back in comes to rest before it flies again.
        projectileBody->set_velocity(Vector3 {0, 0, 0});
        projectileBody->AddForce(LaunchVector() * kLaunchImpulse, ZizavEngine::ForceMode_Impulse);
    }
    return true;
}

void StickyLauncherPart::OnHit()
{
    PlayAt(hitSound, projectile->get_transform()->get_position());
    // The state changes before the machine is looked up, so the shot counts as hooked even when
    // there is no machine to keep the counters.
    state = kHooked;
    ContraptionController* owner = get_Contraption();
    if (!IsAlive(owner))
        return;
    owner->AddToSlotCounter(partType, kHitSlot, 1);
    ZizavEngine::Rigidbody* body = GetBody();
    // The speed is the launcher's own along x, in either direction; a purely vertical movement
    // does not make a fast hit.
    if (!IsAlive(body) || std::fabs(body->get_velocity().x) <= kFastHitSpeed)
        return;
    owner->AddToSlotCounter(partType, kFastHitSlot, 1);
    Report(Sticky::kHitAchievement);
    // The test is for exactly 2, so the second fast hit counted for this part type can report, and
    // a third does not.
    if (owner->GetSlotCount(partType, kFastHitSlot) == 2 && owner->HasPartOfType(kPartnerPartType))
        Report(Sticky::kDoubleHitAchievement);
}

void StickyLauncherPart::Reload()
{
    // Clearing fired lets Fire accept the next tap and stops FixedUpdate from tracking the hidden
    // shot.
    fired = false;
    state = kLoaded;
    projectile->SetVisible(false);
    if (IsAlive(loadedVisual))
        loadedVisual->SetActive(true);
    if (IsAlive(lineVisual))
        lineVisual->SetActive(false);
}

void StickyLauncherPart::Release()
{
    // Both a tap and FixedUpdate lead here, and the state must still be kHooked on entry, so
    // callers leave the change of state to this method. The fired flag stays set, which keeps Fire
    // refusing until SetUp.
    if (!IsAlive(projectile) || state != kHooked)
        return;
    // Detached, the shot is held to the machine's plane again.
    projectile->Detach();
    if (IsAlive(line))
        ZizavEngine::Object::Destroy(line);
    line = nullptr;
    state = kReleased;
    if (IsAlive(lineVisual))
        lineVisual->SetActive(false);
}

std::int32_t StickyLauncherPart::NextState(std::int32_t current, bool stuck, float distance, float length)
{
    // The grip is tested before the distance, so a shot that sticks at 5.0 on a line of 2.5 is
    // hooked, while a loose one at 2.6 starts reeling. A loaded or released shot matches none of
    // the tests and keeps its state.
    if (IsHitState(current) && stuck)
        return kHooked;
    if (current == kFlying && distance > length)
        return kReeling;
    if (current == kReeling && distance < kArrivalDistance)
        return kLoaded;
    if (current == kHooked && distance < kArrivalDistance)
        return kReleased;
    return current;
}

void StickyLauncherPart::FixedUpdate()
{
    if (!fired || !IsAlive(projectile) || state == kReleased)
        return;
    const Vector3 from = get_transform()->get_position();
    const Vector3 to = projectile->get_transform()->get_position();
    if (linePoints != nullptr)
        for (std::int32_t i = 0; i < linePoints->Length(); ++i)
        {
            // With the 32 points made in Ctor, t runs from 0/31 at the launcher to 31/31 = 1 at
            // the shot, so both ends are included.
            const float t = static_cast<float>(i) / static_cast<float>(linePoints->Length() - 1);
            (*linePoints)[i] = from + (to - from) * t;
        }
    const std::int32_t next = NextState(state, projectile->get_StickState() != StickyProjectile::kFree, ZizavEngine::Magnitude(to - from), lineLength);
    if (next == state)
        return;
    switch (next)
    {
    case kHooked: OnHit(); break;
    case kLoaded: Reload(); break;
    case kReleased: Release(); break;
    // Only the change to kReeling arrives here; it has no side effects beyond the new state.
    default: state = next; break;
    }
}

void StickyLauncherPart::OnDestroy()
{
    DestroyProjectile();
    BasePart::OnDestroy();
}
}
