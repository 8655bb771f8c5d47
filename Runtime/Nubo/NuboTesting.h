#pragma once

// Test helpers of the script components: script classes that record their calls, and a scene
// fixture with the script classes, the time manager and the delayed-call manager, stepped
// frame by frame in the player loop's order.

#include "Platform/Core/queues/Clock.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "PlatformDependent/iPhonePlayer/PlatformTime.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Scripts/Engine/KeepWaitingInstruction.h"
#include "Scripts/Engine/NuboBehaviour.h"

#include <string>
#include <vector>

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// What the test scripts did, in order: "<label>.<event>@<frame>".
std::vector<std::string>& ScriptCalls();
void RecordScriptCall(std::int32_t label, const char* event);
// The frame count of the time manager, for the records.
int CurrentTestFrame();

using ScriptLines = std::vector<std::string>;
// "<call>@<frame>", as the records read.
inline std::string At(const char* call, int frame)
{
    return std::string(call) + "@" + std::to_string(frame);
}
inline bool Contains(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line == text)
            return true;
    return false;
}

namespace nubotest
{
// Records every lifecycle message.
class Recorder : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Recorder, ZizavEngine::NuboBehaviour)
public:
    void Awake() { RecordScriptCall(label, "Awake"); }
    void OnEnable() { RecordScriptCall(label, "OnEnable"); }
    void Start() { RecordScriptCall(label, "Start"); }
    void Update() { RecordScriptCall(label, "Update"); }
    void LateUpdate() { RecordScriptCall(label, "LateUpdate"); }
    void FixedUpdate() { RecordScriptCall(label, "FixedUpdate"); }
    void OnDisable() { RecordScriptCall(label, "OnDisable"); }
    void OnDestroy() { RecordScriptCall(label, "OnDestroy"); }
    // Engine messages of the tests (kOnTestPing, kOnTestEnabledPing).
    void OnTestPing(float value) { RecordScriptCall(static_cast<std::int32_t>(value * 10.0f), "OnTestPing"); }
    DO2RUR_METHOD(OnTestPing)
    void OnTestEnabledPing() { RecordScriptCall(label, "OnTestEnabledPing"); }
    DO2RUR_METHOD(OnTestEnabledPing)
    void OnTestNoArgument(std::int32_t value) { RecordScriptCall(value, "OnTestNoArgument"); }
    DO2RUR_METHOD(OnTestNoArgument)
    // Messages by name with a number of another kind.
    void OnTestHundredths(double value) { RecordScriptCall(static_cast<std::int32_t>(value * 100.0), "OnTestHundredths"); }
    DO2RUR_METHOD(OnTestHundredths)
    DO2RUR_FIELD(Public, std::int32_t, label)
    DO2RUR_END
};

// What Unruly does wrong.
enum class UnrulyMode
{
    kThrowInAwake,
    kDisableInAwake,
    kDestroyInStart,
    kDestroyImmediateTwiceInOnDestroy,
    // From the update of UnrulyUpdateToFail() on (counted per instance).
    kThrowInUpdate,
    kDestroyAndThrowInUpdate,
    kDisableTargetInUpdate,
    kDestroyGameObjectInUpdate,
};
UnrulyMode& CurrentUnrulyMode();
std::int32_t& UnrulyUpdateToFail();
// The behaviour kDisableTargetInUpdate disables.
::Behaviour*& UnrulyTarget();

// Misbehaves as CurrentUnrulyMode says.
class Unruly : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Unruly, ZizavEngine::NuboBehaviour)
public:
    void Awake();
    void OnEnable() { RecordScriptCall(0, "OnEnable"); }
    void Start();
    void Update();
    void OnDisable() { RecordScriptCall(0, "OnDisable"); }
    void OnDestroy();
    DO2RUR_FIELD(Public, std::int32_t, updates)
    DO2RUR_END
};

// Methods the cache refuses: an Update coroutine and an Awake with a parameter.
class Refused : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Refused, ZizavEngine::NuboBehaviour)
public:
    plat::do2rur::Iterator Update();
    void Awake(std::int32_t times) { RecordScriptCall(times, "Awake"); }
    void LateUpdate() { RecordScriptCall(0, "LateUpdate"); }
    // Engine messages with a parameter of the wrong type and with two parameters.
    void OnTestPing(System::String*) { RecordScriptCall(0, "OnTestPing"); }
    DO2RUR_METHOD(OnTestPing)
    void OnTestEnabledPing(std::int32_t, std::int32_t) { RecordScriptCall(0, "OnTestEnabledPing"); }
    DO2RUR_METHOD(OnTestEnabledPing)
    // Engine callbacks with one parameter too few and with a parameter of the wrong type.
    void OnRenderImage(std::int32_t) { RecordScriptCall(0, "OnRenderImage"); }
    DO2RUR_METHOD(OnRenderImage)
    void OnAudioFilterRead(std::int32_t, std::int32_t) { RecordScriptCall(0, "OnAudioFilterRead"); }
    DO2RUR_METHOD(OnAudioFilterRead)
    DO2RUR_END
};

// Overrides the base's Update.
class Derived : public Recorder
{
    DO2RUR_CLASS(Derived, Recorder)
public:
    void Update() { RecordScriptCall(label, "Derived.Update"); }
    DO2RUR_END
};

