/*
 * Checks that event callables bound to free functions run in the order they were combined, pass
 * handler and data through, and keep their own class after combining and removing.
 */
#include "Scripts/Engine/EventFunction.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/EngineTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Function = ZizavEngine::EventSystems::EventFunction<System::Object*>;

// One shared record; each part of the test clears it first, so expectations see just their own
// calls.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}
// Null, or an object that is no string, reads as "<null>".
std::string NameOf(System::Object* o)
{
    auto* text = plat::do2rur::As<System::String>(o);
    return text != nullptr ? text->ToUtf8() : "<null>";
}
void Select(System::Object* handler, System::Object* data) { Calls().push_back("select:" + NameOf(handler) + ":" + NameOf(data)); }
void Submit(System::Object* handler, System::Object* data) { Calls().push_back("submit:" + NameOf(handler) + ":" + NameOf(data)); }

TEST(EventFunctionTests, AHandlerCallableCallsWithHandlerAndDataInCombinedOrderAndKeepsItsClass)
{
    Calls().clear();
    Function* both = Function::Combine(Function::Bind<&Select>(), Function::Bind<&Submit>());
    both->Invoke(System::String::New("button"), System::String::New("click"));
    EXPECT_EQ(Calls(), (std::vector<std::string> {"select:button:click", "submit:button:click"}));
    EXPECT_EQ(do2rur_object_get_class(both), Function::StaticClass());
    EXPECT_STREQ(do2rur_class_get_namespace(Function::StaticClass()), "ZizavEngine.EventSystems");

    Calls().clear();
    // Removal matches by bound function: a freshly bound Select takes out the earlier one.
    Function* left = Function::Remove(both, Function::Bind<&Select>());
    left->Invoke(System::String::New("toggle"), nullptr);
    EXPECT_EQ(Calls(), (std::vector<std::string> {"submit:toggle:<null>"}));
    EXPECT_EQ(do2rur_object_get_class(left), Function::StaticClass());
    // Removing the last callable leaves null, not an empty one.
    EXPECT_EQ(Function::Remove(left, Function::Bind<&Submit>()), nullptr);
}
} // namespace
