/*
 * Exercises the core module's internal calls from both ends: by their registered names, as raw
 * native functions, and through the script classes that wrap them. Tests build engine objects with
 * the fixture, take their script wrappers, call the script side and then compare the engine state,
 * the log or the calls recorded by test scripts. RaisedBy turns a script exception into a class
 * name and message, so refusals can be checked from tables. Managers, the logger, the preferences
 * and the console hook are shared by the process, so tests that change them generally put them
 * back.
 */
#include "Runtime/Nubo/bindings/CoreModuleBindings.h"

#include "Platform/Core/storage/UserDefaults.h"
#include "Platform/Core/storage/UserFolders.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/PlayerPrefs.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Runtime/Scripting/NuboManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/gui/RectOffset.h"
#include "Scripts/Engine/ScriptConsole.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Platform/Testing/TemporaryFolder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using ZizavEngine::Vector3;

System::String* ScriptText(const char* text)
{
    return System::String::New(text);
}

// Gives the reflection object of a class, the form in which component queries and AddComponent
// receive a type. It comes back as a plain object pointer, so callers that need a System::Type*
// cast it.
ScriptingObjectPtr SystemTypeOf(plat::do2rur::Class* klass)
{
    return do2rur_type_get_object(do2rur_domain_get(), &klass->type);
}

// The native function registered under the bare name, as the wrappers find it.
template<class F>
F* Native(const char* name)
{
    const void* function = do2rur_resolve_internal_call(name);
    // An unregistered name is reported here by name. EXPECT is used because a fatal ASSERT cannot
    // stand in a function that returns a value.
    EXPECT_NE(function, nullptr) << name;
    // The cast cannot check the signature, so F has to match the registered function exactly. The
    // tables below pass script booleans as int32_t for that reason.
    return reinterpret_cast<F*>(const_cast<void*>(function));
}

struct RaisedException
{
    std::string className;
    std::string message;
};

// What the call raised: class name and message, or empty for none.
template<class F>
RaisedException RaisedBy(F call)
{
    // Catches managed exceptions alone; any other C++ exception goes on to the test framework and
    // fails the test there.
    try
    {
        call();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        System::String* message = e.Get()->get_Message();
        // A null message reads as "", so the tests cannot tell an exception without a message from
        // one with an empty message. The class name is what separates either from no exception at
        // all.
        return {do2rur_class_get_name(do2rur_object_get_class(e.Get())), message != nullptr ? message->ToUtf8() : std::string()};
    }
    return {};
}

// Adds to the common script fixture the scripting manager's class, an optional manager instance
// and a typed way to get an object's wrapper. A test that queries by engine type calls
// MakeScriptingManager first; the others run without the manager.
class CoreModuleBindingsTests : public NuboTest
{
protected:
    void RegisterTestClasses() override
    {
        NuboTest::RegisterTestClasses();
        // Registered with the other classes so that MakeScriptingManager can create a manager by
        // type.
        NuboManager::RegisterClass();
    }
    // Engine types pair with their script classes through the scripting manager's tables, built
    // as it loads; the suites that ask by engine type make one.
    void MakeScriptingManager()
    {
        NuboManager* manager = CreateObjectOfType<NuboManager>(kMemManager);
        // The slot is filled before OnLoaded, so whatever looks the manager up by slot during
        // loading already finds it.
        SetGlobalManager(kNuboManagerSlot, manager);
        manager->OnLoaded(0);
    }
    void TearDown() override
    {
        // Cleared before the base fixture tears down, so nothing in that teardown finds the
        // manager through its slot. For a test that made no manager this has no effect on the
        // outcome.
        SetGlobalManager(kNuboManagerSlot, nullptr);
        NuboTest::TearDown();
    }
    template<class T>
    T* WrapperOf(Object& object)
    {
        // The cast is unchecked: T must be the script class of the object or one of its bases. A
        // transform, for example, is taken as Transform in some tests and as Component or Object
        // in others.
        return static_cast<T*>(Scripting::ScriptingWrapperFor(&object));
    }
};

// Every member that needs a live engine object, called on the object given.
struct SelfCase
{
    const char* name;
    bool onComponent; // the object is a transform rather than a game object
    // A plain function pointer, so the lambdas in the table cannot capture; everything a call
    // needs besides self is built inside it.
    void (*call)(ScriptingObjectPtr self);
};

// The other arguments are chosen so that they do not raise "(null)" themselves, which leaves self
// as the cause of the exception. Some calls would fail on a live object too: GetChild(0) on a
// transform without children raises a ZizavException, so getting a NullReferenceException shows
// that self is checked before the index.
const SelfCase kSelfCases[] = {
    {"GameObject::get_transform", false, [](ScriptingObjectPtr s) { Native<ScriptingObjectPtr(ScriptingObjectPtr)>("ZizavEngine.GameObject::get_transform")(s); }},
    {"GameObject::get_layer", false, [](ScriptingObjectPtr s) { Native<int32_t(ScriptingObjectPtr)>("ZizavEngine.GameObject::get_layer")(s); }},
    {"GameObject::set_layer", false, [](ScriptingObjectPtr s) { Native<void(ScriptingObjectPtr, int32_t)>("ZizavEngine.GameObject::set_layer")(s, 3); }},
    {"GameObject::SetActive", false, [](ScriptingObjectPtr s) { Native<void(ScriptingObjectPtr, int32_t)>("ZizavEngine.GameObject::SetActive")(s, 1); }},
    {"GameObject::get_activeSelf", false, [](ScriptingObjectPtr s) { Native<int32_t(ScriptingObjectPtr)>("ZizavEngine.GameObject::get_activeSelf")(s); }},
    {"GameObject::get_activeInHierarchy", false, [](ScriptingObjectPtr s) { Native<int32_t(ScriptingObjectPtr)>("ZizavEngine.GameObject::get_activeInHierarchy")(s); }},
    {"GameObject::GetComponent", false,
        [](ScriptingObjectPtr s) { Native<ScriptingObjectPtr(ScriptingObjectPtr, ScriptingObjectPtr)>("ZizavEngine.GameObject::GetComponent")(s, SystemTypeOf(ZizavEngine::Transform::StaticClass())); }},
    {"GameObject::GetComponentByName", false,
        [](ScriptingObjectPtr s) { Native<ScriptingObjectPtr(ScriptingObjectPtr, ScriptingStringPtr)>("ZizavEngine.GameObject::GetComponentByName")(s, ScriptText("Transform")); }},
    {"GameObject::Internal_AddComponentWithType", false,
        [](ScriptingObjectPtr s) {
            // A script class is asked for here, while the neighbouring queries ask for the
            // engine's Transform; the self check has to come first for both.
            Native<ScriptingObjectPtr(ScriptingObjectPtr, ScriptingObjectPtr)>("ZizavEngine.GameObject::Internal_AddComponentWithType")(s, SystemTypeOf(nubotest::Recorder::StaticClass()));
        }},
    {"GameObject::SendMessage", false,
        [](ScriptingObjectPtr s) { Native<void(ScriptingObjectPtr, ScriptingStringPtr, ScriptingObjectPtr, int32_t)>("ZizavEngine.GameObject::SendMessage")(s, ScriptText("Ping"), nullptr, 0); }},
    {"GameObject::GetComponentInChildren", false,
        [](ScriptingObjectPtr s) {
            Native<ScriptingObjectPtr(ScriptingObjectPtr, ScriptingObjectPtr, int32_t)>("ZizavEngine.GameObject::GetComponentInChildren")(s, SystemTypeOf(ZizavEngine::Transform::StaticClass()), 0);
        }},
    {"GameObject::GetComponentInParent", false,
        [](ScriptingObjectPtr s) { Native<ScriptingObjectPtr(ScriptingObjectPtr, ScriptingObjectPtr)>("ZizavEngine.GameObject::GetComponentInParent")(s, SystemTypeOf(ZizavEngine::Transform::StaticClass())); }},
    {"GameObject::GetComponentsInternal", false,
        [](ScriptingObjectPtr s) {
            Native<ScriptingObjectPtr(ScriptingObjectPtr, ScriptingObjectPtr, int32_t, int32_t, int32_t, int32_t, ScriptingObjectPtr)>("ZizavEngine.GameObject::GetComponentsInternal")(
                s, SystemTypeOf(ZizavEngine::Transform::StaticClass()), 0, 1, 1, 0, nullptr);
        }},
    {"GameObject::get_isStatic", false, [](ScriptingObjectPtr s) { Native<int32_t(ScriptingObjectPtr)>("ZizavEngine.GameObject::get_isStatic")(s); }},
    {"Object::get_name", false, [](ScriptingObjectPtr s) { Native<ScriptingStringPtr(ScriptingObjectPtr)>("ZizavEngine.Object::get_name")(s); }},
    {"Object::set_name", false, [](ScriptingObjectPtr s) { Native<void(ScriptingObjectPtr, ScriptingStringPtr)>("ZizavEngine.Object::set_name")(s, ScriptText("x")); }},
    {"Object::get_hideFlags", false, [](ScriptingObjectPtr s) { Native<int32_t(ScriptingObjectPtr)>("ZizavEngine.Object::get_hideFlags")(s); }},
    {"Object::set_hideFlags", false, [](ScriptingObjectPtr s) { Native<void(ScriptingObjectPtr, int32_t)>("ZizavEngine.Object::set_hideFlags")(s, 1); }},
    {"Component::SendMessageUpwards", true,
        [](ScriptingObjectPtr s) { Native<void(ScriptingObjectPtr, ScriptingStringPtr, ScriptingObjectPtr, int32_t)>("ZizavEngine.Component::SendMessageUpwards")(s, ScriptText("Ping"), nullptr, 0); }},
    {"Component::get_transform", true, [](ScriptingObjectPtr s) { Native<ScriptingObjectPtr(ScriptingObjectPtr)>("ZizavEngine.Component::get_transform")(s); }},
    {"Component::get_gameObject", true, [](ScriptingObjectPtr s) { Native<ScriptingObjectPtr(ScriptingObjectPtr)>("ZizavEngine.Component::get_gameObject")(s); }},
    {"Component::GetComponent", true,
        [](ScriptingObjectPtr s) { Native<ScriptingObjectPtr(ScriptingObjectPtr, ScriptingStringPtr)>("ZizavEngine.Component::GetComponent")(s, ScriptText("Transform")); }},
    {"Component::GetComponentsForListInternal", true,
        [](ScriptingObjectPtr s) {
            // The list is new and not null, so a null reference raised by this call comes from
            // self.
            Native<void(ScriptingObjectPtr, ScriptingObjectPtr, ScriptingObjectPtr)>("ZizavEngine.Component::GetComponentsForListInternal")(
                s, SystemTypeOf(ZizavEngine::Transform::StaticClass()), plat::do2rur::New<System::Collections::Generic::ListDefinition>());
        }},
    {"Transform::INTERNAL_get_position", true,
        [](ScriptingObjectPtr s) {
            Vector3 v {};
            Native<void(ScriptingObjectPtr, Vector3*)>("ZizavEngine.Transform::INTERNAL_get_position")(s, &v);
        }},
    {"Transform::INTERNAL_set_position", true,
        [](ScriptingObjectPtr s) {
            Vector3 v {1, 2, 3};
            Native<void(ScriptingObjectPtr, Vector3*)>("ZizavEngine.Transform::INTERNAL_set_position")(s, &v);
        }},
    {"Transform::INTERNAL_get_localPosition", true,
        [](ScriptingObjectPtr s) {
            Vector3 v {};
            Native<void(ScriptingObjectPtr, Vector3*)>("ZizavEngine.Transform::INTERNAL_get_localPosition")(s, &v);
        }},
    {"Transform::INTERNAL_set_localPosition", true,
        [](ScriptingObjectPtr s) {
            Vector3 v {1, 2, 3};
            Native<void(ScriptingObjectPtr, Vector3*)>("ZizavEngine.Transform::INTERNAL_set_localPosition")(s, &v);
        }},
    {"Transform::INTERNAL_get_rotation", true,
        [](ScriptingObjectPtr s) {
            ZizavEngine::Quaternion q {};
            Native<void(ScriptingObjectPtr, ZizavEngine::Quaternion*)>("ZizavEngine.Transform::INTERNAL_get_rotation")(s, &q);
        }},
    {"Transform::INTERNAL_set_localRotation", true,
        [](ScriptingObjectPtr s) {
            ZizavEngine::Quaternion q {0, 0, 0, 1};
            Native<void(ScriptingObjectPtr, ZizavEngine::Quaternion*)>("ZizavEngine.Transform::INTERNAL_set_localRotation")(s, &q);
        }},
    {"Transform::get_parentInternal", true, [](ScriptingObjectPtr s) { Native<ScriptingObjectPtr(ScriptingObjectPtr)>("ZizavEngine.Transform::get_parentInternal")(s); }},
    {"Transform::set_parentInternal", true, [](ScriptingObjectPtr s) { Native<void(ScriptingObjectPtr, ScriptingObjectPtr)>("ZizavEngine.Transform::set_parentInternal")(s, nullptr); }},
    {"Transform::SetParent", true, [](ScriptingObjectPtr s) { Native<void(ScriptingObjectPtr, ScriptingObjectPtr, int32_t)>("ZizavEngine.Transform::SetParent")(s, nullptr, 1); }},
    {"Transform::get_root", true, [](ScriptingObjectPtr s) { Native<ScriptingObjectPtr(ScriptingObjectPtr)>("ZizavEngine.Transform::get_root")(s); }},
    {"Transform::get_childCount", true, [](ScriptingObjectPtr s) { Native<int32_t(ScriptingObjectPtr)>("ZizavEngine.Transform::get_childCount")(s); }},
    {"Transform::GetChild", true, [](ScriptingObjectPtr s) { Native<ScriptingObjectPtr(ScriptingObjectPtr, int32_t)>("ZizavEngine.Transform::GetChild")(s, 0); }},
    {"Transform::Find", true, [](ScriptingObjectPtr s) { Native<ScriptingObjectPtr(ScriptingObjectPtr, ScriptingStringPtr)>("ZizavEngine.Transform::Find")(s, ScriptText("x")); }},
    {"Transform::IsChildOf", true, [](ScriptingObjectPtr s) { Native<int32_t(ScriptingObjectPtr, ScriptingObjectPtr)>("ZizavEngine.Transform::IsChildOf")(s, s); }},
    {"GameObject::GetComponentFastPath", false,
        [](ScriptingObjectPtr s) {
            // The call receives the address of slots[1] but writes its result to the word before
            // it, slots[0]. Passing the address of a single variable would let it write outside
            // that variable, and it writes even when self is null.
            ScriptingObjectPtr slots[2] = {s, nullptr};
            Native<void(ScriptingObjectPtr, ScriptingObjectPtr, void*)>("ZizavEngine.GameObject::GetComponentFastPath")(s, SystemTypeOf(ZizavEngine::Transform::StaticClass()), &slots[1]);
        }},
    {"Component::GetComponentFastPath", true,
        [](ScriptingObjectPtr s) {
            // The same two-word layout as for the game object's variant, since the component's
            // variant also stores in front of the pointer.
            ScriptingObjectPtr slots[2] = {s, nullptr};
            Native<void(ScriptingObjectPtr, ScriptingObjectPtr, void*)>("ZizavEngine.Component::GetComponentFastPath")(s, SystemTypeOf(ZizavEngine::Transform::StaticClass()), &slots[1]);
        }},
    {"Transform::SetAsFirstSibling", true, [](ScriptingObjectPtr s) { Native<void(ScriptingObjectPtr)>("ZizavEngine.Transform::SetAsFirstSibling")(s); }},
    {"Transform::SetAsLastSibling", true, [](ScriptingObjectPtr s) { Native<void(ScriptingObjectPtr)>("ZizavEngine.Transform::SetAsLastSibling")(s); }},
    {"Transform::INTERNAL_CALL_RotateAroundInternal", true,
        [](ScriptingObjectPtr s) {
            // A unit axis and an angle that are valid in themselves, so the arguments give the
            // call no reason of its own to refuse.
            Vector3 axis {0, 1, 0};
            Native<void(ScriptingObjectPtr, Vector3*, float)>("ZizavEngine.Transform::INTERNAL_CALL_RotateAroundInternal")(s, &axis, 1.0f);
        }},
    {"Transform::INTERNAL_CALL_TransformDirection", true,
        [](ScriptingObjectPtr s) {
            Vector3 v {1, 0, 0}, out {};
            Native<void(ScriptingObjectPtr, Vector3*, Vector3*)>("ZizavEngine.Transform::INTERNAL_CALL_TransformDirection")(s, &v, &out);
        }},
    {"Transform::INTERNAL_CALL_InverseTransformDirection", true,
        [](ScriptingObjectPtr s) {
            Vector3 v {1, 0, 0}, out {};
            Native<void(ScriptingObjectPtr, Vector3*, Vector3*)>("ZizavEngine.Transform::INTERNAL_CALL_InverseTransformDirection")(s, &v, &out);
        }},
    {"Transform::INTERNAL_CALL_TransformPoint", true,
        [](ScriptingObjectPtr s) {
            Vector3 v {1, 0, 0}, out {};
            Native<void(ScriptingObjectPtr, Vector3*, Vector3*)>("ZizavEngine.Transform::INTERNAL_CALL_TransformPoint")(s, &v, &out);
        }},
    {"Transform::INTERNAL_CALL_InverseTransformPoint", true,
        [](ScriptingObjectPtr s) {
            Vector3 v {1, 0, 0}, out {};
            Native<void(ScriptingObjectPtr, Vector3*, Vector3*)>("ZizavEngine.Transform::INTERNAL_CALL_InverseTransformPoint")(s, &v, &out);
        }},
};

