/*
 * Checks the life of a script behaviour from Awake to OnDestroy, how the update passes and
 * messages reach its script, and what happens when the script misbehaves. A test builds game
 * objects, adds scripts by class name, runs frames or sends messages, and compares the log of
 * script calls. A log line has a label or argument value, the method and the frame number, so it
 * shows the receiver, the order and the time. The log is shared and grows until TakeCalls()
 * empties it, which is why set-up lines are taken before the step under test. What the misbehaving
 * script does is chosen through a global mode that must be set before the call it should affect.
 */
#include "Runtime/Nubo/NuboBehaviour.h"

#include "Runtime/BaseClasses/ExecutionRestrictionsScope.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScriptCache.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Runtime/Serialize/ObjectReading.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Metadata.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>

// The three identifiers cover the ways a message can be declared: with a float, for enabled
// behaviours only, and with no argument. Script methods of the same names are checked against
// these declarations when their class is loaded.
MessageIdentifier kOnTestPing("OnTestPing", MessageIdentifier::kSendToScripts, &PlainTypes::Float);
MessageIdentifier kOnTestEnabledPing("OnTestEnabledPing", MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled);
MessageIdentifier kOnTestNoArgument("OnTestNoArgument", MessageIdentifier::kSendToScripts);

namespace
{
using Lines = ScriptLines;

// The calls recorded since the last look.
Lines TakeCalls()
{
    // ScriptCalls() is the live log, so the lines must be copied before it is emptied.
    Lines calls = ScriptCalls();
    ScriptCalls().clear();
    return calls;
}

class NuboBehaviourTests : public NuboTest
{
};

// Awake and OnEnable run while the component is being added, without a frame. Start waits for the
// next frame and comes once, ahead of everything else in it.
TEST_F(NuboBehaviourTests, AwakeAndOnEnableOnAddStartBeforeTheFirstUpdateThenEveryFrame)
{
    GameObject& gameObject = MakeObject("Cart");
    NuboBehaviour& behaviour = AddScript(gameObject, MakeScript("Recorder"));
    ASSERT_NE(behaviour.GetInstance(), nullptr);
    const int f = CurrentTestFrame();
    EXPECT_EQ((Lines {At("0.Awake", f), At("0.OnEnable", f)}), TakeCalls());

    Frame();
    const Lines first = TakeCalls();
    // Start runs in the start-up pass of the next frame, before the fixed steps and updates.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), At("0.Start", f + 1));
    EXPECT_TRUE(Contains(first, At("0.Update", f + 1)));
    EXPECT_TRUE(Contains(first, At("0.LateUpdate", f + 1)));
    // An absent line would be found at the end and could pass as the later one. The two Contains
    // checks before this make the comparison meaningful.
    EXPECT_LT(std::find(first.begin(), first.end(), At("0.Update", f + 1)), std::find(first.begin(), first.end(), At("0.LateUpdate", f + 1)));

    Frame();
    const Lines second = TakeCalls();
    EXPECT_FALSE(Contains(second, At("0.Start", f + 2)));
    EXPECT_EQ(std::count(second.begin(), second.end(), At("0.Update", f + 2)), 1);
    EXPECT_TRUE(behaviour.DidAwake());
    EXPECT_TRUE(behaviour.DidStart());
}

TEST_F(NuboBehaviourTests, FixedUpdateRunsOncePerFixedStepBeforeUpdate)
{
    GameObject& gameObject = MakeObject("Cart");
    AddScript(gameObject, MakeScript("Recorder"));
    Frame();
    // The first frame holds Start. Taking it away lets the check below expect a fixed step as the
    // very first line.
    TakeCalls();
    // 0.05 s of fixed steps of 0.02 s: two or three.
    Frame(0.05);
    const Lines calls = TakeCalls();
    const int f = CurrentTestFrame();
    const long fixedSteps = std::count(calls.begin(), calls.end(), At("0.FixedUpdate", f));
    // 0.05 / 0.02 is 2.5 steps, so the time left over from earlier frames decides whether a third
    // one fits.
    EXPECT_GE(fixedSteps, 2);
    EXPECT_LE(fixedSteps, 3);
    EXPECT_EQ(calls.front(), At("0.FixedUpdate", f));
}

// The script with order 10 is added first and the one with -5 second, so the expected result
// cannot come from the order of adding.
TEST_F(NuboBehaviourTests, UpdatesFollowTheExecutionOrderOfTheScripts)
{
    GameObject& gameObject = MakeObject("Cart");
    NuboBehaviour& late = AddScript(gameObject, MakeScript("Recorder", 10));
    NuboBehaviour& early = AddScript(gameObject, MakeScript("Derived", -5));
    InstanceOf<nubotest::Recorder>(late)->label = 1;
    InstanceOf<nubotest::Recorder>(early)->label = 2;
    // Two frames bring both scripts past Start and their first update, so the measured frame shows
    // the regular pass.
    Frame();
    Frame();
    TakeCalls();
    Frame();
    Lines updates;
    // "Update@" also ends the LateUpdate and FixedUpdate lines, which are therefore filtered out.
    // The frame number is cut off, so "2.Derived.Update@3" becomes "2.Derived.Update".
    for (const std::string& call : TakeCalls())
        if (call.find("Update@") != std::string::npos && call.find("Late") == std::string::npos && call.find("Fixed") == std::string::npos)
            updates.push_back(call.substr(0, call.find('@')));
    EXPECT_EQ((Lines {"2.Derived.Update", "1.Update"}), updates);
}

// Awake does not depend on the enabled flag, but OnEnable, Start and the updates do. Start is owed
// until the first frame after enabling.
TEST_F(NuboBehaviourTests, ADisabledBehaviourAwakesButStartsOnlyOnceEnabled)
{
    GameObject& gameObject = MakeObject("Cart");
    NuboBehaviour& behaviour = AddScript(gameObject, MakeScript("Recorder"), false);
    const int f = CurrentTestFrame();
    EXPECT_EQ((Lines {At("0.Awake", f)}), TakeCalls());
    Frame();
    EXPECT_EQ(Lines {}, TakeCalls());

    behaviour.SetEnabled(true);
    // OnEnable runs inside SetEnabled and so carries the number of the frame already run. Start
    // follows in the frame after it.
    EXPECT_EQ((Lines {At("0.OnEnable", f + 1)}), TakeCalls());
    Frame();
    EXPECT_EQ(TakeCalls().front(), At("0.Start", f + 2));

    behaviour.SetEnabled(false);
    EXPECT_EQ((Lines {At("0.OnDisable", f + 2)}), TakeCalls());
    Frame();
    EXPECT_EQ(Lines {}, TakeCalls());
}

// OnEnable and OnDisable follow the active state of the game object as well. An object destroyed
// while active gets OnDisable first and OnDestroy after it.
TEST_F(NuboBehaviourTests, DeactivatingAndDestroyingCallOnDisableAndOnDestroy)
{
    GameObject& gameObject = MakeObject("Cart");
    AddScript(gameObject, MakeScript("Recorder"));
    Frame();
    TakeCalls();
    const int f = CurrentTestFrame();
    gameObject.SetActive(false);
    EXPECT_EQ((Lines {At("0.OnDisable", f)}), TakeCalls());
    gameObject.SetActive(true);
    EXPECT_EQ((Lines {At("0.OnEnable", f)}), TakeCalls());
    DestroyObjectImmediate(&gameObject, false);
    EXPECT_EQ((Lines {At("0.OnDisable", f), At("0.OnDestroy", f)}), TakeCalls());
}

TEST_F(NuboBehaviourTests, AnAwakeThatThrowsIsLoggedAndDisablesTheBehaviour)
{
    nubotest::CurrentUnrulyMode() = nubotest::UnrulyMode::kThrowInAwake;
    GameObject& gameObject = MakeObject("Cart");
    NuboBehaviour& behaviour = AddScript(gameObject, MakeScript("Unruly"));
    EXPECT_FALSE(behaviour.GetEnabled());
    bool logged = false;
    // The entry must carry both the exception's name and the ID of this behaviour, so that the
    // error leads to the failing script.
    for (const CapturedLog& entry : log.Logs())
        logged = logged || (entry.message.find("NullReferenceException") != std::string::npos && entry.instanceID == behaviour.GetInstanceID());
    EXPECT_TRUE(logged);
    // Awake ran, so leaving the managers calls OnDisable; OnEnable and Start never run.
    const int f = CurrentTestFrame();
    EXPECT_EQ((Lines {At("0.Awake", f), At("0.OnDisable", f)}), TakeCalls());
    Frame();
    EXPECT_EQ(Lines {}, TakeCalls());
}

// Disabling in Awake keeps OnEnable from running, yet OnDisable is called. The skipped steps are
// not lost: enabling later gives OnEnable at once, then Start and Update in the next frame.
TEST_F(NuboBehaviourTests, ABehaviourDisabledInAwakeGetsOnDisableAndNoStart)
{
    nubotest::CurrentUnrulyMode() = nubotest::UnrulyMode::kDisableInAwake;
    GameObject& gameObject = MakeObject("Cart");
    NuboBehaviour& behaviour = AddScript(gameObject, MakeScript("Unruly"));
    const int f = CurrentTestFrame();
    EXPECT_EQ((Lines {At("0.Awake", f), At("0.OnDisable", f)}), TakeCalls());
    Frame();
    EXPECT_EQ(Lines {}, TakeCalls());
    behaviour.SetEnabled(true);
    Frame();
    EXPECT_EQ((Lines {At("0.OnEnable", f + 1), At("0.Start", f + 2), At("0.Update", f + 2)}), TakeCalls());
}

// The behaviour is gone by the time its Start returns. The pass must notice this and not go on to
// its update.
TEST_F(NuboBehaviourTests, AStartThatDestroysTheBehaviourGetsNoUpdate)
{
    nubotest::CurrentUnrulyMode() = nubotest::UnrulyMode::kDestroyInStart;
    GameObject& gameObject = MakeObject("Cart");
    AddScript(gameObject, MakeScript("Unruly"));
    TakeCalls();
    Frame();
    const int f = CurrentTestFrame();
    EXPECT_EQ((Lines {At("0.Start", f), At("0.OnDisable", f), At("0.OnDestroy", f)}), TakeCalls());
    // One component is left, so the behaviour itself was removed from its game object.
    EXPECT_EQ(gameObject.GetComponentCount(), 1);
    Frame();
    EXPECT_EQ(Lines {}, TakeCalls());
}

// The script's own OnDestroy destroying its behaviour again, at once: the engine refuses it
// before the behaviour is asked again, and the one destruction under way goes on.
TEST_F(NuboBehaviourTests, AnImmediateDestroyFromItsOwnOnDestroyIsRefusedAndOnDestroyRunsOnce)
{
    nubotest::CurrentUnrulyMode() = nubotest::UnrulyMode::kDestroyImmediateTwiceInOnDestroy;
    GameObject& gameObject = MakeObject("Cart");
    NuboBehaviour& behaviour = AddScript(gameObject, MakeScript("Unruly"));
    // The ID is taken while the behaviour is alive. After the destruction it is the only means of
    // asking whether the object still exists.
    const int32_t instanceID = behaviour.GetInstanceID();
    Frame();
    TakeCalls();
    log.Clear();
    DestroyObjectImmediate(&behaviour, false);
    const int f = CurrentTestFrame();
    EXPECT_EQ((Lines {At("0.OnDisable", f), At("0.OnDestroy", f)}), TakeCalls());
    int refusals = 0;
    for (const CapturedLog& entry : log.Logs())
        refusals += entry.message == "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
    // The inner destroy is turned away with a single message, and the outer one still finishes, as
    // the lookup by ID on the next line shows.
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(Object::IDToPointer(instanceID), nullptr);
    EXPECT_EQ(gameObject.GetComponentCount(), 1);
}

// Counts the entries that name the exception and belong to the given object. The log is not
// emptied here, so the count grows over the frames of a test.
int LoggedNullReferences(const ScopedLogCapture& log, int32_t instanceID)
{
    int count = 0;
    for (const CapturedLog& entry : log.Logs())
        count += entry.message.find("NullReferenceException") != std::string::npos && entry.instanceID == instanceID;
    return count;
}

// The first update of a behaviour goes through the behaviour, later ones straight from the
// manager to the script: both must keep the rules.
TEST_F(NuboBehaviourTests, AnUpdateThatThrowsIsLoggedEveryFrameAndLaterBehavioursStillRun)
{
    nubotest::CurrentUnrulyMode() = nubotest::UnrulyMode::kThrowInUpdate;
    GameObject& gameObject = MakeObject("Cart");
    // Order -1 puts the throwing script ahead of Recorder in the pass. Recorder's line in the same
    // frame proves that the exception did not end the pass.
    NuboBehaviour& unruly = AddScript(gameObject, MakeScript("Unruly", -1));
    InstanceOf<nubotest::Recorder>(AddScript(gameObject, MakeScript("Recorder")))->label = 1;
    TakeCalls();
    for (int frame = 1; frame <= 3; ++frame)
    {
        Frame();
        const Lines calls = TakeCalls();
        EXPECT_TRUE(Contains(calls, At("0.Update", CurrentTestFrame()))) << frame;
        EXPECT_TRUE(Contains(calls, At("1.Update", CurrentTestFrame()))) << frame;
        // The log is kept between frames, so one error each frame gives 1, 2 and 3.
        EXPECT_EQ(LoggedNullReferences(log, unruly.GetInstanceID()), frame);
    }
}

TEST_F(NuboBehaviourTests, AnUpdateThatDestroysItsBehaviourAndThrowsIsLoggedAgainstTheGoneBehaviour)
{
    // Failing in update 1 covers the call made through the behaviour, and failing in update 3 the
    // direct call from the manager.
    for (int32_t failingUpdate : {1, 3})
    {
        nubotest::CurrentUnrulyMode() = nubotest::UnrulyMode::kDestroyAndThrowInUpdate;
        nubotest::UnrulyUpdateToFail() = failingUpdate;
        GameObject& gameObject = MakeObject("Cart");
        // Only the ID is kept, because the behaviour will not outlive the failing update.
        const int32_t instanceID = AddScript(gameObject, MakeScript("Unruly")).GetInstanceID();
        log.Clear();
        // Runs one frame more than needed, four when the third update fails. A call to the
        // destroyed behaviour would show up as a second error.
        for (int frame = 0; frame < failingUpdate + 1; ++frame)
            Frame();
        EXPECT_EQ(LoggedNullReferences(log, instanceID), 1) << failingUpdate;
        EXPECT_EQ(Object::IDToPointer(instanceID), nullptr) << failingUpdate;
        EXPECT_EQ(gameObject.GetComponentCount(), 1) << failingUpdate;
    }
}

// A pass that is under way must leave out a behaviour disabled by an earlier one, and still reach
// those behind it.
TEST_F(NuboBehaviourTests, ABehaviourDisabledDuringAPassIsSkippedAndRejoinsAtTheTail)
{
    nubotest::CurrentUnrulyMode() = nubotest::UnrulyMode::kDisableTargetInUpdate;
    GameObject& gameObject = MakeObject("Cart");
    AddScript(gameObject, MakeScript("Unruly", -1));
    NuboBehaviour& target = AddScript(gameObject, MakeScript("Recorder"));
    NuboBehaviour& other = AddScript(gameObject, MakeScript("Recorder"));
    InstanceOf<nubotest::Recorder>(target)->label = 1;
    InstanceOf<nubotest::Recorder>(other)->label = 2;
    Frame();
    Frame();
    TakeCalls();

    // The target is named only after two frames, so the script disables it during a pass in which
    // all three are already being updated.
    nubotest::UnrulyTarget() = &target;
    Frame();
    const int f = CurrentTestFrame();
    Lines calls = TakeCalls();
    EXPECT_TRUE(Contains(calls, At("1.OnDisable", f)));
    EXPECT_FALSE(Contains(calls, At("1.Update", f)));
    EXPECT_TRUE(Contains(calls, At("2.Update", f)));

    // With the target still set, the next update of the unruly script would disable it again.
    nubotest::UnrulyTarget() = nullptr;
    target.SetEnabled(true);
    Frame();
    calls = TakeCalls();
    const auto first = std::find(calls.begin(), calls.end(), At("2.Update", f + 1));
    const auto second = std::find(calls.begin(), calls.end(), At("1.Update", f + 1));
    ASSERT_NE(first, calls.end());
    ASSERT_NE(second, calls.end());
    // The target was added before the other one and used to run first. Now it runs second, because
    // enabling it again put it at the end of its order.
    EXPECT_LT(first, second);
}

// The manager calls script objects directly, so it has to let go of the old instance when a
// behaviour gets a new one. Otherwise the replaced object would go on receiving updates.
TEST_F(NuboBehaviourTests, ANewInstanceGetsTheUpdatesFromTheNextPassAndTheOldOneNoMore)
{
    GameObject& gameObject = MakeObject("Cart");
    NuboBehaviour& behaviour = AddScript(gameObject, MakeScript("Recorder"));
    Frame();
    Frame();
    TakeCalls();

    behaviour.SetScript(PPtr<NuboScript>(&MakeScript("Derived")), nullptr);
    // The new instance does not get the old label. A distinct one, 5, separates its lines from any
    // of the old instance, which had 0.
    InstanceOf<nubotest::Derived>(behaviour)->label = 5;
    Frame();
    Frame();
    const Lines calls = TakeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), At("0.Update", CurrentTestFrame())), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), At("5.Derived.Update", CurrentTestFrame())), 1);

    // A behaviour without an instance stays in place but gets no calls.
    behaviour.ReleaseScriptInstance();
    Frame();
    EXPECT_EQ(Lines {}, TakeCalls());
}

