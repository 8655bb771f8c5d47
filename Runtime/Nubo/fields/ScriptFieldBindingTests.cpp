/*
 * Declares small script classes with known fields, registers them as an assembly of their own, and
 * checks that paths bind to the right storage and that values land there. The expected places are
 * the addresses of the C++ members themselves, so the offsets from the class metadata are held
 * against the real layout. The last test covers where the walk up the bases stops.
 */
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Runtime/Nubo/fields/ScriptFieldBinding.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Scripts/Engine/playables/Playables.h"

#include <gtest/gtest.h>

namespace bindingtest
{
// A struct to be embedded, so that a path has to go through one field to reach another.
struct Pose
{
    DO2RUR_STRUCT(Pose)
    DO2RUR_FIELD(Public, float, x)
    DO2RUR_FIELD(Public, float, y)
    DO2RUR_END
};

class Base : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Base, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, float, inherited)
    DO2RUR_FIELD(Public, float, speed)
    DO2RUR_END
};

// Hides the speed of Base, so a search that began at the base would bind the wrong one. The
// integer count is a field that is found but does not bind.
class Animated : public Base
{
    DO2RUR_CLASS(Animated, Base)
public:
    DO2RUR_FIELD(Public, float, speed)
    DO2RUR_FIELD(Public, double, wide)
    DO2RUR_FIELD(Public, bool, lit)
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_FIELD(Public, Pose, pose)
    DO2RUR_END
};

class ClipBase : public ZizavEngine::Playables::PlayableBehaviour
{
    DO2RUR_CLASS(ClipBase, ZizavEngine::Playables::PlayableBehaviour)
public:
    DO2RUR_FIELD(Public, float, gain)
    DO2RUR_END
};

// The field pan is its own and gain sits one level up, yet below PlayableBehaviour, so both can be
// reached.
class Clip : public ClipBase
{
    DO2RUR_CLASS(Clip, ClipBase)
public:
    DO2RUR_FIELD(Public, float, pan)
    DO2RUR_END
};

class Settings : public ZizavEngine::ScriptableObject
{
    DO2RUR_CLASS(Settings, ZizavEngine::ScriptableObject)
public:
    DO2RUR_FIELD(Public, float, level)
    DO2RUR_END
};

DO2RUR_ASSEMBLY(RegisterBindingTests, "BindingTests.dll")
{
    a.Reg<Pose>().Reg<Base>().Reg<Animated>().Reg<ClipBase>().Reg<Clip>().Reg<Settings>();
}
}

DO2RUR_DEFINE(bindingtest::Pose, "BindingTests.dll", "BindingTests", "Pose")
DO2RUR_DEFINE(bindingtest::Base, "BindingTests.dll", "BindingTests", "Base")
DO2RUR_DEFINE(bindingtest::Animated, "BindingTests.dll", "BindingTests", "Animated")
DO2RUR_DEFINE(bindingtest::ClipBase, "BindingTests.dll", "BindingTests", "ClipBase")
DO2RUR_DEFINE(bindingtest::Clip, "BindingTests.dll", "BindingTests", "Clip")
DO2RUR_DEFINE(bindingtest::Settings, "BindingTests.dll", "BindingTests", "Settings")

