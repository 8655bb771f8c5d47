// 1,000 legacy Animation components, each playing a looping clip of 20 transform curves (the
// position and rotation of its root and six children, and the scale of the children) and
// sampling it every frame, beside a plain loop that evaluates the same Hermite keys at the same
// times into the same transforms. Then 1,000 Animators running a two-state controller on a
// 20-bone rig (a root and 19 children), beside the legacy Animation path playing the same clip
// on the same rigs.
#include "Benchmarks/BestTimeReporter.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/ControllerConstantBuilder.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int kObjects = 1000;
constexpr int kChildren = 6;
// The animator comparison's rig: 20 bones.
constexpr int kBoneChildren = 19;
constexpr int kKeys = 9;
constexpr float kLength = 2.0f;
constexpr double kFrame = 1.0 / 60.0;

template<class T>
KeyframeTpl<T> SmoothKey(float time, const T& value, const T& slope)
{
    KeyframeTpl<T> key(time, value);
    key.inSlope = key.outSlope = slope;
    return key;
}

// The curve a plain loop evaluates: the same keys, a cached segment index.
template<class T>
struct PlainCurve
{
    const KeyframeTpl<T>* keys;
    int count;
    int segment = 0;

    T Evaluate(float t)
    {
        if (t <= keys[0].time)
            return keys[0].value;
        if (t >= keys[count - 1].time)
            return keys[count - 1].value;
        while (t < keys[segment].time)
            --segment;
        while (t >= keys[segment + 1].time)
            ++segment;
        const KeyframeTpl<T>& a = keys[segment];
        const KeyframeTpl<T>& b = keys[segment + 1];
        const float dt = b.time - a.time;
        const float s = (t - a.time) / dt;
        const float s2 = s * s, s3 = s2 * s;
        return a.value * (2 * s3 - 3 * s2 + 1) + a.outSlope * ((s3 - 2 * s2 + s) * dt) + b.value * (-2 * s3 + 3 * s2) + b.inSlope * ((s3 - s2) * dt);
    }
};

struct Rig
{
    std::vector<Transform*> transforms;
    std::vector<PlainCurve<Vector3f>> positions;
    std::vector<PlainCurve<Quaternionf>> rotations;
    std::vector<PlainCurve<Vector3f>> scales;
    Animation* animation = nullptr;
};

Quaternionf NormalizeOrIdentity(const Quaternionf& q)
{
    const float length = Magnitude(q);
    return length < 1e-5f ? Quaternionf::identity() : q / length;
}

void InitializeBenchEngine()
{
    RegisterRuntimeInitializeAndCleanup::RunInitializations();
    Object::InitializeObjectSystem();
    RegisterNonObjectTypes();
    EditorExtension::RegisterClass();
    GameManager::RegisterClass();
    GlobalGameManager::RegisterClass();
    LevelGameManager::RegisterClass();
    GameObject::RegisterClass();
    Zizav::Component::RegisterClass();
    Transform::RegisterClass();
    UI::RectTransform::RegisterClass();
    NamedObject::RegisterClass();
    TagManager::RegisterClass();
    Behaviour::RegisterClass();
    Motion::RegisterClass();
    AnimationClip::RegisterClass();
    Animation::RegisterClass();
    RuntimeAnimatorController::RegisterClass();
    AnimatorController::RegisterClass();
    Animator::RegisterClass();
    InitializeRuntimeTypes();
    GetMessageHandler().Initialize(TypeOf<Object>());
    InitializeGlobalManagerTypes();
    CallRuntimeTypeInitializers();
    CallRuntimeTypePostInitializers();
    GetMessageHandler().ResolveCallbacks();
    GetSceneManager().SetActiveScene(GetSceneManager().CreateScene("Assets/Scenes/Bench.zizav"));
    CreateDirectorManager();
}