// Methods are checked when the script is added, and each wrong signature is logged with its
// reason. A refused method counts as missing from then on, so the updates and messages skip it.
TEST_F(NuboBehaviourTests, RefusedMethodsAreLoggedAndNeverCalled)
{
    GameObject& gameObject = MakeObject("Cart");
    NuboBehaviour& behaviour = AddScript(gameObject, MakeScript("Refused"));
    const std::vector<std::string> messages = log.Messages();
    EXPECT_TRUE(Contains(messages, "Script error (Refused): Update() can not be a coroutine."));
    EXPECT_TRUE(Contains(messages, "Script error (Refused): Awake() can not take parameters."));
    EXPECT_TRUE(Contains(messages, "Script error: OnTestPing\nThis message parameter has to be of type: float\nThe message will be ignored."));
    EXPECT_TRUE(Contains(messages, "Script error: OnTestEnabledPing\nThe message must have 0 or 1 parameters.\nThe message will be ignored."));
    EXPECT_TRUE(Contains(messages, "Script error (Refused): OnRenderImage.\nThe function must have exactly 2 parameters.\nThe function will be ignored."));
    EXPECT_TRUE(Contains(messages, "Script error(Refused): OnAudioFilterRead.\nThe function parameters have to be of type: Single[] and Int32.\nThe function will be ignored."));
    // The class does declare these methods. The lookup gives null because their signatures were
    // refused.
    EXPECT_EQ(behaviour.GetMethod(kMethodUpdate), nullptr);
    EXPECT_EQ(behaviour.GetMethod(kMethodAwake), nullptr);
    EXPECT_EQ(behaviour.GetMethod(kMethodOnRenderImage), nullptr);
    EXPECT_EQ(behaviour.GetMethod(kMethodOnAudioFilterRead), nullptr);
    EXPECT_FALSE(behaviour.CanHandleScriptMessage(kOnTestPing.messageID));
    EXPECT_FALSE(behaviour.CanHandleScriptMessage(kOnTestEnabledPing.messageID));
    Frame();
    // LateUpdate is the one method of this class that passed the checks, so the frame holds that
    // single line.
    EXPECT_EQ((Lines {At("0.LateUpdate", CurrentTestFrame())}), TakeCalls());
    gameObject.SendMessage(kOnTestEnabledPing);
    EXPECT_EQ(Lines {}, TakeCalls());
}

