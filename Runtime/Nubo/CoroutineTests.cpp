/*
 * Drives coroutines through a script behaviour, frame by frame, and compares the lines the script
 * records with the frames they are due in. The fixture sets up one object with a Walker and lets
 * the coroutine of its Start finish; tests then start enumerators, advance time with Frame and
 * read the record through TakeSteps, which also empties it. Many of them end by comparing the
 * count of live records with the one taken at set-up, so a leaked reference shows up as a
 * difference.
 */
#include "Runtime/Nubo/Coroutine.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/GameCode/AsyncOperation.h"
#include "Runtime/Misc/ThreadSharedObject.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Runtime/Nubo/bindings/SceneBindings.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/KeepWaitingInstruction.h"
#include "Platform/ScriptRuntime/ManagedException.h"

#include <algorithm>

namespace
{
using Lines = ScriptLines;

// The recorded calls since the last look, without the script updates.
Lines TakeSteps()
{
    Lines steps;
    // Leaves out the updates, so a test can compare the whole list of steps; the clearing
    // afterwards drops the updates too, and the next call sees new lines alone.
    for (const std::string& call : ScriptCalls())
        if (call.find(".Update@") == std::string::npos)
            steps.push_back(call);
    ScriptCalls().clear();
    return steps;
}

class CoroutineTests : public NuboTest
{
protected:
    void SetUp() override
    {
        NuboTest::SetUp();
        gameObject = &MakeObject("Cart");
        behaviour = &AddScript(*gameObject, MakeScript("Walker"));
        walker = InstanceOf<nubotest::Walker>(*behaviour);
        // Start's own coroutine runs to its end first.
        for (int i = 0; i < 3; ++i)
            Frame(0.05);
        ScriptCalls().clear();
        // Later checks compare with this number instead of zero, so records that are alive for
        // other reasons do not disturb them.
        baseLive = GetLiveCoroutineCount();
    }

    GameObject* gameObject = nullptr;
    NuboBehaviour* behaviour = nullptr;
    nubotest::Walker* walker = nullptr;
    int baseLive = 0;
};

TEST_F(CoroutineTests, AStartCoroutineStepsOnNullEndOfFrameAndFixedUpdate)
{
    // The fixture's own Walker is past its Start coroutine, so a second one is made here and the
    // start-up lines below are its own.
    GameObject& other = MakeObject("Other");
    AddScript(other, MakeScript("Walker"));
    ScriptCalls().clear();
    const int f = CurrentTestFrame();
    Frame(0.05);
    // Start runs its first step in the start-up pass; null resumes after the next frame's
    // updates; the end-of-frame wait in the same frame; the fixed wait at the next fixed step.
    EXPECT_EQ((Lines {At("0.Start.step1", f + 1)}), TakeSteps());
    Frame(0.05);
    EXPECT_EQ((Lines {At("0.Start.step2", f + 2), At("0.Start.endOfFrame", f + 2)}), TakeSteps());
    Frame(0.05);
    EXPECT_EQ((Lines {At("0.Start.fixed", f + 3)}), TakeSteps());
}

// Reads the raw record instead of TakeSteps, since the order of Update and the resumed step within
// frame f + 1 is what matters. The first Tick is recorded inside StartCoroutine, before a frame
// runs.
TEST_F(CoroutineTests, NullResumesAfterTheUpdatesOfTheNextFrameNeverInTheSameFrame)
{
    walker->StartCoroutine(walker->Ticker(1));
    const int f = CurrentTestFrame();
    EXPECT_EQ((Lines {At("1.Tick", f)}), TakeSteps());
    Frame();
    const Lines calls = ScriptCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], At("0.Update", f + 1));
    EXPECT_EQ(calls[1], At("1.Tick", f + 1));
}

TEST_F(CoroutineTests, WaitForSecondsCountsScaledGameTime)
{
    time->SetTimeScale(0.5f);
    walker->StartCoroutine(walker->Seconds(0.1f));
    const int f = CurrentTestFrame();
    EXPECT_EQ((Lines {At("0.Seconds.before", f)}), TakeSteps());
    // 0.1 s of real time is 0.05 s of game time at half speed.
    Frame(0.1);
    EXPECT_EQ(Lines {}, TakeSteps());
    // The second frame brings the game time to 0.05 + 0.05 = 0.1 s, which meets the wait, so the
    // step is due at f + 2.
    Frame(0.1);
    EXPECT_EQ((Lines {At("0.Seconds.after", f + 2)}), TakeSteps());
}

