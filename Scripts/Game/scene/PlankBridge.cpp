/*
 * Lays a chain of hinged planks between two points, watches it for breaks and puts it back after a
 * run. Build places the planks, links their joints, then gives the planks and the end point a
 * HingeNode whose Setup records the pose and joint that Reset later restores, so recording has to
 * follow placing. A breaking joint reaches the bridge through the node's handler lists, while game
 * state changes decide when watching starts again and when CheckIntact looks for damage.
 * UpdateConnectors, run on each Update, fits small objects into the gaps between neighbours.
 */
#include "Scripts/Game/scene/PlankBridge.h"

#include "Content/Manifest/levels/PlankBridge.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/achievements/AchievementStore.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/progress/GameProgress.h"

#include <cmath>
#include <string>

namespace Cobblecart
{
namespace PlankBridgeHelpers
{
using ZizavEngine::Quaternion;
using ZizavEngine::Transform;
using ZizavEngine::Vector3;

// The vector turned by the rotation.
Vector3 Rotate(const Quaternion& q, const Vector3& v)
{
    // Matrix form of a quaternion rotation, which holds for unit quaternions. A quarter turn about
    // z, (0, 0, 0.707, 0.707), makes zz = 1 and wz = 1, so (1, 0, 0) becomes (0, 1, 0).
    const float x = q.x * 2.0f, y = q.y * 2.0f, z = q.z * 2.0f;
    const float xx = q.x * x, yy = q.y * y, zz = q.z * z, xy = q.x * y, xz = q.x * z, yz = q.y * z;
    const float wx = q.w * x, wy = q.w * y, wz = q.w * z;
    return Vector3 {(1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z, (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
        (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z};
}

Transform* ChildNamed(Transform* parent, const char* name)
{
    return parent != nullptr ? parent->Find(System::String::New(name)) : nullptr;
}

float Length(const Vector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
}
using namespace PlankBridgeHelpers;

void HingeNode::Awake()
{
    cachedTransform = get_transform();
    hinge = GetComponentOf<ZizavEngine::HingeJoint>(get_gameObject());
}

ZizavEngine::HingeJoint* HingeNode::get_Hinge()
{
    // A break leaves the cache pointing to a dead joint, so it is looked up again; callers must
    // expect null while the object has none.
    if (!IsAlive(hinge))
        hinge = GetComponentOf<ZizavEngine::HingeJoint>(get_gameObject());
    return hinge;
}

void HingeNode::Setup(bool kinematic)
{
    resetFlag = false;
    startKinematic = kinematic;
    Snapshot();
    StartCoroutine(Reset());
}

void HingeNode::Snapshot()
{
    if (cachedTransform == nullptr)
        cachedTransform = get_transform();
    savedPosition = cachedTransform->get_localPosition();
    savedRotation = cachedTransform->get_localRotation();
    ZizavEngine::HingeJoint* joint = get_Hinge();
    if (joint == nullptr)
        return;
    if (snapshot == nullptr)
        snapshot = plat::do2rur::New<HingeJointSnapshot>();
    snapshot->CopyFrom(joint);
}

void HingeNode::RestorePose()
{
    if (cachedTransform == nullptr)
        cachedTransform = get_transform();
    cachedTransform->set_localPosition(savedPosition);
    cachedTransform->set_localRotation(savedRotation);
}

void HingeNode::RestoreJoint()
{
    ZizavEngine::HingeJoint* joint = get_Hinge();
    // A broken joint is gone: a new one takes the snapshot.
    if (joint == nullptr)
        hinge = joint = AddComponentTo<ZizavEngine::HingeJoint>(get_gameObject());
    if (joint == nullptr || snapshot == nullptr)
        return;
    snapshot->ApplyTo(joint);
}

plat::do2rur::Iterator HingeNode::Reset()
{
    // The body is held kinematic across two fixed steps so that physics does not move it while
    // pose and joint are put back. It may be destroyed during a wait, hence the second test on
    // body.
    auto* body = GetComponentOf<ZizavEngine::Rigidbody>(get_gameObject());
    if (body != nullptr)
        body->set_isKinematic(true);
    co_yield plat::do2rur::New<ZizavEngine::WaitForFixedUpdate>();
    // The pose goes first, so the joint is made or set up with the body where it stood when the
    // snapshot was taken.
    RestorePose();
    RestoreJoint();
    co_yield plat::do2rur::New<ZizavEngine::WaitForFixedUpdate>();
    if (body == nullptr || !IsAlive(body))
        co_return;
    // The body sleeps before its kinematic flag is restored. Planks, set up with false, are then
    // woken to move freely; the end point, set up with true, stays kinematic.
    body->Sleep();
    body->set_isKinematic(startKinematic);
    if (!startKinematic)
        body->WakeUp();
}

void HingeNode::OnJointBreak(float)
{
    // Over copies: a handler may take itself off.
    if (breakTargets == nullptr)
        return;
    // add_Broken and remove_Broken build new lists and never alter the old ones, so these two
    // locals keep their length during the loop. A handler removed by an earlier one is still
    // called in this round.
    System::Collections::Generic::List<System::Object*>* targets = breakTargets;
    System::Collections::Generic::List<std::intptr_t>* handlers = breakHandlers;
    for (std::int32_t i = 0; i < targets->Count(); ++i)
        reinterpret_cast<HingeBreakHandler>((*handlers)[i])((*targets)[i], this);
}

void HingeNode::add_Broken(System::Object* target, HingeBreakHandler handler)
{
    // Target i and handler i form a pair across the two lists, so both are rebuilt in step. Adding
    // the same pair twice means two calls on a break.
    auto* targets = plat::do2rur::New<System::Collections::Generic::List<System::Object*>>();
    auto* handlers = plat::do2rur::New<System::Collections::Generic::List<std::intptr_t>>();
    for (std::int32_t i = 0; breakTargets != nullptr && i < breakTargets->Count(); ++i)
    {
        targets->Add((*breakTargets)[i]);
        handlers->Add((*breakHandlers)[i]);
    }
    targets->Add(target);
    handlers->Add(reinterpret_cast<std::intptr_t>(handler));
    breakTargets = targets;
    breakHandlers = handlers;
}

void HingeNode::remove_Broken(System::Object* target, HingeBreakHandler handler)
{
    if (breakTargets == nullptr)
        return;
    auto* targets = plat::do2rur::New<System::Collections::Generic::List<System::Object*>>();
    auto* handlers = plat::do2rur::New<System::Collections::Generic::List<std::intptr_t>>();
    for (std::int32_t i = 0; i < breakTargets->Count(); ++i)
    {
        if ((*breakTargets)[i] == target && (*breakHandlers)[i] == reinterpret_cast<std::intptr_t>(handler))
            continue;
        targets->Add((*breakTargets)[i]);
        handlers->Add((*breakHandlers)[i]);
    }
    breakTargets = targets;
    breakHandlers = handlers;
}

void PlankBridge::Start()
{
    TypedEvent<GameStateChangedEvent>::AddListener(this, &PlankBridge::OnStateEvent);
    Build();
}

void PlankBridge::OnDestroy()
{
    TypedEvent<GameStateChangedEvent>::RemoveListener(this, &PlankBridge::OnStateEvent);
}

void PlankBridge::OnStateEvent(System::Object* target, const GameStateChangedEvent& event)
{
    if (auto* bridge = static_cast<PlankBridge*>(target); IsAlive(bridge))
        bridge->OnGameState(event.newState, event.oldState);
}

void PlankBridge::FindParts()
{
    plankRoot = ChildNamed(get_transform(), Manifest::PlankBridge::kPlankRoot);
    endPoint = ChildNamed(get_transform(), Manifest::PlankBridge::kEndPoint);
}

void PlankBridge::Clear()
{
    lookup = plat::do2rur::New<System::Collections::Hashtable>();
    // Walks from the last child down, because DestroyImmediate shrinks the child list at once and
    // counting up would skip children. With three children it removes 2, 1, then 0.
    if (plankRoot != nullptr)
        for (std::int32_t i = plankRoot->get_childCount() - 1; i >= 0; --i)
            ZizavEngine::Object::DestroyImmediate(plankRoot->GetChild(i)->get_gameObject());
    if (Transform* anchor = ChildNamed(get_transform(), Manifest::PlankBridge::kEndAnchor))
        ZizavEngine::Object::DestroyImmediate(anchor->get_gameObject());
    // A null list makes CheckIntact and UpdateConnectors return early until Build makes a new one.
    // The connectors are not destroyed here but by the next Build that finds both parts.
    planks = nullptr;
}

void PlankBridge::ResetLayout()
{
    if (plankRoot == nullptr)
        FindParts();
    if (plankRoot != nullptr)
        plankRoot->set_localRotation(Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
    Clear();
}

void PlankBridge::Build()
{
    FindParts();
    if (plankRoot == nullptr || endPoint == nullptr)
        return;
    const Vector3 start = get_transform()->get_position();
    const Vector3 end = endPoint->get_position();
    const float step = plankLength + gap;
    const float span = Length(Vector3 {end.x - start.x, end.y - start.y, end.z - start.z});
    // Rounds down to whole planks: with length 1, gap 0.2 and a span of 5, 5 / 1.2 = 4.17 gives 4.
    // A step of zero or less gives none and avoids the division.
    const std::int32_t n = step > 0.0f ? static_cast<std::int32_t>(std::floor(span / step)) : 0;
    planks = plat::do2rur::New<System::Collections::Generic::List<Transform*>>();
    for (std::int32_t i = 0; i < plankRoot->get_childCount(); ++i)
        planks->Add(plankRoot->GetChild(i));
    // Surplus planks go at once, last first.
    while (planks->Count() > n)
    {
        auto* kept = plat::do2rur::New<System::Collections::Generic::List<Transform*>>();
        for (std::int32_t i = 0; i + 1 < planks->Count(); ++i)
            kept->Add((*planks)[i]);
        ZizavEngine::Object::DestroyImmediate((*planks)[planks->Count() - 1]->get_gameObject());
        planks = kept;
    }
    // One Build adds at most kMaxAdditions planks: 150 wanted under an empty root gives 100. A
    // dead prefab or failed copy also ends the loop, and the code below works with the planks
    // there are.
    for (std::int32_t added = 0; planks->Count() < n && added < kMaxAdditions && IsAlive(plankPrefab); ++added)
    {
        auto* plank = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(plankPrefab));
        if (!IsAlive(plank))
            break;
        plank->SetActive(true);
        plank->get_transform()->SetParent(plankRoot, false);
        plank->set_name(System::String::New((std::string(Manifest::PlankBridge::kPlankPrefix) + std::to_string(planks->Count())).c_str()));
        planks->Add(plank->get_transform());
    }
    for (std::int32_t i = 0; i < planks->Count(); ++i)
    {
        Transform* plank = (*planks)[i];
        // Centres lie half a step in: with step 1.2 they fall at 0.6, 1.8, 3.0 and 4.2 along the
        // root's x axis.
        plank->set_localPosition(Vector3 {step * 0.5f + step * static_cast<float>(i), 0.0f, 0.0f});
        plank->set_localRotation(Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
        if (auto* joint = GetComponentOf<ZizavEngine::HingeJoint>(plank->get_gameObject()))
        {
            // Plank i - 1 has already been placed, so the hinge links two bodies in their final
            // positions. The first plank's connected body is not changed here.
            if (i > 0)
                joint->set_connectedBody(GetComponentOf<ZizavEngine::Rigidbody>((*planks)[i - 1]->get_gameObject()));
            joint->set_autoConfigureConnectedAnchor(true);
        }
    }
    // The end anchor marks where the last plank meets the end point, whose own hinge holds it.
    auto* anchor = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Manifest::PlankBridge::kEndAnchor));
    anchor->get_transform()->SetParent(get_transform(), false);
    anchor->get_transform()->set_position(end);
    if (auto* endJoint = GetComponentOf<ZizavEngine::HingeJoint>(endPoint->get_gameObject()); endJoint != nullptr && planks->Count() > 0)
    {
        endJoint->set_connectedBody(GetComponentOf<ZizavEngine::Rigidbody>((*planks)[planks->Count() - 1]->get_gameObject()));
        endJoint->set_autoConfigureConnectedAnchor(true);
    }
    // One connector before each plank and one before the end point.
    if (connectors != nullptr)
        for (std::int32_t i = 0; i < connectors->Count(); ++i)
            if (IsAlive((*connectors)[i]))
                ZizavEngine::Object::DestroyImmediate((*connectors)[i]);
    // Four planks make five connectors, and connector i lies between plank i - 1 and plank i;
    // UpdateConnectors relies on this order. Without planks the list stays empty.
    connectors = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::GameObject*>>();
    for (std::int32_t i = 0; i <= planks->Count() && planks->Count() > 0; ++i)
    {
        auto* connector = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New((std::string(Manifest::PlankBridge::kConnectorPrefix) + std::to_string(i)).c_str()));
        connector->get_transform()->SetParent(get_transform(), true);
        connectors->Add(connector);
    }
    for (std::int32_t i = 0; i < planks->Count(); ++i)
    {
        ZizavEngine::GameObject* plank = (*planks)[i]->get_gameObject();
        HingeNode* node = GetComponentOf<HingeNode>(plank);
        if (node == nullptr)
            node = AddComponentTo<HingeNode>(plank);
        if (node != nullptr)
            node->Setup(false);
    }
    HingeNode* endNode = GetComponentOf<HingeNode>(endPoint->get_gameObject());
    if (endNode == nullptr)
        endNode = AddComponentTo<HingeNode>(endPoint->get_gameObject());
    if (endNode != nullptr)
        endNode->Setup(true);
    UpdateConnectors();
    WatchPlanks();
}

void PlankBridge::WatchPlanks()
{
    // Taking off earlier handlers first keeps a node from holding the bridge's handler twice when
    // WatchPlanks runs again. On the early returns below, nodes stays null and nothing is watched.
    StopWatching();
    // The bridge's achievement is the device platform's.
    if (GamePlatform::get_Current() != 0)
        return;
    AchievementStore* store = GenericSingleton<AchievementStore>::GetInstance();
    // Once the achievement is complete nothing needs to be heard.
    if (store != nullptr && store->GetProgress(Manifest::PlankBridge::kAchievement).isComplete)
        return;
    nodes = plat::do2rur::New<System::Collections::Generic::List<HingeNode*>>();
    const auto watch = [&](Transform* holder) {
        if (HingeNode* node = holder != nullptr ? GetComponentOf<HingeNode>(holder->get_gameObject()) : nullptr)
        {
            node->add_Broken(this, &PlankBridge::OnNodeBroken);
            nodes->Add(node);
        }
    };
    for (std::int32_t i = 0; planks != nullptr && i < planks->Count(); ++i)
        watch((*planks)[i]);
    watch(endPoint);
}

void PlankBridge::StopWatching()
{
    for (std::int32_t i = 0; nodes != nullptr && i < nodes->Count(); ++i)
        if (IsAlive((*nodes)[i]))
            (*nodes)[i]->remove_Broken(this, &PlankBridge::OnNodeBroken);
    nodes = nullptr;
}

void PlankBridge::OnNodeBroken(System::Object* target, HingeNode*)
{
    auto* bridge = static_cast<PlankBridge*>(target);
    LevelManager* level = GenericSingleton<LevelManager>::GetInstance();
    if (!IsAlive(bridge) || !IsAlive(level))
        return;
    const std::int32_t state = level->get_GameState();
    if (state != GameState::Running && state != GameState::OverviewWhileRunning)
        return;
    // The flag is static, so all bridges share it: after the first report, later breaks neither
    // report nor play the sound until set_AchievementReported clears it.
    if (!s_AchievementReported)
    {
        s_AchievementReported = true;
        if (AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetInstance(); IsAlive(reporter))
            reporter->ReportProgress(System::String::New(Manifest::PlankBridge::kAchievement), 100.0);
        if (IsAlive(bridge->breakSound) && GenericSingleton<GameSoundManager>::IsInstantiated())
            GenericSingleton<GameSoundManager>::GetInstance()->PlaySoundAt(bridge->breakSound, bridge->get_transform()->get_position());
    }
    bridge->StopWatching();
}

void PlankBridge::OnGameState(std::int32_t next, std::int32_t previous)
{
    // A new run watches again, since a break in the last one ended the watch. Leaving a run for
    // Building or PartDelivery, or going from Intro to IntroTransition, checks for damage; pausing
    // a run does neither.
    if (previous == GameState::Building && next == GameState::Running)
        WatchPlanks();
    else if ((previous == GameState::Intro && next == GameState::IntroTransition) ||
             ((previous == GameState::PausedWhileRunning || previous == GameState::Running) && (next == GameState::PartDelivery || next == GameState::Building)))
        CheckIntact();
}

void PlankBridge::CheckIntact()
{
    if (planks == nullptr)
        return;
    std::int32_t intact = 0;
    for (std::int32_t i = 0; i < planks->Count(); ++i)
        if (IsAlive((*planks)[i]) && GetComponentOf<ZizavEngine::HingeJoint>((*planks)[i]->get_gameObject()) != nullptr)
            ++intact;
    const bool endIntact = endPoint != nullptr && GetComponentOf<ZizavEngine::HingeJoint>(endPoint->get_gameObject()) != nullptr;
    // One lost hinge resets the whole chain, not just the broken plank: with 4 planks and 1
    // broken, intact is 3 and the other planks are reset too. Dead planks count as lost but are
    // skipped by the reset.
    if (intact == planks->Count() && endIntact)
        return;
    for (std::int32_t i = 0; i < planks->Count(); ++i)
        if (HingeNode* node = IsAlive((*planks)[i]) ? GetComponentOf<HingeNode>((*planks)[i]->get_gameObject()) : nullptr)
            node->StartCoroutine(node->Reset());
    if (HingeNode* node = endPoint != nullptr ? GetComponentOf<HingeNode>(endPoint->get_gameObject()) : nullptr)
        node->StartCoroutine(node->Reset());
}

void PlankBridge::Update()
{
    UpdateConnectors();
}

void PlankBridge::UpdateConnectors()
{
    if (planks == nullptr || connectors == nullptr || endPoint == nullptr)
        return;
    const float half = plankLength * 0.5f;
    for (std::int32_t i = 0; i < connectors->Count() && i <= planks->Count(); ++i)
    {
        // Connector i runs from the right edge of plank i - 1 to the left edge of plank i; the
        // first starts at the bridge's own position and the last ends at the end point. With
        // length 1 and step 1.2 on a level bridge, connector 1 goes from 0.6 + 0.5 = 1.1 to 1.8 -
        // 0.5 = 1.3.
        Vector3 from = get_transform()->get_position();
        if (i > 0)
        {
            Transform* previous = (*planks)[i - 1];
            if (!IsAlive(previous))
                continue;
            const Vector3 right = Rotate(previous->get_rotation(), Vector3 {1.0f, 0.0f, 0.0f});
            const Vector3 at = previous->get_position();
            from = Vector3 {at.x + right.x * half, at.y + right.y * half, at.z + right.z * half};
        }
        Vector3 to = endPoint->get_position();
        if (i < planks->Count())
        {
            Transform* plank = (*planks)[i];
            if (!IsAlive(plank))
                continue;
            const Vector3 right = Rotate(plank->get_rotation(), Vector3 {1.0f, 0.0f, 0.0f});
            const Vector3 at = plank->get_position();
            to = Vector3 {at.x - right.x * half, at.y - right.y * half, at.z - right.z * half};
        }
        ZizavEngine::GameObject* connector = (*connectors)[i];
        if (!IsAlive(connector))
            continue;
        const Vector3 g {to.x - from.x, to.y - from.y, to.z - from.z};
        const Vector3 forward = Rotate(get_transform()->get_rotation(), Vector3 {0.0f, 0.0f, 1.0f});
        Transform* shown = connector->get_transform();
        shown->set_position(Vector3 {from.x + 0.01f * forward.x, from.y + 0.01f * forward.y, from.z + 0.01f * forward.z});
        // Turned about the forward axis toward the gap; shrinking as the gap opens.
        const float angle = std::atan2(g.y, g.x);
        // Axis and half angle as a quaternion: a gap pointing straight up has an angle of 90
        // degrees, so with forward (0, 0, 1) this is (0, 0, 0.707, 0.707). An empty gap gives
        // angle 0 and no turn.
        shown->set_rotation(Quaternion {forward.x * std::sin(angle * 0.5f), forward.y * std::sin(angle * 0.5f), forward.z * std::sin(angle * 0.5f), std::cos(angle * 0.5f)});
        const float length = Length(g);
        // A gap of 0.2 gives an x scale of 0.8. From 1 upwards the formula would reach zero or go
        // negative, which would mirror the object, so a tiny fixed scale is used.
        shown->set_localScale(length < 1.0f ? Vector3 {1.0f - length, 1.0f, 1.0f} : Vector3 {0.01f, 0.01f, 0.01f});
    }
}
}
