// The player on the default data set plays the garage's legacy clips: the panel opens and
// closes (scale and position read back frame by frame against the keys' own cubic), its two
// events reach the panel's script once each, also when one frame steps over both or the clip
// loops; clips cross-fade, queue and blend by layer; the marker bobs in a loop, ping-pongs and
// holds its last frame; the compressed spin clip loads within its quantisation bounds; the
// lamp's colour pulses through its renderer's material property, and a clip added to it slides its
// texture by the material's scale and offset; the signal's sprite steps
// through its lights on an object-reference curve; the panel's script API raises for wrappers with
// nothing behind them and for states out of range, and its other calls reach the component; the
// panel's script hears a state's events played backward, looping and back and forth, its
// handlers that jump or turn the state steer it from the event on, and it hears the events an
// animator's clip records pass; the marker animates in the
// fixed steps while it animates physics and blends a clip in and out; the lamp, culled by its
// renderer, waits out of sight and catches up in view. Runs in a process of its own (the engine
// starts once).
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/engine/Animation.h"
#include "Content/Manifest/engine/Garage.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/legacy/AnimationState.h"
#include "Runtime/Animation/legacy/AnimationEvents.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Transform/Transform.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Content/AnimationEventProbe.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace animation_startup_tests
{
namespace
{
namespace A = Manifest::Animation;
constexpr float kTolerance = 1e-4f;

GameObject* FindRoot(const char* name)
{
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    return scene != nullptr ? scene->FindRoot(name) : nullptr;
}

Vector3f At(const float p[3])
{
    return Vector3f(p[0], p[1], p[2]);
}

// The panel's open clip is linear between its two keys.
Vector3f PanelScaleAt(float t)
{
    const float s = std::clamp(t / A::kPanelLength, 0.0f, 1.0f);
    const float v = A::kPanelClosedScale + (1.0f - A::kPanelClosedScale) * s;
    return Vector3f(v, v, v);
}

Vector3f PanelPositionAt(float t)
{
    const float s = std::clamp(t / A::kPanelLength, 0.0f, 1.0f);
    return At(A::kPanelPosition) + Vector3f(0, A::kPanelRise * s, 0);
}

// The bob's keys have flat slopes: each half is the smooth step 3s^2 - 2s^3.
float BobHeightAt(float wrapped)
{
    const float half = A::kMarkerBobLength * 0.5f;
    const float s = wrapped < half ? wrapped / half : (wrapped - half) / half;
    const float step = s * s * (3.0f - 2.0f * s);
    return A::kMarkerBobHeight * (wrapped < half ? step : 1.0f - step);
}

void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

// The class and message of the script exception the call raised, "" for none.
std::string ScriptRaisedWithMessage(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        System::String* message = e.Get()->get_Message();
        return std::string(do2rur_class_get_name(do2rur_object_get_class(e.Get()))) + ": " + (message != nullptr ? message->ToUtf8() : std::string());
    }
    return "";
}

double Now()
{
    return GetTimeManager().GetCurTime();
}

// What every probe of the garage shares: the running player, the panel and the marker with
// their animations and transforms, the events journal and the panel's two states.
struct GarageProbe
{
    plat::testing::LifecycleHarness& harness;
    GameObject* panel;
    Animation* panelAnimation;
    Animation* markerAnimation;
    Transform& panelTransform;
    Transform& markerTransform;
    std::vector<float>& journal;
    AnimationState* open;
    AnimationState* close;
};

// The signal with its swap state, the swap's reference curve and the three lights' sprites.
struct SignalProbe
{
    GameObject* signal;
    SpriteRenderer* signalRenderer;
    Animation* signalAnimation;
    AnimationState* swap;
    const PPtrCurve& swapCurve;
    const int32_t* lights;
};

// Opening: every frame's scale and position follow the clip's keys; each event fires once,
// as its time is passed.
void ProbeOpening(const GarageProbe& p)
{
    p.journal.clear();
    EXPECT_TRUE(p.panelAnimation->Play(A::kPanelOpen, Animation::kStopSameLayer));
    const double start = Now();
    bool sawFirstOnly = false;
    for (int frame = 0; frame < 40; ++frame)
    {
        ASSERT_TRUE(p.harness.Frames(1));
        const float t = float(Now() - start);
        ExpectNear(PanelScaleAt(t), p.panelTransform.GetLocalScale(), kTolerance, "open scale");
        ExpectNear(PanelPositionAt(t), p.panelTransform.GetLocalPosition(), kTolerance, "open position");
        // Events fire once the state's time has reached theirs.
        const float reached = p.open->GetEnabled() ? p.open->GetWrappedTime() : A::kPanelLength;
        const size_t expected = size_t(reached >= A::kEventTimes[0]) + size_t(reached >= A::kEventTimes[1]);
        ASSERT_EQ(expected, p.journal.size()) << "at " << t;
        sawFirstOnly = sawFirstOnly || expected == 1;
    }
    EXPECT_TRUE(sawFirstOnly);
    ASSERT_EQ(2u, p.journal.size());
    EXPECT_FLOAT_EQ(A::kEventValues[0], p.journal[0]);
    EXPECT_FLOAT_EQ(A::kEventValues[1], p.journal[1]);
    // A once-mode clip stops at its end and leaves its last frame.
    EXPECT_FALSE(p.panelAnimation->IsPlaying());
    ExpectNear(PanelScaleAt(A::kPanelLength), p.panelTransform.GetLocalScale(), kTolerance, "opened");
}

// One frame that steps over both events fires both, in order.
void ProbeOneFrameOverBothEvents(const GarageProbe& p)
{
    p.journal.clear();
    p.panelAnimation->Play(A::kPanelOpen, Animation::kStopSameLayer);
    p.open->SetTime(0.05f);
    ASSERT_TRUE(p.harness.Frames(1, 0.32));
    ASSERT_EQ(2u, p.journal.size());
    EXPECT_FLOAT_EQ(A::kEventValues[0], p.journal[0]);
    EXPECT_FLOAT_EQ(A::kEventValues[1], p.journal[1]);
}

// Looping, the events fire once per cycle.
void ProbeLoopingEvents(const GarageProbe& p)
{
    p.journal.clear();
    p.open->SetWrapMode(AnimationState::kWrapLoop);
    p.panelAnimation->Play(A::kPanelOpen, Animation::kStopSameLayer);
    // Play keeps a playing state's time; rewinding starts the cycles at 0.
    p.panelAnimation->Rewind();
    for (int frame = 0; frame < 90; ++frame)
        ASSERT_TRUE(p.harness.Frames(1));
    const double loops = p.open->GetTime() / A::kPanelLength;
    const size_t cycles = size_t(std::floor(loops));
    const float inCycle = float(p.open->GetTime() - cycles * double(A::kPanelLength));
    const size_t expectedEvents = cycles * 2 + size_t(inCycle >= A::kEventTimes[0]) + size_t(inCycle >= A::kEventTimes[1]);
    EXPECT_EQ(expectedEvents, p.journal.size());
    EXPECT_GE(cycles, 2u);
    ExpectNear(PanelScaleAt(p.open->GetWrappedTime()), p.panelTransform.GetLocalScale(), kTolerance, "looping scale");
    p.open->SetWrapMode(AnimationState::kWrapOnce);
    p.panelAnimation->Stop();
    p.panelAnimation->Play(A::kPanelOpen, Animation::kStopSameLayer);
    ASSERT_TRUE(p.harness.Frames(6));
}

// A cross-fade blends the two clips of the layer by their weights, then the faded-out
// clip stops.
void ProbeCrossFade(const GarageProbe& p)
{
    p.panelAnimation->CrossFade(A::kPanelClose, 0.2f, Animation::kStopSameLayer);
    ASSERT_TRUE(p.harness.Frames(3));
    EXPECT_TRUE(p.open->GetEnabled());
    EXPECT_TRUE(p.close->GetEnabled());
    EXPECT_GT(p.close->GetWeight(), 0.0f);
    EXPECT_LT(p.close->GetWeight(), 1.0f);
    {
        const float wOpen = p.open->GetWeight(), wClose = p.close->GetWeight();
        // The close clip's keys are flat: its own value is the smooth step between them.
        const float s = std::clamp(p.close->GetWrappedTime() / A::kPanelLength, 0.0f, 1.0f);
        const float closeValue = 1.0f + (A::kPanelClosedScale - 1.0f) * s * s * (3.0f - 2.0f * s);
        const float openValue = PanelScaleAt(p.open->GetWrappedTime()).x;
        EXPECT_NEAR((wOpen * openValue + wClose * closeValue) / (wOpen + wClose), p.panelTransform.GetLocalScale().x, kTolerance);
    }
    for (int frame = 0; frame < 40; ++frame)
        ASSERT_TRUE(p.harness.Frames(1));
    EXPECT_FALSE(p.open->GetEnabled());
    EXPECT_FALSE(p.panelAnimation->IsPlaying());
    ExpectNear(Vector3f(A::kPanelClosedScale, A::kPanelClosedScale, A::kPanelClosedScale), p.panelTransform.GetLocalScale(), kTolerance, "closed");
}

// Queued: the close clip starts when the open one has run out.
void ProbeQueued(const GarageProbe& p)
{
    p.panelAnimation->Play(A::kPanelOpen, Animation::kStopSameLayer);
    p.panelAnimation->Play(A::kPanelClose, Animation::kPlayQueued);
    ASSERT_TRUE(p.harness.Frames(6));
    EXPECT_TRUE(p.open->GetEnabled());
    EXPECT_FALSE(p.panelAnimation->IsPlaying(A::kPanelClose));
    bool closeStarted = false;
    for (int frame = 0; frame < 40 && !closeStarted; ++frame)
    {
        ASSERT_TRUE(p.harness.Frames(1));
        closeStarted = p.panelAnimation->IsPlaying(A::kPanelClose);
    }
    EXPECT_TRUE(closeStarted);
    EXPECT_FALSE(p.open->GetEnabled());
    for (int frame = 0; frame < 40; ++frame)
        ASSERT_TRUE(p.harness.Frames(1));
    EXPECT_FALSE(p.panelAnimation->IsPlaying());
    // The clone went away with its end.
    EXPECT_EQ(2, p.panelAnimation->GetStateCount());
}

// The marker bobs from load on, looping: its height follows the keys' smooth steps.
void ProbeMarkerBob(const GarageProbe& p, AnimationState* bob)
{
    EXPECT_TRUE(bob->GetEnabled());
    const double bobBefore = bob->GetTime();
    for (int frame = 0; frame < 75; ++frame)
    {
        ASSERT_TRUE(p.harness.Frames(1));
        const float expected = A::kMarkerPosition[1] + BobHeightAt(bob->GetWrappedTime());
        ASSERT_NEAR(expected, p.markerTransform.GetLocalPosition().y, kTolerance) << "frame " << frame;
    }
    EXPECT_NEAR(75.0 / 60.0, bob->GetTime() - bobBefore, 1e-3);
    EXPECT_GT(bob->GetTime(), double(A::kMarkerBobLength));
}

// Ping-pong runs the bob backwards on every second pass; clamp-forever holds the end.
void ProbeBobWrapModes(const GarageProbe& p, AnimationState* bob)
{
    bob->SetWrapMode(AnimationState::kWrapPingPong);
    bob->SetTime(1.25f);
    EXPECT_NEAR(0.75f, bob->GetWrappedTime(), 1e-5f);
    bob->SetWrapMode(AnimationState::kWrapClampForever);
    bob->SetTime(3.0f);
    EXPECT_FLOAT_EQ(A::kMarkerBobLength, bob->GetWrappedTime());
    ASSERT_TRUE(p.harness.Frames(2));
    EXPECT_TRUE(bob->GetEnabled());
    EXPECT_NEAR(A::kMarkerPosition[1], p.markerTransform.GetLocalPosition().y, kTolerance);
}

// The spin clip, stored compressed, plays on a layer of its own above the bob: its keys
// come back within the quantisation of 32-bit rotations.
void ProbeMarkerSpin(const GarageProbe& p, AnimationState* bob)
{
    AnimationState* spin = p.markerAnimation->GetState(A::kMarkerSpin);
    ASSERT_NE(nullptr, spin);
    spin->SetLayer(1);
    p.markerAnimation->CrossFade(A::kMarkerSpin, 0.0f, Animation::kStopSameLayer);
    EXPECT_TRUE(bob->GetEnabled());
    spin->SetTime(0.5f);
    p.markerAnimation->Sample();
    Quaternionf expected;
    EulerToQuaternion(expected, Vector3f(0, 3.1415927f, 0), 4);
    const Quaternionf actual = p.markerTransform.GetLocalRotation();
    EXPECT_GT(std::fabs(Dot(expected, actual)), 1.0f - 1e-5f);
    ASSERT_TRUE(p.harness.Frames(1));
    EXPECT_TRUE(spin->GetEnabled());
}

// The lamp's colour pulses through its renderer's "_Color", frame by frame.
void ProbeLampPulse(const GarageProbe& p)
{
    GameObject* lamp = FindRoot(A::kLamp);
    ASSERT_NE(nullptr, lamp);
    Renderer* lampRenderer = lamp->QueryComponent<Renderer>();
    Animation* lampAnimation = lamp->QueryComponent<Animation>();
    ASSERT_NE(nullptr, lampRenderer);
    ASSERT_NE(nullptr, lampAnimation);
    AnimationState* pulse = lampAnimation->GetState(A::kLampPulse);
    ASSERT_NE(nullptr, pulse);
    EXPECT_TRUE(pulse->GetEnabled());
    const int color = ShaderLab::GetPropertyID("_Color");
    int sampled = 0;
    for (int frame = 0; frame < 150; ++frame)
    {
        ASSERT_TRUE(p.harness.Frames(1));
        const ShaderPropertySheet* block = lampRenderer->GetPropertyBlock();
        ASSERT_NE(nullptr, block);
        const int at = block->FindPropertyIndex(color, ShaderPropertySheet::kKindVector);
        ASSERT_GE(at, 0);
        float rgba[4];
        block->GetVectorAt(at, rgba);
        const float half = A::kLampPulseLength * 0.5f;
        const float t = pulse->GetWrappedTime();
        const float s = t < half ? t / half : (t - half) / half;
        const float step = s * s * (3.0f - 2.0f * s);
        const float dim = t < half ? 1.0f + (A::kLampDimmest - 1.0f) * step : A::kLampDimmest + (1.0f - A::kLampDimmest) * step;
        EXPECT_NEAR(1.0f, rgba[0], kTolerance);
        ASSERT_NEAR(dim, rgba[1], kTolerance) << "at " << t;
        EXPECT_NEAR(dim, rgba[2], kTolerance);
        EXPECT_NEAR(1.0f, rgba[3], kTolerance);
        sampled += dim < 0.5f ? 1 : 0;
    }
    // The pulse went through its dim part.
    EXPECT_GT(sampled, 0);
}

// A clip added to the lamp at run time slides its texture: the attributes that name the
// texture's scale and offset write the two halves of its "_ST" vector in the renderer's
// properties, each component by the attribute's last letter, beside the pulsing colour.
void ProbeLampTextureSlides(const GarageProbe& p)
{
    GameObject* lamp = FindRoot(A::kLamp);
    ASSERT_NE(nullptr, lamp);
    Renderer* lampRenderer = lamp->QueryComponent<Renderer>();
    Animation* lampAnimation = lamp->QueryComponent<Animation>();
    ASSERT_NE(nullptr, lampRenderer);
    ASSERT_NE(nullptr, lampAnimation);
    struct Channel
    {
        const char* attribute;
        int component;
        float value;
    };
    const Channel channels[] = {{"_MainTex.scale.x", 0, 2.0f}, {"_MainTex.scale.y", 1, 3.0f}, {"_MainTex.offset.x", 2, 0.25f}, {"_MainTex.offset.y", 3, 0.5f}};
    AnimationClip* slide = CreateObjectOfType<AnimationClip>();
    slide->SetLegacy(true);
    for (const Channel& channel : channels)
    {
        FloatCurve curve;
        curve.attribute = EngineString(channel.attribute);
        curve.classID.Set(TypeOf<Renderer>());
        const Keyframe keys[] = {Keyframe(0.0f, channel.value), Keyframe(1.0f, channel.value)};
        curve.curve.Assign(keys, keys + 2);
        slide->GetFloatCurves().push_back(curve);
    }
    // The lamp has one material: a curve naming a second one is left unbound and writes nothing.
    {
        FloatCurve curve;
        curve.attribute = EngineString("[1]._MainTex.offset.y");
        curve.classID.Set(TypeOf<Renderer>());
        const Keyframe keys[] = {Keyframe(0.0f, 9.0f), Keyframe(1.0f, 9.0f)};
        curve.curve.Assign(keys, keys + 2);
        slide->GetFloatCurves().push_back(curve);
    }
    ASSERT_EQ(1, lampRenderer->GetMaterialCount());
    lampAnimation->AddClip(slide, "LampSlide", INT32_MIN, INT32_MAX, false);
    AnimationState* state = lampAnimation->GetState("LampSlide");
    ASSERT_NE(nullptr, state);
    state->SetLayer(2);
    lampAnimation->Play("LampSlide", Animation::kStopSameLayer);
    ASSERT_TRUE(p.harness.Frames(1));
    const ShaderPropertySheet* block = lampRenderer->GetPropertyBlock();
    ASSERT_NE(nullptr, block);
    const int at = block->FindPropertyIndex(ShaderLab::GetPropertyID("_MainTex_ST"), ShaderPropertySheet::kKindVector);
    ASSERT_GE(at, 0);
    float st[4];
    block->GetVectorAt(at, st);
    for (const Channel& channel : channels)
        EXPECT_NEAR(channel.value, st[channel.component], kTolerance) << channel.attribute;
    // The colour keeps pulsing on its own layer.
    EXPECT_TRUE(lampAnimation->IsPlaying(A::kLampPulse));
    lampAnimation->Stop("LampSlide");
    lampAnimation->RemoveClip(slide);
}

// The panel's script drives it through the animation script API: play by name, the state
// through the indexer, its time, speed and length.
void ProbeScriptPlaysPanel(const GarageProbe& p)
{
    NuboBehaviour* probe = p.panel->QueryComponent<NuboBehaviour>();
    ScriptCall call(probe->GetInstance(), "PlayPanel");
    call.AddString(A::kPanelClose);
    call.AddFloat(2.0f);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
    ASSERT_EQ(nullptr, exception);
    const Garage::PanelPlayNote& note = Garage::GetPanelPlayNote();
    EXPECT_TRUE(note.played);
    EXPECT_TRUE(note.playing);
    EXPECT_TRUE(note.clipFound);
    EXPECT_FLOAT_EQ(A::kPanelLength, note.length);
    EXPECT_FLOAT_EQ(2.0f, note.speed);
    EXPECT_TRUE(p.close->GetEnabled());
    EXPECT_FLOAT_EQ(2.0f, p.close->GetSpeed());
    // Twice the speed: the close clip ends in half its length.
    ASSERT_TRUE(p.harness.Frames(int(A::kPanelLength * 0.5f * 60.0f) + 2));
    EXPECT_FALSE(p.close->GetEnabled());
    ExpectNear(Vector3f(A::kPanelClosedScale, A::kPanelClosedScale, A::kPanelClosedScale), p.panelTransform.GetLocalScale(), kTolerance, "closed by script");
}

// The script walks the panel's states with the animation's enumerator, and cuts frames of
// the open clip into a clip of its own under a new name, which the enumerator then lists.
void ProbeScriptListsAndCutsStates(const GarageProbe& p)
{
    NuboBehaviour* probe = p.panel->QueryComponent<NuboBehaviour>();
    auto invoke = [&](ScriptCall& call) {
        ScriptingExceptionPtr exception = nullptr;
        call.Invoke(&exception);
        return exception == nullptr;
    };
    ScriptCall list(probe->GetInstance(), "ListPanelStates");
    ASSERT_TRUE(invoke(list));
    // In the order the component keeps its states (playing sorts them).
    std::vector<std::string> order;
    for (int i = 0; i < p.panelAnimation->GetStateCount(); ++i)
        order.push_back(p.panelAnimation->GetStateAtIndex(i)->GetClip()->GetName());
    ASSERT_EQ(2u, order.size());
    const Garage::PanelStatesNote& states = Garage::GetPanelStatesNote();
    EXPECT_EQ(order, states.names);
    EXPECT_TRUE(states.endedAtCount);
    EXPECT_EQ(order[0], states.firstAfterReset);
    constexpr int kLastFrame = 6;
    ScriptCall cut(probe->GetInstance(), "CutPanelClip");
    cut.AddString(A::kPanelOpen);
    cut.AddString("PanelRise");
    cut.AddInt(0);
    cut.AddInt(kLastFrame);
    ASSERT_TRUE(invoke(cut));
    AnimationState* rise = p.panelAnimation->GetState("PanelRise");
    ASSERT_NE(nullptr, rise);
    AnimationClip* copy = rise->GetClip();
    ASSERT_NE(p.open->GetClip(), copy);
    ASSERT_EQ(1u, copy->GetScaleCurves().size());
    const AnimationCurveVec3& scale = copy->GetScaleCurves()[0].curve;
    const float end = float(kLastFrame) / p.open->GetClip()->GetSampleRate();
    EXPECT_FLOAT_EQ(end, scale.GetRange().second);
    ExpectNear(PanelScaleAt(end), scale.EvaluateClamp(end), kTolerance, "cut clip's end");
    ExpectNear(PanelScaleAt(end * 0.5f), scale.EvaluateClamp(end * 0.5f), kTolerance, "cut clip's middle");
    ASSERT_TRUE(invoke(list));
    order.push_back("PanelRise");
    EXPECT_EQ(order, Garage::GetPanelStatesNote().names);
}

// A clip animates the panel script's own fields: the float as it is, the integer rounded.
void ProbeScriptFieldsAnimated(const GarageProbe& p)
{
    NuboBehaviour* probe = p.panel->QueryComponent<NuboBehaviour>();
    auto* fields = plat::do2rur::As<Garage::AnimationEventProbe>(probe->GetInstance());
    ASSERT_NE(nullptr, fields);
    AnimationClip* scripted = CreateObjectOfType<AnimationClip>();
    scripted->SetLegacy(true);
    for (const char* attribute : {"glow", "steps"})
    {
        FloatCurve curve;
        curve.attribute = EngineString(attribute);
        curve.classID.Set(TypeOf<NuboBehaviour>());
        curve.script = PPtr<NuboScript>::FromInstanceID(probe->GetScriptInstanceID());
        Keyframe keys[] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 4.0f)};
        keys[0].inSlope = keys[0].outSlope = keys[1].inSlope = keys[1].outSlope = 4.0f;
        curve.curve.Assign(keys, keys + 2);
        scripted->GetFloatCurves().push_back(curve);
    }
    p.panelAnimation->AddClip(scripted, "PanelFields", INT32_MIN, INT32_MAX, false);
    AnimationState* state = p.panelAnimation->GetState("PanelFields");
    ASSERT_NE(nullptr, state);
    state->SetLayer(3);
    p.panelAnimation->Play("PanelFields", Animation::kStopSameLayer);
    for (const float t : {0.3f, 0.65f})
    {
        state->SetTime(t);
        p.panelAnimation->Sample();
        EXPECT_NEAR(4.0f * t, fields->glow, kTolerance) << t;
        EXPECT_EQ(int(std::floor(4.0f * t + 0.5f)), fields->steps) << t;
    }
    // The script's field list is dropped with the scripts' method lookups and built again
    // at the next binding.
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    ASSERT_NE(nullptr, cache);
    EXPECT_EQ(1u, cache->GetScriptPropertyListCount());
    GlobalCallbacks::Get().methodLookupsInvalidated.Invoke();
    EXPECT_EQ(0u, cache->GetScriptPropertyListCount());
    p.panelAnimation->RemoveClip(scripted);
    p.panelAnimation->AddClip(scripted, "PanelFields", INT32_MIN, INT32_MAX, false);
    state = p.panelAnimation->GetState("PanelFields");
    ASSERT_NE(nullptr, state);
    state->SetLayer(3);
    p.panelAnimation->Play("PanelFields", Animation::kStopSameLayer);
    state->SetTime(0.125f);
    p.panelAnimation->Sample();
    EXPECT_EQ(1u, cache->GetScriptPropertyListCount());
    EXPECT_NEAR(0.5f, fields->glow, kTolerance);
    p.panelAnimation->Stop("PanelFields");
}