// A zero wait goes through the delayed calls like a longer one and so costs one frame. The NaN
// wait is logged while the first step is still being handled, and five frames later its second
// line has not come.
TEST_F(CoroutineTests, ZeroSecondsResumesInTheNextFrameAndNaNIsLoggedAndNeverResumes)
{
    walker->StartCoroutine(walker->Seconds(0.0f));
    const int f = CurrentTestFrame();
    Frame();
    EXPECT_EQ((Lines {At("0.Seconds.before", f), At("0.Seconds.after", f + 1)}), TakeSteps());

    walker->StartCoroutine(walker->Seconds(NAN));
    EXPECT_TRUE(Contains(log.Messages(), "float.NaN has been passed into WaitForSeconds which will result in an infinite wait time."));
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ((Lines {At("0.Seconds.before", f + 1)}), TakeSteps());
}

// The inner coroutine records lines at f and f + 1 and ends at f + 2. Run then steps the outer one
// directly, so Outer.after falls in the same frame as the inner end, not one later.
TEST_F(CoroutineTests, ANestedCoroutineRunsToItsEndBeforeTheOuterOneGoesOn)
{
    ZizavEngine::Coroutine* outer = walker->StartCoroutine(walker->Outer());
    ASSERT_NE(outer, nullptr);
    const int f = CurrentTestFrame();
    EXPECT_EQ((Lines {At("0.Outer.before", f), At("0.Inner", f)}), TakeSteps());
    Frame();
    EXPECT_EQ((Lines {At("1.Inner", f + 1)}), TakeSteps());
    Frame();
    EXPECT_EQ((Lines {At("0.Outer.after", f + 2)}), TakeSteps());
    EXPECT_EQ(GetLiveCoroutineCount(), baseLive);
    EXPECT_EQ(outer->m_Ptr.m_value, nullptr) << "the script object forgets the finished record";
}

// A keep-waiting instruction runs as a nested coroutine whose steps ask keepWaiting: the
// outer coroutine goes on in the first frame where the answer is false.
TEST_F(CoroutineTests, AKeepWaitingInstructionHoldsTheCoroutineUntilItsKeepWaitingTurnsFalse)
{
    // The answers count 2, 1, 0 over the frames f to f + 2; 0 ends the nested enumerator, and the
    // outer coroutine goes on within that same step.
    walker->StartCoroutine(walker->CountsDown(2));
    const int f = CurrentTestFrame();
    EXPECT_EQ((Lines {At("0.CountsDown.before", f), At("2.Countdown", f)}), TakeSteps());
    Frame();
    EXPECT_EQ((Lines {At("1.Countdown", f + 1)}), TakeSteps());
    Frame();
    EXPECT_EQ((Lines {At("0.Countdown", f + 2), At("0.CountsDown.after", f + 2)}), TakeSteps());
    EXPECT_EQ(GetLiveCoroutineCount(), baseLive);

    // Done at its first question: like any enumerator that ends at once, the outer coroutine
    // goes on in the next frame.
    walker->StartCoroutine(walker->CountsDown(0));
    EXPECT_EQ((Lines {At("0.CountsDown.before", f + 2), At("0.Countdown", f + 2)}), TakeSteps());
    Frame();
    EXPECT_EQ((Lines {At("0.CountsDown.after", f + 3)}), TakeSteps());
}

