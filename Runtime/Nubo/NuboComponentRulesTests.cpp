/*
 * Checks the script component rules end to end with small managed classes that carry the
 * attributes under test. The classes are declared and registered in two test assemblies, and the
 * fixture then builds a scripting manager that lists a script asset for all of them but one. Tests
 * add components either through the managed AddComponent call or by name, then compare the script
 * classes on the game object, in order, with what the attributes demand. Refusals are checked
 * through the null result and the logged or returned message. A separate test at the end covers
 * the inspector space attribute.
 */
#include "Runtime/Nubo/NuboComponentRules.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Runtime/Scripting/NuboManager.h"
#include "Scripts/Engine/AttributeHelperEngine.h"
#include "Scripts/Engine/Object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rulestest
{
using ZizavEngine::NuboBehaviour;

// Declares no attributes, so it serves as the plain requirement of other classes and as a
// component that can always join.
class Wheel : public NuboBehaviour
{
    DO2RUR_CLASS(Wheel, NuboBehaviour)
    DO2RUR_END
};

// Needs one wheel.
class Axle : public NuboBehaviour
{
    DO2RUR_CLASS(Axle, NuboBehaviour)
    DO2RUR_END
};

// Needs a wheel and an axle, through two attributes.
class Frame : public NuboBehaviour
{
    DO2RUR_CLASS(Frame, NuboBehaviour)
    DO2RUR_END
};

// Only one engine per game object, and a turbo is an engine.
class Engine : public NuboBehaviour
{
    DO2RUR_CLASS(Engine, NuboBehaviour)
    DO2RUR_END
};

// Carries the once-only mark itself as well as inheriting from a marked class, which lets the
// tests see which of the two is reported.
class Turbo : public Engine
{
    DO2RUR_CLASS(Turbo, Engine)
    DO2RUR_END
};

// Has an execution order and, unlike the other classes, no script asset in the fixture. The test
// that adds by name relies on that gap.
class Early : public NuboBehaviour
{
    DO2RUR_CLASS(Early, NuboBehaviour)
    DO2RUR_END
};

// Destroys its game object, and so itself, as it wakes.
class Wrecker : public NuboBehaviour
{
    DO2RUR_CLASS(Wrecker, NuboBehaviour)
public:
    void Awake()
    {
        // Here this is the managed wrapper; the native component behind it is what knows the game
        // object.
        auto* self = static_cast<Zizav::Component*>(Scripting::GetCachedPtrFromScriptingWrapper(this));
        // The native component goes with its game object, so self must not be used after this
        // call.
        DestroyObjectImmediate(self->GetGameObjectPtr(), false);
    }
    DO2RUR_END
};

// Needs a wrecker, which is added first.
class Towed : public NuboBehaviour
{
    DO2RUR_CLASS(Towed, NuboBehaviour)
    DO2RUR_END
};

// Gives the managed type object for a class, the form that AddComponent and the attribute
// constructors take. ClassesOf goes the other way.
System::Type* ScriptTypeOf(plat::do2rur::Class* klass)
{
    return static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &klass->type));
}

// Each required class gets its own instantiation, whose address is handed to the class definition.
// The attribute object is therefore built when the function is called, not where the class is
// defined.
template<class T>
System::Object* Requires()
{
    return plat::do2rur::New<ZizavEngine::RequiredComponentsAttribute>(ScriptTypeOf(T::StaticClass()));
}

System::Object* EarlyOrder()
{
    return plat::do2rur::New<ZizavEngine::DefaultExecutionOrder>(-20);
}

// Early is registered here like the rest, so its class exists even though no script asset names
// it.
DO2RUR_ASSEMBLY(RegisterRulesTests, "RulesTests.dll")
{
    a.Reg<Wheel>().Reg<Axle>().Reg<Frame>().Reg<Engine>().Reg<Turbo>().Reg<Early>().Reg<Wrecker>().Reg<Towed>();
}
namespace spare
{
// A second wheel class under the same name in another namespace.
class Wheel : public NuboBehaviour
{
    DO2RUR_CLASS(Wheel, NuboBehaviour)
    DO2RUR_END
};
} // namespace spare

