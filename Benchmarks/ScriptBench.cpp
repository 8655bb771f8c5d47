// Script components' Update through the behaviour manager against a plain C++ loop of virtual
// calls over the same script objects, in one run: 10,000 components on 10,000 game objects.
// Prints the cost per call of both and their ratio (goal: under 2x the plain loop).
// Also the binary read of the serialized fields of 10,000 script objects against a plain copy
// of the same bytes into the same fields.
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Nubo/fields/ScriptFieldSerialization.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

#include "Benchmarks/BestTimeReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench
{
// The script class of the run; Update is virtual so that the plain loop can call it so.
class Spinner : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Spinner, ZizavEngine::NuboBehaviour)
public:
    // The one increment is all the work done, so the Update timings are mostly the cost of
    // reaching the call. The count also feeds the exit status in main.
    virtual void Update() { ++turns; }
    DO2RUR_FIELD(Public, std::int32_t, turns)
    DO2RUR_END
};

// Stored as two four-byte values in declaration order, which lets ReadFields10k_PlainCopy fill the
// whole struct with one eight-byte copy.
struct Gear
{
    DO2RUR_STRUCT(Gear)
    DO2RUR_FIELD(Public, std::int32_t, teeth)
    DO2RUR_FIELD(Public, float, ratio)
    DO2RUR_END
};

// The script class whose fields are read: numbers, a flag, a vector, a struct and an array.
class Tuned : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Tuned, ZizavEngine::NuboBehaviour)
public:
    // Declaration order sets the stored layout that ReadFields10k_PlainCopy has written into its
    // offsets: laps at 0, grip at 4, boosted at 8, position at 12, gear at 24, the sample count at
    // 32, the samples from 36 and seed after them. Adding, moving or resizing a field here means
    // changing those offsets too.
    DO2RUR_FIELD(Public, std::int32_t, laps)
    DO2RUR_FIELD(Public, float, grip)
    DO2RUR_FIELD(Public, bool, boosted)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, position)
    DO2RUR_FIELD(Public, Gear, gear)
    DO2RUR_FIELD(Public, plat::do2rur::Array<float>*, samples)
    DO2RUR_FIELD(Public, std::int32_t, seed)
    DO2RUR_END
};

DO2RUR_ASSEMBLY(RegisterBenchAssembly, "ScriptBench.dll")
{
    a.Reg<Spinner>().Reg<Gear>().Reg<Tuned>();
}
}

// The assembly, namespace and class strings must stay equal to the ones given to SetNames when the
// components are made, since that is how a script object names its class.
DO2RUR_DEFINE(bench::Spinner, "ScriptBench.dll", "Bench", "Spinner")
DO2RUR_DEFINE(bench::Gear, "ScriptBench.dll", "Bench", "Gear", .serializable())
DO2RUR_DEFINE(bench::Tuned, "ScriptBench.dll", "Bench", "Tuned")

namespace
{
// Both the number of objects made and the divisor of the printed per-call and per-object times, so
// every timed loop has to cover exactly this many.
constexpr int kComponents = 10000;

// The script instances, kept where the collector looks (static data, the collected heap).
plat::do2rur::Array<bench::Spinner*>* s_Instances;
// Their engine components, in the same order.
std::vector<NuboBehaviour*> s_Behaviours;

// Runs after the script classes are registered and before any component is made. It registers the
// native types first, then initializes the type tables and message callbacks over them, and ends
// with an active scene for the game objects to be created in.
void StartEngine()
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
    NuboBehaviour::RegisterClass();
    NuboScript::RegisterClass();
    InitializeRuntimeTypes();
    GetMessageHandler().Initialize(TypeOf<Object>());
    InitializeGlobalManagerTypes();
    CallRuntimeTypeInitializers();
    CallRuntimeTypePostInitializers();
    GetMessageHandler().ResolveCallbacks();
    GetSceneManager().SetActiveScene(GetSceneManager().CreateScene("Assets/Scenes/Bench.zizav"));
}

// One script object is shared by all the components. Entry i of s_Instances is the script object
// behind entry i of s_Behaviours, so the two plain loops visit the same objects in the same order.
void MakeComponents()
{
    NuboScript* script = CreateObjectOfType<NuboScript>();
    script->SetNames("ScriptBench.dll", "Bench", "Spinner");
    script->OnLoaded(0);
    // Stored in the static before the loop fills it, so that each script object is reachable from
    // there as soon as it is made.
    s_Instances = plat::do2rur::NewArray<bench::Spinner*>(kComponents);
    for (int i = 0; i < kComponents; ++i)
    {
        GameObject& gameObject = CreateGameObjectWithComponents("Spinner", "Transform", nullptr);
        NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
        gameObject.AddComponentInternal(behaviour);
        // The script has to be set before the instance is asked for on the next line, because the
        // script is what tells the component which class it runs.
        behaviour->SetScript(PPtr<NuboScript>(script), nullptr);
        (*s_Instances)[i] = static_cast<bench::Spinner*>(behaviour->GetInstance());
        s_Behaviours.push_back(behaviour);
    }
    // Pending behaviours join the active lists at the first pass.
    GetBehaviourManager().Update();
}

