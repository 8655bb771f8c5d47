/*
 * Checks how a NuboBehaviour hands its script callbacks to the render list and to the GUI, audio,
 * animation and 2D physics modules, and how it finds its script class and asset. A test puts a
 * recording module or a list head into a global slot, adds a script, triggers one callback and
 * compares both the module's record and the shared log of script calls. The slot has to be filled
 * before the script is added or enabled, because that is when the behaviour joins a list. The call
 * log is shared by all scripts, so tests empty it before the step they measure. The slots hold
 * plain pointers to objects of the test and are reset afterwards.
 */
#include "Runtime/Nubo/NuboBehaviour.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScriptCache.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Runtime/PropertyBinding/IAnimationBinding.h"
#include "Runtime/Scripting/NuboManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/Transform.h"

#include <algorithm>
#include <cstring>

// The last argument names the type of the data that travels with the message. The collision test
// passes the same type to SendMessage together with the address of its record.
MessageIdentifier kOnTestHit2D("OnTestHit2D", MessageIdentifier::kSendToScripts, &PlainTypes::Collision2D);

namespace
{
using Lines = ScriptLines;

// Hands over the calls logged since the previous take. ScriptCalls() gives access to the shared
// log itself, so the lines are copied out first and the log is then emptied for the next step.
Lines TakeDispatchCalls()
{
    Lines calls = ScriptCalls();
    ScriptCalls().clear();
    return calls;
}

// A GUI module that records what the behaviours hand it.
class RecordingGUI : public IIMGUI
{
public:
    // Keeps only the last class asked about. The result 41 is there to be recognised: a test that
    // reads 41 from the behaviour knows the mask came from this module.
    int32_t GetGUITargetDisplayMask(plat::do2rur::Class* scriptClass) override
    {
        askedClass = scriptClass;
        return 41;
    }
    // The list is circular and `list` is its head, so inserting before the head appends at the
    // tail.
    void AddGUIObject(BehaviourListNode& node) override { node.InsertBefore(list); }
    int DoOnGUI(int c, ControlIDList& state, int a, int b, plat::do2rur::Method* onGUI, int32_t instanceID) override
    {
        // The braces fill Dispatch in its declaration order, a, b, c, which is not the order of
        // the parameters, where c comes first. CallOnGUI(1, 2, 3) is thus recorded as a = 1, b =
        // 2, c = 3.
        dispatched.push_back({a, b, c, &state, onGUI, instanceID});
        // The module runs the method itself.
        ScriptingExceptionPtr exception = nullptr;
        // The script object is looked up from the instance ID, so a wrong ID would show up as a
        // missing or misplaced call in the log. An exception of the script comes back through the
        // last argument and is checked on the next line.
        do2rur_runtime_invoke(onGUI, Scripting::InstanceIDToScriptObject(instanceID), nullptr, &exception);
        EXPECT_EQ(exception, nullptr);
        // Differs from the 0 that CallOnGUI gives when nothing is dispatched, so a test can tell
        // that the module's result was passed through.
        return 9;
    }

    struct Dispatch
    {
        int a, b, c;
        ControlIDList* state;
        plat::do2rur::Method* method;
        int32_t instanceID;
    };
    BehaviourListNode list;
    plat::do2rur::Class* askedClass = nullptr;
    std::vector<Dispatch> dispatched;
};

// An audio module whose filters are plain records; it logs every bypass it is told.
class RecordingAudio : public IAudio
{
public:
    // The handles are just the addresses of the two int members below. They are compared but not
    // read through, and they stay valid as long as this recorder lives.
    AudioCustomFilter* CreateCustomFilter(Behaviour*) override { return reinterpret_cast<AudioCustomFilter*>(&filter); }
    plat::audiokit::DSP* GetOrCreateCustomFilterDSP(AudioCustomFilter*) override { return reinterpret_cast<plat::audiokit::DSP*>(&dsp); }
    plat::audiokit::DSP* GetCustomFilterDSP(AudioCustomFilter*) override { return reinterpret_cast<plat::audiokit::DSP*>(&dsp); }
    void SetDSPBypass(plat::audiokit::DSP* unit, bool bypass) override
    {
        // Confirms that the unit being bypassed is the one this module gave out for the filter.
        EXPECT_EQ(unit, reinterpret_cast<plat::audiokit::DSP*>(&dsp));
        bypasses.push_back(bypass);
    }
    void DestroyCustomFilter(AudioCustomFilter*) override {}