TEST_F(CoreModuleBindingsTests, ANullOrDestroyedSelfRaisesANullReferenceWithAnEmptyMessage)
{
    for (const SelfCase& c : kSelfCases)
    {
        // Adds the member's name to failures, which would otherwise all point at the same lines of
        // the loop.
        SCOPED_TRACE(c.name);
        const RaisedException onNull = RaisedBy([&] { c.call(nullptr); });
        EXPECT_EQ(onNull.className, "NullReferenceException");
        EXPECT_EQ(onNull.message, "");

        // A new object for each case, because the case destroys it.
        GameObject& doomed = MakeObject("Doomed");
        // The wrapper has to be taken while the object lives. Component members get the
        // transform's wrapper, and destroying the game object below destroys its transform as
        // well.
        ScriptingObjectPtr wrapper = c.onComponent ? Scripting::ScriptingWrapperFor(&doomed.GetTransform()) : Scripting::ScriptingWrapperFor(&doomed);
        ASSERT_NE(wrapper, nullptr);
        DestroyObjectImmediate(&doomed);
        // Destruction clears the engine pointer inside the wrapper while the wrapper itself stays
        // a usable script object. The assertion stops the test before a call could run on an
        // object that is still alive.
        ASSERT_EQ(Scripting::GetCachedPtrFromScriptingWrapper(wrapper), nullptr);
        const RaisedException onDestroyed = RaisedBy([&] { c.call(wrapper); });
        EXPECT_EQ(onDestroyed.className, "NullReferenceException");
        EXPECT_EQ(onDestroyed.message, "");
    }
}

// Tells three kinds of refusal apart by class and message: a required text that is null gives
// "(null)", a required engine object that is null or destroyed gives an empty message, and a bad
// index or type gives the call's own exception.
TEST_F(CoreModuleBindingsTests, RequiredArgumentsAndIndexesRaiseBeforeAnyEngineWork)
{
    GameObject& root = MakeObject("Root");
    GameObject& lost = MakeObject("Lost");
    auto* transform = WrapperOf<ZizavEngine::Transform>(root.GetTransform());
    auto* gameObject = WrapperOf<ZizavEngine::GameObject>(root);
    auto* lostTransform = WrapperOf<ZizavEngine::Transform>(lost.GetTransform());
    // Destroyed after its wrapper was taken, which leaves a wrapper that is not null but has no
    // engine object.
    DestroyObjectImmediate(&lost);

    // The root has no children, so both 0 and -1 lie outside the valid indexes and must be refused
    // alike. A null type is an ArgumentException with its own text, unlike the null strings above
    // it in the table.
    struct Case
    {
        const char* name;
        // A std::function, unlike the self table's plain pointer, because these lambdas capture
        // the wrappers made above.
        std::function<void()> call;
        const char* className;
        const char* message;
    } cases[] = {
        {"GameObject.Find(null)", [] { ZizavEngine::GameObject::Find(nullptr); }, "NullReferenceException", "(null)"},
        {"SendMessage(null)", [&] { gameObject->SendMessage(nullptr, nullptr, 0); }, "NullReferenceException", "(null)"},
        {"Transform.Find(null)", [&] { transform->Find(nullptr); }, "NullReferenceException", "(null)"},
        {"IsChildOf(null)", [&] { transform->IsChildOf(nullptr); }, "NullReferenceException", ""},
        {"IsChildOf(destroyed)", [&] { transform->IsChildOf(lostTransform); }, "NullReferenceException", ""},
        {"GetChild(0) of none", [&] { transform->GetChild(0); }, "ZizavException", "Transform child out of bounds"},
        {"GetChild(-1)", [&] { transform->GetChild(-1); }, "ZizavException", "Transform child out of bounds"},
        {"GetComponent(null)", [&] { gameObject->GetComponent(static_cast<System::Type*>(nullptr)); }, "ArgumentException", "Type cannot be null."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RaisedException raised = RaisedBy(c.call);
        EXPECT_EQ(raised.className, c.className);
        EXPECT_EQ(raised.message, c.message);
    }
    // A null or destroyed parent is no parent, not a failure.
    GameObject& child = MakeObject("Child", &root.GetTransform());
    // The child starts under Root, so ending without a parent shows that the destroyed wrapper was
    // acted on as null and not ignored.
    WrapperOf<ZizavEngine::Transform>(child.GetTransform())->SetParent(lostTransform);
    EXPECT_EQ(child.GetTransform().GetParent(), nullptr);
}

TEST_F(CoreModuleBindingsTests, AScriptMadeGameObjectIsBoundToTheConstructedWrapper)
{
    // New allocates the script object and runs its constructor, and the constructor creates the
    // engine object. The wrapper under construction must become that object's wrapper.
    auto* named = plat::do2rur::New<ZizavEngine::GameObject>(ScriptText("Crate"));
    auto* unnamed = plat::do2rur::New<ZizavEngine::GameObject>(static_cast<System::String*>(nullptr));
    // The wrapper's pointer is typed as the engine's base Object, so it is cast down to the class
    // the constructor is known to make.
    auto* native = static_cast<GameObject*>(Scripting::GetCachedPtrFromScriptingWrapper(named));
    ASSERT_NE(native, nullptr);
    EXPECT_STREQ(native->GetName(), "Crate");
    // Asking for the wrapper from the engine side gives the same script object. A second wrapper
    // would break identity comparisons in scripts.
    EXPECT_EQ(Scripting::ScriptingWrapperFor(native), named);
    // A null name is accepted and replaced by the default name.
    EXPECT_STREQ(static_cast<GameObject*>(Scripting::GetCachedPtrFromScriptingWrapper(unnamed))->GetName(), "New Game Object");
    EXPECT_TRUE(named->get_activeSelf());
    EXPECT_NE(named->get_transform(), nullptr);
    // Going to the transform and back ends at the original wrapper, so the link holds in both
    // directions.
    EXPECT_EQ(named->get_transform()->get_gameObject(), named);
    EXPECT_EQ(ZizavEngine::GameObject::Find(ScriptText("Crate")), named);
    // Layers outside 0..31 (negative ones too) are logged and leave the layer unchanged.
    named->set_layer(9);
    // 32 is the first value above the range and -1 the first below it, so both limits are covered.
    for (std::int32_t refused : {32, -1})
        named->set_layer(refused);
    // Still the 9 set before the loop: a refused layer is neither clamped nor stored.
    EXPECT_EQ(named->get_layer(), 9);
    EXPECT_TRUE(Contains(log.Messages(), "A game object can only be in one layer. The layer needs to be in the range [0...31]"));
    named->SetActive(false);
    EXPECT_FALSE(named->get_activeInHierarchy());
    // Find passes over inactive game objects, so the name that was found above now gives null.
    EXPECT_EQ(ZizavEngine::GameObject::Find(ScriptText("Crate")), nullptr);
}

TEST_F(CoreModuleBindingsTests, AddComponentAddsScriptsAndEngineTypesAndLogsRefusals)
{
    auto* cart = plat::do2rur::New<ZizavEngine::GameObject>(ScriptText("Cart"));
    ZizavEngine::Component* added = cart->AddComponent(static_cast<System::Type*>(SystemTypeOf(nubotest::Recorder::StaticClass())));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(do2rur_object_get_class(added), nubotest::Recorder::StaticClass());
    // Awake has run by the time AddComponent returns. The line's prefix is the recorder's label,
    // which this test leaves at 0.
    EXPECT_TRUE(Contains(ScriptCalls(), At("0.Awake", CurrentTestFrame())));
    EXPECT_EQ(cart->GetComponent(static_cast<System::Type*>(SystemTypeOf(nubotest::Recorder::StaticClass()))), added);

    // The four refusals return null and log their reason; none of them raises. They are the bare
    // NuboBehaviour base, a second transform, a class that is no component, and a null type.
    EXPECT_EQ(cart->AddComponent(static_cast<System::Type*>(SystemTypeOf(ZizavEngine::NuboBehaviour::StaticClass()))), nullptr);
    EXPECT_EQ(cart->AddComponent(static_cast<System::Type*>(SystemTypeOf(ZizavEngine::Transform::StaticClass()))), nullptr);
    EXPECT_EQ(cart->AddComponent(static_cast<System::Type*>(SystemTypeOf(ZizavEngine::Debug::StaticClass()))), nullptr);
    // AddComponent only logs a null type, whereas GetComponent raises an ArgumentException for
    // one.
    EXPECT_EQ(cart->AddComponent(nullptr), nullptr);
    // Read once after all four calls, so the order of the messages does not matter here.
    const std::vector<std::string> messages = log.Messages();
    EXPECT_TRUE(Contains(messages, "AddComponent with NuboBehaviour is not allowed. Create a class that derives from NuboBehaviour and add it instead."));
    EXPECT_TRUE(Contains(messages, "Can't add a Transform component because one is already added."));
    EXPECT_TRUE(Contains(messages, "AddComponent asking for \"Debug\" which is not a Zizav engine type."));
    EXPECT_TRUE(Contains(messages, "AddComponent asking for invalid type"));
}

TEST_F(CoreModuleBindingsTests, ReparentingKeepsTheWorldPositionOrTheLocalOneAsAsked)
{
    GameObject& base = MakeObject("Base");
    GameObject& box = MakeObject("Box");
    auto* parent = WrapperOf<ZizavEngine::Transform>(base.GetTransform());
    auto* child = WrapperOf<ZizavEngine::Transform>(box.GetTransform());
    // The two positions differ on x alone, so the offset between world and local space shows up in
    // one coordinate.
    parent->set_position(Vector3 {10, 0, 0});
    child->set_position(Vector3 {1, 2, 3});

    // The one-argument form keeps the world position, so the local position has to change to make
    // up for the new parent.
    child->SetParent(parent);
    EXPECT_EQ(child->get_parent(), parent);
    EXPECT_EQ(parent->get_childCount(), 1);
    EXPECT_EQ(parent->GetChild(0), child);
    EXPECT_TRUE(child->IsChildOf(parent));
    EXPECT_EQ(child->get_root(), parent);
    EXPECT_EQ(parent->Find(ScriptText("Box")), child);
    EXPECT_TRUE(child->get_position() == (Vector3 {1, 2, 3}));
    // Local x is the world x less the parent's x: 1 - 10 = -9. The other coordinates are unchanged
    // because the parent is at 0 on both.
    EXPECT_TRUE(child->get_localPosition() == (Vector3 {-9, 2, 3}));

    // With false the local position is kept instead. Without a parent, local and world are the
    // same, so the local {-9, 2, 3} becomes the world position.
    child->SetParent(nullptr, false);
    EXPECT_EQ(child->get_parent(), nullptr);
    EXPECT_TRUE(child->get_position() == (Vector3 {-9, 2, 3}));
    // The property keeps the world position like the one-argument SetParent: x stays at -9, and
    // the move by 0.5 then gives -8.5.
    child->set_parent(parent);
    child->Translate(Vector3 {0.5f, 0, 0});
    EXPECT_TRUE(child->get_position() == (Vector3 {-8.5f, 2, 3}));
}

TEST_F(CoreModuleBindingsTests, RotationsCrossInTheirLayoutAndEulerAnglesAreDegrees)
{
    using ZizavEngine::QuaternionMath;
    // A quarter turn about y takes x to -z.
    const ZizavEngine::Quaternion quarter = QuaternionMath::Euler(0, 90, 0);
    // The y coordinate is not compared, as a turn about y leaves it alone; x and z carry the
    // direction of the turn.
    const Vector3 turned = quarter * Vector3 {1, 0, 0};
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.z, -1.0f, 1e-6f);
    // The input is not of unit length: 0.25 + 0.25 + 0.0625 + 0.5625 = 1.125. The expected values
    // are therefore the plain conjugate, with x, y and z negated, w kept and no division by the
    // squared length.
    const ZizavEngine::Quaternion inverse = QuaternionMath::Inverse(ZizavEngine::Quaternion {0.5f, -0.5f, 0.25f, 0.75f});
    EXPECT_EQ(inverse.x, -0.5f);
    EXPECT_EQ(inverse.y, 0.5f);
    EXPECT_EQ(inverse.z, -0.25f);
    EXPECT_EQ(inverse.w, 0.75f);

    GameObject& base = MakeObject("Base");
    GameObject& arm = MakeObject("Arm", &base.GetTransform());
    auto* parent = WrapperOf<ZizavEngine::Transform>(base.GetTransform());
    auto* child = WrapperOf<ZizavEngine::Transform>(arm.GetTransform());
    // The parent is turned through its world rotation and the child through its local one, so the
    // child's world rotation is the product of the two.
    parent->set_rotation(quarter);
    child->set_localRotation(quarter);
    EXPECT_TRUE(QuaternionMath::op_Equality(child->get_localRotation(), quarter));
    // Two quarter turns about the same axis add up to 90 + 90 = 180 degrees. The comparison uses
    // the angle between the rotations because q and -q describe the same rotation with different
    // numbers.
    EXPECT_NEAR(QuaternionMath::Angle(child->get_rotation(), QuaternionMath::Euler(0, 180, 0)), 0.0f, 0.05f);
    EXPECT_NEAR(QuaternionMath::Angle(parent->get_rotation(), QuaternionMath::get_identity()), 90.0f, 0.01f);
}

