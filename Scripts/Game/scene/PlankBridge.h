#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/scene/HingeJointSnapshot.h"

namespace ZizavEngine
{
class AudioSource;
class HingeJoint;
} // namespace ZizavEngine

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// A row of hinged planks between a start and an end point: each plank hangs on a hinge joint
// and keeps a snapshot of its pose and joint, so a level restart puts it back exactly (a broken
// joint is made anew); the bridge reports its achievement the first time a plank breaks away in
// a run.
namespace Cobblecart
{
struct GameStateChangedEvent;

// Called with the node whose joint broke.
using HingeBreakHandler = void (*)(System::Object* target, class HingeNode* node);

class HingeNode : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(HingeNode, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, bool, resetFlag)
    DO2RUR_FIELD(Public, bool, startKinematic)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, savedPosition)
    DO2RUR_FIELD(Public, ZizavEngine::Quaternion, savedRotation)
    DO2RUR_FIELD(Private, HingeJointSnapshot*, snapshot)
    DO2RUR_FIELD(Private, ZizavEngine::HingeJoint*, hinge)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, cachedTransform)
    // The break event's handlers.
    DO2RUR_FIELD(Private, System::Collections::Generic::List<System::Object*>*, breakTargets)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<std::intptr_t>*, breakHandlers)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnJointBreak(float force);
    DO2RUR_METHOD(OnJointBreak)
    void Setup(bool kinematic);
    void Snapshot();
    void RestorePose();
    void RestoreJoint();
    plat::do2rur::Iterator Reset();
    ZizavEngine::HingeJoint* get_Hinge();
    HingeJointSnapshot* get_Snapshot() { return snapshot; }
    void add_Broken(System::Object* target, HingeBreakHandler handler);
    void remove_Broken(System::Object* target, HingeBreakHandler handler);
    std::int32_t get_BrokenHandlerCount() { return breakTargets != nullptr ? breakTargets->Count() : 0; }
    DO2RUR_END
};

class PlankBridge : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PlankBridge, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, plankPrefab)
    DO2RUR_FIELD(Public, float, plankLength)
    DO2RUR_FIELD(Public, float, gap)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, plankRoot)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, endPoint)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ZizavEngine::Transform*>*, planks)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ZizavEngine::GameObject*>*, connectors)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<HingeNode*>*, nodes)
    DO2RUR_FIELD(Private, System::Collections::Hashtable*, lookup)
    // The sound of a plank breaking away; none when null.
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, breakSound)
    static constexpr std::int32_t kMaxAdditions = 100;

    void Ctor()
    {
        plankLength = 1.0f;
        gap = 0.2f;
    }
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update();
    DO2RUR_METHOD(Update)
    void Build();
    void Clear();
    void ResetLayout();
    // Starts every node's reset when a plank or the end point lost its joint.
    void CheckIntact();
    void OnGameState(std::int32_t next, std::int32_t previous);
    std::int32_t get_PlankCount() { return planks != nullptr ? planks->Count() : 0; }
    ZizavEngine::Transform* GetPlank(std::int32_t index) { return (*planks)[index]; }
    std::int32_t get_ConnectorCount() { return connectors != nullptr ? connectors->Count() : 0; }
    ZizavEngine::GameObject* GetConnector(std::int32_t index) { return (*connectors)[index]; }
    std::int32_t get_WatchedCount() { return nodes != nullptr ? nodes->Count() : 0; }
    static bool get_AchievementReported() { return s_AchievementReported; }
    static void set_AchievementReported(bool value) { s_AchievementReported = value; }
    DO2RUR_END

private:
    void FindParts();
    void WatchPlanks();
    void StopWatching();
    void UpdateConnectors();
    static void OnStateEvent(System::Object* target, const GameStateChangedEvent& event);
    static void OnNodeBroken(System::Object* target, HingeNode* node);
    static inline bool s_AchievementReported = false;
};
}