// The component is still created and knows that its script is abstract, but it has no script
// object.
TEST_F(NuboBehaviourTests, AnAbstractScriptGivesItsLoadWarningAndNoInstance)
{
    GameObject& gameObject = MakeObject("Cart");
    NuboBehaviour& behaviour = AddScript(gameObject, MakeScript("AbstractScript"));
    EXPECT_EQ(behaviour.GetInstance(), nullptr);
    EXPECT_EQ(behaviour.GetScriptType(), kScriptKindAbstract);
    EXPECT_TRUE(Contains(log.Messages(), "The class named 'NuboTests.AbstractScript' is abstract. The script class can't be abstract!"));
}

TEST_F(NuboBehaviourTests, AMissingClassIsReportedAsAMissingScript)
{
    GameObject& gameObject = MakeObject("Cart");
    NuboBehaviour& behaviour = AddScript(gameObject, MakeScript("NoSuchClass"));
    EXPECT_EQ(behaviour.GetInstance(), nullptr);
    EXPECT_TRUE(Contains(log.Messages(), "The referenced script on this Behaviour is missing!"));
}

// Asked again for a script that has no class, or given no class at all, a behaviour reports the
// missing script against itself under its game object's name ("<null>" for an unnamed one).
TEST_F(NuboBehaviourTests, ABehaviourWithoutAScriptClassReportsTheMissingScriptOfItsGameObject)
{
    // An unnamed game object is shown as <null>, so the second message still has something between
    // the quotes.
    const std::pair<const char*, const char*> names[] = {
        {"Cart", "The referenced script on this Behaviour (Game Object 'Cart') is missing!"},
        {"", "The referenced script on this Behaviour (Game Object '<null>') is missing!"},
    };
    for (const auto& [name, expected] : names)
    {
        SCOPED_TRACE(expected);
        GameObject& gameObject = MakeObject(name);
        NuboScript& script = MakeScript("NoSuchClass");
        NuboBehaviour& behaviour = AddScript(gameObject, script);
        ASSERT_EQ(nullptr, behaviour.GetInstance());
        // The first round assigns the same classless script again, the second a null class. Both
        // must end in the same single warning.
        for (int road = 0; road < 2; ++road)
        {
            // Adding the script has already logged a warning, which has to go before exactly one
            // new entry can be expected.
            log.Clear();
            if (road == 0)
                behaviour.SetScript(PPtr<NuboScript>(&script), nullptr);
            else
                behaviour.SetScriptFromClass(nullptr, nullptr);
            ASSERT_EQ(1u, log.Logs().size()) << road;
            EXPECT_EQ(expected, log.Messages()[0]);
            EXPECT_EQ(kLogModeWarning, log.Logs()[0].mode);
            EXPECT_EQ(behaviour.GetInstanceID(), log.Logs()[0].instanceID);
            EXPECT_EQ(nullptr, behaviour.GetInstance());
        }
    }
}