namespace
{
using bindingtest::Animated;

class ScriptFieldBindingTests : public testing::Test
{
protected:
    void SetUp() override
    {
        // The core module comes first, because the test classes derive from engine classes. SetUp
        // runs before each test, so both calls can be repeated in one process.
        RegisterZizavEngineCoreModule();
        bindingtest::RegisterBindingTests();
    }
};

TEST_F(ScriptFieldBindingTests, PathsBindToTheFieldsTheyName)
{
    // On the stack, where the collector sees it.
    Animated* instance = plat::do2rur::New<Animated>();
    struct Case
    {
        const char* path;
        bool bound;
        // Expected address, or null where no field is reached and the offset is not checked.
        void* field;
    };
    // "count" does not bind but still has its offset checked, since the last field found fills the
    // binding. "pose.z" fails on its second part, and "speed.x" because a float cannot be walked
    // into.
    const Case cases[] = {
        {"speed", true, &instance->speed},
        {"..speed..", true, &instance->speed},
        {"inherited", true, &instance->inherited},
        {"wide", true, &instance->wide},
        {"lit", true, &instance->lit},
        {"pose.y", true, &instance->pose.y},
        {"count", false, &instance->count},
        {"", false, nullptr},
        {"missing", false, nullptr},
        {"pose.z", false, nullptr},
        {"speed.x", false, nullptr},
    };
    for (const Case& c : cases)
    {
        ScriptFieldBinding binding;
        EXPECT_EQ(BindScriptFieldPath(c.path, instance, binding), c.bound) << c.path;
        if (c.field != nullptr)
        {
            // Object start plus offset must be the member's own address; for pose.y this covers
            // both the struct's offset and the header taken off.
            EXPECT_EQ(reinterpret_cast<uint8_t*>(instance) + binding.offset, c.field) << c.path;
        }
    }
}

TEST_F(ScriptFieldBindingTests, ValuesAreStoredByTheFieldsType)
{
    Animated* instance = plat::do2rur::New<Animated>();
    ScriptFieldBinding speed, wide, lit, y;
    ASSERT_TRUE(BindScriptFieldPath("speed", instance, speed));
    ASSERT_TRUE(BindScriptFieldPath("wide", instance, wide));
    ASSERT_TRUE(BindScriptFieldPath("lit", instance, lit));
    ASSERT_TRUE(BindScriptFieldPath("pose.y", instance, y));
    ApplyScriptFieldValue(speed, instance, 2.5f);
    ApplyScriptFieldValue(wide, instance, 0.5f);
    ApplyScriptFieldValue(y, instance, -3.0f);
    EXPECT_EQ(instance->speed, 2.5f);
    // The hidden field keeps its zero: the write went to Animated's speed.
    EXPECT_EQ(instance->Base::speed, 0.0f);
    EXPECT_EQ(instance->wide, 0.5);
    EXPECT_EQ(instance->pose.y, -3.0f);
    // Both sides of the 0.001 threshold, with a negative value as well, since the distance from
    // zero decides and not the sign.
    const struct
    {
        float value;
        bool lit;
    } lights[] = {{0.0005f, false}, {-0.002f, true}, {1.0f, true}, {0.0f, false}};
    for (const auto& light : lights)
    {
        ApplyScriptFieldValue(lit, instance, light.value);
        EXPECT_EQ(instance->lit, light.lit) << light.value;
    }
}

// The search goes up the bases below the playable and script-data bases only: the engine
// object's own field, above the script-data base, is not found.
TEST_F(ScriptFieldBindingTests, BasesFromThePlayableAndScriptDataClassesOnAreNotSearched)
{
    // Created through the runtime by class; the bindings need just the object's class here, as no
    // value is written.
    ScriptingObjectPtr clip = scripting_object_new(bindingtest::Clip::StaticClass());
    ScriptingObjectPtr settings = scripting_object_new(bindingtest::Settings::StaticClass());
    struct Case
    {
        const char* path;
        ScriptingObjectPtr instance;
        bool bound;
    };
    const Case cases[] = {
        {"pan", clip, true},
        {"gain", clip, true},
        {"level", settings, true},
        {"m_CachedPtr", settings, false},
    };
    for (const Case& c : cases)
    {
        ScriptFieldBinding binding;
        EXPECT_EQ(BindScriptFieldPath(c.path, c.instance, binding), c.bound) << c.path;
        // A field found but not bindable would still fill the binding.
        if (!c.bound)
        {
            EXPECT_EQ(binding.typeCode, 0) << c.path;
        }
    }
}
}
