// Stored method calls on the player: a call kept by game object, component type name and method
// name finds its component and method, passes the values of its parameter slots (integers,
// bools and texts; null, read as zero, for other kinds), ignores values of the wrong type, keeps
// surplus slots' values without passing them when the method changes, returns the method's
// result and calls nothing once its object is gone; its slots read as their declared types
// answer their values and raise for any other type or index; an animated character's hierarchy event
// runs the stored call of its own button or of the top-most character's. Runs in a process of
// its own.
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/creatures/AnimatedCharacters.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace game_invocation_startup_tests
{
namespace
{
// The component the stored calls reach.
class InvocationProbe : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(InvocationProbe, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, pings)
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_FIELD(Public, bool, flag)
    DO2RUR_FIELD(Public, System::String*, label)
    DO2RUR_FIELD(Public, float, number)
    DO2RUR_FIELD(Public, std::int32_t, numberCalls)

    void Ping() { ++pings; }
    DO2RUR_METHOD(Ping)
    void SetCount(std::int32_t value) { count = value; }
    DO2RUR_METHOD(SetCount)
    void SetFlagAndLabel(bool value, System::String* text)
    {
        flag = value;
        label = text;
    }
    DO2RUR_METHOD(SetFlagAndLabel)
    void SetNumber(float value)
    {
        number = value;
        ++numberCalls;
    }
    DO2RUR_METHOD(SetNumber)
    std::int32_t Twice(std::int32_t value) { return value * 2; }
    DO2RUR_METHOD(Twice)
    DO2RUR_END
};
}

DO2RUR_DEFINE(InvocationProbe, "CobblecartTests.dll", "", "InvocationProbe")

namespace
{
DO2RUR_ASSEMBLY(RegisterInvocationTestScripts, "CobblecartTests.dll")
{
    a.Reg<InvocationProbe>();
}

using Cobblecart::MethodInvocation;

System::Object* BoxInt(std::int32_t value)
{
    return reinterpret_cast<System::Object*>(do2rur_value_box(do2rur_class_from_name(do2rur_get_corlib(), "System", "Int32"), &value));
}

System::Object* BoxBool(bool value)
{
    return reinterpret_cast<System::Object*>(do2rur_value_box(do2rur_class_from_name(do2rur_get_corlib(), "System", "Boolean"), &value));
}

System::Object* BoxFloat(float value)
{
    return reinterpret_cast<System::Object*>(do2rur_value_box(do2rur_class_from_name(do2rur_get_corlib(), "System", "Single"), &value));
}

class GameInvocationStartup : public MachineTesting::MachineStartup
{
protected:
    static void SetUpTestSuite() { BootSuite(&RegisterInvocationTestScripts); }

    InvocationProbe* MakeProbe()
    {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Probe"));
        return Cobblecart::AddComponentTo<InvocationProbe>(holder);
    }
};

TEST_F(GameInvocationStartup, AStoredCallPassesItsSlotsValuesAndIgnoresValuesOfAnotherType)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        InvocationProbe* probe = MakeProbe();
        ASSERT_NE(nullptr, probe);

        // No parameters: an empty argument list, and the method runs.
        auto* ping = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(probe), System::String::New("Ping"));
        EXPECT_TRUE(ping->get_IsResolved());
        EXPECT_EQ(std::string("InvocationProbe"), ping->componentTypeName->ToUtf8());
        ASSERT_NE(nullptr, ping->arguments);
        EXPECT_EQ(0, ping->arguments->Length());
        EXPECT_EQ(nullptr, ping->Invoke());
        EXPECT_EQ(1, probe->pings);

        // One integer; a float for it changes nothing.
        auto* count = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(probe), System::String::New("SetCount"), BoxInt(7));
        count->Invoke();
        EXPECT_EQ(7, probe->count);
        count->SetArgument(BoxFloat(2.5f));
        probe->count = 0;
        count->Invoke();
        EXPECT_EQ(7, probe->count);

        // A bool and a text, in parameter order.
        auto* values = plat::do2rur::NewArray<System::Object*>(2);
        (*values)[0] = BoxBool(true);
        (*values)[1] = System::String::New("chosen");
        auto* pair = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(probe), System::String::New("SetFlagAndLabel"), values);
        pair->Invoke();
        EXPECT_TRUE(probe->flag);
        ASSERT_NE(nullptr, probe->label);
        EXPECT_EQ(std::string("chosen"), probe->label->ToUtf8());

        // The result comes back boxed.
        auto* twice = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(probe), System::String::New("Twice"), BoxInt(21));
        System::Object* result = twice->Invoke();
        ASSERT_NE(nullptr, result);
        EXPECT_EQ(42, *static_cast<std::int32_t*>(do2rur_object_unbox(reinterpret_cast<Do2rurObject*>(result))));

        // A float parameter is not a kind the slots hold: it gets null, read as zero.
        probe->number = 5.0f;
        auto* number = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(probe), System::String::New("SetNumber"), BoxFloat(3.0f));
        ASSERT_EQ(1, number->arguments->Length());
        EXPECT_EQ(nullptr, (*number->arguments)[0]);
        number->Invoke();
        EXPECT_EQ(1, probe->numberCalls);
        EXPECT_FLOAT_EQ(0.0f, probe->number);
    }));
}