// The collector finalises a dropped script handle: the engine learns no script object names the
// record, which then goes when the coroutine ends.
TEST_F(CoroutineTests, FinalizingTheScriptHandleReleasesTheRecordWhichGoesWhenTheCoroutineEnds)
{
    ZizavEngine::Coroutine* handle = walker->StartCoroutine(walker->Ticker(1));
    ASSERT_NE(handle, nullptr);
    auto* record = static_cast<Coroutine*>(handle->m_Ptr.m_value);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->managedReference, 1);
    // Finalizing takes away the script's side alone: managedReference drops to 0 and the weak
    // handle is emptied, while the pending wait still holds its own reference.
    handle->Finalize();
    EXPECT_EQ(record->managedReference, 0);
    EXPECT_FALSE(record->scriptObject.HasTarget());
    EXPECT_EQ(handle->m_Ptr.m_value, nullptr) << "a second release finds no record";
    Frame();
    EXPECT_EQ(GetLiveCoroutineCount(), baseLive + 1) << "a running coroutine keeps its record";
    walker->StopAllCoroutines();
    Frame();
    EXPECT_EQ(GetLiveCoroutineCount(), baseLive);

    // A handle whose coroutine already ended names no record: its finaliser does nothing.
    ZizavEngine::Coroutine* ended = walker->StartCoroutine(walker->Outer());
    ASSERT_NE(ended, nullptr);
    // Outer needs two frames to end, and ending clears the slot, so this finaliser starts from a
    // null record.
    Frame();
    Frame();
    ASSERT_EQ(ended->m_Ptr.m_value, nullptr);
    ended->Finalize();
    EXPECT_EQ(GetLiveCoroutineCount(), baseLive);
}

// Asks the instruction directly, without a coroutine or frames. The last check uses a million
// seconds, so a slow test run cannot reach the end of the wait.
TEST_F(CoroutineTests, WaitRealSecondsOfZeroOrLessDoesNotWait)
{
    for (float seconds : {0.0f, -1.0f, -1e9f})
        EXPECT_FALSE(plat::do2rur::New<ZizavEngine::WaitRealSeconds>(seconds)->get_keepWaiting()) << seconds;
    EXPECT_TRUE(plat::do2rur::New<ZizavEngine::WaitRealSeconds>(1e6f)->get_keepWaiting());
}

// The record is made, listed and freed within StartCoroutine, so the caller gets null and both
// counts are back where they began.
TEST_F(CoroutineTests, AnEnumeratorThatEndsInItsFirstStepGivesNoCoroutine)
{
    EXPECT_EQ(walker->StartCoroutine(walker->Waits()), nullptr);
    EXPECT_EQ(behaviour->GetCoroutineCount(), 0);
    EXPECT_EQ(GetLiveCoroutineCount(), baseLive);
}

// Both coroutines come from one method with different arguments; the name alone decides, so a
// single call stops the two of them.
TEST_F(CoroutineTests, StopByNameStopsEveryWaitingCoroutineOfThatName)
{
    std::int32_t one = 1;
    std::int32_t two = 2;
    walker->StartCoroutine(System::String::New("Ticker"), plat::do2rur::Box(plat::do2rur::ClassOf<std::int32_t>(), &one));
    walker->StartCoroutine(System::String::New("Ticker"), plat::do2rur::Box(plat::do2rur::ClassOf<std::int32_t>(), &two));
    EXPECT_EQ(behaviour->GetCoroutineCount(), 2);
    Frame();
    const int f = CurrentTestFrame();
    EXPECT_EQ((Lines {At("1.Tick", f - 1), At("2.Tick", f - 1), At("1.Tick", f), At("2.Tick", f)}), TakeSteps());
    walker->StopCoroutine(System::String::New("Ticker"));
    Frame();
    EXPECT_EQ(Lines {}, TakeSteps());
    EXPECT_EQ(behaviour->GetCoroutineCount(), 0);
    EXPECT_EQ(GetLiveCoroutineCount(), baseLive);
}

// A coroutine waiting on a nested one has no delayed call of its own to cancel; stopping by
// name still stops every coroutine of that name, the second one too.
TEST_F(CoroutineTests, StopByNameAlsoStopsCoroutinesWaitingOnANestedOne)
{
    walker->StartCoroutine(System::String::New("Outer"), static_cast<System::Object*>(nullptr));
    walker->StartCoroutine(System::String::New("Outer"), static_cast<System::Object*>(nullptr));
    TakeSteps();
    walker->StopCoroutine(System::String::New("Outer"));
    // Coroutine::Stop cuts the link to the nested Inner without stopping it. Inner needs two
    // frames to end, so four are enough for the counts below to reach their base.
    for (int i = 0; i < 4; ++i)
        Frame();
    const Lines steps = TakeSteps();
    EXPECT_TRUE(std::none_of(steps.begin(), steps.end(), [](const std::string& step) { return step.find("Outer.after") != std::string::npos; }));
    EXPECT_EQ(behaviour->GetCoroutineCount(), 0);
    EXPECT_EQ(GetLiveCoroutineCount(), baseLive);
}