// Caches are kept per class and live as long as some script uses them. Dropping the first script
// must not take the cache from the second.
TEST_F(NuboBehaviourTests, TwoScriptsOfOneClassShareTheCacheUntilBothAreGone)
{
    // Sizes are compared with this starting value, since the registry may already hold caches of
    // other classes.
    const int before = GetScriptCacheRegistrySize();
    NuboScript& first = MakeScript("Recorder");
    NuboScript& second = MakeScript("Recorder");
    ASSERT_NE(first.GetScriptCache(), nullptr);
    EXPECT_EQ(first.GetScriptCache(), second.GetScriptCache());
    EXPECT_EQ(GetScriptCacheRegistrySize(), before + 1);
    DestroySingleObject(&first);
    EXPECT_EQ(GetScriptCacheRegistrySize(), before + 1);
    DestroySingleObject(&second);
    EXPECT_EQ(GetScriptCacheRegistrySize(), before);
}

TEST_F(NuboBehaviourTests, ScriptsOfTwoClassesRebuiltOnTwoThreadsAtOnceKeepOneRegisteredCacheEach)
{
    // The main thread and the loading thread both make and drop caches.
    const int before = GetScriptCacheRegistrySize();
    NuboScript& first = MakeScript("Recorder");
    NuboScript& second = MakeScript("Derived");
    // Each rebuild drops and makes a cache, and 2000 rounds give the two threads plenty of chances
    // to change the registry at the same time.
    auto rebuild = [](NuboScript& script) {
        for (int i = 0; i < 2000; ++i)
            script.Rebuild();
    };
    // Attached to the runtime, as the loading thread is.
    std::thread other([&] {
        // A thread has to be attached before it uses the script runtime, and detached before it
        // ends.
        do2rur_thread_attach(do2rur_domain_get());
        rebuild(second);
        do2rur_thread_detach(do2rur_thread_current());
    });
    rebuild(first);
    // The scripts and the registry may be read only after the other thread has finished with them.
    other.join();
    ASSERT_NE(first.GetScriptCache(), nullptr);
    ASSERT_NE(second.GetScriptCache(), nullptr);
    EXPECT_NE(first.GetScriptCache(), second.GetScriptCache());
    // Two classes leave exactly two entries. A higher number would mean caches left behind by the
    // rebuilds, a lower one a lost registration.
    EXPECT_EQ(GetScriptCacheRegistrySize(), before + 2);
    DestroySingleObject(&first);
    DestroySingleObject(&second);
    EXPECT_EQ(GetScriptCacheRegistrySize(), before);
}

