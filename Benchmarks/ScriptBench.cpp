// Script components' Update through the behaviour manager against a plain C++ loop of virtual
// calls over the same script objects, in one run: 10,000 components on 10,000 game objects.
// Prints the cost per call of both and their ratio (goal: under 2x the plain loop).
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Allocator/MemoryManager.h"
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
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/NuboBehaviour.h"

#include "Benchmarks/BestTimeReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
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
    virtual void Update() { ++turns; }
    DO2RUR_FIELD(Public, std::int32_t, turns)
    DO2RUR_END
};

DO2RUR_ASSEMBLY(RegisterBenchAssembly, "ScriptBench.dll")
{
    a.Reg<Spinner>();
}
}

DO2RUR_DEFINE(bench::Spinner, "ScriptBench.dll", "Bench", "Spinner")

namespace
{
constexpr int kComponents = 10000;

// The script instances, kept where the collector looks (static data, the collected heap).
plat::do2rur::Array<bench::Spinner*>* s_Instances;
// Their engine components, in the same order.
std::vector<NuboBehaviour*> s_Behaviours;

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

void MakeComponents()
{
    NuboScript* script = CreateObjectOfType<NuboScript>();
    script->SetNames("ScriptBench.dll", "Bench", "Spinner");
    script->OnLoaded(0);
    s_Instances = plat::do2rur::NewArray<bench::Spinner*>(kComponents);
    for (int i = 0; i < kComponents; ++i)
    {
        GameObject& gameObject = CreateGameObjectWithComponents("Spinner", "Transform", nullptr);
        NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
        gameObject.AddComponentInternal(behaviour);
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
    state.SetItemsProcessed(state.iterations() * kComponents);
}

void Update10k_VirtualLoop(benchmark::State& state)
{
    for (auto _ : state)
    {
        bench::Spinner** instances = s_Instances->Data();
        for (int i = 0; i < kComponents; ++i)
            instances[i]->Update();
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

BENCHMARK(Update10k_BehaviourManager)->Repetitions(BenchRepetitions(5));
BENCHMARK(Update10k_VirtualLoop)->Repetitions(BenchRepetitions(5));
BENCHMARK(Update10k_ComponentVirtualLoop)->Repetitions(BenchRepetitions(5));

// Keeps each case's best time per iteration for the figures printed at the end.
class RatioReporter : public BestTimeReporter
{
public:
    void PrintRatio() const
    {
        const double manager = Seconds("Update10k_BehaviourManager");
        const double plain = Seconds("Update10k_VirtualLoop");
        const double components = Seconds("Update10k_ComponentVirtualLoop");
        if (manager <= 0 || plain <= 0 || components <= 0)
            return;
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
    do2rur_init("DO2RUR Root Domain");
    RegisterZizavEngineCoreModule();
    bench::RegisterBenchAssembly();
    StartEngine();
    MakeComponents();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return bench::Spinner::StaticClass() != nullptr && (*s_Instances)[0]->turns > 0 ? 0 : 1;
}