// The second wheel lives in its own assembly, so it differs from the first in both assembly and
// namespace, and only the class name is shared.
DO2RUR_ASSEMBLY(RegisterSpareRulesTests, "RulesSpare.dll")
{
    a.Reg<spare::Wheel>();
}
} // namespace rulestest

// The strings are assembly, namespace and class name. The fixture repeats them in SetNames, so a
// change here has to be made there too, or the script will not find its class. Note that the
// managed namespace RulesTests.Spare is spelled differently from the C++ one.
DO2RUR_DEFINE(rulestest::spare::Wheel, "RulesSpare.dll", "RulesTests.Spare", "Wheel")
DO2RUR_DEFINE(rulestest::Wheel, "RulesTests.dll", "RulesTests", "Wheel")
DO2RUR_DEFINE(rulestest::Axle, "RulesTests.dll", "RulesTests", "Axle", .attribute<ZizavEngine::RequiredComponentsAttribute>(&rulestest::Requires<rulestest::Wheel>))
DO2RUR_DEFINE(rulestest::Frame, "RulesTests.dll", "RulesTests", "Frame",
    .attribute<ZizavEngine::RequiredComponentsAttribute>(&rulestest::Requires<rulestest::Wheel>)
        .attribute<ZizavEngine::RequiredComponentsAttribute>(&rulestest::Requires<rulestest::Axle>))
DO2RUR_DEFINE(rulestest::Engine, "RulesTests.dll", "RulesTests", "Engine", .attribute<ZizavEngine::DisallowMultipleInclusionAttribute>())
DO2RUR_DEFINE(rulestest::Turbo, "RulesTests.dll", "RulesTests", "Turbo", .attribute<ZizavEngine::DisallowMultipleInclusionAttribute>())
DO2RUR_DEFINE(rulestest::Early, "RulesTests.dll", "RulesTests", "Early", .attribute<ZizavEngine::DefaultExecutionOrder>(&rulestest::EarlyOrder))
DO2RUR_DEFINE(rulestest::Wrecker, "RulesTests.dll", "RulesTests", "Wrecker")
DO2RUR_DEFINE(rulestest::Towed, "RulesTests.dll", "RulesTests", "Towed", .attribute<ZizavEngine::RequiredComponentsAttribute>(&rulestest::Requires<rulestest::Wrecker>))

namespace
{
using namespace rulestest;
using ZizavEngine::AttributeHelperEngine;

// A null array becomes an empty list, while a null element stays as a null entry. That keeps
// "nothing required" apart from "three slots, two unused": Wheel gives {}, Axle gives {Wheel,
// null, null}.
std::vector<plat::do2rur::Class*> ClassesOf(plat::do2rur::Array<System::Type*>* types)
{
    std::vector<plat::do2rur::Class*> classes;
    for (std::int32_t i = 0; types != nullptr && i < types->Length(); ++i)
        classes.push_back((*types)[i] != nullptr ? do2rur_class_from_system_type((*types)[i]) : nullptr);
    return classes;
}

class NuboComponentRulesTests : public NuboTest
{
protected:
    // The manager's type is added to the base set because SetUp creates a NuboManager object.
    void RegisterTestClasses() override
    {
        NuboTest::RegisterTestClasses();
        NuboManager::RegisterClass();
    }

