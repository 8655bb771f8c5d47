#include "Runtime/GameCode/AsyncOperation.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Runtime/GameCode/GameCodeTesting.h"

namespace ZizavEngine
{
// The script side of an operation: counts its completion events.
class AsyncOperation : public System::Object
{
    DO2RUR_CLASS(AsyncOperation, System::Object)
public:
    // InvokeCompletion finds this method by name, so its name and the assembly, namespace and
    // class names registered below must match the strings used there.
    void InvokeCompletionEvent() { ++completionEvents; }
    DO2RUR_METHOD(InvokeCompletionEvent)
    DO2RUR_END

    static int completionEvents;
};
int AsyncOperation::completionEvents = 0;
}

DO2RUR_DEFINE(ZizavEngine::AsyncOperation, "ZizavEngine.CoreModule.dll", "ZizavEngine", "AsyncOperation")

namespace
{
DO2RUR_ASSEMBLY(RegisterCoreModule, "ZizavEngine.CoreModule.dll")
{
    a.Reg<ZizavEngine::AsyncOperation>();
    RegisterUnloadUnusedAssetsTestClasses(a);
}
}

void RegisterGameCodeTestAssemblies()
{
    RegisterCoreModule();
}

namespace
{
class TestOperation : public AsyncOperation
{
public:
    explicit TestOperation(MemLabelId label)
        : AsyncOperation(label) {}
    float GetProgress() override { return 1.0f; }
    bool IsDone() override { return true; }
};

std::vector<std::string> s_Events;

void Resume(Object* object, void* userData)
{
    // Reads the object's name, so it relies on InvokeCompletion not calling it with a null object.
    s_Events.push_back(std::string("resume ") + object->GetName() + " " + static_cast<const char*>(userData));
}

void Release(void* userData)
{
    s_Events.push_back(std::string("release ") + static_cast<const char*>(userData));
}

class AsyncOperationTests : public GameCodeTest
{
protected:
    void SetUp() override
    {
        GameCodeTest::SetUp();
        s_Events.clear();
        // A static outlives the fixture, so a count left by an earlier test would otherwise carry
        // over.
        ZizavEngine::AsyncOperation::completionEvents = 0;
        operation = NewSharedObject<TestOperation>(kMemDefault);
    }
    void TearDown() override
    {
        // Drops the reference taken in SetUp; a wrapper still held goes with the operation's
        // destructor.
        operation->Release();
        GameCodeTest::TearDown();
    }

    TestOperation* operation = nullptr;
    // Six letters and the terminator. The array is not const because user data travels as a plain
    // void pointer.
    char waiter[7] = "waiter";
};

TEST_F(AsyncOperationTests, CompletionResumesOnceThenReleases)
{
    GameObject& owner = MakeObject("Owner");
    operation->SetCoroutineCallback(&Resume, &owner, waiter, &Release);
    EXPECT_TRUE(operation->HasCompletionCallback());
    operation->InvokeCompletion();
    EXPECT_EQ((std::vector<std::string> {"resume Owner waiter", "release waiter"}), s_Events);
    EXPECT_FALSE(operation->HasCompletionCallback());
    operation->InvokeCompletion();
    // Still the two events of the first completion: the second found the callback cleared.
    EXPECT_EQ(2u, s_Events.size());
}

TEST_F(AsyncOperationTests, GoneObjectSkipsTheCallbackButReleases)
{
    GameObject& owner = MakeObject("Owner");
    operation->SetCoroutineCallback(&Resume, &owner, waiter, &Release);
    // The operation keeps only the owner's instance ID, which no longer leads to an object once
    // the owner is destroyed. The user data still has to be released, as it doesn't belong to the
    // owner.
    DestroyGameObjectHierarchy(owner);
    operation->InvokeCompletion();
    EXPECT_EQ((std::vector<std::string> {"release waiter"}), s_Events);
}

TEST_F(AsyncOperationTests, NothingSetCompletesWithoutEffect)
{
    operation->InvokeCompletion();
    EXPECT_TRUE(s_Events.empty());
    EXPECT_FALSE(operation->HasScriptWrapper());
}

TEST_F(AsyncOperationTests, DroppedOperationReleasesOnlyAPendingWaiter)
{
    GameObject& owner = MakeObject("Owner");
    // With no callback set there is nothing pending, so no release runs.
    operation->InvokeUserDataRelease();
    EXPECT_TRUE(s_Events.empty());
    operation->SetCoroutineCallback(&Resume, &owner, waiter, &Release);
    operation->InvokeUserDataRelease();
    // The first call cleared the callback, so this one returns early and the log keeps a single
    // entry.
    operation->InvokeUserDataRelease();
    EXPECT_EQ((std::vector<std::string> {"release waiter"}), s_Events);
    operation->InvokeCompletion();
    EXPECT_EQ(1u, s_Events.size());
}

TEST_F(AsyncOperationTests, ClearedWaiterIsNotResumed)
{
    GameObject& owner = MakeObject("Owner");
    operation->SetCoroutineCallback(&Resume, &owner, waiter, &Release);
    // Replacing a waiter doesn't call the old release function, which is why the log stays empty:
    // whoever detaches the waiter keeps charge of its user data.
    operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
    operation->InvokeCompletion();
    EXPECT_TRUE(s_Events.empty());
}

TEST_F(AsyncOperationTests, ScriptCompletionEventFiresOnceAndTheHandleGoes)
{
    operation->SetScriptWrapper(plat::do2rur::New<ZizavEngine::AsyncOperation>());
    EXPECT_TRUE(operation->HasScriptWrapper());
    operation->InvokeCompletion();
    EXPECT_EQ(1, ZizavEngine::AsyncOperation::completionEvents);
    EXPECT_FALSE(operation->HasScriptWrapper());
    // The handle went with the first completion, so there is no wrapper left to raise the event
    // on.
    operation->InvokeCompletion();
    EXPECT_EQ(1, ZizavEngine::AsyncOperation::completionEvents);
}

TEST_F(AsyncOperationTests, ReleasingTheLastReferenceFreesTheOperationAndItsHandle)
{
    TestOperation* other = NewSharedObject<TestOperation>(kMemDefault);
    other->SetScriptWrapper(plat::do2rur::New<ZizavEngine::AsyncOperation>());
    // The count goes from 1 to 2 here, back to 1 with the first Release, and the second Release
    // frees the operation.
    other->Retain();
    other->Release();
    EXPECT_EQ(1, other->GetReferenceCount());
    other->Release();
    // The destructor lets the wrapper go without raising its event.
    EXPECT_EQ(0, ZizavEngine::AsyncOperation::completionEvents);
}
}
