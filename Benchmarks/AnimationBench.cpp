// 1,000 legacy Animation components, each playing a looping clip of 20 transform curves (the
// position and rotation of its root and six children, and the scale of the children) and
// sampling it every frame, beside a plain loop that evaluates the same Hermite keys at the same
// times into the same transforms. The pair runs on four heap layouts of the same rigs (made in
// order, in the holes of a freed heap, spread among other objects, and with their components
// added late in a shuffled order), one frame of each side in turn, so that the two see the same
// machine and the same memory; the ratio is taken per layout and the worst printed. Then 1,000
// Animators running a two-state controller on a 20-bone rig (a root and 19 children), beside the
// legacy Animation path playing the same clip on the same rigs.
#include "Benchmarks/BestTimeReporter.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/legacy/AnimationState.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Animation/controller/AnimatorController.h"
#include "Runtime/Animation/animator/AnimatorJobs.h"
#include "Runtime/Animation/controller/ControllerConstantBuilder.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Jobs/Jobs.h"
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

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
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

enum Layout
{
    kInOrder,
    kHoles,
    kSpread,
    kLateAnimations,
    kLayoutCount
};
const char* const kLayoutNames[kLayoutCount] = {"in order", "in a freed heap's holes", "spread among other objects", "components added late, shuffled"};

struct World
{
    AnimationClip* clip = nullptr;
    AnimatorController* controller = nullptr;
    std::vector<Rig> rigs;
    std::vector<Animator*> animators;
    double now = 0.0;

    // withAnimators: each rig also gets an Animator; each case drives only its own path.
    World(int children, bool withAnimators, int layout = kInOrder)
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