    // The build's script assets, as the scripting manager lists them.
    void SetUp() override
    {
        // Both assemblies are registered before any script asset names a class in them.
        RegisterRulesTests();
        RegisterSpareRulesTests();
        NuboTest::SetUp();
        NuboManager* manager = CreateObjectOfType<NuboManager>(kMemManager);
        // The rules search the scripts of the global manager, so the new manager has to sit in its
        // slot before a test adds a component.
        SetGlobalManager(kNuboManagerSlot, manager);
        // Early is left out on purpose: a class without an asset must not be found by name.
        for (const char* name : {"Wheel", "Axle", "Frame", "Engine", "Turbo", "Wrecker", "Towed"})
        {
            NuboScript* script = CreateObjectOfType<NuboScript>();
            script->SetNames("RulesTests.dll", "RulesTests", name);
            script->OnLoaded(0);
            manager->m_Scripts.scripts.push_back(PPtr<Object>(script));
        }
        NuboScript* spareWheel = CreateObjectOfType<NuboScript>();
        spareWheel->SetNames("RulesSpare.dll", "RulesTests.Spare", "Wheel");
        spareWheel->OnLoaded(0);
        manager->m_Scripts.scripts.push_back(PPtr<Object>(spareWheel));
    }

    // Lists classes in component order and skips components that aren't scripts, so comparing the
    // result checks the order of adding as well as the number. The leading :: picks the native
    // NuboBehaviour, since rulestest also brings in the managed one.
    std::vector<plat::do2rur::Class*> ScriptClassesOn(GameObject& gameObject)
    {
        std::vector<plat::do2rur::Class*> classes;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            if (gameObject.GetComponentAtIndex(i).Is<::NuboBehaviour>())
                classes.push_back(static_cast<::NuboBehaviour&>(gameObject.GetComponentAtIndex(i)).GetScriptClass());
        return classes;
    }

    // Adds through the managed wrapper, the way a script would, and returns the native component.
    // The result is null when the managed call returns null, and also when the wrapper no longer
    // has a native object behind it.
    Zizav::Component* AddScript(GameObject& gameObject, plat::do2rur::Class* klass)
    {
        auto* wrapper = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&gameObject));
        ZizavEngine::Component* added = wrapper->AddComponent(ScriptTypeOf(klass));
        return added != nullptr ? static_cast<Zizav::Component*>(added->GetCachedPtr()) : nullptr;
    }
};

TEST_F(NuboComponentRulesTests, TheAttributeQueriesReadWhatAClassDeclares)
{
    struct Case
    {
        plat::do2rur::Class* klass;
        std::vector<plat::do2rur::Class*> required;
        // The class that may be present only once, or null when neither the class nor a base of it
        // is marked.
        plat::do2rur::Class* once;
        std::int32_t order;
    };
    // Compare the first two rows: a single attribute keeps its unused slots, giving length 3,
    // while Frame's two attributes are merged into a list of just the 2 classes named.
    const Case cases[] = {
        // One attribute right under NuboBehaviour: its three slots as they are.
        {Axle::StaticClass(), {Wheel::StaticClass(), nullptr, nullptr}, nullptr, 0},
        {Frame::StaticClass(), {Wheel::StaticClass(), Axle::StaticClass()}, nullptr, 0},
        {Wheel::StaticClass(), {}, nullptr, 0},
        {Engine::StaticClass(), {}, Engine::StaticClass(), 0},
        // The most basic marked class, although the turbo is marked too.
        {Turbo::StaticClass(), {}, Engine::StaticClass(), 0},
        {Early::StaticClass(), {}, nullptr, -20},
    };
    for (const Case& c : cases)
    {
        System::Type* type = ScriptTypeOf(c.klass);
        EXPECT_EQ(ClassesOf(AttributeHelperEngine::GetRequiredComponents(type)), c.required) << c.klass->name;
        System::Type* once = AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(type);
        // A null type is mapped to a null class by hand, so that unmarked classes compare equal to
        // the null in the table.
        EXPECT_EQ(once != nullptr ? do2rur_class_from_system_type(once) : nullptr, c.once) << c.klass->name;
        EXPECT_EQ(AttributeHelperEngine::GetDefaultExecutionOrderFor(type), c.order) << c.klass->name;
        EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(type)) << c.klass->name;
    }
    // The query accepts a null type and answers with a null array.
    EXPECT_EQ(AttributeHelperEngine::GetRequiredComponents(nullptr), nullptr);
}