TEST_F(CoreModuleBindingsTests, TheFastComponentPathWritesTheWordBeforeItsPointerAndNullBeforeRaising)
{
    // The query below names the engine's Transform, which is paired with its script class through
    // the manager's tables.
    MakeScriptingManager();
    GameObject& box = MakeObject("Box");
    auto* gameObject = WrapperOf<ZizavEngine::GameObject>(box);
    auto* transform = WrapperOf<ZizavEngine::Transform>(box.GetTransform());
    auto* fromGameObject = Native<void(ScriptingObjectPtr, ScriptingObjectPtr, void*)>("ZizavEngine.GameObject::GetComponentFastPath");
    auto* fromComponent = Native<void(ScriptingObjectPtr, ScriptingObjectPtr, void*)>("ZizavEngine.Component::GetComponentFastPath");
    // slots[0] receives the result; slots[1] holds a known value to show that the word the pointer
    // names is left alone.
    ScriptingObjectPtr slots[2] = {nullptr, gameObject};
    fromGameObject(gameObject, SystemTypeOf(ZizavEngine::Transform::StaticClass()), &slots[1]);
    EXPECT_EQ(slots[0], transform);
    EXPECT_EQ(slots[1], gameObject);
    // A stale value that is not null, so the next expectation can only pass if the call really
    // wrote the slot.
    slots[0] = gameObject;
    fromComponent(transform, SystemTypeOf(ZizavEngine::Transform::StaticClass()), &slots[1]);
    EXPECT_EQ(slots[0], transform);
    // A script class the game object does not hold gives null.
    slots[0] = gameObject;
    // No recorder was added to Box, so the stale value must be replaced by null and not left in
    // place.
    fromGameObject(gameObject, SystemTypeOf(nubotest::Recorder::StaticClass()), &slots[1]);
    EXPECT_EQ(slots[0], nullptr);
    slots[0] = gameObject;
    // Self is null here. The stale value set just before must be gone even though the call ends in
    // an exception, so a caller that catches it does not read an old component.
    EXPECT_THROW(fromComponent(nullptr, SystemTypeOf(ZizavEngine::Transform::StaticClass()), &slots[1]), plat::do2rur::ManagedException);
    EXPECT_EQ(slots[0], nullptr);
    // The typed members go through it.
    EXPECT_EQ(gameObject->GetComponent<ZizavEngine::Transform>(), transform);
    EXPECT_EQ(transform->GetComponent<ZizavEngine::Transform>(), transform);
    EXPECT_EQ(gameObject->GetComponent<nubotest::Recorder>(), nullptr);
}

TEST_F(CoreModuleBindingsTests, TheSharedInternalsFormatTextAndHandOverAListsStorage)
{
    auto* args = plat::do2rur::NewArray<System::Object*>(2);
    (*args)[0] = ScriptText("cart");
    (*args)[1] = ScriptText("goal");
    // "{1}" takes "goal" and "{0}" takes "cart", so arguments may be used in any order, and the
    // doubled braces come out as single ones.
    EXPECT_EQ(ZizavEngine::ZizavString::Format(ScriptText("{1} after {0}, {{braces}}"), args)->ToUtf8(), "goal after cart, {braces}");
    // Two arguments give the valid indexes 0 and 1, so "{2}" is refused with an exception and not
    // left in the text.
    EXPECT_EQ(RaisedBy([&] { ZizavEngine::ZizavString::Format(ScriptText("{2}"), args); }).className, "FormatException");

    auto* list = plat::do2rur::New<System::Collections::Generic::ListDefinition>();
    // The generic definition is viewed as a list of objects to fill it through typed calls, while
    // the helper below takes the same object untyped.
    auto* typed = reinterpret_cast<System::Collections::Generic::List<System::Object*>*>(list);
    typed->Add(ScriptText("a"));
    typed->Add(ScriptText("b"));
    typed->Add(ScriptText("c"));
    System::Array* storage = ZizavEngine::NoAllocHelpers::ExtractArrayFromList(list);
    ASSERT_NE(storage, nullptr);
    // The very array the list uses comes back, not a copy, so writes to it would show in the list.
    // Growing the list may replace that array.
    EXPECT_EQ(static_cast<void*>(storage), static_cast<void*>(typed->_items));
    // Three items were added but the storage has room for four, so the length must not be used as
    // the number of items.
    EXPECT_EQ(ZizavEngine::NoAllocHelpers::SafeLength(storage), 4); // the storage, not the count
    EXPECT_EQ(ZizavEngine::NoAllocHelpers::ExtractArrayFromList(nullptr), nullptr);
    // A null array counts as length 0, matching the null that ExtractArrayFromList gives for a
    // null list.
    EXPECT_EQ(ZizavEngine::NoAllocHelpers::SafeLength(nullptr), 0);
    // There is no result to compare; the call has to be registered and return without raising.
    ZizavEngine::AndroidJNIHelper::set_debug(true);
}

TEST_F(CoreModuleBindingsTests, TagsAreSetComparedAndFoundWithTheirRefusals)
{
    TagManager* tags = CreateObjectOfType<TagManager>();
    tags->RegisterTag(TagManager::kFirstUserTag, "Cart");
    // Tag names are resolved through the manager in this slot, so it has to be in place before the
    // first tag call.
    SetGlobalManager(kTagManagerSlot, tags);
    GameObject& cart = MakeObject("Cart");
    auto* wrapper = WrapperOf<ZizavEngine::GameObject>(cart);

    wrapper->set_tag(ScriptText("Cart"));
    EXPECT_EQ(wrapper->get_tag()->ToUtf8(), "Cart");
    EXPECT_TRUE(wrapper->CompareTag(ScriptText("Cart")));
    // Comparing with an undefined tag answers false and logs the tag's name; it does not raise.
    EXPECT_FALSE(wrapper->CompareTag(ScriptText("Nope")));
    // An empty name is logged and the old tag stays, as the next line confirms on the engine side.
    wrapper->set_tag(ScriptText(""));
    EXPECT_EQ(cart.GetTag(), TagManager::kFirstUserTag);
    EXPECT_TRUE(Contains(log.Messages(), "Tag: Nope is not defined."));
    EXPECT_TRUE(Contains(log.Messages(), "Tag: tag name is null or empty."));
    EXPECT_EQ(ZizavEngine::GameObject::FindGameObjectWithTag(ScriptText("Cart")), wrapper);
    // The tag is known but no object here carries it, because Cart has been retagged. That gives
    // null without an exception, unlike the unknown tags below.
    EXPECT_EQ(ZizavEngine::GameObject::FindGameObjectWithTag(ScriptText("Untagged")), nullptr);
    EXPECT_EQ(ZizavEngine::GameObject::FindWithTag(ScriptText("Cart")), wrapper);

    // The searches raise where set_tag and CompareTag only log: an ArgumentException for an empty
    // name and a ZizavException for an undefined one.
    struct Case
    {
        const char* tag;
        const char* className;
        const char* message;
    } cases[] = {{"", "ArgumentException", "Tag: tag name is null or empty."}, {"Nope", "ZizavException", "Tag: Nope is not defined."}};
    for (const Case& c : cases)
    {
        const RaisedException raised = RaisedBy([&] { ZizavEngine::GameObject::FindGameObjectWithTag(ScriptText(c.tag)); });
        EXPECT_EQ(raised.className, c.className);
        EXPECT_EQ(raised.message, c.message);
        // The short form has to refuse with the same exception class as the long one.
        const RaisedException shortForm = RaisedBy([&] { ZizavEngine::GameObject::FindWithTag(ScriptText(c.tag)); });
        EXPECT_EQ(shortForm.className, c.className);
    }
    // Set on the engine side, past the script call's check by name, to give the object a tag
    // number that has no name.
    cart.SetTag(12345);
    const RaisedException undefined = RaisedBy([&] { wrapper->get_tag(); });
    EXPECT_EQ(undefined.className, "ZizavException");
    EXPECT_EQ(undefined.message, "GameObject has undefined tag!");
    DestroySingleObject(tags);
}

