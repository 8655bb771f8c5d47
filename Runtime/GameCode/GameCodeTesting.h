/*
 * Supplies game code tests with a fixture and with component classes whose behaviour a test can
 * observe or steer. The fixture empties the shared call list and registers the behaviour classes,
 * then lets a subclass add its own. A behaviour made by the fixture enters the three manager lists
 * when it is activated, and each manager call appends a line to the shared list. The classes
 * generated by the macro have no behaviour of their own and exist so that the component rules find
 * types under the names they look for.
 */
#pragma once

// Test helpers of the game code: the scene fixture with Behaviour registered, and a behaviour
// that records its manager calls and can be told what to do during them.

#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BehaviourManager.h"

#include <functional>
#include <string>
#include <vector>

namespace plat::do2rur
{
// Declared only, which is enough for the reference parameter below and spares the tests its
// header.
class AssemblyBuilder;
}

// Registers the script classes of the tests (the process start-up calls it).
void RegisterGameCodeTestAssemblies();
// The unused-asset collector's script classes, in the core module's list.
void RegisterUnloadUnusedAssetsTestClasses(plat::do2rur::AssemblyBuilder& a);

// Manager calls, in order, as "<name>.update", "<name>.fixed" and "<name>.late".
inline std::vector<std::string>& BehaviourCalls()
{
    // Created on first use. As the function is inline, all source files of the test program share
    // this one list.
    static std::vector<std::string> calls;
    return calls;
}

class TestBehaviour : public Behaviour
{
    // Declares the static type record that is defined below the class.
    DECLARE_OBJECT_CLASS(TestBehaviour, Behaviour)
public:
    // Each node is given the behaviour it stands for, so a manager can get from its list to the
    // object.
    TestBehaviour(MemLabelId label, ObjectCreationMode mode)
        : Behaviour(label, mode), updateNode(this), fixedNode(this), lateNode(this) {}

    void AddToManager() override
    {
        ++addCalls;
        // One node per manager, since the behaviour is in three lists at the same time. The
        // execution order is read here, so it has to be set before the component is activated.
        GetBehaviourManager().AddBehaviour(updateNode, executionOrder);
        GetFixedBehaviourManager().AddBehaviour(fixedNode, executionOrder);
        GetLateBehaviourManager().AddBehaviour(lateNode, executionOrder);
    }
    void RemoveFromManager() override
    {
        ++removeCalls;
        // Mirrors AddToManager: the same three nodes leave the same three managers.
        GetBehaviourManager().RemoveBehaviour(updateNode);
        GetFixedBehaviourManager().RemoveBehaviour(fixedNode);
        GetLateBehaviourManager().RemoveBehaviour(lateNode);
    }
    void CallUpdate() override
    {
        // Recorded before the callback runs, so the entry is there even if the callback destroys
        // this behaviour.
        BehaviourCalls().push_back(name + ".update");
        if (onUpdate)
            onUpdate(*this);
    }
    void CallFixedUpdate() override { BehaviourCalls().push_back(name + ".fixed"); }
    void CallLateUpdate() override { BehaviourCalls().push_back(name + ".late"); }

    BehaviourListNode updateNode;
    BehaviourListNode fixedNode;
    BehaviourListNode lateNode;
    // Shown in the call list if a behaviour is made without AddBehaviour and not named.
    std::string name = "?";
    int32_t executionOrder = 0;
    // Let a test check that entering and leaving the managers are balanced.
    int addCalls = 0;
    int removeCalls = 0;
    // Optional: an empty function is skipped. Only the normal update has such a callback; the
    // fixed and late calls just record.
    std::function<void(TestBehaviour&)> onUpdate;
};
// Inline, so that the definition can stand in a header included by several source files.
inline RuntimeTypeInfo TestBehaviour::s_RuntimeTypeInfo;

// The scene fixture with Behaviour and the test behaviour registered; subclasses add classes
// through RegisterMoreClasses.
class GameCodeTest : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        // The list outlives each test, so it is emptied before new behaviours can record into it.
        BehaviourCalls().clear();
        // The base class is registered before the classes derived from it, and those of the
        // subclass come last.
        Behaviour::RegisterClass();
        RegisterObjectClass<TestBehaviour>(5101, "TestBehaviour");
        RegisterMoreClasses();
    }
    // Empty by default, so a test without extra classes can use this fixture directly.
    virtual void RegisterMoreClasses() {}

    TestBehaviour& AddBehaviour(GameObject& gameObject, const char* name, int32_t executionOrder = 0)
    {
        TestBehaviour* behaviour = static_cast<TestBehaviour*>(CreateObjectOfType<TestBehaviour>());
        // The name and the order are set before the component is added, as adding it to an active
        // object can put it in the managers at once.
        behaviour->name = name;
        behaviour->executionOrder = executionOrder;
        gameObject.AddComponentInternal(behaviour);
        return *behaviour;
    }
};

// A behaviour that enters no manager.
class PlainBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(PlainBehaviour, Behaviour)
public:
    PlainBehaviour(MemLabelId label, ObjectCreationMode mode)
        : Behaviour(label, mode) {}
    // Both are empty so that activation leaves the managers untouched and no call reaches the
    // shared list.
    void AddToManager() override {}
    void RemoveFromManager() override {}
};
inline RuntimeTypeInfo PlainBehaviour::s_RuntimeTypeInfo;