TEST_F(NuboComponentRulesTests, AScriptComponentComesWithTheComponentsItsClassRequires)
{
    // Makes sure the table in force is the one under test before relying on its effects.
    ASSERT_EQ(GetScriptComponentRules(), &GetNuboComponentRules());
    GameObject& cart = MakeObject("Cart");
    Zizav::Component* frame = AddScript(cart, Frame::StaticClass());
    ASSERT_NE(frame, nullptr);
    // Requirements first, depth first: the wheel, then the axle (whose wheel is there), then the frame.
    EXPECT_EQ(ScriptClassesOn(cart), (std::vector<plat::do2rur::Class*> {Wheel::StaticClass(), Axle::StaticClass(), Frame::StaticClass()}));
    // The caller gets the component it asked for, not one of the requirements that were added
    // ahead of it.
    EXPECT_EQ(static_cast<::NuboBehaviour*>(frame)->GetScriptClass(), Frame::StaticClass());

    // A wheel already there is not added again.
    GameObject& trailer = MakeObject("Trailer");
    ASSERT_NE(AddScript(trailer, Wheel::StaticClass()), nullptr);
    // The axle's requirement is met by the wheel from the line before, so the list ends with two
    // entries rather than three.
    ASSERT_NE(AddScript(trailer, Axle::StaticClass()), nullptr);
    EXPECT_EQ(ScriptClassesOn(trailer), (std::vector<plat::do2rur::Class*> {Wheel::StaticClass(), Axle::StaticClass()}));
}

// With Towed, the wrecker goes on first as its requirement and destroys the cart as it wakes, so
// the towed component has nothing left to join. Both cases must end in null without a message.
TEST_F(NuboComponentRulesTests, AComponentWhoseAwakeDestroysTheGameObjectEndsTheAddQuietly)
{
    // The wrecker alone, and the wrecker as the requirement added before the towed component.
    for (plat::do2rur::Class* klass : {Wrecker::StaticClass(), Towed::StaticClass()})
    {
        GameObject& cart = MakeObject("Cart");
        // The id is taken while the cart is alive; afterwards the reference dangles, and only a
        // lookup by id can tell that the object is gone.
        const int32_t id = cart.GetInstanceID();
        log.Clear();
        EXPECT_EQ(AddScript(cart, klass), nullptr) << klass->name;
        EXPECT_EQ(Object::IDToPointer(id), nullptr) << klass->name;
        EXPECT_TRUE(log.Messages().empty()) << klass->name;
    }
}

// Engine and Turbo both lead to Engine as their once-only class, so whichever comes first blocks
// the other. The message names the component already present, and a second sentence follows when
// the class being added is Engine itself.
TEST_F(NuboComponentRulesTests, ASecondComponentOfAOnceOnlyClassIsRefused)
{
    struct Case
    {
        plat::do2rur::Class* first;
        plat::do2rur::Class* second;
        const char* message;
    };
    const Case cases[] = {
        {Engine::StaticClass(), Turbo::StaticClass(), "Can't add 'Turbo' to Cart because a 'Engine' is already added to the game object!"},
        {Turbo::StaticClass(), Engine::StaticClass(),
            "Can't add 'Engine' to Cart because a 'Turbo' is already added to the game object!\nA GameObject can only contain one 'Engine' component."},
    };
    for (const Case& c : cases)
    {
        GameObject& cart = MakeObject("Cart");
        log.Clear();
        ASSERT_NE(AddScript(cart, c.first), nullptr) << c.first->name;
        EXPECT_EQ(AddScript(cart, c.second), nullptr) << c.second->name;
        // The refusal must leave the first component alone and add nothing.
        EXPECT_EQ(ScriptClassesOn(cart), (std::vector<plat::do2rur::Class*> {c.first}));
        EXPECT_TRUE(Contains(log.Messages(), c.message)) << c.message;
        // Other classes still join.
        EXPECT_NE(AddScript(cart, Wheel::StaticClass()), nullptr);
    }
}