// Frame by frame the signal shows the light of the key at or before the swap's time; each
// light shows at some point.
void ProbeSignalSteps(const GarageProbe& p, const SignalProbe& s)
{
    int seen[3] = {};
    for (int frame = 0; frame < 120; ++frame)
    {
        ASSERT_TRUE(p.harness.Frames(1));
        const float t = s.swap->GetWrappedTime();
        const int expected = t >= A::kSignalKeyTimes[2] ? 2 : t >= A::kSignalKeyTimes[1] ? 1
                                                                                         : 0;
        ASSERT_EQ(s.lights[expected], s.signalRenderer->GetSpriteInstanceID()) << "at " << t;
        ++seen[expected];
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(seen[i], 0) << i;
}

// A reference curve on the panel script's sprite field: the field takes each key's sprite,
// and an object of another type clears it.
void ProbeScriptSpriteField(const GarageProbe& p, const SignalProbe& s)
{
    NuboBehaviour* probe = p.panel->QueryComponent<NuboBehaviour>();
    auto* fields = plat::do2rur::As<Garage::AnimationEventProbe>(probe->GetInstance());
    ASSERT_NE(nullptr, fields);
    AnimationClip* references = CreateObjectOfType<AnimationClip>();
    references->SetLegacy(true);
    PPtrCurve curve;
    curve.attribute = EngineString("shown");
    curve.classID.Set(TypeOf<NuboBehaviour>());
    curve.script = PPtr<NuboScript>::FromInstanceID(probe->GetScriptInstanceID());
    const int32_t keyed[3] = {s.lights[0], s.lights[2], s.signal->GetInstanceID()};
    for (int i = 0; i < 3; ++i)
    {
        PPtrKeyframe key;
        key.time = 0.4f * float(i);
        key.value = PPtr<Object>::FromInstanceID(keyed[i]);
        curve.curve.push_back(key);
    }
    references->GetPPtrCurves().push_back(curve);
    p.panelAnimation->AddClip(references, "PanelShown", INT32_MIN, INT32_MAX, false);
    AnimationState* state = p.panelAnimation->GetState("PanelShown");
    ASSERT_NE(nullptr, state);
    state->SetLayer(4);
    p.panelAnimation->Play("PanelShown", Animation::kStopSameLayer);
    const std::pair<float, int32_t> samples[] = {{0.1f, s.lights[0]}, {0.5f, s.lights[2]}, {0.85f, 0}, {0.45f, s.lights[2]}};
    for (const auto& [t, expected] : samples)
    {
        state->SetTime(t);
        p.panelAnimation->Sample();
        const int32_t shown = fields->shown != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(reinterpret_cast<ScriptingObjectPtr>(fields->shown)) : 0;
        EXPECT_EQ(expected, shown) << t;
    }
    p.panelAnimation->Stop("PanelShown");
}

// A layer above takes the sprite at full weight; the swap resumes when it stops.
void ProbeHeldLayer(const GarageProbe& p, const SignalProbe& s)
{
    AnimationClip* held = CreateObjectOfType<AnimationClip>();
    held->SetLegacy(true);
    PPtrCurve curve = s.swapCurve;
    curve.curve.resize_initialized(1);
    curve.curve[0].value = PPtr<Object>::FromInstanceID(s.lights[1]);
    held->GetPPtrCurves().push_back(curve);
    s.signalAnimation->AddClip(held, "SignalHeld", INT32_MIN, INT32_MAX, false);
    AnimationState* heldState = s.signalAnimation->GetState("SignalHeld");
    ASSERT_NE(nullptr, heldState);
    heldState->SetLayer(1);
    heldState->SetWrapMode(AnimationState::kWrapClampForever);
    s.signalAnimation->Play("SignalHeld", Animation::kStopSameLayer);
    for (int frame = 0; frame < 30; ++frame)
    {
        ASSERT_TRUE(p.harness.Frames(1));
        ASSERT_EQ(s.lights[1], s.signalRenderer->GetSpriteInstanceID()) << frame;
    }
    s.signalAnimation->Stop("SignalHeld");
    ASSERT_TRUE(p.harness.Frames(1));
    const float t = s.swap->GetWrappedTime();
    const int expected = t >= A::kSignalKeyTimes[2] ? 2 : t >= A::kSignalKeyTimes[1] ? 1
                                                                                     : 0;
    EXPECT_EQ(s.lights[expected], s.signalRenderer->GetSpriteInstanceID());
}

// The panel through the script API, called as a behaviour calls it: what cannot be reached
// raises before anything runs; the rest goes through to the component and its states.
void ProbeScriptApi(const GarageProbe& p)
{
    ASSERT_TRUE(p.harness.Step([&] {
        auto* api = static_cast<ZizavEngine::Animation*>(Scripting::ScriptingWrapperFor(p.panelAnimation));
        ASSERT_NE(nullptr, api);
        // Wrappers with nothing behind them: no component, no native state.
        auto* orphan = static_cast<ZizavEngine::Animation*>(do2rur_object_new(ZizavEngine::Animation::StaticClass()));
        auto* stale = static_cast<ZizavEngine::AnimationState*>(do2rur_object_new(ZizavEngine::AnimationState::StaticClass()));
        auto text = [](const char* value) { return System::String::New(value); };
        const int32_t count = p.panelAnimation->GetStateCount();
        ASSERT_GT(count, 0);
        struct Call
        {
            const char* what;
            std::function<void()> call;
            std::string raised;
        };
        const Call calls[] = {
            {"stopping no component", [&] { orphan->Stop(); }, "NullReferenceException: "},
            {"playing on no component", [&] { orphan->Play(text(A::kPanelOpen), 0); }, "NullReferenceException: "},
            {"counting no component's states", [&] { orphan->GetStateCount(); }, "NullReferenceException: "},
            {"a gone state's time", [&] { stale->get_time(); }, "NullReferenceException: GetRef"},
            {"a gone state's weight", [&] { stale->set_weight(1); }, "NullReferenceException: GetRef"},
            {"a gone state's clip", [&] { stale->get_clip(); }, "NullReferenceException: GetRef"},
            {"a state before the list", [&] { api->GetStateAtIndex(-1); }, "ZizavException: Animation State out of bounds!"},
            {"a state past the list", [&] { api->GetStateAtIndex(count); }, "ZizavException: Animation State out of bounds!"},
            {"the list's last state", [&] { api->GetStateAtIndex(count - 1); }, ""},
            {"adding no clip", [&] { api->AddClip(nullptr, text("Nothing")); }, "NullReferenceException: "},
        };
        for (const Call& c : calls)
            EXPECT_EQ(c.raised, ScriptRaisedWithMessage(c.call)) << c.what;
        EXPECT_EQ(count, p.panelAnimation->GetStateCount());
        EXPECT_EQ(count, api->GetStateCount());

        // A state keeps one wrapper; a normalized time is that share of the state's length, and
        // the stored double time reads back as a float.
        ZizavEngine::AnimationState* open = api->GetState(text(A::kPanelOpen));
        ASSERT_NE(nullptr, open);
        EXPECT_EQ(open, api->GetState(text(A::kPanelOpen)));
        EXPECT_EQ(nullptr, api->GetState(text("Nothing")));
        EXPECT_FLOAT_EQ(A::kPanelLength, open->get_length());
        open->set_normalizedTime(0.5f);
        EXPECT_DOUBLE_EQ(0.5 * double(A::kPanelLength), p.panelAnimation->GetState(A::kPanelOpen)->GetTime());
        EXPECT_FLOAT_EQ(0.5f * A::kPanelLength, open->get_time());
        EXPECT_EQ(static_cast<void*>(open->get_clip()), static_cast<void*>(Scripting::ScriptingWrapperFor(p.panelAnimation->GetState(A::kPanelOpen)->GetClip())));

        // Playing a name that is no state answers true; the component logs why nothing plays.
        {
            ScopedLogCapture logs;
            EXPECT_TRUE(api->Play(text("Nothing"), 0));
            ASSERT_EQ(1u, logs.Errors().size());
            EXPECT_EQ("The animation state Nothing could not be played because it couldn't be found!\nPlease attach an animation clip with the name "
                      "'Nothing' or call this function only for existing animations.",
                logs.Errors()[0]);
            EXPECT_FALSE(api->get_isPlaying());
        }
        EXPECT_TRUE(api->Play(text(A::kPanelOpen), 0));
        EXPECT_TRUE(api->get_isPlaying());
        EXPECT_TRUE(api->IsPlaying(text(A::kPanelOpen)));
        EXPECT_FALSE(api->IsPlaying(text(A::kPanelClose)));
        api->Rewind();
        EXPECT_EQ(0.0f, open->get_time());
        api->Stop();
        EXPECT_FALSE(api->get_isPlaying());
        EXPECT_FALSE(p.panelAnimation->IsPlaying());
    }));
}

// The panel's script hears the events an animator's record of one clip passes: forward after
// the time before up to the time now, cycle by cycle for a looping clip (an event at 0 in the
// last cycle only when the record lets it), backward from before the time before down to the
// time now; nothing for an inactive object, and a method that takes two parameters is an error.
void ProbeClipRecordEvents(const GarageProbe& p)
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    const float times[] = {0.0f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i)
    {
        ::AnimationEvent event;
        event.time = times[i];
        event.functionName = EngineString("OnPanelEvent");
        event.floatParameter = 10.0f + float(i);
        clip->InsertEvent(event);
    }
    struct Case
    {
        float before, now, speed;
        bool looping, fireAtZero;
        std::vector<float> heard;
        float length = 1.0f;
    };
    const Case cases[] = {
        {0.2f, 0.6f, 1.0f, false, false, {11.0f}},
        {0.2f, 0.5f, 1.0f, false, false, {11.0f}},
        {0.5f, 0.7f, 1.0f, false, false, {}},
        {0.6f, 1.2f, 1.0f, true, false, {12.0f}},
        {0.6f, 1.2f, 1.0f, true, true, {12.0f, 10.0f}},
        {0.6f, 1.2f, 1.0f, false, false, {12.0f}},
        {0.4f, 2.6f, 1.0f, true, false, {11.0f, 12.0f, 10.0f, 11.0f, 12.0f, 11.0f}},
        {0.8f, 0.2f, -1.0f, false, false, {11.0f}},
        {0.8f, 0.5f, -1.0f, false, false, {11.0f}},
        {0.5f, 0.0f, -1.0f, false, false, {10.0f}},
        {1.5f, 1.0f, -1.0f, true, false, {12.0f}},
        {0.2f, 0.6f, -1.0f, false, false, {}},
        {0.5f, 0.5f, 1.0f, false, false, {}},
        // An event past the clip's length fires in the cycle it lies in.
        {0.9f, 1.1f, 1.0f, true, false, {12.0f}, 0.8f},
        {0.9f, 1.7f, 1.0f, true, false, {12.0f, 11.0f}, 0.8f},
    };
    for (const Case& c : cases)
    {
        AnimatorClipEventRecord record;
        record.clip = clip;
        record.clipInstanceID = clip->GetInstanceID();
        record.previousTime = c.before;
        record.time = c.now;
        record.speed = c.speed;
        record.length = c.length;
        record.looping = c.looping;
        record.fireAtZero = c.fireAtZero;
        p.journal.clear();
        FireClipEvents(*clip, record, *p.panelAnimation);
        EXPECT_EQ(c.heard, p.journal) << c.before << " to " << c.now << " at speed " << c.speed << (c.looping ? ", looping" : "");
    }

    ::AnimationEvent event = clip->GetEvents()[1];
    p.journal.clear();
    p.panel->SetActive(false);
    EXPECT_FALSE(SendAnimationEvent(event, *p.panelAnimation, nullptr, nullptr));
    p.panel->SetActive(true);
    EXPECT_TRUE(p.journal.empty());
    EXPECT_TRUE(SendAnimationEvent(event, *p.panelAnimation, nullptr, nullptr));
    EXPECT_EQ(std::vector<float> {11.0f}, p.journal);
    // A second script with the method hears the event too.
    NuboBehaviour* second = nullptr;
    ASSERT_TRUE(p.harness.Step([&] {
        auto* wrapper = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(p.panel));
        ZizavEngine::Component* added = wrapper->AddComponent(ZizavEngine::SystemTypeOfClass(Garage::AnimationEventProbe::StaticClass()));
        second = dynamic_cast<NuboBehaviour*>(Object::IDToPointer(Scripting::GetInstanceIDFromScriptingWrapper(reinterpret_cast<ScriptingObjectPtr>(added))));
    }));
    ASSERT_NE(nullptr, second);
    p.journal.clear();
    EXPECT_TRUE(SendAnimationEvent(event, *p.panelAnimation, nullptr, nullptr));
    EXPECT_EQ((std::vector<float> {11.0f, 11.0f}), p.journal);
    DestroyObjectImmediate(second);

    // Two parameters, or one that no event fills: the method is not called.
    p.journal.clear();
    for (const char* method : {"PlayPanel", "OnPanelState"})
    {
        event.functionName = EngineString(method);
        ScopedLogCapture logs;
        EXPECT_TRUE(SendAnimationEvent(event, *p.panelAnimation, nullptr, nullptr));
        EXPECT_EQ(std::vector<std::string> {std::string("Failed to call AnimationEvent ") + method +
                                            " of class AnimationEventProbe.\nThe function must have either 0 or 1 parameters and the parameter can only be: "
                                            "string, float, int, enum, Object and AnimationEvent."},
            logs.Errors());
    }
    EXPECT_TRUE(p.journal.empty());
    DestroySingleObject(clip);
}