TEST_F(NuboBehaviourTests, SendMessageCallsEveryScriptOfAnActiveGameObjectInComponentOrder)
{
    GameObject& gameObject = MakeObject("Cart");
    NuboBehaviour& a = AddScript(gameObject, MakeScript("Recorder"));
    NuboBehaviour& b = AddScript(gameObject, MakeScript("Recorder"));
    InstanceOf<nubotest::Recorder>(a)->label = 1;
    InstanceOf<nubotest::Recorder>(b)->label = 2;
    TakeCalls();
    const int f = CurrentTestFrame();
    // A message by name can call any method of the script, even one that the engine calls itself.
    // The result tells whether some script received it, and the order is that of the components.
    EXPECT_TRUE(Scripting::SendMessage(gameObject, "Update", nullptr));
    EXPECT_EQ((Lines {At("1.Update", f), At("2.Update", f)}), TakeCalls());
    EXPECT_FALSE(Scripting::SendMessage(gameObject, "NoSuchMethod", nullptr));
    // Inside an awake, consistency-check or validation callback the message is sent after a warning.
    {
        // The restriction holds until the end of this block. It adds a warning but does not stop
        // the message.
        const ExecutionRestrictionsScope restricted(kDisableSendMessage);
        log.Clear();
        EXPECT_TRUE(Scripting::SendMessage(gameObject, "Update", nullptr));
        EXPECT_EQ((Lines {At("1.Update", f), At("2.Update", f)}), TakeCalls());
        ASSERT_EQ(1u, log.Messages().size());
        EXPECT_EQ("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate.", log.Messages()[0]);
        EXPECT_EQ(kLogModeWarning, log.Logs()[0].mode);
    }
    gameObject.SetActive(false);
    // Deactivating logs OnDisable, which must not be mistaken for a delivery below.
    TakeCalls();
    EXPECT_FALSE(Scripting::SendMessage(gameObject, "Update", nullptr));
    EXPECT_EQ(Lines {}, TakeCalls());
}

// A number of another kind is converted to the parameter's: integers truncated, and a value
// past their range stops at its ends.
TEST_F(NuboBehaviourTests, AMessageNumberReachesAParameterOfAnotherKindConverted)
{
    GameObject& gameObject = MakeObject("Cart");
    AddScript(gameObject, MakeScript("Recorder"));
    TakeCalls();
    ScriptingClassPtr single = FindClass("mscorlib.dll", "System", "Single");
    ScriptingClassPtr real = FindClass("mscorlib.dll", "System", "Double");
    ScriptingClassPtr integer = FindClass("mscorlib.dll", "System", "Int32");
    struct Case
    {
        ScriptingClassPtr kind;
        double value;
        const char* method;
        const char* expected;
    };
    // The number in a log line shows the parameter received: OnTestHundredths logs it times 100,
    // OnTestPing times 10 without the fraction, OnTestNoArgument as it is. So 2.75 gives 275, 0.25
    // gives 2, and as an integer -2.75 becomes -2. Too large a value such as 1e30 ends at
    // 2147483647, and not-a-number becomes 0.
    const Case cases[] = {
        {single, 2.75, "OnTestHundredths", "275.OnTestHundredths"},
        {integer, 3, "OnTestHundredths", "300.OnTestHundredths"},
        {single, 2.75, "OnTestNoArgument", "2.OnTestNoArgument"},
        {real, -2.75, "OnTestNoArgument", "-2.OnTestNoArgument"},
        {integer, 3, "OnTestPing", "30.OnTestPing"},
        {real, 0.25, "OnTestPing", "2.OnTestPing"},
        {single, 1e30, "OnTestNoArgument", "2147483647.OnTestNoArgument"},
        {real, -1e300, "OnTestNoArgument", "-2147483648.OnTestNoArgument"},
        {single, std::numeric_limits<double>::quiet_NaN(), "OnTestNoArgument", "0.OnTestNoArgument"},
    };
    for (const Case& c : cases)
    {
        float asSingle = static_cast<float>(c.value);
        double asReal = c.value;
        // Converted only for the integer cases. For values like 1e30 or not-a-number the cast to
        // int32_t would be undefined.
        int32_t asInteger = static_cast<int32_t>(c.kind == integer ? c.value : 0);
        // Boxing reads raw memory as the given class, so the pointer has to lead to a variable of
        // exactly that type.
        void* data = c.kind == single ? static_cast<void*>(&asSingle) : c.kind == real ? static_cast<void*>(&asReal)
                                                                                       : static_cast<void*>(&asInteger);
        EXPECT_TRUE(Scripting::SendMessage(gameObject, c.method, scripting_value_box(c.kind, data))) << c.expected;
        EXPECT_EQ((Lines {std::string(c.expected) + "@" + std::to_string(CurrentTestFrame())}), TakeCalls());
    }
}