TEST_F(CoreModuleBindingsTests, MessagesGoUpAndDownTheHierarchy)
{
    GameObject& root = MakeObject("Root");
    GameObject& child = MakeObject("Child", &root.GetTransform());
    // The labels 1 and 2 become the prefixes of the recorded lines and tell which object received
    // a message.
    InstanceOf<nubotest::Recorder>(AddScript(root, MakeScript("Recorder")))->label = 1;
    InstanceOf<nubotest::Recorder>(AddScript(child, MakeScript("Recorder")))->label = 2;
    auto* rootWrapper = WrapperOf<ZizavEngine::GameObject>(root);
    auto* childWrapper = WrapperOf<ZizavEngine::GameObject>(child);
    // Adding the scripts has already recorded calls of its own, so the list is emptied before each
    // message.
    ScriptCalls().clear();
    // The recorded lines carry the frame number; no frame passes in this test, so one value serves
    // all expectations.
    const int f = CurrentTestFrame();
    // Broadcasting starts at the object itself and goes down, so the parent's line comes before
    // the child's.
    rootWrapper->BroadcastMessage(ScriptText("OnTestEnabledPing"), nullptr, 0);
    EXPECT_EQ(ScriptCalls(), (ScriptLines {At("1.OnTestEnabledPing", f), At("2.OnTestEnabledPing", f)}));
    ScriptCalls().clear();
    // Upwards the order is reversed: the sender's own scripts first, then those of its parent.
    childWrapper->SendMessageUpwards(ScriptText("OnTestEnabledPing"), nullptr, 1);
    EXPECT_EQ(ScriptCalls(), (ScriptLines {At("2.OnTestEnabledPing", f), At("1.OnTestEnabledPing", f)}));
    ScriptCalls().clear();
    // Sent through the transform, the message reaches the scripts of the transform's game object
    // and not those of the parent.
    childWrapper->get_transform()->SendMessage(ScriptText("OnTestEnabledPing"), nullptr, 0);
    EXPECT_EQ(ScriptCalls(), (ScriptLines {At("2.OnTestEnabledPing", f)}));
    // An inactive game object receives nothing.
    rootWrapper->SetActive(false);
    ScriptCalls().clear();
    rootWrapper->SendMessage(ScriptText("OnTestEnabledPing"), nullptr, 0);
    rootWrapper->BroadcastMessage(ScriptText("OnTestEnabledPing"), nullptr, 0);
    EXPECT_EQ(ScriptCalls(), ScriptLines {});
}

TEST_F(CoreModuleBindingsTests, BehavioursSwitchOnAndOff)
{
    GameObject& cart = MakeObject("Cart");
    NuboBehaviour& behaviour = AddScript(cart, MakeScript("Recorder"));
    // GetInstance gives the script object behind the engine behaviour, so the test can change one
    // side and read the other.
    auto* script = static_cast<ZizavEngine::Behaviour*>(behaviour.GetInstance());
    EXPECT_TRUE(script->get_enabled());
    EXPECT_TRUE(script->get_isActiveAndEnabled());
    // The game object stays active, so the change of isActiveAndEnabled comes from the behaviour's
    // own switch.
    script->set_enabled(false);
    EXPECT_FALSE(behaviour.GetEnabled());
    EXPECT_FALSE(script->get_isActiveAndEnabled());
}

TEST_F(CoreModuleBindingsTests, DebugLogsCarryTheScriptModeBitsAndTheContext)
{
    GameObject& cart = MakeObject("Cart");
    auto* context = WrapperOf<ZizavEngine::Object>(cart);
    struct Case
    {
        // Types 0 to 4 are followed by 7, which has no entry of its own: it gets the same mode as
        // type 1, so an unexpected type number still gives a log entry.
        std::int32_t type;
        uint32_t mode;
    } cases[] = {{0, 0x100}, {1, 1u << 21}, {2, 0x200}, {3, 0x400}, {4, 0x20000}, {7, 1u << 21}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        const size_t before = log.Count();
        ZizavEngine::DebugLogHandler::Internal_Log(c.type, ScriptText("hello"), context);
        ASSERT_EQ(log.Count(), before + 1);
        EXPECT_EQ(log.Logs().back().message, "hello");
        // Each entry carries 0x4000 besides the bit of its type. The whole mode is compared, so an
        // extra bit would fail as well.
        EXPECT_EQ(log.Logs().back().mode, c.mode | 0x4000);
        EXPECT_EQ(log.Logs().back().instanceID, cart.GetInstanceID());
    }
    // Off the main thread the same live context is not resolved.
    const size_t beforeWorker = log.Count();
    std::thread worker([&] {
        // The thread is attached before it creates a script string and detached before it ends,
        // since both the string and the log call use the script runtime.
        Do2rurThread* thread = do2rur_thread_attach(do2rur_domain_get());
        ZizavEngine::DebugLogHandler::Internal_Log(3, ScriptText("from the pits"), context);
        do2rur_thread_detach(thread);
    });
    worker.join();
    ASSERT_EQ(log.Count(), beforeWorker + 1);
    EXPECT_EQ(log.Logs().back().message, "from the pits");
    // Only the context is lost off the main thread: the message is logged, with instance ID 0 in
    // place of the cart's.
    EXPECT_EQ(log.Logs().back().instanceID, 0);
    const size_t before = log.Count();
    // A null message is logged as the text "Null" and is not refused.
    ZizavEngine::Debug::Log(nullptr);
    ZizavEngine::Debug::LogWarning(ScriptText("careful"));
    // With the filter at Warning the plain log that follows is dropped. The logger is shared by
    // all tests, so the filter is set back to Log right after.
    ZizavEngine::Debug::get_zizavLogger()->filterLogType = ZizavEngine::LogType::Warning;
    ZizavEngine::Debug::Log(ScriptText("dropped"));
    ZizavEngine::Debug::get_zizavLogger()->filterLogType = ZizavEngine::LogType::Log;
    // Three calls were made since the count was taken, and two of them got through the filter.
    ASSERT_EQ(log.Count(), before + 2);
    EXPECT_EQ(log.Logs()[before].message, "Null");
    EXPECT_EQ(log.Logs()[before + 1].message, "careful");
    EXPECT_EQ(log.Logs()[before + 1].mode, 0x200u | 0x4000u);
}

TEST_F(CoreModuleBindingsTests, TimeReadsTheTimeManager)
{
    // One frame is run first so that the times and the frame count are no longer at their starting
    // values.
    Frame(0.05);
    EXPECT_EQ(ZizavEngine::Time::get_deltaTime(), time->GetDeltaTime());
    // The script side reads a float, so the engine's value is narrowed in the same way before the
    // exact comparison.
    EXPECT_EQ(ZizavEngine::Time::get_time(), static_cast<float>(time->GetCurTime()));
    EXPECT_EQ(ZizavEngine::Time::get_frameCount(), time->GetFrameCount());
    // 100.5 is refused with a log entry and the scale stays at 1; it is not clamped to 100. The
    // limit itself is allowed, as the next assignment shows.
    ZizavEngine::Time::set_timeScale(100.5f);
    EXPECT_EQ(ZizavEngine::Time::get_timeScale(), 1.0f);
    ZizavEngine::Time::set_timeScale(100.0f);
    EXPECT_EQ(ZizavEngine::Time::get_timeScale(), 100.0f);
    EXPECT_TRUE(Contains(log.Messages(), "Time.timeScale is out of range. Needs to be between 0 and 100."));
}

// Gives each test an empty preferences file in a temporary home folder, so values neither come
// from nor reach the user's own preferences or another test.
class PlayerPrefsTests : public CoreModuleBindingsTests
{
protected:
    void SetUp() override
    {
        CoreModuleBindingsTests::SetUp();
        char folder[] = "/tmp/cobble-prefs-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        home = folder;
        plat::SetHomeFolder(home);
        // Drops the preferences already in memory. This must follow SetHomeFolder so that the next
        // access loads from the temporary folder.
        plat::UserDefaults::ResetStandard();
    }
    void TearDown() override
    {
        // The loaded preferences are dropped before the home folder is changed back and removed,
        // so none of this test's values stay in memory.
        plat::UserDefaults::ResetStandard();
        plat::SetHomeFolder("");
        EXPECT_EQ("", plat::testing::RemoveFolder(home));
        CoreModuleBindingsTests::TearDown();
    }
    std::string home;
};

TEST_F(PlayerPrefsTests, ValuesKeepTheirKindAndAtSignsNameTheSameKey)
{
    using ZizavEngine::PlayerPrefs;
    // Written with an at sign and read with an underscore on the next line: both spellings lead to
    // the same stored key.
    PlayerPrefs::SetInt(ScriptText("best@lap"), 7);
    EXPECT_EQ(PlayerPrefs::GetInt(ScriptText("best_lap")), 7);
    // The value under this key is a number, and reading it as text gives the default, not "7".
    EXPECT_EQ(PlayerPrefs::GetString(ScriptText("best@lap"), ScriptText("none"))->ToUtf8(), "none");
    PlayerPrefs::SetString(ScriptText("driver"), ScriptText("Ada"));
    EXPECT_EQ(PlayerPrefs::GetString(ScriptText("driver"), nullptr)->ToUtf8(), "Ada");
    // The other direction behaves the same: text that is read as a number gives the default, here
    // -1.
    EXPECT_EQ(PlayerPrefs::GetInt(ScriptText("driver"), -1), -1);

    // Kept across a reload of the stored file.
    ASSERT_TRUE(::PlayerPrefs::Sync());
    // Forgets the values in memory, so the 7 read next must come from the file that Sync wrote.
    plat::UserDefaults::ResetStandard();
    EXPECT_EQ(PlayerPrefs::GetInt(ScriptText("best_lap"), 0), 7);
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(PlayerPrefs::GetInt(ScriptText("best_lap"), 0), 0);
    // Gives the default passed in, so the string key went together with the number.
    EXPECT_EQ(PlayerPrefs::GetString(ScriptText("driver"), ScriptText(""))->ToUtf8(), "");
}

// What the delete-all callbacks saw: their argument and whether a key was still there.
std::vector<std::pair<int, bool>> s_DeleteAllCalls;

void RecordDeleteAll(int phase)
{
    // The leading :: selects the engine's class over the script class of the same name. Reading 3
    // means the key still exists; a deleted key gives the default -1 and records false.
    s_DeleteAllCalls.emplace_back(phase, ::PlayerPrefs::GetInt(std::string("laps"), -1) == 3);
}

TEST_F(PlayerPrefsTests, DeleteAllTellsItsCallbacksBeforeAndAfterTheKeysGo)
{
    using ZizavEngine::PlayerPrefs;
    // The list lives as long as the process, so entries of an earlier run of the test are removed
    // first.
    s_DeleteAllCalls.clear();
    GlobalCallbacks::Get().playerPrefsDeleteAll.Register(&RecordDeleteAll, nullptr, nullptr);
    PlayerPrefs::SetInt(ScriptText("laps"), 3);
    PlayerPrefs::DeleteAll();
    // The callback list is shared by the process. The callback is removed before any expectation,
    // so later deletions in other tests do not call it.
    GlobalCallbacks::Get().playerPrefsDeleteAll.Unregister(reinterpret_cast<void*>(&RecordDeleteAll), nullptr);
    // Phase 0 runs while "laps" still reads 3, and phase 1 after it is gone.
    const std::vector<std::pair<int, bool>> expected {{0, true}, {1, false}};
    EXPECT_EQ(expected, s_DeleteAllCalls);
    // The deletion was saved: a reload of the stored file finds nothing.
    plat::UserDefaults::ResetStandard();
    EXPECT_EQ(PlayerPrefs::GetInt(ScriptText("laps"), 0), 0);
}