// A state's events reach the panel's script played backward, across the loop point and back and
// forth: events at the clip's ends fire once where the state turns or wraps.
void ProbeStateEventsEveryWay(const GarageProbe& p)
{
    AnimationClip* beats = CreateObjectOfType<AnimationClip>();
    beats->SetLegacy(true);
    {
        Vector3Curve hold;
        const KeyframeTpl<Vector3f> keys[] = {KeyframeTpl<Vector3f>(0.0f, Vector3f(1, 1, 1)), KeyframeTpl<Vector3f>(1.0f, Vector3f(1, 1, 1))};
        hold.curve.Assign(keys, keys + 2);
        beats->GetScaleCurves().push_back(hold);
    }
    const float times[] = {0.0f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i)
    {
        ::AnimationEvent event;
        event.time = times[i];
        event.functionName = EngineString(A::kEventMethod);
        event.floatParameter = 10.0f + float(i);
        beats->InsertEvent(event);
    }
    p.panelAnimation->AddClip(beats, "PanelBeats", INT32_MIN, INT32_MAX, false);
    AnimationState* state = p.panelAnimation->GetState("PanelBeats");
    ASSERT_NE(nullptr, state);
    ASSERT_FLOAT_EQ(1.0f, state->GetLength());
    struct Step
    {
        double after;
        std::vector<float> heard;
    };
    struct Case
    {
        const char* what;
        int mode;
        float speed, start;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"backward once", AnimationState::kWrapOnce, -1.0f, 1.0f, {{0.6, {12.0f, 11.0f}}, {1.2, {10.0f}}}},
        {"looping over the loop point", AnimationState::kWrapLoop, 1.0f, 0.8f, {{0.4, {12.0f, 10.0f}}, {0.9, {11.0f}}}},
        {"back and forth", AnimationState::kWrapPingPong, 1.0f, 0.8f, {{0.4, {12.0f}}, {0.8, {11.0f}}, {1.3, {10.0f}}, {1.5, {}}, {1.8, {11.0f}}}},
    };
    for (const Case& c : cases)
    {
        state->Stop();
        state->SetWrapMode(c.mode);
        state->SetSpeed(c.speed);
        state->SetTime(c.start);
        state->SetEnabled(true);
        const double from = Now();
        for (const Step& step : c.steps)
        {
            p.journal.clear();
            state->UpdateTime(from + step.after, *p.panelAnimation);
            EXPECT_EQ(step.heard, p.journal) << c.what << " after " << step.after;
        }
    }
    state->Stop();
    state->SetSpeed(1.0f);
    p.panelAnimation->RemoveClip(p.panelAnimation->GetState("PanelBeats")->GetClip());
    DestroySingleObject(beats);
}