// A message by name whose argument does not fit the method's parameter count is logged against
// the behaviour, under its script's class, and the method is not called; the other scripts are.
TEST_F(NuboBehaviourTests, AMessageByNameWithTheWrongArgumentCountIsLoggedAndNotCalled)
{
    GameObject& gameObject = MakeObject("Cart");
    NuboBehaviour& recorder = AddScript(gameObject, MakeScript("Recorder"));
    NuboBehaviour& refused = AddScript(gameObject, MakeScript("Refused"));
    InstanceOf<nubotest::Recorder>(recorder)->label = 1;
    TakeCalls();
    int32_t seven = 7;
    ScriptingObjectPtr argument = scripting_value_box(FindClass("mscorlib.dll", "System", "Int32"), &seven);
    // `context` is the behaviour the error must be logged against, and `calls` holds the lines
    // expected from the scripts that accept the message.
    struct Case
    {
        const char* method;
        bool withArgument;
        const char* expected;
        const NuboBehaviour* context;
        Lines calls;
    };
    const int f = CurrentTestFrame();
    // Refused has no OnTestNoArgument, so the first case logs no call at all. In the other two
    // Recorder takes the message with or without an argument, while Refused, whose method needs
    // two, gives the error.
    const Case cases[] = {
        {"OnTestNoArgument", false, "Failed to call function OnTestNoArgument of class Recorder\nCalling function OnTestNoArgument with no parameters but the function requires 1.", &recorder, {}},
        {"OnTestEnabledPing", false, "Failed to call function OnTestEnabledPing of class Refused\nCalling function OnTestEnabledPing with no parameters but the function requires 2.", &refused, {At("1.OnTestEnabledPing", f)}},
        {"OnTestEnabledPing", true, "Failed to call function OnTestEnabledPing of class Refused\nCalling function OnTestEnabledPing with 1 parameter but the function requires 2.", &refused, {At("1.OnTestEnabledPing", f)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        log.Clear();
        Scripting::SendMessage(gameObject, c.method, c.withArgument ? argument : nullptr);
        // The other script of the game object still gets the message.
        EXPECT_EQ(c.calls, TakeCalls());
        // One entry means that only the script with the unfitting method complained.
        ASSERT_EQ(1u, log.Logs().size());
        EXPECT_EQ(c.expected, log.Messages()[0]);
        EXPECT_EQ(kLogModeError, log.Logs()[0].mode);
        EXPECT_EQ(c.context->GetInstanceID(), log.Logs()[0].instanceID);
    }
}

TEST_F(NuboBehaviourTests, EngineMessagesReachTheScriptWithTheirArgument)
{
    GameObject& gameObject = MakeObject("Cart");
    NuboBehaviour& behaviour = AddScript(gameObject, MakeScript("Recorder"));
    InstanceOf<nubotest::Recorder>(behaviour)->label = 3;
    TakeCalls();
    const int f = CurrentTestFrame();
    gameObject.SendMessage(kOnTestPing, 2.5f, &PlainTypes::Float);
    gameObject.SendMessage(kOnTestEnabledPing);
    // 2.5 is logged as 25, so the float arrived unchanged. The second message has no argument, and
    // its line shows the label 3 instead.
    EXPECT_EQ((Lines {At("25.OnTestPing", f), At("3.OnTestEnabledPing", f)}), TakeCalls());
    // A message for enabled behaviours only skips a disabled one; the others still arrive.
    behaviour.SetEnabled(false);
    TakeCalls();
    gameObject.SendMessage(kOnTestEnabledPing);
    gameObject.SendMessage(kOnTestPing, 1.0f, &PlainTypes::Float);
    // Only OnTestPing arrives, with 1.0 logged as 10. OnTestEnabledPing carries the flag that
    // leaves out disabled behaviours.
    EXPECT_EQ((Lines {At("10.OnTestPing", f)}), TakeCalls());
}

TEST_F(NuboBehaviourTests, AMessageMethodWithAParameterTheMessageLacksIsRefused)
{
    GameObject& gameObject = MakeObject("Cart");
    NuboBehaviour& behaviour = AddScript(gameObject, MakeScript("Recorder"));
    EXPECT_TRUE(Contains(log.Messages(), "Script error: OnTestNoArgument\nThe message may not have any parameters.\nThe message will be ignored."));
    // The method is refused for this engine message alone, since its parameter would get no value.
    // It can still be called by name with an argument, as the conversion test does.
    EXPECT_FALSE(behaviour.CanHandleScriptMessage(kOnTestNoArgument.messageID));
    EXPECT_TRUE(behaviour.CanHandleScriptMessage(kOnTestPing.messageID));
    TakeCalls();
    gameObject.SendMessage(kOnTestNoArgument);
    EXPECT_EQ(Lines {}, TakeCalls());
}

TEST_F(NuboBehaviourTests, BroadcastReachesDescendantsAndUpwardsReachesAncestors)
{
    GameObject& root = MakeObject("Root");
    GameObject& child = MakeObject("Child", &root.GetTransform());
    GameObject& grandchild = MakeObject("Grandchild", &child.GetTransform());
    // The labels 1, 2 and 3 run from the root downwards, so the log shows the direction of the
    // walk.
    int label = 1;
    for (GameObject* gameObject : {&root, &child, &grandchild})
        InstanceOf<nubotest::Recorder>(AddScript(*gameObject, MakeScript("Recorder")))->label = label++;
    TakeCalls();
    const int f = CurrentTestFrame();
    EXPECT_TRUE(Scripting::BroadcastMessage(root, "LateUpdate", nullptr));
    // A broadcast goes from the parent down to its descendants, while an upward message starts at
    // the object itself and ends at the root.
    EXPECT_EQ((Lines {At("1.LateUpdate", f), At("2.LateUpdate", f), At("3.LateUpdate", f)}), TakeCalls());
    EXPECT_TRUE(Scripting::SendMessageUpwards(grandchild, "LateUpdate", nullptr));
    EXPECT_EQ((Lines {At("3.LateUpdate", f), At("2.LateUpdate", f), At("1.LateUpdate", f)}), TakeCalls());
    // An inactive child gives nothing, its descendants still do.
    child.SetActive(false);
    TakeCalls();
    Scripting::BroadcastMessage(root, "Awake", nullptr);
    EXPECT_EQ((Lines {At("1.Awake", f)}), TakeCalls());
}

// A receiver that destroys the game object it got the message on (and so its children) ends
// the walk there: the destroyed objects are not read again.
TEST_F(NuboBehaviourTests, AMessageWalkEndsAtAGameObjectItsReceiverDestroyed)
{
    nubotest::CurrentUnrulyMode() = nubotest::UnrulyMode::kDestroyGameObjectInUpdate;
    const struct
    {
        bool broadcast;
        const char* name;
    } cases[] = {{true, "broadcast from the destroyed root"}, {false, "upwards from the destroyed start"}};
    for (const auto& c : cases)
    {
        GameObject& root = MakeObject("Root");
        GameObject& child = MakeObject("Child", &root.GetTransform());
        // `start` gets the message and is destroyed by its own script. `other` is the next object
        // on the way, the child for a broadcast and the parent for an upward message.
        GameObject& start = c.broadcast ? root : child;
        GameObject& other = c.broadcast ? child : root;
        AddScript(start, MakeScript("Unruly"));
        InstanceOf<nubotest::Recorder>(AddScript(other, MakeScript("Recorder")))->label = 7;
        // Both IDs are taken beforehand, as the references may not be used once the objects are
        // gone.
        const int32_t startID = start.GetInstanceID();
        const int32_t otherID = other.GetInstanceID();
        TakeCalls();
        const int f = CurrentTestFrame();
        // The message did reach a script, so the result is true even though the receiver no longer
        // exists.
        EXPECT_TRUE(c.broadcast ? Scripting::BroadcastMessage(start, "Update", nullptr)
                                : Scripting::SendMessageUpwards(start, "Update", nullptr))
            << c.name;
        EXPECT_EQ(Object::IDToPointer(startID), nullptr) << c.name;
        // Broadcast: the child went with its parent. Upwards: the parent lives and gets no call,
        // as the walk cannot go on from a game object that is gone.
        EXPECT_EQ(Object::IDToPointer(otherID) != nullptr, !c.broadcast) << c.name;
        Lines updates;
        // Destruction logs further callbacks, so only the update lines are kept. A walk that went
        // on would add "7.Update".
        for (const std::string& line : TakeCalls())
            if (line.find(".Update@") != std::string::npos)
                updates.push_back(line);
        EXPECT_EQ((Lines {At("0.Update", f)}), updates) << c.name;
        // In the upward case the parent survives and is removed here, so nothing of it is left for
        // other cases.
        if (Object* left = Object::IDToPointer(otherID))
            DestroyObjectImmediate(left, false);
    }
}

// Without a delay the object still lives until the frame runs, so its behaviours are switched off
// at once to keep them from acting in between. This reaches the object and its direct children but
// not the grandchild, which stays enabled.
TEST_F(NuboBehaviourTests, ADestroyWithoutDelayDisablesTheBehavioursOfTheObjectAndItsChildrenOnly)
{
    GameObject& root = MakeObject("Root");
    GameObject& child = MakeObject("Child", &root.GetTransform());
    GameObject& grandchild = MakeObject("Grandchild", &child.GetTransform());
    NuboBehaviour& a = AddScript(root, MakeScript("Recorder"));
    NuboBehaviour& b = AddScript(child, MakeScript("Recorder"));
    NuboBehaviour& c = AddScript(grandchild, MakeScript("Recorder"));
    const int32_t rootID = root.GetInstanceID();
    Scripting::DestroyObjectFromScript(rootID, 0.0f);
    EXPECT_FALSE(a.GetEnabled());
    EXPECT_FALSE(b.GetEnabled());
    EXPECT_TRUE(c.GetEnabled());
    // Disabled but not yet destroyed: the object disappears during the next frame.
    EXPECT_NE(Object::IDToPointer(rootID), nullptr);
    Frame();
    EXPECT_EQ(Object::IDToPointer(rootID), nullptr);
}

// The delay counts in game time, and until it has passed the object works as before.
TEST_F(NuboBehaviourTests, ADelayedDestroyDisablesNothingBeforeItRuns)
{
    GameObject& gameObject = MakeObject("Cart");
    NuboBehaviour& behaviour = AddScript(gameObject, MakeScript("Recorder"));
    const int32_t id = gameObject.GetInstanceID();
    Scripting::DestroyObjectFromScript(id, 2.5f);
    EXPECT_TRUE(behaviour.GetEnabled());
    // Frames of game time are clamped to a third of a second.
    for (int i = 0; i < 6; ++i)
        Frame(1.0);
    // Six frames of a third of a second make 2.0 s, which is short of 2.5 s. The three frames
    // below bring it to 3.0 s and past the delay.
    EXPECT_NE(Object::IDToPointer(id), nullptr);
    for (int i = 0; i < 3; ++i)
        Frame(1.0);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
}

TEST_F(NuboBehaviourTests, WrappersAndInstanceIDs)
{
    GameObject& gameObject = MakeObject("Cart");
    NuboBehaviour& behaviour = AddScript(gameObject, MakeScript("Recorder"));
    // Looking up the ID gives the very same script object and not a new wrapper, and the way back
    // gives the ID again. Nothing maps to 0 and 0 to nothing.
    EXPECT_EQ(Scripting::InstanceIDToScriptObject(behaviour.GetInstanceID()), behaviour.GetInstance());
    EXPECT_EQ(Scripting::GetInstanceIDFromScriptingWrapper(behaviour.GetInstance()), behaviour.GetInstanceID());
    EXPECT_EQ(Scripting::InstanceIDToScriptObject(0), nullptr);
    EXPECT_EQ(Scripting::GetInstanceIDFromScriptingWrapper(nullptr), 0);
}

// A script data object belongs to no game object and takes part in no frame. Awake and OnEnable
// therefore run during creation, OnDisable and OnDestroy during destruction.
TEST_F(NuboBehaviourTests, AScriptableObjectAwakesAndEnablesAtCreationAndDisablesAndEndsAtDestruction)
{
    ScriptingObjectPtr type = do2rur_type_get_object(do2rur_domain_get(), &nubotest::Settings::StaticClass()->type);
    ScriptingObjectPtr settings = Scripting::CreateScriptableObjectFromType(type, true);
    ASSERT_NE(settings, nullptr);
    const int f = CurrentTestFrame();
    EXPECT_EQ((Lines {At("0.Settings.Awake", f), At("0.Settings.OnEnable", f)}), TakeCalls());
    Object* native = Scripting::GetCachedPtrFromScriptingWrapper(settings);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(static_cast<NuboBehaviour*>(native)->GetScriptType(), kScriptKindScriptableObject);
    DestroyObjectImmediate(native, false);
    EXPECT_EQ((Lines {At("0.Settings.OnDisable", f), At("0.Settings.OnDestroy", f)}), TakeCalls());
    // The script object outlives its engine object. Its pointer is cleared, so later use finds
    // null and not freed memory.
    EXPECT_EQ(Scripting::GetCachedPtrFromScriptingWrapper(settings), nullptr);

    // A behaviour class is refused.
    ScriptingObjectPtr recorder = do2rur_type_get_object(do2rur_domain_get(), &nubotest::Recorder::StaticClass()->type);
    EXPECT_EQ(Scripting::CreateScriptableObjectFromType(recorder, true), nullptr);
    EXPECT_TRUE(Contains(log.Messages(), "Instance of Recorder couldn't be created. The the script class needs to derive from ScriptableObject."));
}

TEST_F(NuboBehaviourTests, ScriptsAreFoundByClassAndByNameAndGiveTheirExecutionOrder)
{
    NuboScript& recorder = MakeScript("Recorder", 7);
    NuboScript& walker = MakeScript("Walker");
    dynamic_array<PPtr<NuboScript>> scripts;
    // An empty reference in the list must be passed over, not followed.
    scripts.push_back(PPtr<NuboScript>());
    scripts.push_back(PPtr<NuboScript>(&recorder));
    scripts.push_back(PPtr<NuboScript>(&walker));
    EXPECT_EQ(FindNuboScriptForClass(scripts, nubotest::Walker::StaticClass()), &walker);
    EXPECT_EQ(FindNuboScriptForClass(scripts, nubotest::Derived::StaticClass()), nullptr);
    EXPECT_EQ(FindNuboScriptByName(scripts, "Recorder"), &recorder);
    // A name may come with its namespace or without. If a namespace is given it has to match:
    // "Other.Walker" finds nothing although a Walker is listed.
    EXPECT_EQ(FindNuboScriptByName(scripts, "NuboTests.Walker"), &walker);
    EXPECT_EQ(FindNuboScriptByName(scripts, "Other.Walker"), nullptr);

    GameObject& gameObject = MakeObject("Cart");
    NuboBehaviour& behaviour = AddScript(gameObject, recorder);
    EXPECT_EQ(GetExecutionOrder(behaviour.GetInstanceID()), 7);
    // An object that is not a script behaviour has order 0. It therefore sorts before the
    // behaviour with 7 in the comparison below.
    EXPECT_EQ(GetExecutionOrder(gameObject.GetInstanceID()), 0);
    EXPECT_TRUE(CompareExecutionOrder(gameObject.GetInstanceID(), behaviour.GetInstanceID()));
}
}

namespace
{
TEST_F(NuboBehaviourTests, ClonedScriptsWakeByExecutionOrderThenByDescendingInstanceID)
{
    NuboScript& later = MakeScript("Recorder", 5);
    NuboScript& earlier = MakeScript("Derived", -3);
    GameObject& original = MakeObject("Cart");
    for (int label = 1; label <= 4; ++label)
    {
        // Odd labels get the script with order 5 and even ones that with -3, so the two orders
        // alternate among the components.
        NuboBehaviour& behaviour = AddScript(original, label % 2 == 1 ? later : earlier);
        plat::do2rur::As<nubotest::Recorder>(behaviour.GetInstance())->label = label;
    }
    // Drops the lines of the originals, which share their labels with the copies and could not be
    // told apart from them.
    TakeCalls();
    Object* clone = CloneObject(original);
    ASSERT_NE(clone, nullptr);
    Lines awakes;
    for (const std::string& call : TakeCalls())
        if (call.find(".Awake") != std::string::npos)
            awakes.push_back(call.substr(0, call.find('@')));
    // The earlier script's two first, each pair by descending instance ID of the clone's copies.
    std::vector<std::pair<int32_t, int32_t>> copies; // instance ID, label
    GameObject& copy = *dynamic_cast<GameObject*>(clone);
    for (int c = 0; c < copy.GetComponentCount(); ++c)
        if (auto* behaviour = dynamic_cast<NuboBehaviour*>(&copy.GetComponentAtIndex(c)))
            copies.push_back({behaviour->GetInstanceID(), plat::do2rur::As<nubotest::Recorder>(behaviour->GetInstance())->label});
    // Gives the expected order: the even labels first, as their script has the lower execution
    // order, and within each pair the higher instance ID first. The IDs are read from the clone,
    // since they are not known in advance.
    std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) {
        const bool aEarly = a.second % 2 == 0, bEarly = b.second % 2 == 0;
        return aEarly != bEarly ? aEarly : a.first > b.first;
    });
    Lines expected;
    for (const auto& [id, label] : copies)
        expected.push_back(std::to_string(label) + ".Awake");
    // Makes sure all four copies were found, as two empty lists would also be equal.
    ASSERT_EQ(4u, expected.size());
    EXPECT_EQ(expected, awakes);
}