    int filter = 0;
    int dsp = 0;
    std::vector<bool> bypasses;
};

// An animation module that keeps the bindings it is given.
class RecordingAnimation : public IAnimation
{
public:
    bool GetSkeletonIndicesFromBoneHashes(const Animator&, const uint32_t*, uint32_t, int16_t*) override { return false; }
    AnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(AnimationClip*, ScriptingObjectPtr) override { return nullptr; }
    void DestroyAnimatedPropertyEvaluator(AnimatedPropertyEvaluator*&) override {}
    void RegisterIAnimationBinding(const RuntimeTypeInfo* type, int kind, IAnimationBinding* binding) override
    {
        // Stores the pointers as given, without taking ownership. A binding read from here is
        // usable only until CleanupNuboBehaviourPropertyBinding().
        registered.push_back({type, kind, binding});
    }
    struct Registration
    {
        const RuntimeTypeInfo* type;
        int kind;
        IAnimationBinding* binding;
    };
    std::vector<Registration> registered;
};

// Owns the two list heads used by the tests. The render list and the modules are not installed
// here: a test that wants one sets it itself, so the others run with the slot empty.
class NuboBehaviourDispatchTests : public NuboTest
{
protected:
    void SetUp() override
    {
        NuboTest::SetUp();
        // A head has to be linked to itself before use. The walks below stop when they come back
        // to the head, which an unlinked node would not allow.
        renderObjects.MakeHead();
        gui.list.MakeHead();
    }
    void TearDown() override
    {
        // The slots are emptied before the base class tears down, so nothing destroyed there can
        // reach the lists and modules through them.
        SetNuboRenderObjectList(nullptr);
        SetIIMGUI(nullptr);
        SetIAudio(nullptr);
        NuboTest::TearDown();
    }

    // What the render manager does with its list.
    void RenderObjects()
    {
        // The behaviours are collected before the first call. A script may disable itself in its
        // callback, which takes its node off the list, and a walk over the live list would then
        // lose its place.
        std::vector<NuboBehaviour*> listed;
        for (BehaviourListNode* node = renderObjects.Next(); node != &renderObjects; node = node->Next())
            listed.push_back(static_cast<NuboBehaviour*>(node->GetOwner()));
        for (NuboBehaviour* behaviour : listed)
            behaviour->CallOnRenderObject();
    }
    // Counts the nodes between the head and itself, so an empty list gives 0. The head must have
    // gone through MakeHead().
    int Listed(const BehaviourListNode& head) const
    {
        int count = 0;
        for (const BehaviourListNode* node = head.Next(); node != &head; node = node->Next())
            ++count;
        return count;
    }