TEST_F(NuboComponentRulesTests, AddComponentByNameFindsScriptClassesThroughTheScriptingManager)
{
    // Sets up adding by name; the two hooks are cleared again at the end of the test so that they
    // don't carry over into later ones.
    InstallComponentRules();
    GameObject& cart = MakeObject("Cart");
    EngineString error;
    Zizav::Component* frame = AddComponentByName(cart, "Frame", &error);
    ASSERT_NE(frame, nullptr) << error.c_str();
    EXPECT_EQ(static_cast<::NuboBehaviour*>(frame)->GetScriptClass(), Frame::StaticClass());
    EXPECT_EQ(ScriptClassesOn(cart), (std::vector<plat::do2rur::Class*> {Wheel::StaticClass(), Axle::StaticClass(), Frame::StaticClass()}));

    ASSERT_NE(AddComponentByName(cart, "Engine", &error), nullptr);
    // The engine added just before is still on the cart, so the turbo is refused. The reason comes
    // back in error here, where the test above reads it from the log.
    EXPECT_EQ(AddComponentByName(cart, "Turbo", &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add 'Turbo' to Cart because a 'Engine' is already added to the game object!");

    // Early has no script asset in the build.
    error = EngineString();
    // The error is emptied first, so the text compared below can't be left over from the refused
    // turbo.
    EXPECT_EQ(AddComponentByName(cart, "Early", &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add component because class 'Early' doesn't exist!");

    // A class is its namespace and name: two wheels of one name stay apart.
    struct Case
    {
        const char* name;
        plat::do2rur::Class* klass;
    };
    // RulesTests.Wheel is first in the manager's list and the spare wheel last. Asking for both
    // shows that the namespace decides, not the position.
    for (const Case& c : {Case {"RulesTests.Spare.Wheel", spare::Wheel::StaticClass()}, Case {"RulesTests.Wheel", Wheel::StaticClass()}})
    {
        GameObject& hub = MakeObject("Hub");
        Zizav::Component* wheel = AddComponentByName(hub, c.name, &error);
        ASSERT_NE(wheel, nullptr) << c.name << ": " << error.c_str();
        EXPECT_EQ(static_cast<::NuboBehaviour*>(wheel)->GetScriptClass(), c.klass) << c.name;
    }
    error = EngineString();
    // No script has this namespace, and a matching class name alone is not enough once a namespace
    // is given.
    EXPECT_EQ(AddComponentByName(cart, "Other.Wheel", &error), nullptr);
    SetAddComponentRulesHook(nullptr);
    SetAddScriptComponentByNameHook(nullptr);
}
} // namespace

namespace
{
using InspectorSpaceAttributeTests = NuboTest;

TEST_F(InspectorSpaceAttributeTests, TheGapIsEightUnlessGivenAndTheAttributeIsAPropertyAttribute)
{
    using ZizavEngine::InspectorSpaceAttribute;
    // Both 8 and 12.5 are exact in binary floating point, so comparing with == holds.
    EXPECT_EQ(plat::do2rur::New<InspectorSpaceAttribute>()->height, 8.0f);
    EXPECT_EQ(plat::do2rur::New<InspectorSpaceAttribute>(12.5f)->height, 12.5f);
    // A class known to be in the core image leads to that image, where the attributes are then
    // looked up by their managed names.
    Do2rurImage* core = do2rur_class_get_image(ZizavEngine::AttributeHelperEngine::StaticClass());
    ASSERT_NE(core, nullptr);
    Do2rurClass* space = do2rur_class_from_name(core, "ZizavEngine", "InspectorSpaceAttribute");
    Do2rurClass* property = do2rur_class_from_name(core, "ZizavEngine", "PropertyAttribute");
    ASSERT_NE(space, nullptr);
    ASSERT_NE(property, nullptr);
    // PropertyAttribute has to be the direct parent; a more distant ancestor would fail here.
    EXPECT_EQ(do2rur_class_get_parent(space), property);
    EXPECT_NE(do2rur_class_get_field_from_name(space, "height"), nullptr);
}
}