// A coroutine started from an enumerator has no method, and GetName gives an empty string for it,
// so a plain comparison with an empty name would match. The test checks that such a request leaves
// both coroutines running.
TEST_F(CoroutineTests, StopByAnEmptyOrNullNameLeavesCoroutinesStartedFromEnumerators)
{
    walker->StartCoroutine(walker->Ticker(1));
    walker->StartCoroutine(walker->Seconds(0.5f));
    TakeSteps();
    walker->StopCoroutine(System::String::New(""));
    walker->StopCoroutine(static_cast<System::String*>(nullptr));
    EXPECT_EQ(behaviour->GetCoroutineCount(), 2);
    // Four frames of 0.2 s make 0.8 s, enough for the 0.5 s wait to end.
    for (int i = 0; i < 4; ++i)
        Frame(0.2);
    const Lines steps = TakeSteps();
    EXPECT_TRUE(Contains(steps, At("1.Tick", CurrentTestFrame())));
    EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [](const std::string& step) { return step.find("Seconds.after") != std::string::npos; }));
}

TEST_F(CoroutineTests, StopByHandleAndByEnumeratorStopOnlyThatCoroutine)
{
    ZizavEngine::Coroutine* first = walker->StartCoroutine(walker->Ticker(1));
    // The iterator is kept so that the same enumerator object can be passed again to
    // StopCoroutine, which identifies the coroutine by it.
    plat::do2rur::Iterator second = walker->Ticker(2);
    walker->StartCoroutine(second);
    walker->StartCoroutine(walker->Ticker(3));
    TakeSteps();
    walker->StopCoroutine(first);
    walker->StopCoroutine(static_cast<System::Collections::IEnumerator*>(second.enumerator));
    Frame();
    EXPECT_EQ((Lines {At("3.Tick", CurrentTestFrame())}), TakeSteps());
    EXPECT_EQ(behaviour->GetCoroutineCount(), 1);
    // A handle whose record is gone stops nothing.
    walker->StopCoroutine(first);
    EXPECT_EQ(behaviour->GetCoroutineCount(), 1);
}

TEST_F(CoroutineTests, DeactivationAndDestructionStopEveryCoroutine)
{
    walker->StartCoroutine(walker->Ticker(1));
    walker->StartCoroutine(walker->Seconds(0.5f));
    TakeSteps();
    gameObject->SetActive(false);
    EXPECT_EQ(behaviour->GetCoroutineCount(), 0);
    // Activating the object again must not revive anything: the 1 s frame below would have ended
    // the 0.5 s wait if it were still pending.
    gameObject->SetActive(true);
    Frame();
    Frame(1.0);
    EXPECT_EQ(Lines {}, TakeSteps());

    walker->StartCoroutine(walker->Ticker(2));
    walker->StartCoroutine(walker->Seconds(0.5f));
    DestroyObjectImmediate(gameObject, false);
    Frame();
    Frame(1.0);
    // The two lines are the first steps, recorded inside StartCoroutine two frames earlier;
    // nothing follows the destruction.
    EXPECT_EQ((Lines {At("2.Tick", CurrentTestFrame() - 2), At("0.Seconds.before", CurrentTestFrame() - 2)}), TakeSteps());
    EXPECT_EQ(GetLiveCoroutineCount(), baseLive);
}