void Update10k_BehaviourManager(benchmark::State& state)
{
    for (auto _ : state)
        GetBehaviourManager().Update();
    // Each iteration is one pass over the components, so items per second reads as Update calls
    // per second.
    state.SetItemsProcessed(state.iterations() * kComponents);
}

void Update10k_VirtualLoop(benchmark::State& state)
{
    for (auto _ : state)
    {
        bench::Spinner** instances = s_Instances->Data();
        for (int i = 0; i < kComponents; ++i)
            instances[i]->Update();
        // Makes the compiler treat the counters as observed, so it cannot drop the increments or
        // merge them across iterations.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}

// The components' own update entry, called virtually in a plain loop: what the manager adds
// beyond it is its list walk.
void Update10k_ComponentVirtualLoop(benchmark::State& state)
{
    for (auto _ : state)
        for (Behaviour* behaviour : s_Behaviours)
            behaviour->CallUpdate();
    state.SetItemsProcessed(state.iterations() * kComponents);
}

// With 16 samples the array takes 4 + 64 bytes, and a whole stored record is 104 bytes: 32 before
// the array, 68 for it and 4 for seed.
constexpr int kSamples = 16;

// The script objects whose fields are read, and each one's stored fields.
plat::do2rur::Array<bench::Tuned*>* s_Tuned;
// Entry i of this list, of s_Tuned and of s_TunedBytes belongs to the same object; the two read
// cases rely on that match.
std::vector<NuboBehaviour*> s_TunedBehaviours;
std::vector<dynamic_array<uint8_t>> s_TunedBytes;

// Fills each object with values that depend on its index, then stores its fields through the same
// transfer function that ReadFields10k_ScriptCommands reads them with, so written and read layouts
// agree.
void MakeTunedComponents()
{
    NuboScript* script = CreateObjectOfType<NuboScript>();
    script->SetNames("ScriptBench.dll", "Bench", "Tuned");
    script->OnLoaded(0);
    s_Tuned = plat::do2rur::NewArray<bench::Tuned*>(kComponents);
    for (int i = 0; i < kComponents; ++i)
    {
        GameObject& gameObject = CreateGameObjectWithComponents("Tuned", "Transform", nullptr);
        NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
        gameObject.AddComponentInternal(behaviour);
        behaviour->SetScript(PPtr<NuboScript>(script), nullptr);
        auto* tuned = static_cast<bench::Tuned*>(behaviour->GetInstance());
        // For i = 3 the object gets laps 3, grip 1.5, boosted true, position (1, 2, 3), teeth 12 +
        // 3 = 15, samples 3 to 18 and seed 21.
        tuned->laps = i;
        tuned->grip = 0.5f * static_cast<float>(i);
        tuned->boosted = (i & 1) != 0;
        tuned->position.x = 1.0f;
        tuned->position.y = 2.0f;
        tuned->position.z = static_cast<float>(i);
        tuned->gear.teeth = 12 + i % 7;
        tuned->gear.ratio = 1.25f;
        tuned->samples = plat::do2rur::NewArray<float>(kSamples);
        for (int k = 0; k < kSamples; ++k)
            (*tuned->samples)[k] = static_cast<float>(k + i);
        tuned->seed = 7 * i;
        (*s_Tuned)[i] = tuned;
        s_TunedBehaviours.push_back(behaviour);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        BinaryWriteTransfer write(bytes, 0);
        TransferScriptObjectFields(write, behaviour->GetInstance(), behaviour->GetScriptClass(), const_cast<NuboScriptCache*>(behaviour->GetScriptCache()));
        s_TunedBytes.push_back(std::move(bytes));
    }
}

// Each object is overwritten with the values it already holds, so every iteration does the same
// work. The time includes setting up and finishing a reader per object as well as fetching its
// instance, class and cache.
void ReadFields10k_ScriptCommands(benchmark::State& state)
{
    for (auto _ : state)
        for (int i = 0; i < kComponents; ++i)
        {
            NuboBehaviour* behaviour = s_TunedBehaviours[i];
            const dynamic_array<uint8_t>& bytes = s_TunedBytes[i];
            BinaryReadTransfer read(bytes.data(), bytes.size(), 0, kMemTempAlloc);
            TransferScriptObjectFields(read, behaviour->GetInstance(), behaviour->GetScriptClass(), const_cast<NuboScriptCache*>(behaviour->GetScriptCache()));
            read.Finish();
        }
    state.SetItemsProcessed(state.iterations() * kComponents);
}

// The same bytes into the same fields by hand: the values in order, the flag's alignment, the
// array filled in place.
void ReadFields10k_PlainCopy(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (int i = 0; i < kComponents; ++i)
        {
            bench::Tuned* tuned = (*s_Tuned)[i];
            const uint8_t* at = s_TunedBytes[i].data();
            std::memcpy(&tuned->laps, at, 4);
            std::memcpy(&tuned->grip, at + 4, 4);
            // The flag takes one byte and ends at 9; the next value is aligned to four, so three
            // bytes are skipped and position starts at 12.
            std::memcpy(&tuned->boosted, at + 8, 1);
            std::memcpy(&tuned->position, at + 12, 12);
            std::memcpy(&tuned->gear, at + 24, 8);
            int32_t count = 0;
            std::memcpy(&count, at + 32, 4);
            // The stored count is 16 and the objects already hold arrays of that length, so the
            // timed loop normally reuses them and the allocation only covers a missing or
            // differently sized array.
            if (tuned->samples == nullptr || tuned->samples->Length() != count)
                tuned->samples = plat::do2rur::NewArray<float>(count);
            std::memcpy(tuned->samples->Data(), at + 36, static_cast<size_t>(count) * 4);
            // Seed follows the variable-length array, so its place depends on the count: 36 + 16 *
            // 4 = 100 here.
            std::memcpy(&tuned->seed, at + 36 + count * 4, 4);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}

// The function names registered here are the keys PrintRatio looks up as strings; renaming a case
// means changing both places.
BENCHMARK(Update10k_BehaviourManager)->Repetitions(BenchRepetitions(5));
BENCHMARK(Update10k_VirtualLoop)->Repetitions(BenchRepetitions(5));
BENCHMARK(Update10k_ComponentVirtualLoop)->Repetitions(BenchRepetitions(5));
BENCHMARK(ReadFields10k_ScriptCommands)->Repetitions(BenchRepetitions(5));
BENCHMARK(ReadFields10k_PlainCopy)->Repetitions(BenchRepetitions(5));

// Keeps each case's best time per iteration for the figures printed at the end.
class RatioReporter : public BestTimeReporter
{
public:
    // Called after the run. A case without a positive time, such as one left out by a filter,
    // suppresses the lines that need it, which also avoids dividing by zero. The field-read line
    // and the Update lines are decided separately.
    void PrintRatio() const
    {
        const double commands = Seconds("ReadFields10k_ScriptCommands");
        const double copy = Seconds("ReadFields10k_PlainCopy");
        if (commands > 0 && copy > 0)
            std::printf("script field read per object: commands %.1f ns, plain copy %.1f ns, ratio %.2fx\n", commands / kComponents * 1e9,
                copy / kComponents * 1e9, commands / copy);
        const double manager = Seconds("Update10k_BehaviourManager");
        const double plain = Seconds("Update10k_VirtualLoop");
        const double components = Seconds("Update10k_ComponentVirtualLoop");
        if (manager <= 0 || plain <= 0 || components <= 0)
            return;
        // Times are seconds per iteration, so dividing by the component count and multiplying by
        // 1e9 gives nanoseconds per call: a pass of 50 microseconds prints as 5.00 ns.
        std::printf("\nUpdate per call, %d components: behaviour manager %.2f ns, plain virtual loop over the script objects %.2f ns, "
                    "plain virtual loop over the components %.2f ns\n",
            kComponents, manager / kComponents * 1e9, plain / kComponents * 1e9, components / kComponents * 1e9);
        std::printf("behaviour manager / plain loop over the script objects: %.2fx (goal: under 2x)\n", manager / plain);
        std::printf("behaviour manager / plain loop over the components: %.2fx\n", manager / components);
    }
};
}

int main(int argc, char** argv)
{
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    // The script runtime comes up before anything that uses it: the class registrations below,
    // then the managed arrays and script instances of the two Make functions.
    do2rur_init("DO2RUR Root Domain");
    RegisterZizavEngineCoreModule();
    bench::RegisterBenchAssembly();
    StartEngine();
    MakeComponents();
    MakeTunedComponents();

    // All objects and stored bytes exist by now, so their setup stays out of every measurement.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    // The exit status checks that the scripts really ran, not that the speed goal was met: it is 0
    // only when the Spinner class resolves and the first instance has counted at least one Update.
    return bench::Spinner::StaticClass() != nullptr && (*s_Instances)[0]->turns > 0 ? 0 : 1;
}