// Event handlers that steer the state firing them: one that moves its time ends that update's
// firing there; one that turns it backward, also in an update that crossed the loop point,
// leaves it at the event's place in that cycle, going on backward without firing that event
// again.
void ProbeHandlersSteeringTheirState(const GarageProbe& p)
{
    struct Beat
    {
        float time;
        const char* method;
        float value;
        int32_t argument;
    };
    struct Step
    {
        double after;
        std::vector<float> heard;
        double time;
    };
    struct Case
    {
        const char* what;
        std::vector<Beat> beats;
        int mode;
        float start;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a jump", {{0.2f, "OnPanelJump", 10.0f, 90}, {0.4f, A::kEventMethod, 11.0f, 0}}, AnimationState::kWrapOnce, 0.0f, {{0.5, {10.0f}, 0.9}}},
        // A handler that raises is reported and the events after it still fire.
        {"a fault", {{0.2f, "OnPanelFault", 10.0f, 0}, {0.4f, A::kEventMethod, 11.0f, 0}}, AnimationState::kWrapOnce, 0.0f, {{0.5, {10.0f, 11.0f}, 0.5}}},
        {"a turn",
            {{0.2f, A::kEventMethod, 10.0f, 0}, {0.5f, "OnPanelTurn", 11.0f, -1}, {0.8f, A::kEventMethod, 12.0f, 0}},
            AnimationState::kWrapLoop,
            0.1f,
            {{0.5, {10.0f, 11.0f}, 0.5}, {0.7, {}, 0.3}, {0.9, {10.0f}, 0.1}}},
        {"a turn past the loop point",
            {{0.2f, A::kEventMethod, 10.0f, 0}, {0.5f, "OnPanelTurn", 11.0f, -1}, {0.8f, A::kEventMethod, 12.0f, 0}},
            AnimationState::kWrapLoop,
            0.9f,
            {{0.7, {10.0f, 11.0f}, 1.5}, {0.9, {}, 1.3}}},
    };
    for (const Case& c : cases)
    {
        AnimationClip* clip = CreateObjectOfType<AnimationClip>();
        clip->SetLegacy(true);
        clip->SetName("PanelSteer");
        Vector3Curve hold;
        const KeyframeTpl<Vector3f> keys[] = {KeyframeTpl<Vector3f>(0.0f, Vector3f(1, 1, 1)), KeyframeTpl<Vector3f>(1.0f, Vector3f(1, 1, 1))};
        hold.curve.Assign(keys, keys + 2);
        clip->GetScaleCurves().push_back(hold);
        for (const Beat& beat : c.beats)
        {
            ::AnimationEvent event;
            event.time = beat.time;
            event.functionName = EngineString(beat.method);
            event.floatParameter = beat.value;
            event.intParameter = beat.argument;
            clip->InsertEvent(event);
        }
        p.panelAnimation->AddClip(clip, "PanelSteer", INT32_MIN, INT32_MAX, false);
        AnimationState* state = p.panelAnimation->GetState("PanelSteer");
        ASSERT_NE(nullptr, state);
        state->SetWrapMode(c.mode);
        state->SetTime(c.start);
        state->SetEnabled(true);
        const double from = Now();
        for (const Step& step : c.steps)
        {
            p.journal.clear();
            ScopedLogCapture logs;
            state->UpdateTime(from + step.after, *p.panelAnimation);
            EXPECT_EQ(step.heard, p.journal) << c.what << " after " << step.after;
            EXPECT_NEAR(step.time, state->GetTime(), 1e-5) << c.what << " after " << step.after;
            const std::vector<std::string> messages = logs.Messages();
            const bool faulted = std::any_of(c.beats.begin(), c.beats.end(), [](const Beat& beat) { return std::strcmp(beat.method, "OnPanelFault") == 0; });
            ASSERT_EQ(faulted ? 1u : 0u, messages.size()) << c.what;
            if (faulted)
            {
                EXPECT_NE(std::string::npos, messages[0].find("InvalidOperationException: The panel's event handler failed")) << messages[0];
                EXPECT_EQ(p.panel->QueryComponent<NuboBehaviour>()->GetInstanceID(), logs.Logs()[0].instanceID);
            }
        }
        state->Stop();
        p.panelAnimation->RemoveClip(clip);
        DestroySingleObject(clip);
    }
}

