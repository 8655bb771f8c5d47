// A level object's text from any bytes, applied as level construction applies it: read with an
// object table and written by name onto a real game object, its behaviour's members of every
// kind (values, text, structures, references, lists of values, of structures, of classes and of
// references, an array behind a property, a setter and a read-only property) and its child. A
// text may raise a managed exception, which the level reports; anything else is a fault.
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/GameScripts.h"
#include "Scripts/Game/leveldata/ObjectTextApplier.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdlib>
#include <new>
#include <string>

namespace objecttextfuzz
{
template<class T>
using ScriptList = System::Collections::Generic::List<T>;

class Item : public System::Object
{
    DO2RUR_CLASS(Item, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, weight)
    DO2RUR_FIELD(Public, System::String*, tag)
    DO2RUR_END
};

class Points : public System::Object
{
    DO2RUR_CLASS(Points, System::Object)
public:
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Vector3>*, points)
    plat::do2rur::Array<ZizavEngine::Vector3>* get_Items() { return points; }
    DO2RUR_METHOD(get_Items)
    void set_Items(plat::do2rur::Array<ZizavEngine::Vector3>* value) { points = value; }
    DO2RUR_METHOD(set_Items)
    DO2RUR_END
};

class TextProbe : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(TextProbe, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_FIELD(Private, float, speed)
    DO2RUR_FIELD(Public, double, precise)
    DO2RUR_FIELD(Public, std::int64_t, wide)
    DO2RUR_FIELD(Public, std::uint8_t, small)
    DO2RUR_FIELD(Public, System::String*, label)
    DO2RUR_FIELD(Public, bool, flag)
    DO2RUR_FIELD(Public, ZizavEngine::Bounds, area)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, offset)
    DO2RUR_FIELD(Public, ZizavEngine::Quaternion, turn)
    DO2RUR_FIELD(Public, ZizavEngine::Color, tint)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, target)
    DO2RUR_FIELD(Public, ZizavEngine::Object*, anything)
    DO2RUR_FIELD(Public, ScriptList<std::int32_t>*, numbers)
    DO2RUR_FIELD(Public, ScriptList<ZizavEngine::Vector3>*, places)
    DO2RUR_FIELD(Public, ScriptList<ZizavEngine::GameObject*>*, things)
    DO2RUR_FIELD(Public, ScriptList<Item*>*, items)
    DO2RUR_FIELD(Public, ScriptList<System::String*>*, labels)
    DO2RUR_FIELD(Public, plat::do2rur::Array<float>*, weights)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Vector3>*, corners)
    DO2RUR_FIELD(Public, Points*, path)
    DO2RUR_FIELD(Public, Item*, single)
    DO2RUR_FIELD(Public, float, level)
    void set_Level(float value) { level = value * 2.0f; }
    DO2RUR_METHOD(set_Level)
    std::int32_t get_Total() { return count * 10; }
    DO2RUR_METHOD(get_Total)
    DO2RUR_END
};

DO2RUR_ASSEMBLY(RegisterObjectTextFuzz, "ObjectTextFuzz.dll")
{
    a.Reg<Item>().Reg<Points>().Reg<TextProbe>();
}
} // namespace objecttextfuzz

DO2RUR_DEFINE(objecttextfuzz::Item, "ObjectTextFuzz.dll", "ObjectTextFuzz", "Item")
DO2RUR_DEFINE(objecttextfuzz::Points, "ObjectTextFuzz.dll", "ObjectTextFuzz", "Points")
DO2RUR_DEFINE(objecttextfuzz::TextProbe, "ObjectTextFuzz.dll", "ObjectTextFuzz", "TextProbe")

namespace
{
class ObjectTextFuzzWorld : public GameObjectTest
{
public:
    void TestBody() override {}
    void RegisterTestClasses() override
    {
        ::Behaviour::RegisterClass();
        NuboBehaviour::RegisterClass();
        NuboScript::RegisterClass();
    }
    void Start()
    {
        SetUp();
        script = CreateObjectOfType<NuboScript>();
        script->SetNames("ObjectTextFuzz.dll", "ObjectTextFuzz", "TextProbe");
        script->OnLoaded(0);
        other = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&MakeObject("Other")));
    }
    // Each input gets a crate of its own with a lid, a probe on each; what a text adds goes
    // with it (their destroy messages free what their wake made).
    void MakeCrate()
    {
        ::GameObject& made = MakeObject("Crate");
        ::GameObject& lid = MakeObject("Lid", &made.GetTransform());
        probes[0] = AddProbe(made);
        probes[1] = AddProbe(lid);
        crate = &made;
        target = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&made));
    }
    void DestroyCrate()
    {
        DestroyGameObjectHierarchy(*crate);
        crate = nullptr;
        target = nullptr;
    }
    objecttextfuzz::TextProbe* AddProbe(::GameObject& object)
    {
        NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
        object.AddComponentInternal(behaviour);
        behaviour->SetScript(PPtr<NuboScript>(script), nullptr);
        return static_cast<objecttextfuzz::TextProbe*>(behaviour->GetInstance());
    }

    NuboScript* script = nullptr;
    ::GameObject* crate = nullptr;
    objecttextfuzz::TextProbe* probes[2] = {};
    ZizavEngine::GameObject* target = nullptr;
    ZizavEngine::GameObject* other = nullptr;
};

// In static data, which the collector scans: the world holds script objects.
alignas(ObjectTextFuzzWorld) unsigned char s_WorldStorage[sizeof(ObjectTextFuzzWorld)];
ObjectTextFuzzWorld* s_World = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    do2rur_init("DO2RUR Root Domain");
    RegisterGameScripts();
    objecttextfuzz::RegisterObjectTextFuzz();
    s_World = new (s_WorldStorage) ObjectTextFuzzWorld;
    s_World->Start();
    s_World->MakeCrate();
    if (s_World->probes[0] == nullptr || s_World->probes[1] == nullptr || s_World->target == nullptr || s_World->other == nullptr)
        abort();
    // The text reaches the members of the object and of its child, or the inputs test nothing.
    Cobblecart::ObjectTextApplier::ApplyLevelText(s_World->target,
        "GameObject Crate\n\tComponent TextProbe\n\t\tint count = 12\n\tGameObject Lid\n\t\tComponent TextProbe\n\t\t\tint count = 5\n", nullptr);
    if (s_World->probes[0]->count != 12 || s_World->probes[1]->count != 5)
        abort();
    s_World->DestroyCrate();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScopedLogCapture quiet;
    s_World->MakeCrate();
    // The table holds the target, another object and a hole, as a level's prefab table may.
    auto* table = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::Object*>>();
    table->Add(s_World->target);
    table->Add(s_World->other);
    table->Add(nullptr);
    try
    {
        Cobblecart::ObjectTextApplier::ApplyLevelText(s_World->target, std::string(reinterpret_cast<const char*>(data), size), table);
    }
    catch (const plat::do2rur::ManagedException& e)
    {
        // What stops a text says why.
        if (e.Get() == nullptr || e.Get()->get_Message() == nullptr)
            abort();
    }
    s_World->DestroyCrate();
    return 0;
}