TEST_F(NuboBehaviourTests, ALayoutMismatchOfAScriptBehaviourNamesItsScriptOnlyWhenItIsLoaded)
{
    NuboBehaviour& named = AddScript(MakeObject("Cart"), MakeScript("Recorder"));
    NuboBehaviour& bare = AddScript(MakeObject("Wagon"), MakeScript("Recorder"));
    // Takes away only the reference to the script, so the report has no script to name for this
    // behaviour.
    bare.AssignScriptReference(PPtr<NuboScript>());
    const std::string tail = ") has a different serialization layout when loading. (Read 8 bytes but expected 12 bytes)\nDid you #ifdef ZIZAV_EDITOR a section of your "
                             "serialized properties in any of your scripts?";
    const struct
    {
        NuboBehaviour* behaviour;
        std::string name;
    } cases[] = {{&named, "probably NuboTests.Recorder?"}, {&bare, "script unknown or not yet loaded"}};
    for (const auto& c : cases)
    {
        log.Clear();
        // The expected size comes first and the size read second, while the message gives them the
        // other way round: 12 and 8 become "Read 8 bytes but expected 12 bytes".
        ReportSizeMismatch(c.behaviour->GetRuntimeType(), 12, 8, c.behaviour);
        EXPECT_EQ(std::vector<std::string> {"A script behaviour (" + c.name + tail}, log.Messages()) << c.name;
    }
}
}