// Animating physics, the marker moves only in the fixed steps: its bob advances by what the
// fixed clock advanced over each frame, nothing in a frame without a step. Blending a clip in
// leaves the others of its layer playing, and blending it out keeps it playing at weight 0.
void ProbeFixedStepAndBlend(const GarageProbe& p, AnimationState* bob)
{
    p.markerAnimation->Stop();
    p.markerAnimation->Play(A::kMarkerBob, Animation::kStopAll);
    p.markerAnimation->SetAnimatePhysics(true);
    ASSERT_TRUE(p.harness.Frames(1));
    int stillFrames = 0, steppedFrames = 0;
    for (int frame = 0; frame < 30; ++frame)
    {
        const double bobBefore = bob->GetTime(), fixedBefore = GetTimeManager().GetFixedTime();
        ASSERT_TRUE(p.harness.Frames(1, 1.0 / 120.0));
        const double fixedStep = GetTimeManager().GetFixedTime() - fixedBefore;
        EXPECT_NEAR(fixedStep, bob->GetTime() - bobBefore, 1e-5) << frame;
        (fixedStep == 0.0 ? stillFrames : steppedFrames) += 1;
        ASSERT_NEAR(A::kMarkerPosition[1] + BobHeightAt(bob->GetWrappedTime()), p.markerTransform.GetLocalPosition().y, kTolerance) << frame;
    }
    EXPECT_GT(stillFrames, 0);
    EXPECT_GT(steppedFrames, 0);
    p.markerAnimation->SetAnimatePhysics(false);

    AnimationState* spin = p.markerAnimation->GetState(A::kMarkerSpin);
    ASSERT_NE(nullptr, spin);
    spin->SetLayer(0);
    p.markerAnimation->Blend(A::kMarkerSpin, 0.5f, 0.0f);
    EXPECT_TRUE(bob->GetEnabled());
    EXPECT_TRUE(spin->GetEnabled());
    EXPECT_FLOAT_EQ(0.5f, spin->GetWeight());
    p.markerAnimation->Blend(A::kMarkerSpin, 0.0f, 0.2f);
    ASSERT_TRUE(p.harness.Frames(6));
    EXPECT_GT(spin->GetWeight(), 0.0f);
    EXPECT_LT(spin->GetWeight(), 0.5f);
    ASSERT_TRUE(p.harness.Frames(12));
    EXPECT_TRUE(spin->GetEnabled());
    EXPECT_EQ(0.0f, spin->GetWeight());
    EXPECT_TRUE(bob->GetEnabled());
    p.markerAnimation->Stop(A::kMarkerSpin);
}