class AbstractScript : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AbstractScript, ZizavEngine::NuboBehaviour)
public:
    virtual void Tick() = 0;
    DO2RUR_END
};

// A script component that implements an interface.
class Disposing : public ZizavEngine::NuboBehaviour, public System::IDisposable
{
    DO2RUR_CLASS(Disposing, ZizavEngine::NuboBehaviour)
public:
    void Dispose() override { RecordScriptCall(0, "Dispose"); }
    DO2RUR_END
};

// Draws and lays out: the render-object, GUI and audio-filter calls.
class Painter : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Painter, ZizavEngine::NuboBehaviour)
public:
    void Start() { RecordScriptCall(label, "Start"); }
    void OnEnable() { RecordScriptCall(label, "OnEnable"); }
    void OnDisable() { RecordScriptCall(label, "OnDisable"); }
    void OnRenderObject() { RecordScriptCall(label, "OnRenderObject"); }
    void OnGUI() { RecordScriptCall(label, "OnGUI"); }
    void OnAudioFilterRead(plat::do2rur::Array<float>* data, std::int32_t channels)
    {
        (void)data;
        RecordScriptCall(channels, "OnAudioFilterRead");
    }
    DO2RUR_METHOD(OnAudioFilterRead)
    // A 2D collision message of the tests: records whether it came with its object.
    void OnTestHit2D(System::Object* hit) { RecordScriptCall(hit != nullptr ? 1 : 0, "OnTestHit2D"); }
    DO2RUR_METHOD(OnTestHit2D)
    DO2RUR_FIELD(Public, std::int32_t, label)
    DO2RUR_END
};

// A script data object that records its messages.
class Settings : public ZizavEngine::ScriptableObject
{
    DO2RUR_CLASS(Settings, ZizavEngine::ScriptableObject)
public:
    void Awake() { RecordScriptCall(0, "Settings.Awake"); }
    void OnEnable() { RecordScriptCall(0, "Settings.OnEnable"); }
    void OnDisable() { RecordScriptCall(0, "Settings.OnDisable"); }
    void OnDestroy() { RecordScriptCall(0, "Settings.OnDestroy"); }
    DO2RUR_END
};

// Keeps a coroutine waiting while it has steps left, recording each question.
class Countdown : public ZizavEngine::KeepWaitingInstruction
{
    DO2RUR_CLASS(Countdown, ZizavEngine::KeepWaitingInstruction)
public:
    bool get_keepWaiting() override
    {
        RecordScriptCall(left, "Countdown");
        return left-- > 0;
    }
    DO2RUR_METHOD(get_keepWaiting)
    DO2RUR_FIELD(Public, std::int32_t, left)
    DO2RUR_END
};

// Runs coroutines: Start is one, the others start by name or from an enumerator.
class Walker : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Walker, ZizavEngine::NuboBehaviour)
public:
    plat::do2rur::Iterator Start();
    DO2RUR_METHOD(Start)
    void Update() { RecordScriptCall(0, "Update"); }
    plat::do2rur::Iterator Waits();
    DO2RUR_METHOD(Waits)
    plat::do2rur::Iterator Outer();
    DO2RUR_METHOD(Outer)
    plat::do2rur::Iterator Inner(std::int32_t steps);
    plat::do2rur::Iterator Ticker(std::int32_t id);
    DO2RUR_METHOD(Ticker)
    plat::do2rur::Iterator Seconds(float seconds);
    DO2RUR_METHOD(Seconds)
    plat::do2rur::Iterator CountsDown(std::int32_t steps);
    plat::do2rur::Iterator WaitsFor(ZizavEngine::Coroutine* other);
    plat::do2rur::Iterator WaitsOn(System::Object* value);
    plat::do2rur::Iterator Failing();
    plat::do2rur::Iterator OuterOfFailing();
    DO2RUR_FIELD(Public, std::int32_t, mode)
    DO2RUR_END
};
}

void RegisterNuboTestAssemblies();
// The script classes of the field serialization tests ("FieldTests.dll").
void RegisterFieldTestAssembly();

// The scene fixture with the script component classes, a time manager on a manual clock and
// the delayed-call manager; Frame runs one frame's script slots in the player loop's order.
class NuboTest : public GameObjectTest
{
protected:
    void RegisterTestClasses() override;
    void SetUp() override;
    void TearDown() override;

    // A script asset of a test class of "NuboTests.dll".
    NuboScript& MakeScript(const char* className, int32_t executionOrder = 0);
    // A game object with a script component of the class, added and awoken like a component
    // added at run time (active game object unless told otherwise).
    NuboBehaviour& AddScript(GameObject& gameObject, NuboScript& script, bool enabled = true);
    // The script instance as its test class.
    template<class T>
    T* InstanceOf(NuboBehaviour& behaviour)
    {
        return static_cast<T*>(behaviour.GetInstance());
    }

    void Frame(double seconds = 1.0 / 30.0);

    plat::ManualClock clock {100.0};
    TimeManager* time = nullptr;
    DelayedCallManager* delayed = nullptr;
    ScopedLogCapture log;
};