TEST_F(PlayerPrefsTests, SaveWritesTheValuesToTheStoredFileAtOnce)
{
    using ZizavEngine::PlayerPrefs;
    PlayerPrefs::SetInt(ScriptText("laps"), 3);
    PlayerPrefs::Save();
    // Dropping the memory copy makes the check meaningful: without the write done by Save, the
    // read below would give the default 0.
    plat::UserDefaults::ResetStandard();
    EXPECT_EQ(PlayerPrefs::GetInt(ScriptText("laps"), 0), 3);
}
// Uses a chain of three objects with recorders on the lower two, so that a search from either end
// has to say where it starts, which way it goes and whether inactive objects count.
TEST_F(CoreModuleBindingsTests, ComponentQueriesWalkChildrenAndParentsAsAsked)
{
    GameObject& root = MakeObject("Root");
    GameObject& child = MakeObject("Child");
    GameObject& grandchild = MakeObject("Grandchild");
    child.QueryTransform()->SetParent(root.QueryTransform());
    grandchild.QueryTransform()->SetParent(child.QueryTransform());
    // One script asset serves both behaviours; each AddScript call makes a separate instance of
    // it.
    NuboScript& script = MakeScript("Recorder");
    NuboBehaviour& onChild = AddScript(child, script);
    NuboBehaviour& onGrandchild = AddScript(grandchild, script);
    auto* rootWrapper = WrapperOf<ZizavEngine::GameObject>(root);
    auto* grandchildWrapper = WrapperOf<ZizavEngine::GameObject>(grandchild);
    auto* type = static_cast<System::Type*>(SystemTypeOf(nubotest::Recorder::StaticClass()));

    EXPECT_EQ(rootWrapper->GetComponent(type), nullptr);
    // The root has no recorder itself, so the first one met on the way down is returned, the
    // child's and not the grandchild's.
    EXPECT_EQ(rootWrapper->GetComponentInChildren(type), Scripting::ScriptingWrapperFor(&onChild));
    // The search upwards begins with the object itself, so it finds the grandchild's own recorder
    // before the child's.
    EXPECT_EQ(grandchildWrapper->GetComponentInParent(type), Scripting::ScriptingWrapperFor(&onGrandchild));
    plat::do2rur::Array<ZizavEngine::Component*>* all = rootWrapper->GetComponentsInChildren(type, false);
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->Length(), 2);
    EXPECT_EQ((*all)[0], Scripting::ScriptingWrapperFor(&onChild));
    // The query that takes a type object gives an array of Component, whatever type was asked for.
    // The generic form gives an array of the requested class instead.
    EXPECT_EQ(do2rur_object_get_class(all->AsObject()), do2rur_array_class_get(ZizavEngine::Component::StaticClass(), 1));
    // The grandchild's own recorder and the child's; the root adds none.
    EXPECT_EQ(grandchildWrapper->GetComponentsInParent(type, false)->Length(), 2);
    // Nothing found is an empty array and not null, so scripts can loop over the result without a
    // check.
    EXPECT_EQ(rootWrapper->GetComponents(type)->Length(), 0);

    // Inactive children are found only when asked.
    child.SetActive(false);
    // Switching off the child hides the grandchild below it as well, although the grandchild's own
    // flag was not touched. Otherwise its recorder would be found here.
    EXPECT_EQ(rootWrapper->GetComponentInChildren(type), nullptr);
    EXPECT_EQ(rootWrapper->GetComponentInChildren(type, true), Scripting::ScriptingWrapperFor(&onChild));
    EXPECT_EQ(rootWrapper->GetComponentsInChildren(type, true)->Length(), 2);
    EXPECT_FALSE(rootWrapper->get_isStatic());
    // Setting the flag is accepted but has no effect: it still reads false afterwards.
    rootWrapper->set_isStatic(true);
    EXPECT_FALSE(rootWrapper->get_isStatic());
}

TEST_F(CoreModuleBindingsTests, TheArrayConstructorAddsEachTypeInOrderAndSkipsOnesThatCannotBeAdded)
{
    // One type that is already present, one that can be added and one null, so the constructor has
    // to go on after a refusal to reach the others.
    auto* types = plat::do2rur::NewArray<System::Type*>(3);
    (*types)[0] = static_cast<System::Type*>(SystemTypeOf(ZizavEngine::Transform::StaticClass()));
    (*types)[1] = static_cast<System::Type*>(SystemTypeOf(nubotest::Recorder::StaticClass()));
    (*types)[2] = nullptr;
    auto* cart = plat::do2rur::New<ZizavEngine::GameObject>(ScriptText("Cart"), types);
    auto* native = static_cast<GameObject*>(Scripting::GetCachedPtrFromScriptingWrapper(cart));
    ASSERT_NE(native, nullptr);
    // The transform that every game object gets is the first; the refused second transform and the
    // null add nothing.
    EXPECT_EQ(native->GetComponentCount(), 2); // the transform, then the recorder
    EXPECT_NE(cart->GetComponent<nubotest::Recorder>(), nullptr);
    EXPECT_TRUE(Contains(log.Messages(), "Can't add a Transform component because one is already added."));
    EXPECT_TRUE(Contains(log.Messages(), "AddComponent asking for invalid type"));
    EXPECT_EQ(cart->get_gameObject(), cart);

    // The constructor without arguments must give an engine object and the default name, just like
    // a null name.
    auto* unnamed = plat::do2rur::New<ZizavEngine::GameObject>();
    ASSERT_NE(Scripting::GetCachedPtrFromScriptingWrapper(unnamed), nullptr);
    EXPECT_STREQ(Scripting::GetCachedPtrFromScriptingWrapper(unnamed)->GetName(), "New Game Object");

    // A null array raises once the game object exists.
    auto* bare = static_cast<ZizavEngine::GameObject*>(do2rur_object_new(ZizavEngine::GameObject::StaticClass()));
    // Allocation and construction are separate steps here so that the test still holds the object
    // after its constructor has raised.
    const RaisedException raised = RaisedBy([&] { bare->Ctor(ScriptText("Bare"), nullptr); });
    EXPECT_EQ(raised.className, "NullReferenceException");
    // The exception does not undo the creation: the named game object exists, is active and is
    // bound to this wrapper.
    EXPECT_EQ(ZizavEngine::GameObject::Find(ScriptText("Bare")), bare);
}

TEST_F(CoreModuleBindingsTests, TypedQueriesGiveArraysOfTheTypeAndFillListsParentsLast)
{
    GameObject& root = MakeObject("Root");
    GameObject& child = MakeObject("Child", &root.GetTransform());
    GameObject& hidden = MakeObject("Hidden", &child.GetTransform());
    NuboScript& script = MakeScript("Recorder");
    NuboBehaviour& onRoot = AddScript(root, script);
    NuboBehaviour& onChild = AddScript(child, script);
    NuboBehaviour& onHidden = AddScript(hidden, script);
    // Switched off after the scripts were added, so its recorder exists but belongs to an inactive
    // object.
    hidden.SetActive(false);
    auto* rootWrapper = WrapperOf<ZizavEngine::GameObject>(root);
    auto* childWrapper = WrapperOf<ZizavEngine::GameObject>(child);
    auto* hiddenWrapper = WrapperOf<ZizavEngine::GameObject>(hidden);
    ScriptingObjectPtr rootRecorder = Scripting::ScriptingWrapperFor(&onRoot);
    ScriptingObjectPtr childRecorder = Scripting::ScriptingWrapperFor(&onChild);
    ScriptingObjectPtr hiddenRecorder = Scripting::ScriptingWrapperFor(&onHidden);

    plat::do2rur::Array<nubotest::Recorder*>* own = rootWrapper->GetComponents<nubotest::Recorder>();
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->Length(), 1);
    EXPECT_EQ((*own)[0], rootRecorder);
    // The generic query makes an array of the requested class, so a script can use it as
    // Recorder[] without a cast.
    EXPECT_EQ(do2rur_object_get_class(own->AsObject()), do2rur_array_class_get(nubotest::Recorder::StaticClass(), 1));
    struct Case
    {
        const char* name;
        bool includeInactive;
        // Root and child give 2; the hidden object's recorder makes it 3 when inactive ones are
        // included.
        std::int32_t length;
    } cases[] = {{"active only", false, 2}, {"inactive too", true, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        plat::do2rur::Array<nubotest::Recorder*>* below = rootWrapper->GetComponentsInChildren<nubotest::Recorder>(c.includeInactive);
        ASSERT_NE(below, nullptr);
        EXPECT_EQ(below->Length(), c.length);
        EXPECT_EQ(do2rur_object_get_class(below->AsObject()), do2rur_array_class_get(nubotest::Recorder::StaticClass(), 1));
    }
    // The search starts at the object itself, so the root's own recorder is returned before any
    // below it.
    EXPECT_EQ(rootWrapper->GetComponentInChildren<nubotest::Recorder>(false), rootRecorder);
    EXPECT_EQ(childWrapper->GetComponentInChildren<nubotest::Recorder>(true), childRecorder);

    // The list forms replace the list's contents; walking up, the game object's own come first.
    using RecorderList = System::Collections::Generic::List<nubotest::Recorder*>;
    auto* list = reinterpret_cast<RecorderList*>(plat::do2rur::New<System::Collections::Generic::ListDefinition>());
    // An old entry, to show that the query clears the list: three results must give a count of 3
    // and not 4.
    list->Add(static_cast<nubotest::Recorder*>(hiddenRecorder));
    hiddenWrapper->GetComponentsInParent<nubotest::Recorder>(true, list);
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ((*list)[0], hiddenRecorder);
    EXPECT_EQ((*list)[1], childRecorder);
    EXPECT_EQ((*list)[2], rootRecorder);
    // The same list shrinks from three entries to one, so the old entries beyond the new result
    // must go too.
    childWrapper->GetComponents<nubotest::Recorder>(list);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ((*list)[0], childRecorder);
    // With false the hidden recorder is left out, which gives the root's and the child's.
    rootWrapper->GetComponentsInChildren<nubotest::Recorder>(false, list);
    EXPECT_EQ(list->Count(), 2);
    // Asked through a component of the inactive object: a query on the object itself does not
    // depend on it being active.
    static_cast<ZizavEngine::Component*>(hiddenRecorder)->GetComponents<nubotest::Recorder>(list);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ((*list)[0], hiddenRecorder);
    // The form that takes a type object fills a typed list in the same way, starting from a
    // transform seen as a plain component.
    WrapperOf<ZizavEngine::Component>(root.GetTransform())->GetComponents(static_cast<System::Type*>(SystemTypeOf(nubotest::Recorder::StaticClass())), list);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ((*list)[0], rootRecorder);
}

