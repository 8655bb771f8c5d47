/*
 * Swings a child object on a hinge between a closed and an open pose, tests level progress, and
 * hands configured values to the level object. Start gathers the flap's parts and subscribes to
 * the two signals. The signal handlers only change the motion state; the torque, the snapping and
 * the freezing happen later, in the physics step that reads it. The progress test and the two
 * injectors share nothing with the flap and look up the level themselves.
 */
#include "Scripts/Game/scene/HingedFlap.h"
#include "Scripts/Game/level/LevelHiddenItems.h"

#include <cmath>

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelConditions.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelTimerSettings.h"
#include "Scripts/Game/widgets/PageBookOpening.h"

namespace Cobblecart
{
using ZizavEngine::Vector3;

void HingedFlap::Start()
{
    flap = get_transform()->Find(System::String::New(Manifest::LevelConditions::kFlapChild));
    if (IsAlive(flap))
    {
        flapBody = GetComponentOf<ZizavEngine::Rigidbody>(flap->get_gameObject());
        hinge = GetComponentOf<ZizavEngine::HingeJoint>(flap->get_gameObject());
        // The pose the child has at start counts as closed, so it must be read before any torque
        // turns it.
        closedRotation = flap->get_localRotation();
    }
    // Starts from the hinge's present limits so that only min and max change. An openAngle of -90
    // gives the range -90 to 0, and 90 gives 0 to 90.
    ZizavEngine::JointLimits limits {};
    if (IsAlive(hinge))
        limits = hinge->get_limits();
    limits.set_min(openAngle < 0.0f ? openAngle : 0.0f);
    limits.set_max(openAngle > 0.0f ? openAngle : 0.0f);
    if (IsAlive(hinge))
        hinge->set_limits(limits);
    openRotation = ZizavEngine::QuaternionMath::Euler(0.0f, 0.0f, openAngle);
    TypedEvent<FlapOpenSignal>::AddListener(this, &HandleOpen);
    TypedEvent<FlapCloseSignal>::AddListener(this, &HandleClose);
    // Otherwise the kClosing set in Ctor stands, and the first physics steps settle the flap shut.
    if (startsOpen)
        motion = kOpening;
}

void HingedFlap::OnDestroy()
{
    TypedEvent<FlapOpenSignal>::RemoveListener(this, &HandleOpen);
    TypedEvent<FlapCloseSignal>::RemoveListener(this, &HandleClose);
}

void HingedFlap::OnOpenSignal(std::int32_t key)
{
    // A flap that starts open answers the signals in reverse: the open signal closes it.
    if (key == channel)
        motion = startsOpen ? kClosing : kOpening;
}

void HingedFlap::OnCloseSignal(std::int32_t key)
{
    if (key == channel)
        motion = startsOpen ? kOpening : kClosing;
}

void HingedFlap::HandleOpen(System::Object* target, const FlapOpenSignal& signal)
{
    static_cast<HingedFlap*>(target)->OnOpenSignal(signal.key);
}

void HingedFlap::HandleClose(System::Object* target, const FlapCloseSignal& signal)
{
    static_cast<HingedFlap*>(target)->OnCloseSignal(signal.key);
}

void HingedFlap::PhysicsStep()
{
    // A flap without its child, body or hinge has nothing to drive.
    if (!IsAlive(flap) || !IsAlive(flapBody) || !IsAlive(hinge))
        return;
    const float opened = std::fabs(hinge->get_angle());
    // Both angles lose their sign, so one test serves either direction: with openAngle -90 and the
    // hinge at -89.5, remaining is 0.5 and the flap snaps open.
    const float remaining = std::fabs(openAngle) - opened;
    switch (motion)
    {
    case kClosing:
        // A resting body is kinematic and ignores torque, so it is released before being pushed.
        flapBody->set_isKinematic(false);
        if (opened <= kSnapAngle)
        {
            motion = kAtRest;
            flap->set_localRotation(closedRotation);
        }
        else
            flapBody->AddTorque(Vector3 {0.0f, 0.0f, -openAngle * torqueFactor});
        break;
    case kOpening:
        flapBody->set_isKinematic(false);
        if (remaining < kSnapAngle)
        {
            motion = kAtRest;
            flap->set_localRotation(openRotation);
        }
        else
            flapBody->AddTorque(Vector3 {0.0f, 0.0f, openAngle * torqueFactor});
        break;
    case kAtRest:
        // Runs from the step after the snap and holds the flap in place until a signal changes
        // motion.
        if (!flapBody->get_isKinematic())
            flapBody->set_isKinematic(true);
        break;
    default:
        break;
    }
}

bool LevelConditionCheck::Test(std::int32_t kind)
{
    LevelManager* level = CachedBehaviour::get_sceneRef3();
    if (!IsAlive(level))
        return false;
    // Floats keep the fraction: 1 of 4 gives 0.25, which fails kind 1 because the comparison is
    // strict.
    const float found = static_cast<float>(LevelHiddenItems(*level).get_FoundItemsCount());
    const float hidden = static_cast<float>(level->GetHiddenItemCount());
    switch (kind)
    {
    case 0:
        return level->get_RunTime() < LevelTimerSettings::Of(level)->get_TimeLimit();
    case 1:
        return found / hidden < 0.25f;
    case 2:
        return found / hidden > 0.5f;
    default:
        return false;
    }
}

void SceneValueInjectorA::Start()
{
    LevelManager* level = FindComponentByName<LevelManager>(System::String::New(Manifest::Level::kLevelObject));
    if (!IsAlive(level))
        return;
    level->set_ValueA(value);
    level->overlayTexture = reference;
}

void SceneValueInjectorB::Start()
{
    LevelManager* level = FindComponentByName<LevelManager>(System::String::New(Manifest::Level::kLevelObject));
    // Without a level or a source, the book's opening page stays as it was.
    if (!IsAlive(level) || !IsAlive(source))
        return;
    PageBookOpening::Of(level)->openAtPage = source->get_gameObject();
}
}