TEST_F(GameInvocationStartup, SurplusSlotsKeepTheirValuesUntypedAndAGoneObjectIsNotCalled)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        InvocationProbe* probe = MakeProbe();
        auto* values = plat::do2rur::NewArray<System::Object*>(2);
        (*values)[0] = BoxBool(true);
        (*values)[1] = System::String::New("kept");
        auto* call = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(probe), System::String::New("SetFlagAndLabel"), values);
        // The target changes to a method with one parameter: the second slot keeps its text but
        // has no type, and only one argument is passed.
        call->methodName = System::String::New("SetCount");
        plat::do2rur::Array<Cobblecart::ParameterSlot*>* slots = call->RefreshParameters();
        ASSERT_EQ(2, slots->Length());
        EXPECT_NE(nullptr, (*slots)[0]->parameterType);
        EXPECT_EQ(nullptr, (*slots)[1]->parameterType);
        EXPECT_EQ(std::string("kept"), static_cast<System::String*>((*slots)[1]->objectValue)->ToUtf8());
        EXPECT_EQ(1, call->BuildArguments()->Length());
        auto* ping = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(probe), System::String::New("Ping"));
        ZizavEngine::Object::DestroyImmediate(probe->get_gameObject());
        EXPECT_EQ(nullptr, ping->Invoke());
        EXPECT_EQ(0, probe->pings);
    }));
}

// Names that do not resolve, empty ones included, leave the call unresolved without an error;
// invoking it on a live object is a null reference and runs nothing.
TEST_F(GameInvocationStartup, AnUnresolvedCallOnALiveObjectRaisesANullReferenceWhenInvoked)
{
    const struct
    {
        const char* name;
        const char* component;
        const char* method;
    } cases[] = {
        {"an unknown method", "InvocationProbe", "NoSuchMethod"},
        {"an unknown component", "NoSuchProbe", "Ping"},
        {"an empty method name", "InvocationProbe", ""},
        {"an empty component name", "", "Ping"},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            InvocationProbe* probe = MakeProbe();
            auto* call = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(probe), System::String::New("NoSuchMethod"));
            call->componentTypeName = System::String::New(c.component);
            call->methodName = System::String::New(c.method);
            call->Resolve();
            EXPECT_FALSE(call->get_IsResolved()) << c.name;
            std::string raised;
            try
            {
                call->Invoke();
            }
            catch (const plat::do2rur::ManagedException& e)
            {
                raised = e.Get()->do2rurClass->name;
            }
            EXPECT_EQ("NullReferenceException", raised) << c.name;
            EXPECT_EQ(0, probe->pings) << c.name;
        })) << c.name;
    }
}

// Values go to the parameter records in order: one past them is an argument-out-of-range error
// and a null one a null reference; the values stored before the error stay.
TEST_F(GameInvocationStartup, AValuePastTheParametersOrANullValueRaises)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        InvocationProbe* probe = MakeProbe();
        auto* count = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(probe), System::String::New("SetCount"), BoxInt(7));
        auto* ping = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(probe), System::String::New("Ping"));
        auto* two = plat::do2rur::NewArray<System::Object*>(2);
        (*two)[0] = BoxInt(8);
        (*two)[1] = BoxInt(9);
        const struct
        {
            const char* name;
            std::function<void()> set;
            const char* raised;
        } cases[] = {
            {"two values for one parameter", [&] { count->SetArguments(two); }, "ArgumentOutOfRangeException"},
            {"a value for no parameter", [&] { ping->SetArgument(BoxInt(1)); }, "ArgumentOutOfRangeException"},
            {"a null value", [&] { count->SetArgument(nullptr); }, "NullReferenceException"},
        };
        for (const auto& c : cases)
        {
            std::string raised;
            try
            {
                c.set();
            }
            catch (const plat::do2rur::ManagedException& e)
            {
                raised = e.Get()->do2rurClass->name;
            }
            EXPECT_EQ(c.raised, raised) << c.name;
        }
        // The raise came before the arguments were built again: the call passes its old value
        // until the next resolution, which takes the value stored before the one past the end.
        count->Invoke();
        EXPECT_EQ(7, probe->count);
        count->Resolve();
        count->Invoke();
        EXPECT_EQ(8, probe->count);
        ping->Invoke();
        EXPECT_EQ(1, probe->pings);
    }));
}