    BehaviourListNode renderObjects;
    RecordingGUI gui;
};

// A behaviour's node is on the list only while it is enabled, its object is active and its script
// has the method. The callback also has to run an outstanding Start first, since rendering may
// reach a behaviour before its first update.
TEST_F(NuboBehaviourDispatchTests, RenderObjectBehavioursJoinTheListWhileEnabledAndStartBeforeTheirFirstCall)
{
    SetNuboRenderObjectList(&renderObjects);
    GameObject& gameObject = MakeObject("Easel");
    NuboBehaviour& painter = AddScript(gameObject, MakeScript("Painter"));
    AddScript(gameObject, MakeScript("Recorder"));
    // Only the script with the method is listed.
    ASSERT_EQ(Listed(renderObjects), 1);
    EXPECT_EQ(renderObjects.Next()->GetOwner(), &painter);
    TakeDispatchCalls();

    RenderObjects();
    RenderObjects();
    const int f = CurrentTestFrame();
    // Two render passes give a single Start followed by two callbacks. All three lines carry the
    // same frame number because no frame is run in between.
    EXPECT_EQ((Lines {At("0.Start", f), At("0.OnRenderObject", f), At("0.OnRenderObject", f)}), TakeDispatchCalls());

    // Disabling takes the node off the list at once and enabling puts it back, without waiting for
    // a frame.
    painter.SetEnabled(false);
    EXPECT_EQ(Listed(renderObjects), 0);
    painter.SetEnabled(true);
    EXPECT_EQ(Listed(renderObjects), 1);
    TakeDispatchCalls();
    // Called directly on an inactive object, it does nothing.
    gameObject.SetActive(false);
    EXPECT_EQ(Listed(renderObjects), 0);
    TakeDispatchCalls();
    painter.CallOnRenderObject();
    EXPECT_EQ(TakeDispatchCalls(), Lines {});
}

// With no list installed the behaviour cannot be listed, yet it can still be called directly and
// then runs Start before the callback as usual.
TEST_F(NuboBehaviourDispatchTests, WithoutARenderManagerListTheBehaviourStillWorks)
{
    GameObject& gameObject = MakeObject("Easel");
    NuboBehaviour& painter = AddScript(gameObject, MakeScript("Painter"));
    TakeDispatchCalls();
    painter.CallOnRenderObject();
    const int f = CurrentTestFrame();
    EXPECT_EQ((Lines {At("0.Start", f), At("0.OnRenderObject", f)}), TakeDispatchCalls());
}

// The module receives the method, the instance ID and a state record, and runs the method itself.
// The record must be the same on each call, as it is what the module can keep between calls for
// one behaviour.
TEST_F(NuboBehaviourDispatchTests, OnGUIIsHandedToTheGUIModuleWithOneStateRecordPerBehaviour)
{
    SetIIMGUI(&gui);
    GameObject& gameObject = MakeObject("Panel");
    NuboBehaviour& painter = AddScript(gameObject, MakeScript("Painter"));
    NuboBehaviour& recorder = AddScript(gameObject, MakeScript("Recorder"));
    // Recorder was added after Painter and would have overwritten askedClass. That Painter is
    // still there shows the module is not asked about a script without OnGUI.
    EXPECT_EQ(gui.askedClass, nubotest::Painter::StaticClass());
    EXPECT_EQ(painter.GetGUITargetDisplayMask(), 41);
    EXPECT_EQ(Listed(gui.list), 1);
    EXPECT_TRUE(painter.GetGUILayoutFlag());
    // The state record does not exist until the first dispatch creates it.
    EXPECT_EQ(painter.GetGUIState(), nullptr);
    TakeDispatchCalls();

    EXPECT_EQ(painter.CallOnGUI(1, 2, 3), 9);
    EXPECT_EQ(painter.CallOnGUI(4, 5, 6), 9);
    const int f = CurrentTestFrame();
    EXPECT_EQ((Lines {At("0.Start", f), At("0.OnGUI", f), At("0.OnGUI", f)}), TakeDispatchCalls());
    ASSERT_EQ(gui.dispatched.size(), 2u);
    // This refers into the vector, where another dispatch could move the elements. It is therefore
    // read only before the next CallOnGUI below.
    const RecordingGUI::Dispatch& first = gui.dispatched[0];
    EXPECT_EQ(first.a, 1);
    EXPECT_EQ(first.b, 2);
    EXPECT_EQ(first.c, 3);
    EXPECT_STREQ(scripting_method_get_name(first.method), "OnGUI");
    EXPECT_EQ(first.instanceID, painter.GetInstanceID());
    ASSERT_NE(first.state, nullptr);
    EXPECT_EQ(first.state, painter.GetGUIState());
    // The second call got the same record as the first, not a new one.
    EXPECT_EQ(gui.dispatched[1].state, first.state);
    EXPECT_EQ(first.state->position, 0);
    EXPECT_TRUE(first.state->entries.empty());

    // No method: no dispatch.
    EXPECT_EQ(recorder.CallOnGUI(1, 2, 3), 0);
    EXPECT_EQ(gui.dispatched.size(), 2u);
    painter.SetEnabled(false);
    EXPECT_EQ(Listed(gui.list), 0);
}

// CallOnGUI starts the script before it looks for the module. Without a module it returns 0, and
// no state record is made either.
TEST_F(NuboBehaviourDispatchTests, WithoutTheGUIModuleOnGUIIsNotDispatchedButStartStillRuns)
{
    GameObject& gameObject = MakeObject("Panel");
    NuboBehaviour& painter = AddScript(gameObject, MakeScript("Painter"));
    TakeDispatchCalls();
    EXPECT_EQ(painter.CallOnGUI(1, 2, 3), 0);
    EXPECT_EQ((Lines {At("0.Start", CurrentTestFrame())}), TakeDispatchCalls());
    EXPECT_EQ(painter.GetGUIState(), nullptr);
}

// Disabling must silence the filter and enabling must let it sound again, without the script doing
// anything.
TEST_F(NuboBehaviourDispatchTests, TheAudioFilterIsBypassedWhileTheBehaviourIsDisabled)
{
    RecordingAudio audio;
    SetIAudio(&audio);
    GameObject& gameObject = MakeObject("Radio");
    NuboBehaviour& painter = AddScript(gameObject, MakeScript("Painter"));
    // No filter yet: nothing to bypass.
    painter.SetAudioFilterBypass(true);
    EXPECT_TRUE(audio.bypasses.empty());

    ASSERT_NE(painter.GetOrCreateAudioFilter(), nullptr);
    // Drops whatever bypass was set while the filter was being created, so that the lists compared
    // below hold only the changes caused by enabling and disabling.
    audio.bypasses.clear();
    painter.SetEnabled(false);
    EXPECT_EQ(audio.bypasses, std::vector<bool> {true});
    painter.SetEnabled(true);
    EXPECT_EQ(audio.bypasses, (std::vector<bool> {true, false}));
    painter.SetAudioFilterBypass(true);
    // Only the last entry matters here: the explicit call bypasses the filter although the
    // behaviour is enabled.
    EXPECT_EQ(audio.bypasses.back(), true);
}

// A copy takes over the script reference if the source has one. Otherwise it is built from the
// source's class and keeps the reference 0.
TEST_F(NuboBehaviourDispatchTests, CopyScriptFromTakesTheSourcesScriptElseItsClass)
{
    NuboScript& script = MakeScript("Recorder");
    GameObject& source = MakeObject("Source");
    NuboBehaviour& withScript = AddScript(source, script);
    NuboBehaviour* fromClass = CreateObjectOfType<NuboBehaviour>();
    fromClass->SetScriptFromClass(nubotest::Derived::StaticClass(), nullptr);
    ASSERT_NE(fromClass->GetInstance(), nullptr);

    struct Case
    {
        const NuboBehaviour* source;
        int32_t script;
        ScriptingClassPtr klass;
    };
    const Case cases[] = {
        {&withScript, script.GetInstanceID(), nubotest::Recorder::StaticClass()},
        {fromClass, 0, nubotest::Derived::StaticClass()},
    };
    for (const Case& c : cases)
    {
        NuboBehaviour* copy = CreateObjectOfType<NuboBehaviour>();
        copy->CopyScriptFrom(*c.source);
        EXPECT_EQ(copy->GetScriptInstanceID(), c.script);
        ASSERT_NE(copy->GetInstance(), nullptr);
        // The copy shares the class but must have an instance of its own, or two behaviours would
        // drive one script object.
        EXPECT_NE(copy->GetInstance(), c.source->GetInstance());
        EXPECT_EQ(scripting_object_get_class(copy->GetInstance()), c.klass);
        // These behaviours belong to no game object that would destroy them, so the test does it.
        DestroySingleObject(copy);
    }
    DestroySingleObject(fromClass);
}

// With false the object is reset but stays asleep, logging nothing. With true, Awake and OnEnable
// follow at once, in that order.
TEST_F(NuboBehaviourDispatchTests, ResetAndWakeWakesAScriptObjectOnlyWhenAsked)
{
    for (const bool wake : {false, true})
    {
        NuboBehaviour* settings = CreateObjectOfType<NuboBehaviour>();
        settings->SetScriptFromClass(nubotest::Settings::StaticClass(), nullptr);
        TakeDispatchCalls();
        ResetAndWake(*settings, wake);
        const int f = CurrentTestFrame();
        EXPECT_EQ(TakeDispatchCalls(), wake ? (Lines {At("0.Settings.Awake", f), At("0.Settings.OnEnable", f)}) : Lines {}) << wake;
        EXPECT_EQ(settings->DidAwake(), wake);
        DestroySingleObject(settings);
        // Destroying an awake object logs its closing callbacks, which must not leak into the next
        // round.
        TakeDispatchCalls();
    }
}

TEST_F(NuboBehaviourDispatchTests, TheClassKnowsTheFormerNamesOfItsFields)
{
    struct Case
    {
        const char* klass;
        const char* current;
        const char* former;
    };
    const Case cases[] = {
        {"GUISkin", "m_CustomStyles", "customStyles"},
        {"NuboBehaviour", "m_ScriptingClassIdentifier", "m_EditorClassIdentifier"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(IsFormerFieldName(c.klass, c.current, c.former)) << c.klass;
    // Both names exist in the table above, but the former name belongs to another field. A match
    // must depend on the pair and not on the former name alone.
    EXPECT_FALSE(IsFormerFieldName("NuboBehaviour", "m_Script", "m_EditorClassIdentifier"));
}

// The kind follows from the assigned class: the same object answers false before it has one and
// true once it is of the Settings class. A script attached to a game object answers false.
TEST_F(NuboBehaviourDispatchTests, OnlyAScriptDataObjectIsOfTheScriptableObjectKind)
{
    NuboBehaviour* settings = CreateObjectOfType<NuboBehaviour>();
    EXPECT_FALSE(settings->IsScriptableObjectKind());
    settings->SetScriptFromClass(nubotest::Settings::StaticClass(), nullptr);
    EXPECT_TRUE(settings->IsScriptableObjectKind());
    GameObject& gameObject = MakeObject("Cart");
    EXPECT_FALSE(AddScript(gameObject, MakeScript("Recorder")).IsScriptableObjectKind());
    DestroySingleObject(settings);
}

TEST_F(NuboBehaviourDispatchTests, TheAnimationSystemDrivesTheEnabledStateThroughABoolCurve)
{
    // No animation module: nothing registered.
    RegisterNuboBehaviourPropertyBinding();
    // Registering and cleaning up without a module has to be harmless, and must leave things so
    // that the registration below still works.
    CleanupNuboBehaviourPropertyBinding();
    RecordingAnimation animation;
    SetIAnimation(&animation);
    RegisterNuboBehaviourPropertyBinding();
    // The module is needed only while registering. The binding it was given lives on until the
    // cleanup at the end, so every check through `binding` has to come before that.
    SetIAnimation(nullptr);
    ASSERT_EQ(animation.registered.size(), 1u);
    EXPECT_EQ(animation.registered[0].type, TypeOf<NuboBehaviour>());
    EXPECT_EQ(animation.registered[0].kind, 24);
    const IAnimationBinding& binding = *animation.registered[0].binding;

    GenericBinding generic {};
    // A binding is made only for m_Enabled, and only with the second argument false. Both other
    // combinations are refused.
    EXPECT_TRUE(binding.GenerateBinding("m_Enabled", false, generic));
    EXPECT_FALSE(binding.GenerateBinding("m_Enabled", true, generic));
    EXPECT_FALSE(binding.GenerateBinding("m_Script", false, generic));

    GameObject& gameObject = MakeObject("Cart");
    NuboBehaviour& behaviour = AddScript(gameObject, MakeScript("Recorder"));
    BoundCurve bound {&behaviour, 0};
    EXPECT_EQ(binding.BindValue(behaviour, generic, bound), &PlainTypes::Bool);
    EXPECT_EQ(binding.GetFloatValue(bound), 1.0f);
    struct Case
    {
        float value;
        bool enabled;
    };
    // A value counts as true when it is far enough from zero, whatever its sign. The cases put the
    // limit between 0.0009 and 0.002: -0.0009 still disables, while -0.002 enables.
    const Case cases[] = {{0.0f, false}, {0.5f, true}, {0.0005f, false}, {-0.002f, true}, {-0.0009f, false}, {1.0f, true}};
    for (const Case& c : cases)
    {
        binding.SetFloatValue(bound, c.value);
        EXPECT_EQ(behaviour.GetEnabled(), c.enabled) << c.value;
        // Reading gives the state and not the number written: after 0.5 the curve reads 1.0.
        EXPECT_EQ(binding.GetFloatValue(bound), c.enabled ? 1.0f : 0.0f) << c.value;
    }
    EXPECT_EQ(binding.GetPPtrValue(bound), 0);
    EXPECT_EQ(binding.BoundCurveToPropertyPath(bound), EngineString());
    CleanupNuboBehaviourPropertyBinding();
}

// The scripting manager of the build, listing script assets.
class NuboScriptAssetTests : public NuboTest
{
protected:
    void RegisterTestClasses() override
    {
        NuboTest::RegisterTestClasses();
        // SetUp creates a NuboManager by type, so its class has to be registered along with those
        // of the base.
        NuboManager::RegisterClass();
    }
    void SetUp() override
    {
        NuboTest::SetUp();
        manager = CreateObjectOfType<NuboManager>(kMemManager);
        // Class lookups without an explicit list find the scripts through this slot. It is emptied
        // in TearDown before the base class ends the rest.
        SetGlobalManager(kNuboManagerSlot, manager);
    }
    void TearDown() override
    {
        SetGlobalManager(kNuboManagerSlot, nullptr);
        NuboTest::TearDown();
    }
    void List(NuboScript& script) { manager->m_Scripts.scripts.push_back(PPtr<Object>(&script)); }

    NuboManager* manager = nullptr;
};

// Setting a class alone must end like setting its script asset: the behaviour refers to the asset
// and gets its execution order, here 7. The asset is found only if the manager lists it.
TEST_F(NuboScriptAssetTests, AssigningAClassTakesItsScriptAssetAndItsExecutionOrder)
{
    NuboScript& walker = MakeScript("Walker");
    NuboScript& recorder = MakeScript("Recorder", 7);
    List(walker);
    List(recorder);
    EXPECT_EQ(FindNuboScriptForClass(nubotest::Recorder::StaticClass()), &recorder);
    EXPECT_EQ(FindNuboScriptForClass(nubotest::Derived::StaticClass()), nullptr);

    NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
    behaviour->SetScriptFromClass(nubotest::Recorder::StaticClass(), nullptr);
    EXPECT_EQ(behaviour->GetScriptInstanceID(), recorder.GetInstanceID());
    ASSERT_NE(behaviour->GetScriptCache(), nullptr);
    EXPECT_EQ(behaviour->GetScriptCache()->executionOrder, 7);
    // A class without an asset still gets its instance, with no reference.
    NuboBehaviour* other = CreateObjectOfType<NuboBehaviour>();
    other->SetScriptFromClass(nubotest::Derived::StaticClass(), nullptr);
    EXPECT_EQ(other->GetScriptInstanceID(), 0);
    EXPECT_NE(other->GetInstance(), nullptr);
    DestroySingleObject(behaviour);
    DestroySingleObject(other);
}

// The refusal must be logged exactly once, even though the class has a listed asset and so could
// be examined through the asset as well.
TEST_F(NuboScriptAssetTests, AnAbstractClassWithAnAssetIsRefusedOnceAndGetsNoInstance)
{
    List(MakeScript("AbstractScript"));
    ScriptingObjectPtr type = do2rur_type_get_object(do2rur_domain_get(), &nubotest::AbstractScript::StaticClass()->type);
    EXPECT_EQ(Scripting::CreateScriptableObjectFromType(type, true), nullptr);
    const auto messages = log.Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Can not create instance of abstract class 'AbstractScript'."), 1);
}

// A 2D physics module whose collision records become script strings.
class ConvertingPhysics2D : public IPhysics2D
{
public:
    System::Object* ConvertCollision2D(const MessageData&) override
    {
        // Counting shows that one message to one script converts the record once.
        ++conversions;
        return scripting_string_new("hit");
    }
    int conversions = 0;
};

// The script can take only a script object, so the raw record has to be converted by the physics
// module. Without the module there is nothing to pass, and the method is not called at all.
TEST_F(NuboBehaviourDispatchTests, A2DCollisionReachesTheScriptOnlyAsTheModulesObject)
{
    GameObject& gameObject = MakeObject("Puck");
    AddScript(gameObject, MakeScript("Painter"));
    TakeDispatchCalls();
    int record = 0;
    // Without the module the script is skipped.
    gameObject.SendMessage(kOnTestHit2D, &record, &PlainTypes::Collision2D);
    EXPECT_EQ(TakeDispatchCalls(), Lines {});

    ConvertingPhysics2D physics2D;
    SetIPhysics2D(&physics2D);
    gameObject.SendMessage(kOnTestHit2D, &record, &PlainTypes::Collision2D);
    SetIPhysics2D(nullptr);
    EXPECT_EQ(physics2D.conversions, 1);
    EXPECT_EQ(TakeDispatchCalls(), (Lines {At("1.OnTestHit2D", CurrentTestFrame())}));
}

// A script class leads to the engine type of its nearest engine base: Recorder has none of its own
// and gives NuboBehaviour. A class outside the engine's hierarchy, such as String, gives null, as
// does a null class.
TEST_F(NuboBehaviourDispatchTests, EachScriptClassFindsTheEngineTypeBehindItsObjects)
{
    struct Case
    {
        ScriptingClassPtr klass;
        const RuntimeTypeInfo* type;
    };
    const Case cases[] = {
        {nubotest::Recorder::StaticClass(), TypeOf<NuboBehaviour>()},
        {nubotest::Settings::StaticClass(), TypeOf<NuboBehaviour>()},
        {ZizavEngine::NuboBehaviour::StaticClass(), TypeOf<NuboBehaviour>()},
        {ZizavEngine::ScriptableObject::StaticClass(), TypeOf<NuboBehaviour>()},
        {ZizavEngine::Transform::StaticClass(), TypeOf<Transform>()},
        {ZizavEngine::Object::StaticClass(), TypeOf<Object>()},
        {System::String::StaticClass(), nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scripting::FindEngineTypeForScriptClass(c.klass), c.type) << (c.klass != nullptr ? scripting_class_get_name(c.klass) : "null");
}
}