// A state enabled again after a while goes on from where it was disabled: the time it spent
// disabled is not played.
void ProbeReenabledState(const GarageProbe& p, AnimationState* bob)
{
    ASSERT_TRUE(bob->GetEnabled());
    bob->SetEnabled(false);
    ASSERT_TRUE(p.harness.Frames(30));
    const double disabledAt = bob->GetTime();
    bob->SetEnabled(true);
    const double enabledAt = Now();
    ASSERT_TRUE(p.harness.Frames(1));
    EXPECT_NEAR(Now() - enabledAt, bob->GetTime() - disabledAt, 1e-5);
}

// Culled by its renderer, the lamp's pulse waits while the lamp is out of the camera's sight
// (where it stands) and, brought into view beside the badge, plays on from where the time gone
// by puts it.
void ProbeCulledLamp(const GarageProbe& p)
{
    GameObject* lamp = FindRoot(A::kLamp);
    ASSERT_NE(nullptr, lamp);
    Animation* lampAnimation = lamp->QueryComponent<Animation>();
    ASSERT_NE(nullptr, lampAnimation);
    AnimationState* pulse = lampAnimation->GetState(A::kLampPulse);
    ASSERT_NE(nullptr, pulse);
    ASSERT_TRUE(pulse->GetEnabled());
    // The pulse was last advanced in the frame just run.
    const double hiddenFrom = Now();
    lampAnimation->SetCullingType(Animation::kBasedOnRenderers);
    ASSERT_TRUE(p.harness.Frames(2));
    EXPECT_FALSE(lampAnimation->IsVisible());
    EXPECT_FALSE(lampAnimation->IsInUpdateList());
    const double culledAt = pulse->GetTime();
    ASSERT_TRUE(p.harness.Frames(20));
    EXPECT_EQ(culledAt, pulse->GetTime());
    Transform& transform = lamp->GetTransform();
    namespace G = Manifest::Garage;
    transform.SetLocalPosition(Vector3f(G::kBadgePosition[0] + 1.0f, G::kBadgePosition[1], G::kBadgePosition[2]));
    bool seen = false;
    for (int frame = 0; frame < 5 && !seen; ++frame)
    {
        ASSERT_TRUE(p.harness.Frames(1));
        seen = lampAnimation->IsVisible();
    }
    ASSERT_TRUE(seen);
    EXPECT_TRUE(lampAnimation->IsInUpdateList());
    // It caught up with the frames it was hidden for.
    EXPECT_NEAR(Now() - hiddenFrom, pulse->GetTime() - culledAt, 1e-4);
    transform.SetLocalPosition(At(A::kLampPosition));
    lampAnimation->SetCullingType(Animation::kAlwaysAnimate);
    ASSERT_TRUE(p.harness.Frames(1));
    EXPECT_TRUE(lampAnimation->IsInUpdateList());
}

