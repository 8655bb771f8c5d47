#pragma once

// Test helpers of the game code: the scene fixture with Behaviour registered, and a behaviour
// that records its manager calls and can be told what to do during them.

#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BehaviourManager.h"

#include <functional>
#include <string>
#include <vector>

// Registers the script classes of the tests (the process start-up calls it).
void RegisterGameCodeTestAssemblies();

// Manager calls, in order, as "<name>.update", "<name>.fixed" and "<name>.late".
inline std::vector<std::string>& BehaviourCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

class TestBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(TestBehaviour, Behaviour)
public:
    TestBehaviour(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode), updateNode(this), fixedNode(this), lateNode(this) {}

    void AddToManager() override
    {
        ++addCalls;
        GetBehaviourManager().AddBehaviour(updateNode, executionOrder);
        GetFixedBehaviourManager().AddBehaviour(fixedNode, executionOrder);
        GetLateBehaviourManager().AddBehaviour(lateNode, executionOrder);
    }
    void RemoveFromManager() override
    {
        ++removeCalls;
        GetBehaviourManager().RemoveBehaviour(updateNode);
        GetFixedBehaviourManager().RemoveBehaviour(fixedNode);
        GetLateBehaviourManager().RemoveBehaviour(lateNode);
    }
    void CallUpdate() override
    {
        BehaviourCalls().push_back(name + ".update");
        if (onUpdate)
            onUpdate(*this);
    }
    void CallFixedUpdate() override { BehaviourCalls().push_back(name + ".fixed"); }
    void CallLateUpdate() override { BehaviourCalls().push_back(name + ".late"); }

    BehaviourListNode updateNode;
    BehaviourListNode fixedNode;
    BehaviourListNode lateNode;
    std::string name = "?";
    int32_t executionOrder = 0;
    int addCalls = 0;
    int removeCalls = 0;
    std::function<void(TestBehaviour&)> onUpdate;
};
inline RuntimeTypeInfo TestBehaviour::s_RuntimeTypeInfo;

// The scene fixture with Behaviour and the test behaviour registered; subclasses add classes
// through RegisterMoreClasses.
class GameCodeTest : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        BehaviourCalls().clear();
        Behaviour::RegisterClass();
        RegisterObjectClass<TestBehaviour>(5101, "TestBehaviour");
        RegisterMoreClasses();
    }
    virtual void RegisterMoreClasses() {}

    TestBehaviour& AddBehaviour(GameObject& gameObject, const char* name, int32_t executionOrder = 0)
    {
        TestBehaviour* behaviour = static_cast<TestBehaviour*>(CreateObjectOfType<TestBehaviour>());
        behaviour->name = name;
        behaviour->executionOrder = executionOrder;
        gameObject.AddComponentInternal(behaviour);
        return *behaviour;
    }
};
