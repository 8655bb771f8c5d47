// 1,000 legacy Animation components, each playing a looping clip of 20 transform curves (the
// position and rotation of its root and six children, and the scale of the children) and
// sampling it every frame, beside a plain loop that evaluates the same Hermite keys at the same
// times into the same transforms.
#include "Benchmarks/BestTimeReporter.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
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
#include <vector>

namespace
{
constexpr int kObjects = 1000;
constexpr int kChildren = 6;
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

struct World
{
    AnimationClip* clip = nullptr;
    std::vector<Rig> rigs;
    double now = 0.0;

    World()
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
        InitializeRuntimeTypes();
        GetMessageHandler().Initialize(TypeOf<Object>());
        InitializeGlobalManagerTypes();
        CallRuntimeTypeInitializers();
        CallRuntimeTypePostInitializers();
        GetMessageHandler().ResolveCallbacks();
        GetSceneManager().SetActiveScene(GetSceneManager().CreateScene("Assets/Scenes/Bench.zizav"));

        clip = CreateObjectOfType<AnimationClip>();
        clip->SetName("Wave");
        clip->SetLegacy(true);
        clip->SetWrapMode(2);
        const char* paths[kChildren + 1] = {"", "A", "B", "C", "D", "E", "F"};
        for (int c = 0; c <= kChildren; ++c)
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
            p.path = EngineString(paths[c]);
            p.curve.Assign(position, position + kKeys);
            clip->GetPositionCurves().push_back(p);
            QuaternionCurve r;
            r.path = EngineString(paths[c]);
            r.curve.Assign(rotation, rotation + kKeys);
            clip->GetRotationCurves().push_back(r);
            if (c > 0)
            {
                Vector3Curve s;
                s.path = EngineString(paths[c]);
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
            for (int c = 1; c <= kChildren; ++c)
            {
                GameObject& child = CreateGameObjectWithComponents(paths[c], "Transform", nullptr);
                child.GetTransform().SetParent(&root.GetTransform(), 0);
                rig.transforms.push_back(&child.GetTransform());
            }
            for (int c = 0; c <= kChildren; ++c)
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
        }
    }
};

World& GetWorld()
{
    static World world;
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

BENCHMARK(SampleRigs_PlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(SampleRigs_Animation)->Unit(benchmark::kMillisecond);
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
    benchmark::Shutdown();
    return 0;
}
