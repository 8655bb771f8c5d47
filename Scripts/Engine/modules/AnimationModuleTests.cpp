/*
 * Checks the defaults and null handling of the animation script types with no engine behind them:
 * objects are made through the script runtime, and no internal call is registered. The tests
 * therefore keep to paths that end in script-side code. AnimationRaised turns a raised managed
 * exception into its class name, so a refusal can be compared as plain text.
 */
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// The class name of what the call raised, or "" for none.
std::string AnimationRaised(const std::function<void()>& call)
{
    // Only a ManagedException is turned into a name; any other C++ exception passes on to the test
    // framework.
    try
    {
        call();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        return do2rur_class_get_name(do2rur_object_get_class(e.Get()));
    }
    return "";
}

TEST(AnimationScriptApi, ANewEventIsEmptyAndSentByNothing)
{
    auto* event = plat::do2rur::New<ZizavEngine::AnimationEvent>();
    EXPECT_EQ(0.0f, event->get_time());
    // ASSERT_NE leaves the test on failure, so ToUtf8 below is not called through a null string;
    // the EXPECT checks carry on after a failure.
    ASSERT_NE(nullptr, event->get_functionName());
    EXPECT_EQ("", event->get_functionName()->ToUtf8());
    ASSERT_NE(nullptr, event->get_stringParameter());
    EXPECT_EQ("", event->get_stringParameter()->ToUtf8());
    EXPECT_EQ(nullptr, event->get_objectReferenceParameter());
    EXPECT_EQ(0.0f, event->get_floatParameter());
    EXPECT_EQ(0, event->get_intParameter());
    EXPECT_FALSE(event->get_isFiredByLegacy());
    EXPECT_FALSE(event->get_isFiredByAnimator());
    EXPECT_EQ(nullptr, event->get_animationState());
    EXPECT_EQ(0, event->get_animatorStateInfo().get_fullPathHash());
    EXPECT_EQ(nullptr, event->get_animatorClipInfo().get_clip());
    event->set_time(1.5f);
    event->set_functionName(System::String::New("OnStep"));
    EXPECT_EQ(1.5f, event->get_time());
    EXPECT_EQ("OnStep", event->get_functionName()->ToUtf8());
}

TEST(AnimationScriptApi, AClipRefusesANullEventBeforeReachingTheEngine)
{
    // No engine clip stands behind this one: the refusal comes first.
    auto* clip = static_cast<ZizavEngine::AnimationClip*>(do2rur_object_new(ZizavEngine::AnimationClip::StaticClass()));
    EXPECT_EQ("ArgumentNullException", AnimationRaised([&] { clip->AddEvent(nullptr); }));
}

TEST(AnimationScriptApi, AClipInfoWithoutAClipAsksNothing)
{
    // Asking the engine would raise here, where no internal call is registered.
    const ZizavEngine::AnimatorClipInfo none {};
    EXPECT_EQ(nullptr, none.get_clip());
    EXPECT_EQ(0.0f, none.get_weight());
}
}