        std::mt19937 random(uint32_t(7 + layout));
        std::vector<GameObject*> fillers;
        if (layout == kHoles)
        {
            // Every other object of a heap as full as the rigs will be is freed first: the rigs
            // land in the holes.
            for (int i = 0; i < 2 * kObjects * (children + 2); ++i)
                fillers.push_back(&CreateGameObjectWithComponents("Filler", "Transform", nullptr));
            for (size_t i = 0; i < fillers.size(); i += 2)
                DestroyGameObjectHierarchy(*fillers[i]);
        }
        rigs.resize(kObjects);
        for (Rig& rig : rigs)
        {
            if (layout == kSpread)
                for (int i = int(random() % 5); i > 0; --i)
                {
                    GameObject& filler = CreateGameObjectWithComponents("Filler", "Transform", nullptr);
                    filler.GetTransform().SetLocalPosition(Vector3f(float(i), 0, 0));
                }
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
            if (layout != kLateAnimations)
                AddAnimation(rig);
            if (withAnimators)
            {
                if (controller == nullptr)
                    controller = &MakeBenchController(*clip);
                Animator* animator = static_cast<Animator*>(AddComponent(root, TypeOf<Animator>()));
                animator->SetRuntimeAnimatorController(controller);
                animators.push_back(animator);
            }
        }
        if (layout == kLateAnimations)
        {
            std::vector<Rig*> order;
            for (Rig& rig : rigs)
                order.push_back(&rig);
            std::shuffle(order.begin(), order.end(), random);
            for (Rig* rig : order)
                AddAnimation(*rig);
        }
    }

    void AddAnimation(Rig& rig)
    {
        GameObject& root = rig.transforms[0]->GetGameObject();
        rig.animation = static_cast<Animation*>(AddComponent(root, TypeOf<Animation>()));
        rig.animation->SetPlayAutomatically(false);
        rig.animation->AddClip(clip, "Wave", INT32_MIN, INT32_MAX, false);
        rig.animation->GetStateCount();
        rig.animation->Play("Wave", Animation::kStopSameLayer);
    }

    // One frame of the plain loop at the clip's time t.
    void PlainFrame(float t)
    {
        for (Rig& rig : rigs)
        {
            for (size_t c = 0; c < rig.transforms.size(); ++c)
            {
                Transform& transform = *rig.transforms[c];
                transform.SetLocalPosition(rig.positions[c].Evaluate(t));
                transform.SetLocalRotation(NormalizeOrIdentity(rig.rotations[c].Evaluate(t)));
                if (c > 0)
                    transform.SetLocalScale(rig.scales[c - 1].Evaluate(t));
            }
        }
    }

    void AnimationFrame(double time)
    {
        for (Rig& rig : rigs)
            rig.animation->UpdateAnimation(time);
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
        world.PlainFrame(float(std::fmod(time, double(kLength))));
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
        world.AnimationFrame(world.now);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

// Each side's frame times on one layout, one frame of each in turn.
struct PairTimes
{
    std::vector<double> plain, animation;
};
PairTimes g_Pairs[kLayoutCount];

World& GetLayoutWorld(int layout)
{
    static std::unique_ptr<World> worlds[kLayoutCount];
    if (worlds[layout] == nullptr)
        worlds[layout] = std::make_unique<World>(kChildren, false, layout);
    return *worlds[layout];
}

double Best(const std::vector<double>& times)
{
    return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
}

double Median(std::vector<double> times)
{
    if (times.empty())
        return 0.0;
    std::nth_element(times.begin(), times.begin() + std::ptrdiff_t(times.size() / 2), times.end());
    return times[times.size() / 2];
}

// Both sides at the same clip time, the side that goes first alternating, so that a change of
// the machine's load or of what the caches hold falls on both alike.
void SampleRigs_AnimationBesidePlainLoop(benchmark::State& state)
{
    const int layout = int(state.range(0));
    World& world = GetLayoutWorld(layout);
    PairTimes& pair = g_Pairs[layout];
    using Clock = std::chrono::steady_clock;
    bool plainFirst = true;
    for (auto _ : state)
    {
        world.now += kFrame;
        const float t = float(std::fmod(world.now, double(kLength)));
        for (int side = 0; side < 2; ++side)
        {
            const bool plain = (side == 0) == plainFirst;
            const Clock::time_point start = Clock::now();
            if (plain)
                world.PlainFrame(t);
            else
                world.AnimationFrame(world.now);
            benchmark::ClobberMemory();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            (plain ? pair.plain : pair.animation).push_back(seconds);
        }
        plainFirst = !plainFirst;
    }
    state.SetItemsProcessed(state.iterations() * kObjects * 2);
    state.counters["ratio"] = Median(pair.plain) > 0 ? Median(pair.animation) / Median(pair.plain) : 0.0;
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

// The same passes as the player runs them: the director hands each stage's animators over as one
// batch.
void SampleBoneRigs_AnimatorBatch(benchmark::State& state)
{
    World& world = GetBoneWorld();
    const std::vector<float> deltas(world.animators.size(), float(kFrame));
    for (auto _ : state)
    {
        AnimatorJobs::UpdateAnimators(world.animators.data(), deltas.data(), world.animators.size());
        AnimatorJobs::EvaluateAnimators(world.animators.data(), deltas.data(), world.animators.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

BENCHMARK(SampleRigs_AnimationBesidePlainLoop)->DenseRange(0, kLayoutCount - 1)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(1.0));
BENCHMARK(SampleRigs_PlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(SampleRigs_Animation)->Unit(benchmark::kMillisecond);
BENCHMARK(SampleBoneRigs_Animation)->Unit(benchmark::kMillisecond);
BENCHMARK(SampleBoneRigs_Animator)->Unit(benchmark::kMillisecond);
BENCHMARK(SampleBoneRigs_AnimatorBatch)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double plain = reporter.Seconds("SampleRigs_PlainLoop");
    const double animation = reporter.Seconds("SampleRigs_Animation");
    if (plain > 0.0 && animation > 0.0)
        std::printf("\nin order, each side timed on its own: plain loop %.3f ms, Animation %.3f ms; Animation / plain loop: %.2fx\n", plain * 1e3,
            animation * 1e3, animation / plain);
    // A frame's median, not its best: the plain loop's best frames fall about a quarter under
    // its median, the Animation's a tenth, whichever side runs first; bests would set the
    // plain loop's rare fast frames against the Animation's usual ones.
    double worst = 0.0;
    int worstLayout = -1;
    for (int layout = 0; layout < kLayoutCount; ++layout)
    {
        const PairTimes& pair = g_Pairs[layout];
        const double medianPlain = Median(pair.plain), medianAnimation = Median(pair.animation);
        if (medianPlain <= 0.0 || medianAnimation <= 0.0)
            continue;
        const double ratio = medianAnimation / medianPlain;
        std::printf("rigs %s, %zu frames of each side in turn: median plain loop %.3f ms, Animation %.3f ms: %.2fx (best frames %.2fx)\n", kLayoutNames[layout],
            pair.plain.size(), medianPlain * 1e3, medianAnimation * 1e3, ratio, Best(pair.animation) / Best(pair.plain));
        if (ratio > worst)
            worst = ratio, worstLayout = layout;
    }
    if (worstLayout >= 0)
        std::printf("Animation / plain loop on the worst layout (%s): %.2fx (goal: at most 1.5x on every layout)\n", kLayoutNames[worstLayout], worst);
    const double legacy = reporter.Seconds("SampleBoneRigs_Animation");
    const double animator = reporter.Seconds("SampleBoneRigs_Animator");
    if (legacy > 0.0 && animator > 0.0)
        std::printf("20-bone rigs per frame: Animation %.3f ms, Animator %.3f ms; Animator / Animation: %.2fx (goal: at most 2x)\n", legacy * 1e3, animator * 1e3,
            animator / legacy);
    const double batch = reporter.Seconds("SampleBoneRigs_AnimatorBatch");
    if (legacy > 0.0 && batch > 0.0)
        std::printf("the same Animators as the director runs them, one batch of %d per pass: %.3f ms, %.2fx the Animation\n", kObjects, batch * 1e3, batch / legacy);
    // No job queue is started here: the animators' jobs run on the calling thread, as the
    // legacy path does all its work.
    std::printf("the animators' jobs ran on %d job workers%s\n", GetJobQueueWorkerCount(), GetJobQueueWorkerCount() == 0 ? " (on the calling thread)" : "");
    benchmark::Shutdown();
    return 0;
}