// A resolved call whose names stop resolving keeps calling the method and component it had.
TEST_F(GameInvocationStartup, ANameThatNoLongerResolvesKeepsTheResolvedCall)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        InvocationProbe* first = MakeProbe();
        InvocationProbe* second = MakeProbe();
        auto* call = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(first), System::String::New("Ping"));
        ASSERT_TRUE(call->get_IsResolved());
        call->gameObject = second->get_gameObject();
        call->methodName = System::String::New("NoSuchMethod");
        call->Resolve();
        call->Invoke();
        EXPECT_EQ(1, first->pings);
        EXPECT_EQ(0, second->pings);
    }));
}

// A method name that does not resolve answers an empty list of records and leaves the stored
// records, types and values, as they were, so a value set meanwhile is still taken by type.
TEST_F(GameInvocationStartup, AnUnknownMethodAnswersNoRecordsAndKeepsTheStoredOnes)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        InvocationProbe* probe = MakeProbe();
        auto* call = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(probe), System::String::New("SetCount"), BoxInt(7));
        call->methodName = System::String::New("NoSuchMethod");
        plat::do2rur::Array<Cobblecart::ParameterSlot*>* none = call->RefreshParameters();
        ASSERT_NE(nullptr, none);
        EXPECT_EQ(0, none->Length());
        ASSERT_NE(nullptr, call->parameters);
        ASSERT_EQ(1, call->parameters->Length());
        EXPECT_NE(nullptr, (*call->parameters)[0]->parameterType) << "the stored record lost its type";
        EXPECT_EQ(7, (*call->parameters)[0]->intValue);
        (*call->parameters)[0]->SetValue(BoxInt(9));
        EXPECT_EQ(9, (*call->parameters)[0]->intValue) << "a value of the parameter's type was ignored";
    }));
}

// Each slot is read as the type it declares once its call is resolved: a matching read answers
// the stored value, any other read (a number's slot as an object, a surplus slot, an index past
// the end) raises.
TEST_F(GameInvocationStartup, TypedReadsOfTheSlotsAnswerMatchingTypesAndRaiseForOthers)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        InvocationProbe* probe = MakeProbe();
        auto* values = plat::do2rur::NewArray<System::Object*>(2);
        (*values)[0] = BoxBool(true);
        (*values)[1] = System::String::New("chosen");
        auto* pair = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(probe), System::String::New("SetFlagAndLabel"), values);
        auto* count = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(probe), System::String::New("SetCount"), BoxInt(7));
        auto* number = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(probe), System::String::New("SetNumber"), BoxFloat(3.0f));
        // Changed to a one-parameter method, the pair keeps an untyped second slot.
        auto* surplus = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(probe), System::String::New("SetFlagAndLabel"), values);
        surplus->methodName = System::String::New("SetCount");
        surplus->RefreshParameters();
        enum class Read
        {
            kObject,
            kInt,
            kBool,
        };
        struct Case
        {
            MethodInvocation* call;
            std::int32_t index;
            Read read;
            // The error's class name; empty for a read that answers.
            const char* raised;
            std::string answer;
            // The type a refused cast names as declared.
            const char* declared = "";
        };
        const Case cases[] = {
            {pair, 0, Read::kBool, "", "true"},
            {pair, 1, Read::kObject, "", "chosen"},
            {count, 0, Read::kInt, "", "7"},
            {pair, 0, Read::kInt, "InvalidCastException", "", "System.Boolean"},
            {pair, 1, Read::kBool, "InvalidCastException", "", "System.String"},
            {count, 0, Read::kObject, "InvalidCastException", "", "System.Int32"},
            {count, 0, Read::kBool, "InvalidCastException", "", "System.Int32"},
            {number, 0, Read::kInt, "InvalidCastException", "", "System.Single"},
            {number, 0, Read::kObject, "InvalidCastException", "", "System.Single"},
            {surplus, 1, Read::kObject, "InvalidCastException", "", "no type"},
            {pair, 2, Read::kObject, "ArgumentOutOfRangeException", ""},
            {count, -1, Read::kInt, "ArgumentOutOfRangeException", ""},
            {count, 1, Read::kBool, "ArgumentOutOfRangeException", ""},
        };
        for (const Case& c : cases)
        {
            const Cobblecart::ArgumentList arguments(c.call->parameters);
            std::string answer;
            std::string raised;
            std::string message;
            try
            {
                if (c.read == Read::kObject)
                {
                    auto* text = plat::do2rur::As<System::String>(arguments.GetArgument<System::Object*>(c.index));
                    answer = text != nullptr ? text->ToUtf8() : "(not a text)";
                }
                else if (c.read == Read::kInt)
                    answer = std::to_string(arguments.GetArgument<std::int32_t>(c.index));
                else
                    answer = arguments.GetArgument<bool>(c.index) ? "true" : "false";
            }
            catch (const plat::do2rur::ManagedException& e)
            {
                raised = e.Get()->do2rurClass->name;
                message = e.Get()->get_Message()->ToUtf8();
            }
            const std::string where = c.call->methodName->ToUtf8() + " slot " + std::to_string(c.index);
            EXPECT_EQ(c.raised, raised) << where;
            EXPECT_EQ(c.answer, answer) << where;
            // A refused cast names the declared type and the one asked for.
            if (raised == "InvalidCastException")
            {
                EXPECT_NE(std::string::npos, message.find(c.read == Read::kObject ? "System.Object" : c.read == Read::kInt ? "System.Int32"
                                                                                                                           : "System.Boolean"))
                    << message;
                EXPECT_NE(std::string::npos, message.find(std::string("declared as ") + c.declared + ",")) << message;
            }
        }
    }));
}