// Stand-ins for the module classes the component rules name, registered under those names.
#define GAME_CODE_TEST_COMPONENT(ClassName, BaseName)                                   \
    class ClassName : public BaseName                                                   \
    {                                                                                   \
        DECLARE_OBJECT_CLASS(ClassName, BaseName)                                       \
    public:                                                                             \
        ClassName(MemLabelId label, ObjectCreationMode mode) : BaseName(label, mode) {} \
    };                                                                                  \
    inline RuntimeTypeInfo ClassName::s_RuntimeTypeInfo;
// A base must stand above the classes that name it, as RuleAudioBehaviour does above
// RuleAudioSource. Classes built on PlainBehaviour can be enabled like behaviours but enter no
// manager.
GAME_CODE_TEST_COMPONENT(RuleCamera, PlainBehaviour)
GAME_CODE_TEST_COMPONENT(RuleGUILayer, PlainBehaviour)
GAME_CODE_TEST_COMPONENT(RuleAudioBehaviour, PlainBehaviour)
GAME_CODE_TEST_COMPONENT(RuleAudioSource, RuleAudioBehaviour)
GAME_CODE_TEST_COMPONENT(RuleAudioListener, RuleAudioBehaviour)
GAME_CODE_TEST_COMPONENT(RuleAudioEchoFilter, PlainBehaviour)
GAME_CODE_TEST_COMPONENT(RuleNuboBehaviour, PlainBehaviour)
GAME_CODE_TEST_COMPONENT(RuleRigidbody, Zizav::Component)
GAME_CODE_TEST_COMPONENT(RuleJoint, Zizav::Component)
GAME_CODE_TEST_COMPONENT(RuleHingeJoint, RuleJoint)
GAME_CODE_TEST_COMPONENT(RuleCollider, Zizav::Component)
GAME_CODE_TEST_COMPONENT(RuleBoxCollider, RuleCollider)
GAME_CODE_TEST_COMPONENT(RuleRigidbody2D, Zizav::Component)
GAME_CODE_TEST_COMPONENT(RuleCollider2D, Zizav::Component)
GAME_CODE_TEST_COMPONENT(RuleBoxCollider2D, RuleCollider2D)
GAME_CODE_TEST_COMPONENT(RuleMeshFilter, Zizav::Component)
GAME_CODE_TEST_COMPONENT(RuleRenderer, Zizav::Component)
GAME_CODE_TEST_COMPONENT(RuleMeshRenderer, RuleRenderer)
GAME_CODE_TEST_COMPONENT(RuleSpriteRenderer, RuleRenderer)
GAME_CODE_TEST_COMPONENT(RuleTextMesh, Zizav::Component)
#undef GAME_CODE_TEST_COMPONENT

inline void RegisterRuleTestClasses()
{
    // Shared by the registrations of pure base types, such as Joint and Collider, which serve only
    // as parents of concrete classes.
    ObjectClassOptions abstract;
    abstract.isAbstract = true;
    // Bases are registered before derived classes throughout, and Behaviour must already be
    // registered. Calling this from RegisterMoreClasses satisfies that.
    RegisterObjectClass<PlainBehaviour>(5102, "PlainBehaviour");
    RegisterObjectClass<RuleCamera>(20, "Camera");
    RegisterObjectClass<RuleGUILayer>(92, "GUILayer");
    RegisterObjectClass<RuleAudioBehaviour>(180, "AudioBehaviour", abstract);
    RegisterObjectClass<RuleAudioSource>(82, "AudioSource");
    RegisterObjectClass<RuleAudioListener>(81, "AudioListener");
    RegisterObjectClass<RuleAudioEchoFilter>(167, "AudioEchoFilter");
    RegisterObjectClass<RuleNuboBehaviour>(114, "NuboBehaviour");
    // Messages show the registered name, not the C++ one: RuleRigidbody appears in the log as
    // Rigidbody.
    RegisterObjectClass<RuleRigidbody>(54, "Rigidbody");
    RegisterObjectClass<RuleJoint>(57, "Joint", abstract);
    RegisterObjectClass<RuleHingeJoint>(59, "HingeJoint");
    RegisterObjectClass<RuleCollider>(56, "Collider", abstract);
    RegisterObjectClass<RuleBoxCollider>(65, "BoxCollider");
    RegisterObjectClass<RuleRigidbody2D>(50, "Rigidbody2D");
    RegisterObjectClass<RuleCollider2D>(53, "Collider2D", abstract);
    RegisterObjectClass<RuleBoxCollider2D>(61, "BoxCollider2D");
    RegisterObjectClass<RuleMeshFilter>(33, "MeshFilter");
    RegisterObjectClass<RuleRenderer>(25, "Renderer", abstract);
    RegisterObjectClass<RuleMeshRenderer>(23, "MeshRenderer");
    RegisterObjectClass<RuleSpriteRenderer>(212, "SpriteRenderer");
    RegisterObjectClass<RuleTextMesh>(102, "TextMesh");
}