// The short forms pass a null value and options 0.
TEST_F(CoreModuleBindingsTests, TheShortMessageFormsPassANullValueAndNoOptions)
{
    GameObject& root = MakeObject("Root");
    GameObject& child = MakeObject("Child", &root.GetTransform());
    InstanceOf<nubotest::Recorder>(AddScript(root, MakeScript("Recorder")))->label = 1;
    InstanceOf<nubotest::Recorder>(AddScript(child, MakeScript("Recorder")))->label = 2;
    auto* rootWrapper = WrapperOf<ZizavEngine::GameObject>(root);
    auto* childTransform = WrapperOf<ZizavEngine::Component>(child.GetTransform());
    float half = 0.5f;
    // Message values travel as script objects, so the float is boxed first. The line expected for
    // it begins with 5 and not with the root's label 1.
    System::Object* boxed = plat::do2rur::Box(plat::do2rur::ClassOf<float>(), &half);
    // Taken before the table because the expected lines in it contain the frame number.
    const int f = CurrentTestFrame();
    // A plain integer as second argument selects the overload with options, not the one with a
    // value, even for 0, because an exact int match beats the conversion to a null pointer.
    struct Case
    {
        const char* name;
        std::function<void()> send;
        ScriptLines calls;
    } cases[] = {
        {"SendMessage(name)", [&] { rootWrapper->SendMessage(ScriptText("OnTestEnabledPing")); }, {At("1.OnTestEnabledPing", f)}},
        {"SendMessage(name, value)", [&] { rootWrapper->SendMessage(ScriptText("OnTestPing"), boxed); }, {At("5.OnTestPing", f)}},
        {"SendMessage(name, options)", [&] { rootWrapper->SendMessage(ScriptText("OnTestEnabledPing"), 1); }, {At("1.OnTestEnabledPing", f)}},
        {"BroadcastMessage(name)", [&] { rootWrapper->BroadcastMessage(ScriptText("OnTestEnabledPing")); }, {At("1.OnTestEnabledPing", f), At("2.OnTestEnabledPing", f)}},
        {"Component.SendMessage(name, options)", [&] { childTransform->SendMessage(ScriptText("OnTestEnabledPing"), 0); }, {At("2.OnTestEnabledPing", f)}},
        {"Component.SendMessageUpwards(name, options)", [&] { childTransform->SendMessageUpwards(ScriptText("OnTestEnabledPing"), 0); },
            {At("2.OnTestEnabledPing", f), At("1.OnTestEnabledPing", f)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removes the lines of the previous case and, for the first one, those recorded while the
        // scripts were added.
        ScriptCalls().clear();
        c.send();
        EXPECT_EQ(ScriptCalls(), c.calls);
    }
}

// A component's tag is its game object's; a destroyed one raises before any engine work.
TEST_F(CoreModuleBindingsTests, AComponentsTagIsItsGameObjectsTag)
{
    TagManager* tags = CreateObjectOfType<TagManager>();
    tags->RegisterTag(TagManager::kFirstUserTag, "Cart");
    SetGlobalManager(kTagManagerSlot, tags);
    GameObject& cart = MakeObject("Cart");
    GameObject& lost = MakeObject("Lost");
    auto* transform = WrapperOf<ZizavEngine::Component>(cart.GetTransform());
    auto* lostTransform = WrapperOf<ZizavEngine::Component>(lost.GetTransform());
    // Set through the game object and read through its transform below, which shows that the two
    // share one tag.
    WrapperOf<ZizavEngine::GameObject>(cart)->set_tag(ScriptText("Cart"));
    EXPECT_EQ(transform->get_tag()->ToUtf8(), "Cart");
    EXPECT_TRUE(transform->CompareTag(ScriptText("Cart")));
    EXPECT_FALSE(transform->CompareTag(ScriptText("Untagged")));
    // Destroying the game object takes its transform along, so the wrapper taken earlier no longer
    // has an engine object.
    DestroyObjectImmediate(&lost);
    EXPECT_EQ(RaisedBy([&] { lostTransform->get_tag(); }).className, "NullReferenceException");
    EXPECT_EQ(RaisedBy([&] { lostTransform->CompareTag(ScriptText("Cart")); }).className, "NullReferenceException");
    DestroySingleObject(tags);
}

// A component asks its game object: by type through the game object's query, by name through
// the engine's query by name.
TEST_F(CoreModuleBindingsTests, AComponentFindsItsGameObjectsComponentsByTypeAndByName)
{
    GameObject& holder = MakeObject("Holder");
    NuboBehaviour& recorder = AddScript(holder, MakeScript("Recorder"));
    auto* transform = WrapperOf<ZizavEngine::Component>(holder.GetTransform());
    auto* type = static_cast<System::Type*>(SystemTypeOf(nubotest::Recorder::StaticClass()));
    // The transform is only the way in: the recorder found belongs to its game object.
    EXPECT_EQ(transform->GetComponent(type), Scripting::ScriptingWrapperFor(&recorder));
    // The script class is found by its full name with the namespace, and the engine type in the
    // next check by its bare name.
    EXPECT_EQ(transform->GetComponent(ScriptText("NuboTests.Recorder")), Scripting::ScriptingWrapperFor(&recorder));
    EXPECT_EQ(transform->GetComponent(ScriptText("Transform")), transform);
    // A name that no component here has gives null without an exception.
    EXPECT_EQ(transform->GetComponent(ScriptText("NuboTests.Walker")), nullptr);
}

TEST_F(CoreModuleBindingsTests, ObjectNamesFlagsAndTextForms)
{
    GameObject& crate = MakeObject("Crate");
    auto* wrapper = WrapperOf<ZizavEngine::GameObject>(crate);
    EXPECT_EQ(wrapper->get_name()->ToUtf8(), "Crate");
    wrapper->set_name(ScriptText("Box"));
    EXPECT_STREQ(crate.GetName(), "Box");
    // A null name is stored as an empty one; it is not refused like the null text of a search.
    wrapper->set_name(nullptr);
    EXPECT_STREQ(crate.GetName(), "");
    wrapper->set_hideFlags(0xFF);
    // Only the low seven bits survive: 0xFF comes back as 0x7F.
    EXPECT_EQ(wrapper->get_hideFlags(), 0x7F);
    // The instance ID lies one pointer into the engine object, that is 8 bytes on a 64-bit
    // platform. Moving that field in the engine class without changing this answer would break
    // code that reads the ID by offset.
    EXPECT_EQ(ZizavEngine::Object::GetOffsetOfInstanceIDInCPlusPlusObject(), static_cast<int32_t>(sizeof(void*)));
    EXPECT_NE(wrapper->ToString()->ToUtf8(), "null");
    DestroyObjectImmediate(&crate);
    // The wrapper outlives its object and can still be asked for text; it then answers "null",
    // while the check before the destruction rules out that answer for a live object.
    EXPECT_EQ(wrapper->ToString()->ToUtf8(), "null");
}

TEST_F(CoreModuleBindingsTests, AScriptComponentsTextFormNamesItsScriptClass)
{
    GameObject& cart = MakeObject("Cart");
    NuboBehaviour& recorder = AddScript(cart, MakeScript("Recorder"));
    // The text is the game object's name with the full class name in brackets. For a script that
    // is the script's own class, and for the transform its engine class.
    EXPECT_EQ(WrapperOf<ZizavEngine::Object>(recorder)->ToString()->ToUtf8(), "Cart (NuboTests.Recorder)");
    EXPECT_EQ(WrapperOf<ZizavEngine::Object>(cart.GetTransform())->ToString()->ToUtf8(), "Cart (ZizavEngine.Transform)");
}

// A null or destroyed self or source is an empty null reference; a missing required argument
// is "(null)"; a behaviour of the wrong engine class is the call's own argument error.
TEST_F(CoreModuleBindingsTests, CopyAndCoroutineCallsRefuseTheirArgumentsByTheConventions)
{
    GameObject& cart = MakeObject("Cart");
    ScriptingObjectPtr script = Scripting::ScriptingWrapperFor(&AddScript(cart, MakeScript("Walker")));
    ScriptingObjectPtr transform = Scripting::ScriptingWrapperFor(&cart.GetTransform());
    // Any object that is not null will do as the enumerator, because the cases that pass it are
    // refused before it could be run.
    ScriptingObjectPtr anyEnumerator = ScriptText("never run");
    // A coroutine object made by a plain new was not started by the engine, so it has no native
    // record.
    ScriptingObjectPtr noRecord = plat::do2rur::New<ZizavEngine::Coroutine>();
    using Start = ScriptingObjectPtr(ScriptingObjectPtr, ScriptingObjectPtr);
    using Stop = void(ScriptingObjectPtr, ScriptingObjectPtr);
    using Place = ScriptingObjectPtr(ScriptingObjectPtr, const void*, const void*);
    const Vector3 position {1, 2, 3};
    const ZizavEngine::Quaternion rotation {0, 0, 0, 1};
    const char* start = "ZizavEngine.NuboBehaviour::StartCoroutine_Auto_Internal";
    const char* stop = "ZizavEngine.NuboBehaviour::StopCoroutine_Auto";
    // A transform is a live engine object but no NuboBehaviour, so it passes as an object and
    // fails on its class. That is why these cases expect an ArgumentException and not a null
    // reference.
    struct Case
    {
        const char* name;
        std::function<void()> call;
        const char* className;
        const char* message;
    } cases[] = {
        {"start on a null self", [&] { Native<Start>(start)(nullptr, anyEnumerator); }, "NullReferenceException", ""},
        {"start without an enumerator", [&] { Native<Start>(start)(script, nullptr); }, "NullReferenceException", "(null)"},
        {"start on a transform", [&] { Native<Start>(start)(transform, anyEnumerator); }, "ArgumentException", "Coroutines can only be started from a NuboBehaviour"},
        {"stop by enumerator on a transform", [&] { Native<Stop>("ZizavEngine.NuboBehaviour::StopCoroutineViaEnumerator_Auto")(transform, anyEnumerator); }, "ArgumentException",
            "Coroutines can only be stopped on a NuboBehaviour"},
        {"stop a null coroutine", [&] { Native<Stop>(stop)(script, nullptr); }, "NullReferenceException", "(null)"},
        // A coroutine object forgets its record once the coroutine is over; it stops nothing.
        {"stop a coroutine without its record", [&] { Native<Stop>(stop)(script, noRecord); }, "", ""},
        {"stop all on a null self", [&] { Native<void(ScriptingObjectPtr)>("ZizavEngine.NuboBehaviour::StopAllCoroutines")(nullptr); }, "NullReferenceException", ""},
        {"copy of null", [&] { Native<ScriptingObjectPtr(ScriptingObjectPtr)>("ZizavEngine.Object::Internal_CloneSingle")(nullptr); }, "NullReferenceException", ""},
        {"placed copy of null", [&] { Native<Place>("ZizavEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle")(nullptr, &position, &rotation); }, "NullReferenceException", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RaisedException raised = RaisedBy(c.call);
        EXPECT_EQ(raised.className, c.className);
        // For the case that raises nothing, both the class and the message are expected to be
        // empty.
        EXPECT_EQ(raised.message, c.message);
    }
}

// Follows two wrappers from live to destroyed objects. A destroyed one then behaves like null in
// comparisons, yet it is still told apart from a real null when it is copied.
TEST_F(CoreModuleBindingsTests, ADestroyedWrapperEqualsNullReadsIdZeroAndCannotBeCopied)
{
    GameObject& crate = MakeObject("Crate");
    GameObject& other = MakeObject("Other");
    auto* wrapper = WrapperOf<ZizavEngine::GameObject>(crate);
    auto* second = WrapperOf<ZizavEngine::GameObject>(other);
    using ZizavEngine::Object;
    EXPECT_EQ(wrapper->GetInstanceID(), crate.GetInstanceID());
    // A repeated request must give the same ID as the first.
    EXPECT_EQ(wrapper->GetInstanceID(), crate.GetInstanceID());
    EXPECT_TRUE(Object::op_Implicit(wrapper));
    EXPECT_FALSE(Object::op_Equality(wrapper, nullptr));
    EXPECT_FALSE(Object::op_Equality(wrapper, second));
    EXPECT_TRUE(Object::op_Equality(nullptr, nullptr));
    // Comparing with an object that is no engine object is false; its text, though equal to the
    // name, plays no part.
    EXPECT_FALSE(wrapper->Equals(ScriptText("Crate")));
    EXPECT_FALSE(wrapper->Equals(nullptr));
    // The generic copy keeps the class; the copy of a component is the copy's component.
    ZizavEngine::GameObject* copy = Object::Instantiate(wrapper);
    ASSERT_NE(copy, nullptr);
    // The copy is a separate object with its own wrapper. It also stays alive when the originals
    // are destroyed below.
    EXPECT_NE(copy, wrapper);

    DestroyObjectImmediate(&other);
    DestroyObjectImmediate(&crate);
    // 0 stands for no object, although the wrapper had a real ID before the destruction.
    EXPECT_EQ(wrapper->GetInstanceID(), 0);
    EXPECT_FALSE(Object::op_Implicit(wrapper));
    EXPECT_TRUE(Object::op_Equality(wrapper, nullptr));
    // The destroyed wrapper is tried on both sides of the operator, as either side may be the one
    // without an object.
    EXPECT_TRUE(Object::op_Equality(nullptr, wrapper));
    EXPECT_FALSE(Object::op_Inequality(wrapper, nullptr));
    EXPECT_TRUE(wrapper->Equals(nullptr));
    // Two destroyed wrappers are still two objects.
    EXPECT_FALSE(Object::op_Equality(wrapper, second));
    // A wrapper remains equal to itself after the destruction, by identity and not through a live
    // engine object.
    EXPECT_TRUE(wrapper->Equals(wrapper));

    // A real null is refused as a bad argument, while a destroyed original gets as far as the null
    // reference raised for engine objects.
    struct Case
    {
        const char* name;
        std::function<void()> call;
        const char* className;
    } cases[] = {
        {"Instantiate(null)", [] { Object::Instantiate(static_cast<Object*>(nullptr)); }, "ArgumentException"},
        {"Instantiate(null, at)", [] { Object::Instantiate(nullptr, ZizavEngine::Vector3 {}, ZizavEngine::Quaternion {0, 0, 0, 1}); }, "ArgumentException"},
        {"Instantiate(destroyed)", [&] { Object::Instantiate(static_cast<Object*>(wrapper)); }, "NullReferenceException"},
        {"Instantiate(destroyed, at)", [&] { Object::Instantiate(wrapper, ZizavEngine::Vector3 {}, ZizavEngine::Quaternion {0, 0, 0, 1}); }, "NullReferenceException"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RaisedException raised = RaisedBy(c.call);
        EXPECT_EQ(raised.className, c.className);
        // The message is compared only for the null reference, whose text is empty by convention;
        // for an ArgumentException the class is enough here.
        if (std::string(c.className) == "NullReferenceException")
        {
            EXPECT_EQ(raised.message, "");
        }
    }
    // No behaviour was made in this test, so the search by base class finds none.
    EXPECT_EQ(Object::FindObjectOfType(static_cast<System::Type*>(SystemTypeOf(ZizavEngine::Behaviour::StaticClass()))), nullptr);
    // Both originals are gone, so the object found is the copy made above.
    EXPECT_NE(Object::FindObjectOfType(static_cast<System::Type*>(SystemTypeOf(ZizavEngine::GameObject::StaticClass()))), nullptr);
}

TEST_F(CoreModuleBindingsTests, AllGameObjectsWithATagComeInActivationOrder)
{
    TagManager* tags = CreateObjectOfType<TagManager>();
    tags->RegisterTag(TagManager::kFirstUserTag, "Cart");
    SetGlobalManager(kTagManagerSlot, tags);
    GameObject& first = MakeObject("First");
    GameObject& second = MakeObject("Second");
    // Carries no tag, so a search that returned every object would give three instead of two.
    MakeObject("Other");
    first.SetTag(TagManager::kFirstUserTag);
    second.SetTag(TagManager::kFirstUserTag);
    plat::do2rur::Array<ZizavEngine::GameObject*>* found = ZizavEngine::GameObject::FindGameObjectsWithTag(ScriptText("Cart"));
    ASSERT_EQ(found->Length(), 2);
    // First was made and activated before Second, and the array keeps that order.
    EXPECT_EQ((*found)[0], WrapperOf<ZizavEngine::GameObject>(first));
    EXPECT_EQ((*found)[1], WrapperOf<ZizavEngine::GameObject>(second));
    // An undefined tag raises here as in the search for a single object, rather than giving an
    // empty array.
    EXPECT_EQ(RaisedBy([&] { ZizavEngine::GameObject::FindGameObjectsWithTag(ScriptText("Nope")); }).className, "ZizavException");
    DestroySingleObject(tags);
}
}

namespace
{
TEST_F(CoreModuleBindingsTests, AScriptNewOfAScriptableObjectMakesItsEngineObjectWithAWarning)
{
    auto* made = plat::do2rur::New<nubotest::Settings>();
    // The engine object behind a scriptable object is a NuboBehaviour as well, the same class that
    // stands behind script components. The dynamic cast gives null, and so fails the assertion,
    // for anything else.
    auto* native = dynamic_cast<NuboBehaviour*>(Scripting::GetCachedPtrFromScriptingWrapper(made));
    ASSERT_NE(native, nullptr);
    // The engine object points back at the instance made by new, so the pair is bound in both
    // directions.
    EXPECT_EQ(native->GetInstance(), made);
    EXPECT_TRUE(Contains(log.Messages(), "NuboTests.Settings must be instantiated using the ScriptableObject.CreateInstance method instead of new Settings."))
        << (log.Messages().empty() ? std::string() : log.Messages().back());
    // The engine's own creation binds first, so its constructor run adds nothing.
    const size_t logs = log.Count();
    ZizavEngine::ScriptableObject* created = ZizavEngine::ScriptableObject::CreateInstance(static_cast<System::Type*>(SystemTypeOf(nubotest::Settings::StaticClass())));
    ASSERT_NE(created, nullptr);
    EXPECT_NE(created, static_cast<ZizavEngine::ScriptableObject*>(made));
    // No new entry: the warning belongs to a plain new, and CreateInstance must not trigger it
    // although it runs the same constructor.
    EXPECT_EQ(log.Count(), logs);
    EXPECT_TRUE(Contains(ScriptCalls(), At("0.Settings.Awake", CurrentTestFrame())));
    // Recorder is a component script and no scriptable object, so the request gives null.
    EXPECT_EQ(ZizavEngine::ScriptableObject::CreateInstance(static_cast<System::Type*>(SystemTypeOf(nubotest::Recorder::StaticClass()))), nullptr);
}

TEST_F(CoreModuleBindingsTests, TheTypedCreateInstanceGivesItsClassOrNullAndPrintIsALog)
{
    nubotest::Settings* settings = ZizavEngine::ScriptableObject::CreateInstance<nubotest::Settings>();
    ASSERT_NE(settings, nullptr);
    // The exact class is compared, so an instance of the ScriptableObject base would not pass.
    EXPECT_EQ(do2rur_object_get_class(settings), nubotest::Settings::StaticClass());
    EXPECT_NE(Scripting::GetCachedPtrFromScriptingWrapper(settings), nullptr);
    // The typed form refuses a class of the wrong kind with null too, and needs no cast by the
    // caller to notice it.
    EXPECT_EQ(ZizavEngine::ScriptableObject::CreateInstance<nubotest::Recorder>(), nullptr);

    const size_t before = log.Count();
    ZizavEngine::NuboBehaviour::print(ScriptText("from a behaviour"));
    ASSERT_EQ(log.Count(), before + 1);
    EXPECT_EQ(log.Logs().back().message, "from a behaviour");
    // The same mode as an entry of type 3 in the table of script log types, so print is an
    // ordinary log.
    EXPECT_EQ(log.Logs().back().mode, 0x400u | 0x4000u);
}

// Builds the argument array of a formatted log. A null text becomes a null element and not an
// empty string, so tests can cover null arguments.
plat::do2rur::Array<System::Object*>* ScriptArgs(std::initializer_list<const char*> texts)
{
    auto* args = plat::do2rur::NewArray<System::Object*>(static_cast<std::int32_t>(texts.size()));
    std::int32_t i = 0;
    for (const char* text : texts)
        (*args)[i++] = text != nullptr ? ScriptText(text) : nullptr;
    return args;
}

TEST_F(CoreModuleBindingsTests, FormattedLogsComposeTheirArgumentsOrRaiseOnABadFormat)
{
    // "{{{0}}}" reads as an escaped brace, the item and another escaped brace, giving "{a}". In
    // "{1,3}" the text is padded on the left to width 3, and a negative width pads on the right.
    // The F2 format has no effect on a text.
    struct Case
    {
        const char* format;
        const char* expected; // null: FormatException
    } cases[] = {
        {"{0} and {1}", "a and b"},
        {"{1}{0}{1}", "bab"},
        {"{{{0}}}", "{a}"},
        {"[{1,3}|{0,-3}]", "[  b|a  ]"},
        {"{0:F2}", "a"},
        {"{2} left", " left"}, // a null argument is an empty text
        {"no items", "no items"},
        {"{3}", nullptr},
        {"{0", nullptr},
        {"a } b", nullptr},
        {"{x}", nullptr},
        {"{0,}", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        const size_t before = log.Count();
        // Three arguments, the last of them null, so the valid indexes are 0 to 2 and "{3}" is the
        // first one out of range.
        auto* args = ScriptArgs({"a", "b", nullptr});
        const RaisedException raised = RaisedBy([&] { ZizavEngine::Debug::LogWarningFormat(nullptr, ScriptText(c.format), args); });
        if (c.expected == nullptr)
        {
            EXPECT_EQ(raised.className, "FormatException");
            // The text is composed before anything is logged, so a bad format leaves no partial
            // entry behind.
            EXPECT_EQ(log.Count(), before);
            continue;
        }
        ASSERT_EQ(raised.className, "");
        ASSERT_EQ(log.Count(), before + 1);
        EXPECT_EQ(log.Logs().back().message, c.expected);
        EXPECT_EQ(log.Logs().back().mode, 0x200u | 0x4000u);
    }
}

namespace
{
// A handler of the scripts' own: the logger reaches it only through the handler interface.
struct RecordingLogHandler : ZizavEngine::ILogHandler
{
    struct Entry
    {
        std::int32_t type;
        std::string text;
        // Compared by address only, to show that the context reaches the handler unchanged.
        System::Object* context;
    };
    std::vector<Entry> entries;
    int exceptions = 0;
    void LogFormat(std::int32_t logType, System::Object* context, System::String* format, plat::do2rur::Array<System::Object*>* args) override
    {
        // The format and its arguments arrive separately, so composing the text is the handler's
        // work and not the logger's.
        entries.push_back({logType, ZizavEngine::ZizavString::Format(format, args)->ToUtf8(), context});
    }
    // Counted apart from the entries because exceptions take their own way through the logger.
    void LogException(System::Object*, System::Object*) override { ++exceptions; }
};
}

TEST_F(CoreModuleBindingsTests, ALoggerHandsAcceptedEntriesToAnyHandlerAndAnswersThroughItsInterface)
{
    GameObject& cart = MakeObject("Cart");
    auto* context = WrapperOf<ZizavEngine::Object>(cart);
    RecordingLogHandler handler;
    auto* logger = plat::do2rur::New<ZizavEngine::Logger>(static_cast<ZizavEngine::ILogHandler*>(&handler));
    // The logger keeps the pointer it was given, so the handler has to live for as long as the
    // logger is used.
    EXPECT_EQ(logger->get_logHandler(), &handler);
    EXPECT_TRUE(logger->get_logEnabled());
    EXPECT_EQ(logger->get_filterLogType(), ZizavEngine::LogType::Log);

    // The calls below go through the interface, which also proves that its table of functions
    // leads to the logger's own methods.
    ZizavEngine::ILogger* asLogger = logger;
    asLogger->Log(ZizavEngine::LogType::Warning, ScriptText("wheel"));
    // A null message becomes the text "Null", and the context is passed on.
    asLogger->Log(ZizavEngine::LogType::Log, nullptr, context);
    // From here warnings are dropped, while the exception logged after them still gets through.
    logger->set_filterLogType(ZizavEngine::LogType::Error);
    asLogger->Log(ZizavEngine::LogType::Warning, ScriptText("dropped"));
    asLogger->LogException(ScriptText("boom"), nullptr);
    // Switching the logger off is stronger than the filter: it also stops exceptions and errors.
    logger->set_logEnabled(false);
    asLogger->LogException(ScriptText("off"), nullptr);
    asLogger->Log(ZizavEngine::LogType::Error, ScriptText("off"));

    // Four texts were logged: the third fell to the filter and the fourth to the switch.
    ASSERT_EQ(handler.entries.size(), 2u);
    EXPECT_EQ(handler.entries[0].type, ZizavEngine::LogType::Warning);
    EXPECT_EQ(handler.entries[0].text, "wheel");
    EXPECT_EQ(handler.entries[0].context, nullptr);
    EXPECT_EQ(handler.entries[1].text, "Null");
    EXPECT_EQ(handler.entries[1].context, context);
    EXPECT_EQ(handler.exceptions, 1);

    // The script metadata lists the interfaces, the logger's one extending the handler's.
    const auto implements = [](plat::do2rur::Class* klass, plat::do2rur::Class* iface) {
        // Looks only at the interfaces listed by the class itself and does not search its bases,
        // so each pair below must be listed directly.
        return std::find(klass->interfaces.begin(), klass->interfaces.end(), iface) != klass->interfaces.end();
    };
    EXPECT_TRUE(implements(plat::do2rur::ClassOf<ZizavEngine::Logger>(), plat::do2rur::ClassOf<ZizavEngine::ILogger>()));
    EXPECT_TRUE(implements(plat::do2rur::ClassOf<ZizavEngine::DebugLogHandler>(), plat::do2rur::ClassOf<ZizavEngine::ILogHandler>()));
    EXPECT_TRUE(implements(plat::do2rur::ClassOf<ZizavEngine::ILogger>(), plat::do2rur::ClassOf<ZizavEngine::ILogHandler>()));
}

// The filter passes the types numbered up to its own, exceptions always; a filter of Exception
// passes exceptions only, and a disabled logger passes nothing.
TEST_F(CoreModuleBindingsTests, TheLoggersFilterPassesTypesUpToItsOwnAndExceptionsAlways)
{
    using ZizavEngine::LogType;
    RecordingLogHandler handler;
    auto* logger = plat::do2rur::New<ZizavEngine::Logger>(static_cast<ZizavEngine::ILogHandler*>(&handler));
    // The order of this array is the order of the columns in each row of allowed. Exception is
    // last and is allowed in every row whose logger is enabled.
    const std::int32_t types[] = {LogType::Error, LogType::Assert, LogType::Warning, LogType::Log, LogType::Exception};
    const struct
    {
        std::int32_t filter;
        bool enabled;
        // Entry i belongs to types[i]. With the filter at Error, for example, the row accepts the
        // first and last entries and refuses Assert, Warning and Log.
        bool allowed[5];
    } cases[] = {
        {LogType::Log, true, {true, true, true, true, true}},
        {LogType::Warning, true, {true, true, true, false, true}},
        {LogType::Error, true, {true, false, false, false, true}},
        {LogType::Exception, true, {false, false, false, false, true}},
        {LogType::Log, false, {false, false, false, false, false}},
    };
    for (const auto& c : cases)
    {
        logger->set_filterLogType(c.filter);
        logger->set_logEnabled(c.enabled);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(c.allowed[i], logger->IsLogTypeAllowed(types[i])) << "filter " << c.filter << " enabled " << c.enabled << " type " << types[i];
    }
}

TEST_F(CoreModuleBindingsTests, FormattedWarningsAndErrorsPassTheLoggerFilterWithTheirContext)
{
    GameObject& cart = MakeObject("Cart");
    auto* context = WrapperOf<ZizavEngine::Object>(cart);
    // This is the logger behind all static Debug calls, so the changes below would reach other
    // tests if they were not undone.
    ZizavEngine::Logger* logger = ZizavEngine::Debug::get_zizavLogger();
    const size_t before = log.Count();
    ZizavEngine::Debug::LogErrorFormat(context, ScriptText("lap {0}"), ScriptArgs({"3"}));
    // The warning that follows is dropped and the error after it is kept, as an error passes its
    // own level.
    logger->filterLogType = ZizavEngine::LogType::Error;
    ZizavEngine::Debug::LogWarningFormat(context, ScriptText("dropped {0}"), ScriptArgs({"3"}));
    ZizavEngine::Debug::LogErrorFormat(nullptr, ScriptText("kept {0}"), ScriptArgs({"4"}));
    // Even errors are dropped now, so "off 5" must not appear in the log.
    logger->logEnabled = false;
    ZizavEngine::Debug::LogErrorFormat(nullptr, ScriptText("off {0}"), ScriptArgs({"5"}));
    logger->logEnabled = true;
    logger->filterLogType = ZizavEngine::LogType::Log;
    // Of four calls, the first and the third got through.
    ASSERT_EQ(log.Count(), before + 2);
    EXPECT_EQ(log.Logs()[before].message, "lap 3");
    EXPECT_EQ(log.Logs()[before].mode, 0x100u | 0x4000u);
    EXPECT_EQ(log.Logs()[before].instanceID, cart.GetInstanceID());
    EXPECT_EQ(log.Logs()[before + 1].message, "kept 4");
    // A log without a context has instance ID 0, while the first entry carries the cart's.
    EXPECT_EQ(log.Logs()[before + 1].instanceID, 0);
}

TEST_F(CoreModuleBindingsTests, DebugDrawingAndBreakingRunAndDoNothingInThePlayer)
{
    const size_t before = log.Count();
    const Vector3 start {1, 2, 3};
    // The short and the long forms are both called, since the optional colour, duration and depth
    // arguments may take separate ways to the engine.
    ZizavEngine::Debug::DrawLine(start, Vector3 {4, 5, 6});
    ZizavEngine::Debug::DrawLine(start, Vector3 {4, 5, 6}, ZizavEngine::Color {1, 0, 0, 1}, 2.0f, false);
    ZizavEngine::Debug::DrawRay(start, Vector3 {0, 1, 0});
    ZizavEngine::Debug::DrawRay(start, Vector3 {0, 1, 0}, ZizavEngine::Color {0, 1, 0, 1}, 0.5f, true);
    ZizavEngine::Debug::Break();
    // None of the calls may leave a log entry, and Break has to return for the test to get here.
    EXPECT_EQ(log.Count(), before);
    // Without build settings the player is not a debug build.
    EXPECT_FALSE(ZizavEngine::Debug::get_isDebugBuild());
}

// One exception entry for each exception of the chain; the message an exception gives the log
// describes the innermost exception of its chain, so all three read the innermost one.
TEST_F(CoreModuleBindingsTests, AnUnhandledExceptionLogsAnEntryForEachExceptionOfItsChainEachDescribingTheInnermost)
{
    // Built from the inside out, since each exception receives its inner one in the constructor:
    // outer holds middle, and middle holds innermost.
    auto* innermost = plat::do2rur::NewCoreException("System", "InvalidOperationException", "innermost");
    auto* middle = plat::do2rur::New<System::Exception>(ScriptText("middle"), innermost);
    auto* outer = plat::do2rur::New<System::Exception>(ScriptText("outer"), middle);
    const size_t before = log.Count();
    ZizavEngine::UnhandledExceptionHandler::PrintException(ScriptText("title"), outer);
    // One entry for each of the three exceptions.
    ASSERT_EQ(log.Count(), before + 3);
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const std::string& message = log.Logs()[before + i].message;
        EXPECT_NE(message.find("InvalidOperationException: innermost"), std::string::npos) << message;
        // The outer texts must be absent from all three entries, so a log that listed the whole
        // chain each time would fail.
        EXPECT_EQ(message.find("outer"), std::string::npos) << message;
        EXPECT_EQ(message.find("middle"), std::string::npos) << message;
        // The same bit that marks type 4 in the table of script log types. It is tested alone
        // because other bits may be set too.
        EXPECT_NE(log.Logs()[before + i].mode & 0x20000u, 0u);
    }
}

TEST_F(CoreModuleBindingsTests, AnUnhandledExceptionReportIsDroppedOffTheMainThread)
{
    auto* report = Native<void(ScriptingStringPtr, ScriptingStringPtr, ScriptingStringPtr)>("ZizavEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler");
    ASSERT_NE(report, nullptr);
    // The record is shared by the process, so it is emptied first; otherwise an earlier report
    // could make the expectation fail.
    GetUnhandledExceptionRecord() = UnhandledExceptionRecord {};
    // This thread is not attached to the script runtime and passes null texts, so the report has
    // to be turned away before it uses either.
    std::thread worker([&] { report(nullptr, nullptr, nullptr); });
    worker.join();
    EXPECT_FALSE(GetUnhandledExceptionRecord().present);
}

TEST_F(CoreModuleBindingsTests, AnUnhandledExceptionOnTheMainThreadEndsTheProcessAtOnce)
{
    // In this style the framework starts the test program anew for each death check instead of
    // going on from a bare fork, which matters when other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto* outer = plat::do2rur::NewCoreException("System", "InvalidOperationException", "stuck");
    auto* args = plat::do2rur::New<System::UnhandledExceptionEventArgs>(static_cast<System::Object*>(outer), true);
    // The event can carry any object, so the handler must also end the process when the object is
    // no exception.
    auto* notAnException = plat::do2rur::New<System::UnhandledExceptionEventArgs>(static_cast<System::Object*>(ScriptText("not an exception")), true);
    // The empty pattern accepts any error output, so only the exit code 1 is checked.
    EXPECT_EXIT(ZizavEngine::UnhandledExceptionHandler::HandleUnhandledException(nullptr, args), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(ZizavEngine::UnhandledExceptionHandler::HandleUnhandledException(nullptr, notAnException), ::testing::ExitedWithCode(1), "");
}

// The catcher the engine registers at start-up receives what the runtime reports as unhandled.
TEST_F(CoreModuleBindingsTests, AnExceptionTheRuntimeReportsAsUnhandledReachesTheRegisteredCatcher)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto* lost = plat::do2rur::NewCoreException("System", "InvalidOperationException", "lost in the pits");
    // The block runs in a child process. If the handler returned, _Exit(0) would end the child
    // with code 0 and fail the check, instead of letting it run on. The registration made in the
    // child does not reach the parent, which therefore registers again below.
    EXPECT_EXIT(
        {
            ZizavEngine::UnhandledExceptionHandler::RegisterUECatcher();
            do2rur_unhandled_exception(lost);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), "");
    // Off the main thread the chain is logged and the process goes on.
    ZizavEngine::UnhandledExceptionHandler::RegisterUECatcher();
    // Counted before the worker starts, so the entries it adds can be found from this position on.
    const size_t before = log.Count();
    int handled = 0;
    std::thread worker([&] {
        // The handler runs script code on this thread, so the thread has to be attached around the
        // report.
        Do2rurThread* thread = do2rur_thread_attach(do2rur_domain_get());
        handled = do2rur_unhandled_exception(lost);
        do2rur_thread_detach(thread);
    });
    worker.join();
    // The handler list belongs to the domain, so the catcher is taken off again before later
    // tests. A newly bound delegate of the same function serves to name it.
    System::AppDomain::get_CurrentDomain()->remove_UnhandledException(System::UnhandledExceptionEventHandler::Bind(&ZizavEngine::UnhandledExceptionHandler::HandleUnhandledException));
    // 1 tells that the runtime had a handler to pass the exception to.
    EXPECT_EQ(handled, 1);
    // Checked as a minimum, with the text looked for in the first new entry.
    ASSERT_GE(log.Count(), before + 1);
    EXPECT_NE(log.Logs()[before].message.find("lost in the pits"), std::string::npos);
}

TEST_F(CoreModuleBindingsTests, TheConsoleWriterPrintsWithoutALogEntry)
{
    // Static because the hook is a lambda without captures, which can reach a local only if it has
    // static storage.
    static std::string printed;
    printed.clear();
    SetConsoleHook([](int kind, const char* format, va_list args) {
        // Longer output would be cut to 255 characters and the terminator by vsnprintf; the texts
        // used here are far shorter.
        char text[256];
        std::vsnprintf(text, sizeof(text), format, args);
        printed += std::to_string(kind) + ":" + text;
        return 0;
    });
    auto* write = Native<void(ScriptingStringPtr)>("ZizavEngine.ZizavLogWriter::WriteStringToZizavLog");
    const size_t before = log.Count();
    write(ScriptText("pit lane open"));
    write(nullptr);
    // Removed before the expectations, so that a failing one cannot leave the hook in place for
    // other tests.
    SetConsoleHook(nullptr);
    // The kind comes first, then the text without a line break. Nothing follows it, so the null
    // text did not reach the hook.
    EXPECT_EQ(printed, std::to_string(kConsoleKindPlain) + ":pit lane open");
    EXPECT_EQ(log.Count(), before);
}

TEST_F(CoreModuleBindingsTests, AfterTheClassLibraryStartsScriptConsoleOutputIsEngineConsoleOutput)
{
    static std::string printed;
    printed.clear();
    // The kind is ignored here; only the joined text counts, because the output may arrive in
    // several pieces.
    SetConsoleHook([](int, const char* format, va_list args) {
        char text[256];
        std::vsnprintf(text, sizeof(text), format, args);
        printed += text;
        return 0;
    });
    // From this call on the script console's output goes to the engine console, where the hook
    // sees it.
    ZizavEngine::ClassLibraryInitializer::Init();
    const size_t before = log.Count();
    System::Console::WriteLine(ScriptText("box box"));
    // A single character takes its own way through the writer, so it is checked besides whole
    // lines.
    System::Console::get_Out()->Write(u'!');
    EXPECT_EQ(System::Console::get_Out()->get_Encoding(), System::Text::Encoding::get_UTF8());
    // The console's writer is shared by the process, so a standard one is put back for the tests
    // that follow.
    System::Console::SetOut(plat::do2rur::New<System::IO::StandardOutputWriter>());
    SetConsoleHook(nullptr);
    // WriteLine adds the line break and Write does not, so the break stands between the two
    // outputs.
    EXPECT_EQ(printed, "box box\n!");
    EXPECT_EQ(log.Count(), before);
}
}

// Script handles of native records, watched through subclasses that add nothing but a count of
// the finalisations that left no native record behind.
namespace finalizedhandles
{
// Atomic because finalisers may run on another thread than the test that reads the count.
std::atomic<int> gReleased {0};

class WatchedOffset : public ZizavEngine::RectOffset
{
    DO2RUR_CLASS(WatchedOffset, ZizavEngine::RectOffset)
public:
    void Finalize() override
    {
        // The base class releases the record first; the check below then sees whether its pointer
        // was cleared. A finaliser that ran but left the pointer set is not counted.
        RectOffset::Finalize();
        if (nativeOffsets.m_value == nullptr)
            ++gReleased;
    }
    DO2RUR_END
};

class WatchedCoroutine : public ZizavEngine::Coroutine
{
    DO2RUR_CLASS(WatchedCoroutine, ZizavEngine::Coroutine)
public:
    void Finalize() override
    {
        // The same order as for the offset: the base class lets go of the record before its
        // pointer is looked at.
        Coroutine::Finalize();
        if (m_Ptr.m_value == nullptr)
            ++gReleased;
    }
    DO2RUR_END
};

// Makes both watched classes known to the script runtime under one assembly name, the name that
// their definitions below use too.
DO2RUR_ASSEMBLY(RegisterFinalizedHandles, "FinalizedHandles.dll")
{
    a.Reg<WatchedOffset>().Reg<WatchedCoroutine>();
}
} // namespace finalizedhandles

DO2RUR_DEFINE(finalizedhandles::WatchedOffset, "FinalizedHandles.dll", "FinalizedHandles", "WatchedOffset")
DO2RUR_DEFINE(finalizedhandles::WatchedCoroutine, "FinalizedHandles.dll", "FinalizedHandles", "WatchedCoroutine")

namespace
{
// Made on a thread that then leaves, so that only the collector can still find them.
template<class T>
void DropElsewhere(int count)
{
    // After the join the worker's stack is gone, so no pointer left on it can keep the handles
    // alive during a collection.
    std::thread worker([count] {
        do2rur_thread_attach(do2rur_domain_get());
        for (int i = 0; i < count; ++i)
            plat::do2rur::New<T>();
        // Detached at the end of the thread's work, so the runtime no longer counts it among the
        // threads that may hold objects.
        do2rur_thread_detach(do2rur_thread_current());
    });
    worker.join();
}

// The classes whose handles release a native record are finalised by the collector; the others
// would leak the record of every dropped handle.
TEST_F(CoreModuleBindingsTests, TheCollectorFinalizesDroppedHandlesOfNativeRecords)
{
    // Kept for the whole process, so a repeated run of the test does not register the classes a
    // second time.
    static bool registered = false;
    if (!registered)
        finalizedhandles::RegisterFinalizedHandles();
    registered = true;
    struct Case
    {
        const char* name;
        void (*drop)(int);
    } cases[] = {
        {"RectOffset", &DropElsewhere<finalizedhandles::WatchedOffset>},
        {"Coroutine", &DropElsewhere<finalizedhandles::WatchedCoroutine>},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both classes share the counter, so it starts at 0 for each case.
        finalizedhandles::gReleased = 0;
        c.drop(50);
        // Two collections in a row, so handles that the first one did not finish with get another
        // chance before the count is read.
        do2rur_gc_collect(0);
        do2rur_gc_collect(0);
        // More than half of the 50 is enough: one stray value that looks like a pointer may keep a
        // handle alive, while a class without finalisation would stay at 0.
        EXPECT_GT(finalizedhandles::gReleased.load(), 25);
    }
}
}