TEST_F(GameInvocationStartup, ANullComponentIsANullReference)
{
    bool raised = false;
    ASSERT_TRUE(s_Harness->Step([&] {
        try
        {
            plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(nullptr), System::String::New("Ping"));
        }
        catch (const plat::do2rur::ManagedException&)
        {
            raised = true;
        }
    }));
    EXPECT_TRUE(raised);
}

TEST_F(GameInvocationStartup, ACharactersHierarchyEventUpdatesItsOwnButtonOrTheTopMostCharactersOne)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        InvocationProbe* probe = MakeProbe();
        ASSERT_NE(nullptr, probe);
        // Outer (no character) > top > middle > leaf; top and leaf carry a button each.
        auto made = [](const char* name, ZizavEngine::GameObject* parent) {
            auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
            if (parent != nullptr)
                object->get_transform()->SetParent(parent->get_transform(), false);
            return object;
        };
        ZizavEngine::GameObject* outer = made("Outer", nullptr);
        ZizavEngine::GameObject* top = made("Top", outer);
        ZizavEngine::GameObject* middle = made("Middle", top);
        ZizavEngine::GameObject* leaf = made("Leaf", middle);
        Cobblecart::AddComponentTo<Cobblecart::CallbackHolder>(outer)->Invocation =
            plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(probe), System::String::New("SetCount"), BoxInt(99));
        Cobblecart::AddComponentTo<Cobblecart::CallbackHolder>(top)->Invocation =
            plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(probe), System::String::New("Ping"));
        Cobblecart::AddComponentTo<Cobblecart::CallbackHolder>(leaf)->Invocation =
            plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(probe), System::String::New("SetCount"), BoxInt(7));
        Cobblecart::IntroCharacter* characters[3] = {};
        ZizavEngine::GameObject* carriers[3] = {top, middle, leaf};
        for (int i = 0; i < 3; ++i)
            characters[i] = Cobblecart::AddComponentTo<Cobblecart::IntroCharacter>(carriers[i]);

        struct Case
        {
            int character, code, pings, count;
        };
        // 1 runs the character's own button (none on the middle one); 0 the top-most
        // character's, which the button above it never hears; other codes nothing.
        const Case cases[] = {{2, 1, 0, 7}, {1, 1, 0, 0}, {2, 0, 1, 0}, {1, 0, 1, 0}, {0, 0, 1, 0}, {2, 5, 0, 0}};
        for (const Case& c : cases)
        {
            probe->pings = 0;
            probe->count = 0;
            characters[c.character]->OnHierarchyEvent(c.code);
            EXPECT_EQ(c.pings, probe->pings) << c.character << " " << c.code;
            EXPECT_EQ(c.count, probe->count) << c.character << " " << c.code;
        }
        ZizavEngine::Object::DestroyImmediate(outer);
        ZizavEngine::Object::DestroyImmediate(probe->get_gameObject());
    }));
}
}
}