TEST_F(CoroutineTests, YieldingAFinishedCoroutineContinuesAtOnceAndASecondWaiterIsRefused)
{
    ZizavEngine::Coroutine* ticker = walker->StartCoroutine(walker->Ticker(1));
    walker->StartCoroutine(walker->WaitsFor(ticker));
    // The ticker's single waiter place is taken by the first WaitsFor, so this one is refused,
    // logged and ended.
    walker->StartCoroutine(walker->WaitsFor(ticker));
    EXPECT_TRUE(Contains(log.Messages(), "Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait for another coroutine!"));
    walker->StopCoroutine(ticker);
    TakeSteps();

    ZizavEngine::Coroutine* finished = walker->StartCoroutine(walker->Seconds(0.0f));
    Frame();
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->m_Ptr.m_value, nullptr);
    TakeSteps();
    // The finished handle holds a null record, so the yield continues inside the same step: the
    // enumerator ends within StartCoroutine, which gives null, and the line carries the current
    // frame with no Frame call between.
    EXPECT_EQ(walker->StartCoroutine(walker->WaitsFor(finished)), nullptr);
    EXPECT_EQ((Lines {At("0.WaitsFor.after", CurrentTestFrame())}), TakeSteps());
}

// Stopped through another behaviour, the record loses its owner but its wait stays with the
// first: when the wait ends the step is refused and the coroutine never goes on.
TEST_F(CoroutineTests, ACoroutineStoppedThroughAnotherBehaviourFailsToContinueWhenItsWaitEnds)
{
    NuboBehaviour& other = AddScript(*gameObject, MakeScript("Walker"));
    ZizavEngine::Coroutine* waiting = walker->StartCoroutine(walker->Seconds(0.1f));
    ASSERT_NE(waiting, nullptr);
    InstanceOf<nubotest::Walker>(other)->StopCoroutine(waiting);
    // Cleared so that the count below covers messages from here on. Four frames of 0.05 s make 0.2
    // s, which is past the 0.1 s wait.
    log.Clear();
    for (int i = 0; i < 4; ++i)
        Frame(0.05);
    const auto messages = log.Messages();
    EXPECT_EQ(1, std::count(messages.begin(), messages.end(), "Coroutine continue failure"));
    for (const std::string& step : TakeSteps())
        EXPECT_EQ(std::string::npos, step.find("Seconds.after")) << step;
}

// An operation the test finishes by hand. Setting done changes what IsDone and GetProgress answer;
// a coroutine already waiting goes on when the test also calls InvokeCompletion.
class PendingOperation : public AsyncOperation
{
public:
    explicit PendingOperation(MemLabelId label)
        : AsyncOperation(label) {}
    float GetProgress() override { return done ? 1.0f : 0.0f; }
    bool IsDone() override { return done; }
    bool done = false;
};

// One coroutine waits for the operation; a second one yielding it is refused and goes on in the
// next frame, the first when the operation completes.
TEST_F(CoroutineTests, ASecondCoroutineYieldingAPendingOperationIsRefusedAndGoesOnInTheNextFrame)
{
    PendingOperation* operation = NewSharedObject<PendingOperation>(kMemTempAlloc);
    operation->Retain();
    ScriptingObjectPtr wrapper = Scripting::WrapAsyncOperation(operation);
    ASSERT_NE(wrapper, nullptr);
    ASSERT_NE(walker->StartCoroutine(walker->WaitsOn(wrapper)), nullptr);
    ASSERT_NE(walker->StartCoroutine(walker->WaitsOn(wrapper)), nullptr);
    const auto messages = log.Messages();
    EXPECT_EQ(1, std::count(messages.begin(), messages.end(),
                     "This asynchronous operation is already being yielded from another coroutine. An asynchronous operation can only be yielded once."));
    EXPECT_EQ(Lines {}, TakeSteps());
    Frame();
    EXPECT_EQ((Lines {At("0.WaitsOn.after", CurrentTestFrame())}), TakeSteps());
    // One more frame shows that the first coroutine is held by the operation and not by a number
    // of frames.
    Frame();
    EXPECT_EQ(Lines {}, TakeSteps());
    operation->done = true;
    // The callback runs inside this call, so the line appears without another Frame.
    operation->InvokeCompletion();
    EXPECT_EQ((Lines {At("0.WaitsOn.after", CurrentTestFrame())}), TakeSteps());
    operation->Release();
    EXPECT_EQ(GetLiveCoroutineCount(), baseLive);
}