// Two states playing the clip, and a transition between them on a bool nobody sets.
AnimatorController& MakeBenchController(AnimationClip& clip)
{
    using namespace vuzuriz::animation;
    ControllerDesc desc;
    desc.parameters = {{"Go", kBoolType}};
    StateMachineDesc machine;
    machine.name = "Base";
    for (const char* name : {"First", "Second"})
    {
        StateDesc state;
        state.name = name;
        BlendNodeDesc leaf;
        leaf.clip = 0;
        state.motions = {{leaf}};
        TransitionDesc go;
        go.destination = state.name == "First" ? 1 : 0;
        go.conditions = {{kConditionIf, "Go"}};
        state.transitions = {go};
        machine.states.push_back(state);
    }
    desc.stateMachines = {machine};
    desc.layers = {LayerDesc {0, 0, 1.0f}};
    AnimatorController* controller = CreateObjectOfType<AnimatorController>();
    controller->SetName("Bench");
    controller->SetController(BuildControllerConstant(desc, controller->GetAllocator()), 4096);
    controller->GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&clip));
    return *controller;
}

struct World
{
    AnimationClip* clip = nullptr;
    AnimatorController* controller = nullptr;
    std::vector<Rig> rigs;
    std::vector<Animator*> animators;
    double now = 0.0;

    // withAnimators: each rig also gets an Animator; each case drives only its own path.
    World(int children, bool withAnimators)
    {
        static const bool initialized = (InitializeBenchEngine(), true);
        (void)initialized;
        clip = CreateObjectOfType<AnimationClip>();
        clip->SetName("Wave");
        clip->SetLegacy(true);
        clip->SetWrapMode(2);
        std::vector<std::string> paths(1, "");
        for (int c = 0; c < children; ++c)
            paths.push_back(std::string(1, char('A' + c)));
        for (int c = 0; c <= children; ++c)
        {
            KeyframeTpl<Vector3f> position[kKeys];
            KeyframeTpl<Quaternionf> rotation[kKeys];
            KeyframeTpl<Vector3f> scale[kKeys];
            for (int k = 0; k < kKeys; ++k)
            {
                const float t = kLength * float(k) / float(kKeys - 1);
                const float phase = float(c) + t * 3.0f;
                position[k] = SmoothKey(t, Vector3f(std::sin(phase), std::cos(phase), float(c)), Vector3f(std::cos(phase), -std::sin(phase), 0) * 3.0f);
                Quaternionf q;
                EulerToQuaternion(q, Vector3f(0.3f * std::sin(phase), phase, 0), 4);
                rotation[k] = SmoothKey(t, q, Quaternionf(0, 0, 0, 0));
                scale[k] = SmoothKey(t, Vector3f(1, 1, 1) * (1.0f + 0.2f * std::sin(phase)), Vector3f(0, 0, 0));
            }
            Vector3Curve p;
            p.path = EngineString(paths[size_t(c)].c_str());
            p.curve.Assign(position, position + kKeys);
            clip->GetPositionCurves().push_back(p);
            QuaternionCurve r;
            r.path = EngineString(paths[size_t(c)].c_str());
            r.curve.Assign(rotation, rotation + kKeys);
            clip->GetRotationCurves().push_back(r);
            if (c > 0)
            {
                Vector3Curve s;
                s.path = EngineString(paths[size_t(c)].c_str());
                s.curve.Assign(scale, scale + kKeys);
                clip->GetScaleCurves().push_back(s);
            }
        }
        clip->OnLoaded(4);

        rigs.resize(kObjects);
        for (Rig& rig : rigs)
        {
            GameObject& root = CreateGameObjectWithComponents("Rig", "Transform", nullptr);
            rig.transforms.push_back(&root.GetTransform());
            for (int c = 1; c <= children; ++c)
            {
                GameObject& child = CreateGameObjectWithComponents(paths[size_t(c)].c_str(), "Transform", nullptr);
                child.GetTransform().SetParent(&root.GetTransform(), 0);
                rig.transforms.push_back(&child.GetTransform());
            }
            for (int c = 0; c <= children; ++c)
            {
                const auto& p = clip->GetPositionCurves()[size_t(c)].curve.GetKeys();
                const auto& r = clip->GetRotationCurves()[size_t(c)].curve.GetKeys();
                rig.positions.push_back({p.data(), int(p.size())});
                rig.rotations.push_back({r.data(), int(r.size())});
                if (c > 0)
                {
                    const auto& s = clip->GetScaleCurves()[size_t(c - 1)].curve.GetKeys();
                    rig.scales.push_back({s.data(), int(s.size())});
                }
            }
            rig.animation = static_cast<Animation*>(AddComponent(root, TypeOf<Animation>()));
            rig.animation->SetPlayAutomatically(false);
            rig.animation->AddClip(clip, "Wave", INT32_MIN, INT32_MAX, false);
            rig.animation->GetStateCount();
            rig.animation->Play("Wave", Animation::kStopSameLayer);
            if (withAnimators)
            {
                if (controller == nullptr)
                    controller = &MakeBenchController(*clip);
                Animator* animator = static_cast<Animator*>(AddComponent(root, TypeOf<Animator>()));
                animator->SetRuntimeAnimatorController(controller);
                animators.push_back(animator);
            }
        }
    }
};

