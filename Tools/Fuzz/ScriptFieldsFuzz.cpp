// The stored fields of a script component from any bytes: values, strings, lists and arrays of
// values, of structs, of classes and of references, nested structs and classes and an animation
// curve, and immediate-mode GUI styles (single and in an array, through their native records),
// read into one script instance with the binary read, then written back out.
#include "Modules/IMGUI/IMGUIBindings.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Nubo/fields/ScriptFieldSerialization.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/math/AnimationCurve.h"
#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdlib>

namespace scriptfieldsfuzz
{
using plat::do2rur::Array;
template<class T>
using ScriptList = System::Collections::Generic::List<T>;

// Stored holds this struct in three ways, as a direct field, in a list and in an array, so the
// same three members are read through each of those paths.
struct Pair
{
    DO2RUR_STRUCT(Pair)
    DO2RUR_FIELD(Public, float, a)
    DO2RUR_FIELD(Public, std::int32_t, b)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, c)
    DO2RUR_END
};

// Stored reaches this class through a single reference and through a list of references. Its own
// list and engine object reference put a container and a reference one level deeper than the
// component's fields.
class Leaf : public System::Object
{
    DO2RUR_CLASS(Leaf, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, ScriptList<std::int16_t>*, shorts)
    DO2RUR_FIELD(Public, ZizavEngine::Object*, target)
    DO2RUR_END
};

// The script side of the component: it derives from ZizavEngine::NuboBehaviour, while the global
// NuboBehaviour that Start creates is the native side bound to it.
class Stored : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Stored, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_FIELD(Public, bool, flag)
    DO2RUR_FIELD(Public, System::String*, title)
    DO2RUR_FIELD(Public, ScriptList<std::int32_t>*, numbers)
    DO2RUR_FIELD(Public, ScriptList<System::String*>*, names)
    DO2RUR_FIELD(Public, ScriptList<Pair>*, pairs)
    DO2RUR_FIELD(Public, Array<Pair>*, pairArray)
    DO2RUR_FIELD(Public, ScriptList<Leaf*>*, leaves)
    DO2RUR_FIELD(Public, ScriptList<ZizavEngine::Object*>*, targets)
    DO2RUR_FIELD(Public, Pair, pair)
    DO2RUR_FIELD(Public, Leaf*, leaf)
    DO2RUR_FIELD(Public, Array<double>*, doubles)
    DO2RUR_FIELD(Public, ZizavEngine::AnimationCurve*, curve)
    DO2RUR_FIELD(Public, ZizavEngine::GUIStyle*, style)
    DO2RUR_FIELD(Public, Array<ZizavEngine::GUIStyle*>*, styles)
    DO2RUR_END
};

// Must run before ScriptFieldsFuzzWorld::Start, which asks for Stored by name.
DO2RUR_ASSEMBLY(RegisterScriptFieldsFuzz, "ScriptFieldsFuzz.dll")
{
    a.Reg<Pair>().Reg<Leaf>().Reg<Stored>();
}
} // namespace scriptfieldsfuzz

// The assembly, namespace and class strings for Stored must stay equal to those Start passes to
// SetNames. Pair and Leaf are marked serializable because they occur as field values; Stored is
// the component itself and carries no mark.
DO2RUR_DEFINE(scriptfieldsfuzz::Pair, "ScriptFieldsFuzz.dll", "ScriptFieldsFuzz", "Pair", .serializable())
DO2RUR_DEFINE(scriptfieldsfuzz::Leaf, "ScriptFieldsFuzz.dll", "ScriptFieldsFuzz", "Leaf", .serializable())
DO2RUR_DEFINE(scriptfieldsfuzz::Stored, "ScriptFieldsFuzz.dll", "ScriptFieldsFuzz", "Stored")

namespace
{
// A test fixture used outside a test run, for its object setup alone; that is why TestBody is
// empty and Start calls SetUp by hand.
class ScriptFieldsFuzzWorld : public GameObjectTest
{
public:
    void TestBody() override {}
    void RegisterTestClasses() override
    {
        ::Behaviour::RegisterClass();
        NuboBehaviour::RegisterClass();
        NuboScript::RegisterClass();
    }
    // SetUp comes before the first object is created. The script is named and loaded before the
    // component refers to it, and the component sits on a game object before SetScript binds the
    // two.
    void Start()
    {
        SetUp();
        NuboScript* script = CreateObjectOfType<NuboScript>();
        script->SetNames("ScriptFieldsFuzz.dll", "ScriptFieldsFuzz", "Stored");
        script->OnLoaded(0);
        behaviour = CreateObjectOfType<NuboBehaviour>();
        MakeObject("Stored").AddComponentInternal(behaviour);
        behaviour->SetScript(PPtr<NuboScript>(script), nullptr);
    }

    NuboBehaviour* behaviour = nullptr;
};

// Created once in LLVMFuzzerInitialize and shared by all inputs, so each read goes into the same
// script instance, on top of what the previous input left there.
ScriptFieldsFuzzWorld* s_World = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    do2rur_init("DO2RUR Root Domain");
    RegisterZizavEngineIMGUIModule();
    RegisterIMGUIInternalCalls();
    scriptfieldsfuzz::RegisterScriptFieldsFuzz();
    s_World = new ScriptFieldsFuzzWorld;
    s_World->Start();
    // Without an instance each input would hand a null object to the field transfer, so a failed
    // setup stops the run here.
    if (s_World->behaviour->GetInstance() == nullptr)
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScopedLogCapture quiet;
    NuboBehaviour& behaviour = *s_World->behaviour;
    {
        // The inner scope ends the reader's life before the fields are written back.
        BinaryReadTransfer read(data, size, 0, kMemTempAlloc);
        // The cache comes back as a pointer to const, while the transfer takes a mutable one,
        // hence the cast.
        TransferScriptObjectFields(read, behaviour.GetInstance(), behaviour.GetScriptClass(), const_cast<NuboScriptCache*>(behaviour.GetScriptCache()));
        read.Finish();
    }
    // The written bytes are compared with nothing; the step is there to make the writer walk
    // whatever values the read produced.
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBytes(behaviour, written, 0);
    return 0;
}