TEST(AnimationStartup, LegacyClipsPlayOnTheGarageObjects)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::LifecycleHarness harness(bundle.Options());
    ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
    ASSERT_TRUE(harness.Frames(2));

    GameObject* panel = FindRoot(A::kPanel);
    GameObject* marker = FindRoot(A::kMarker);
    ASSERT_NE(nullptr, panel);
    ASSERT_NE(nullptr, marker);
    Animation* panelAnimation = panel->QueryComponent<Animation>();
    Animation* markerAnimation = marker->QueryComponent<Animation>();
    ASSERT_NE(nullptr, panelAnimation);
    ASSERT_NE(nullptr, markerAnimation);
    Transform& panelTransform = panel->GetTransform();
    Transform& markerTransform = marker->GetTransform();
    std::vector<float>& journal = Garage::GetAnimationEventJournal();

    {
        NuboBehaviour* probe = panel->QueryComponent<NuboBehaviour>();
        ASSERT_NE(nullptr, probe);
        ASSERT_NE(nullptr, probe->GetScriptClass());
        ASSERT_NE(nullptr, probe->GetInstance());
    }
    // The clips load with their curves and events; the panel waits to be played.
    ASSERT_EQ(2, panelAnimation->GetStateCount());
    AnimationState* open = panelAnimation->GetState(A::kPanelOpen);
    AnimationState* close = panelAnimation->GetState(A::kPanelClose);
    ASSERT_NE(nullptr, open);
    ASSERT_NE(nullptr, close);
    EXPECT_FLOAT_EQ(A::kPanelLength, open->GetLength());
    ASSERT_EQ(2u, open->GetClip()->GetEvents().size());
    EXPECT_FALSE(panelAnimation->IsPlaying());
    ExpectNear(PanelScaleAt(0), panelTransform.GetLocalScale(), kTolerance, "closed before playing");
    const GarageProbe probe {harness, panel, panelAnimation, markerAnimation, panelTransform, markerTransform, journal, open, close};
    ASSERT_NO_FATAL_FAILURE(ProbeOpening(probe));
    ASSERT_NO_FATAL_FAILURE(ProbeOneFrameOverBothEvents(probe));
    ASSERT_NO_FATAL_FAILURE(ProbeLoopingEvents(probe));
    ASSERT_NO_FATAL_FAILURE(ProbeCrossFade(probe));
    ASSERT_NO_FATAL_FAILURE(ProbeQueued(probe));
    AnimationState* bob = markerAnimation->GetState(A::kMarkerBob);
    ASSERT_NE(nullptr, bob);
    ASSERT_NO_FATAL_FAILURE(ProbeMarkerBob(probe, bob));
    ASSERT_NO_FATAL_FAILURE(ProbeBobWrapModes(probe, bob));
    ASSERT_NO_FATAL_FAILURE(ProbeMarkerSpin(probe, bob));
    ASSERT_NO_FATAL_FAILURE(ProbeLampPulse(probe));
    ASSERT_NO_FATAL_FAILURE(ProbeLampTextureSlides(probe));
    ASSERT_NO_FATAL_FAILURE(ProbeScriptPlaysPanel(probe));
    ASSERT_NO_FATAL_FAILURE(ProbeScriptListsAndCutsStates(probe));
    ASSERT_NO_FATAL_FAILURE(ProbeScriptFieldsAnimated(probe));

    // The signal's sprite steps through its three lights, frame by frame: the key at or before
    // the state's time holds.
    GameObject* signal = FindRoot(A::kSignal);
    ASSERT_NE(nullptr, signal);
    SpriteRenderer* signalRenderer = signal->QueryComponent<SpriteRenderer>();
    Animation* signalAnimation = signal->QueryComponent<Animation>();
    ASSERT_NE(nullptr, signalRenderer);
    ASSERT_NE(nullptr, signalAnimation);
    AnimationState* swap = signalAnimation->GetState(A::kSignalSwap);
    ASSERT_NE(nullptr, swap);
    EXPECT_TRUE(swap->GetEnabled());
    // The last key holds for one sample past its time.
    EXPECT_NEAR(A::kSignalKeyTimes[2] + 1.0f / 30.0f, swap->GetLength(), 1e-5f);
    const PPtrCurve& swapCurve = swap->GetClip()->GetPPtrCurves()[0];
    ASSERT_EQ(3u, swapCurve.curve.size());
    int32_t lights[3];
    for (int i = 0; i < 3; ++i)
    {
        Sprite* sprite = dynamic_cast<Sprite*>(Object::IDToPointer(swapCurve.curve[size_t(i)].value.GetInstanceID()));
        ASSERT_NE(nullptr, sprite) << i;
        EXPECT_STREQ(A::kSignalSprites[i], sprite->GetName());
        lights[i] = sprite->GetInstanceID();
    }
    const SignalProbe signalProbe {signal, signalRenderer, signalAnimation, swap, swapCurve, lights};
    ASSERT_NO_FATAL_FAILURE(ProbeSignalSteps(probe, signalProbe));
    ASSERT_NO_FATAL_FAILURE(ProbeScriptSpriteField(probe, signalProbe));
    ASSERT_NO_FATAL_FAILURE(ProbeHeldLayer(probe, signalProbe));
    ASSERT_NO_FATAL_FAILURE(ProbeScriptApi(probe));
    ASSERT_NO_FATAL_FAILURE(ProbeClipRecordEvents(probe));
    ASSERT_NO_FATAL_FAILURE(ProbeStateEventsEveryWay(probe));
    ASSERT_NO_FATAL_FAILURE(ProbeHandlersSteeringTheirState(probe));
    ASSERT_NO_FATAL_FAILURE(ProbeFixedStepAndBlend(probe, bob));
    ASSERT_NO_FATAL_FAILURE(ProbeReenabledState(probe, bob));
    ASSERT_NO_FATAL_FAILURE(ProbeCulledLamp(probe));
}
}
}