// An operation done before it is yielded completes nothing: the coroutine goes on in the next
// frame, never within the step that yielded it.
TEST_F(CoroutineTests, YieldingAnOperationAlreadyDoneGoesOnInTheNextFrame)
{
    PendingOperation* operation = NewSharedObject<PendingOperation>(kMemTempAlloc);
    operation->Retain();
    // Done before the yield, so ProcessCurrent takes the next-frame path and sets no callback on
    // the operation.
    operation->done = true;
    ScriptingObjectPtr wrapper = Scripting::WrapAsyncOperation(operation);
    ASSERT_NE(wrapper, nullptr);
    ASSERT_NE(walker->StartCoroutine(walker->WaitsOn(wrapper)), nullptr);
    EXPECT_EQ(Lines {}, TakeSteps());
    Frame();
    EXPECT_EQ((Lines {At("0.WaitsOn.after", CurrentTestFrame())}), TakeSteps());
    operation->Release();
    EXPECT_EQ(GetLiveCoroutineCount(), baseLive);
}

// Failing raises in its first step, so no record is left and StartCoroutine gives null. The log
// entry must carry the behaviour's instance ID, which the step passes as call context.
TEST_F(CoroutineTests, AnExceptionEndsTheCoroutineAndANestedFailureStopsTheOuterOne)
{
    EXPECT_EQ(walker->StartCoroutine(walker->Failing()), nullptr);
    bool logged = false;
    for (const CapturedLog& entry : log.Logs())
        logged = logged || (entry.message.find("NullReferenceException") != std::string::npos && entry.instanceID == behaviour->GetInstanceID());
    EXPECT_TRUE(logged);
    EXPECT_EQ(GetLiveCoroutineCount(), baseLive);

    // The nested start answers 0, so the outer coroutine's reference is released and it ends in
    // its own first step, giving null as well.
    EXPECT_EQ(walker->StartCoroutine(walker->OuterOfFailing()), nullptr);
    Frame();
    Frame();
    EXPECT_FALSE(Contains(TakeSteps(), At("0.OuterOfFailing.after", CurrentTestFrame())));
    EXPECT_EQ(behaviour->GetCoroutineCount(), 0);
    EXPECT_EQ(GetLiveCoroutineCount(), baseLive);
}

// Both ways of starting are refused, and the message for a start by name includes that name. Once
// the object is active again, an unknown method name gets a different message. No step is recorded
// in these cases.
TEST_F(CoroutineTests, StartingOnAnInactiveGameObjectIsRefused)
{
    gameObject->SetActive(false);
    EXPECT_EQ(walker->StartCoroutine(walker->Ticker(1)), nullptr);
    EXPECT_TRUE(Contains(log.Messages(), "Coroutine couldn't be started because the the game object 'Cart' is inactive!"));
    EXPECT_EQ(walker->StartCoroutine(System::String::New("Ticker")), nullptr);
    EXPECT_TRUE(Contains(log.Messages(), "Coroutine 'Ticker' couldn't be started because the the game object 'Cart' is inactive!"));
    gameObject->SetActive(true);
    EXPECT_EQ(walker->StartCoroutine(System::String::New("NoSuchMethod")), nullptr);
    EXPECT_TRUE(Contains(log.Messages(), "Coroutine 'NoSuchMethod' couldn't be started!"));
    EXPECT_EQ(TakeSteps(), Lines {});
}

// The casts choose the overload, as a bare null would fit more than one. Null arguments and a
// missing native object surface as managed exceptions, not as logged messages.
TEST_F(CoroutineTests, ScriptEntryPointsCheckTheirArguments)
{
    EXPECT_THROW(walker->StartCoroutine(static_cast<System::Collections::IEnumerator*>(nullptr)), plat::do2rur::ManagedException);
    EXPECT_THROW(walker->StartCoroutine(static_cast<System::String*>(nullptr), nullptr), plat::do2rur::ManagedException);
    // A wrapper whose native object is gone.
    auto* orphan = plat::do2rur::New<nubotest::Walker>();
    EXPECT_THROW(orphan->StopAllCoroutines(), plat::do2rur::ManagedException);
}
}