World& GetWorld()
{
    static World world(kChildren, false);
    return world;
}

World& GetBoneWorld()
{
    static World world(kBoneChildren, true);
    return world;
}

void SampleRigs_PlainLoop(benchmark::State& state)
{
    World& world = GetWorld();
    double time = 0.0;
    for (auto _ : state)
    {
        time += kFrame;
        const float t = float(std::fmod(time, double(kLength)));
        for (Rig& rig : world.rigs)
        {
            for (int c = 0; c <= kChildren; ++c)
            {
                Transform& transform = *rig.transforms[size_t(c)];
                transform.SetLocalPosition(rig.positions[size_t(c)].Evaluate(t));
                transform.SetLocalRotation(NormalizeOrIdentity(rig.rotations[size_t(c)].Evaluate(t)));
                if (c > 0)
                    transform.SetLocalScale(rig.scales[size_t(c - 1)].Evaluate(t));
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void SampleRigs_Animation(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state)
    {
        world.now += kFrame;
        for (Rig& rig : world.rigs)
            rig.animation->UpdateAnimation(world.now);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

// The legacy path on the 20-bone rigs, their animators off.
void SampleBoneRigs_Animation(benchmark::State& state)
{
    World& world = GetBoneWorld();
    for (auto _ : state)
    {
        world.now += kFrame;
        for (Rig& rig : world.rigs)
            rig.animation->UpdateAnimation(world.now);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

// The animators' update and evaluate passes on the same rigs and clip.
void SampleBoneRigs_Animator(benchmark::State& state)
{
    World& world = GetBoneWorld();
    for (auto _ : state)
    {
        for (Animator* animator : world.animators)
        {
            animator->UpdatePass(float(kFrame));
            animator->EvaluatePass(float(kFrame));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

BENCHMARK(SampleRigs_PlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(SampleRigs_Animation)->Unit(benchmark::kMillisecond);
BENCHMARK(SampleBoneRigs_Animation)->Unit(benchmark::kMillisecond);
BENCHMARK(SampleBoneRigs_Animator)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double plain = reporter.Seconds("SampleRigs_PlainLoop");
    const double animation = reporter.Seconds("SampleRigs_Animation");
    if (plain > 0.0 && animation > 0.0)
        std::printf("\nper frame: plain loop %.3f ms, Animation %.3f ms; Animation / plain loop: %.2fx (goal: at most 1.5x)\n", plain * 1e3,
            animation * 1e3, animation / plain);
    const double legacy = reporter.Seconds("SampleBoneRigs_Animation");
    const double animator = reporter.Seconds("SampleBoneRigs_Animator");
    if (legacy > 0.0 && animator > 0.0)
        std::printf("20-bone rigs per frame: Animation %.3f ms, Animator %.3f ms; Animator / Animation: %.2fx (goal: at most 2x)\n", legacy * 1e3, animator * 1e3,
            animator / legacy);
    benchmark::Shutdown();
    return 0;
}
