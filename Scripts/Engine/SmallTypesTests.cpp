/*
 * Exercises small engine types from C++ and compares the results with fixed values: planes,
 * playables, attributes, displays, the render pipeline loop, property names and sprite atlas
 * events. Tests that create the classes declared here hold a static RegisterSmallTypes, while
 * CoreModuleClass registers the core module before it looks a class up by name. Two native calls
 * are answered by plain functions installed with do2rur_add_internal_call, and callbacks write
 * into file-level variables or PipelineLog, which the test then reads. The display, pipeline and
 * atlas tests work on static state of the engine classes, so they reset it or depend on its
 * initial value.
 */
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/EngineExceptions.h"
#include "Scripts/Engine/EngineTestClasses.h"
#include "Scripts/Engine/playables/ExperimentalPlayables.h"
#include "Scripts/Engine/gui/GUIControlStateCache.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/math/Plane.h"
#include "Scripts/Engine/rendering/RenderPipeline.h"
#include "Scripts/Engine/playables/Playables.h"
#include "Scripts/Engine/Serialization.h"
#include "Scripts/Engine/rendering/SpriteAtlasManager.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/ToolAttributes.h"
#include "Scripts/Engine/TrackedReference.h"

#include <gtest/gtest.h>

#include <chrono>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

namespace smalltypestest
{
// One plain value and one reference, so the clone test can check that both kinds of field are
// carried over.
class TemplateBehaviour : public ZizavEngine::Playables::PlayableBehaviour
{
    DO2RUR_CLASS(TemplateBehaviour, ZizavEngine::Playables::PlayableBehaviour)
public:
    DO2RUR_FIELD(Public, float, weight)
    DO2RUR_FIELD(Public, System::String*, label)
    DO2RUR_END
};

// One log shared by the pipelines and their assets, which is what lets a test check the order of
// calls across both. It lives as long as the process, so a test has to clear it before comparing
// the whole content.
std::vector<std::string>& PipelineLog()
{
    static std::vector<std::string> log;
    return log;
}

using ZizavEngine::Experimental::Rendering::IRenderPipeline;
using ZizavEngine::Experimental::Rendering::IRenderPipelineAsset;
using ZizavEngine::Experimental::Rendering::ScriptableRenderContext;

// Notes "<asset>#<n> render <handle>"; reports itself disposed when told to.
class TestPipeline : public System::Object, public IRenderPipeline
{
    DO2RUR_CLASS(TestPipeline, System::Object)
public:
    // The flag is set by the test between two frames, to make the manager see a pipeline that went
    // away by itself.
    bool get_disposed() override { return disposed; }
    void Render(ScriptableRenderContext context, plat::do2rur::Array<ZizavEngine::Camera*>*) override
    {
        // The context's pointer is printed as a number because the test passes the frame's number
        // in it: the first pipeline of asset "a" in frame 2 logs "a#1 render 2".
        PipelineLog().push_back(name->ToUtf8() + " render " + std::to_string(reinterpret_cast<std::intptr_t>(context.m_Ptr.m_value)));
    }
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, bool, disposed)
    DO2RUR_END
};

// Counts the pipelines it has made and puts the count in their names, so the log tells a reused
// pipeline from a newly made one.
class TestPipelineAsset : public System::Object, public IRenderPipelineAsset
{
    DO2RUR_CLASS(TestPipelineAsset, System::Object)
public:
    // Only notes the call and leaves the pipelines as they are; the log line is the one trace of
    // the cleanup.
    void DestroyCreatedInstances() override { PipelineLog().push_back(name->ToUtf8() + " destroy"); }
    System::Object* CreatePipeline() override
    {
        TestPipeline* pipeline = plat::do2rur::New<TestPipeline>();
        // The count is raised before it is printed, so a new asset "a", whose count starts at
        // zero, names its first pipeline "a#1" and the next one "a#2".
        pipeline->name = System::String::New((name->ToUtf8() + "#" + std::to_string(++made)).c_str());
        PipelineLog().push_back(pipeline->name->ToUtf8() + " created");
        return pipeline;
    }
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, std::int32_t, made)
    DO2RUR_END
};

DO2RUR_ASSEMBLY(RegisterSmallTypesTests, "SmallTypesTests.dll")
{
    a.Reg<TemplateBehaviour>().Reg<TestPipeline>().Reg<TestPipelineAsset>();
}
}

DO2RUR_DEFINE(smalltypestest::TemplateBehaviour, "SmallTypesTests.dll", "SmallTypesTests", "TemplateBehaviour")
DO2RUR_DEFINE(smalltypestest::TestPipeline, "SmallTypesTests.dll", "SmallTypesTests", "TestPipeline")
DO2RUR_DEFINE(smalltypestest::TestPipelineAsset, "SmallTypesTests.dll", "SmallTypesTests", "TestPipelineAsset")

void RegisterZizavEngineCoreModule();

namespace
{
using namespace ZizavEngine;

// Runs the registration from a constructor, so that a function-local static triggers it on a
// test's first run. Each test that holds such a static has its own, so the registration can run
// more than once in a process and has to tolerate that.
struct RegisterSmallTypes
{
    RegisterSmallTypes() { smalltypestest::RegisterSmallTypesTests(); }
};

// Writes the fields directly, so the direction keeps its length. The plane case with direction (0,
// -2, 0) relies on this: from height 7 to the plane at height 3 it expects 2 steps of length 2,
// not a distance of 4.
Ray MakeTestRay(Vector3 origin, Vector3 direction)
{
    Ray ray {};
    ray.m_Origin = origin;
    ray.m_Direction = direction;
    return ray;
}

TEST(Plane, IsBuiltFromANormalizedNormalAndAPointAndRaycastsAhead)
{
    Plane plane {};
    // The normal (0, 2, 0) has to become (0, 1, 0) before the distance is taken: minus the dot
    // product with the point (0, 3, 0) is then -3, where the raw normal would give -6.
    plane.Ctor(Vector3 {0, 2, 0}, Vector3 {0, 3, 0});
    EXPECT_EQ(plane.m_Normal.y, 1.0f);
    EXPECT_EQ(plane.m_Normal.x, 0.0f);
    EXPECT_EQ(plane.m_Distance, -3.0f);
    EXPECT_EQ(plane.ToString()->ToUtf8(), "(normal:(0.0, 1.0, 0.0), distance:-3.0)");

    // The expected enter is minus the origin's signed distance to the plane, divided by the dot
    // product of normal and direction. From height 7 going down by 2 that is -(7 - 3) / -2 = 2;
    // from height 5 going up by 1 it is -2, which is reported although it is no hit. Only a value
    // above zero counts as a hit.
    const struct
    {
        Vector3 origin, direction;
        bool hit;
        float enter;
    } cases[] = {
        {{0, 0, 0}, {0, 1, 0}, true, 3.0f},
        {{0, 5, 0}, {1, 0, 0}, false, 0.0f},  // parallel
        {{0, 5, 0}, {0, 1, 0}, false, -2.0f}, // the plane is behind the origin
        {{0, 3, 0}, {0, 1, 0}, false, 0.0f},  // on the plane: not strictly ahead
        {{0, 7, 0}, {0, -2, 0}, true, 2.0f},
    };
    for (const auto& c : cases)
    {
        // A value that no case expects, so a miss that left enter unwritten would fail too.
        float enter = 99.0f;
        EXPECT_EQ(plane.Raycast(MakeTestRay(c.origin, c.direction), &enter), c.hit) << c.origin.y;
        EXPECT_FLOAT_EQ(enter, c.enter) << c.origin.y;
    }
}

TEST(Playables, TheNullPlayableHasVersionTenAndPlayablesCompareTheirHandles)
{
    const Playables::Playable null = Playables::Playable::get_Null();
    EXPECT_EQ(null.GetHandle().version, 10);
    EXPECT_EQ(null.GetHandle().pointer.m_value, nullptr);
    EXPECT_TRUE(null.Equals(Playables::Playable::get_Null()));
    Playables::PlayableHandle handle = Playables::PlayableHandle::get_Null();
    // Only the version differs now, both pointers being null, so the inequality below shows that
    // the version takes part in the comparison.
    handle.version = 11;
    Playables::Playable other {};
    other.Ctor(handle);
    EXPECT_FALSE(null.Equals(other));
    EXPECT_EQ(Playables::PlayableBinding::get_None()->Length(), 0);
    // Compares the array pointers: repeated calls give the same empty array, not a new one each
    // time.
    EXPECT_EQ(Playables::PlayableBinding::get_None(), Playables::PlayableBinding::get_None());
}

TEST(Playables, ANullOrDestroyedAssetMakesTheNullPlayable)
{
    // Without its constructor the asset has no engine object: it compares equal to null.
    auto* nativeless = static_cast<Playables::PlayableAsset*>(plat::do2rur::NewObject(Playables::PlayableAsset::StaticClass()));
    // Both kinds of missing asset must take the same path: a null pointer, and a wrapper whose
    // engine object does not exist.
    for (Playables::PlayableAsset* asset : {static_cast<Playables::PlayableAsset*>(nullptr), nativeless})
    {
        // Room for an eight-byte pointer followed at once by a four-byte version. The fill pattern
        // makes sure that zeros found afterwards were written by the call.
        std::uint8_t written[12];
        std::memset(written, 0xAB, sizeof(written));
        System::IntPtr destination;
        destination.m_value = written;
        Playables::PlayableAsset::Internal_CreatePlayable(asset, Playables::PlayableGraph {}, nullptr, destination);
        // Both variables start at values the test does not expect, and the bytes are copied out
        // since the buffer is a plain byte array with no handle object in it.
        void* pointer = reinterpret_cast<void*>(1);
        std::int32_t version = 0;
        std::memcpy(&pointer, written, sizeof(pointer));
        std::memcpy(&version, written + sizeof(pointer), sizeof(version));
        EXPECT_EQ(pointer, nullptr);
        EXPECT_EQ(version, 10);
    }
}

TEST(Playables, AnAssetLastsForeverUnlessItSaysOtherwiseAndANullAssetRaises)
{
    // Without its constructor, which would make an engine object.
    auto* asset = static_cast<Playables::PlayableAsset*>(plat::do2rur::NewObject(Playables::PlayableAsset::StaticClass()));
    // Starts at zero so that the infinity checked below can only come from the call, which writes
    // through the pointer in destination.
    double duration = 0;
    System::IntPtr destination;
    destination.m_value = &duration;
    Playables::PlayableAsset::Internal_GetPlayableAssetDuration(asset, destination);
    EXPECT_EQ(duration, std::numeric_limits<double>::infinity());
    bool raised = false;
    try
    {
        Playables::PlayableAsset::Internal_GetPlayableAssetDuration(nullptr, destination);
    }
    catch (plat::do2rur::ManagedException& e)
    {
        // Compared by class name, so a managed exception of another class leaves raised false and
        // fails the test just as no exception would.
        raised = std::string(do2rur_class_get_name(do2rur_object_get_class(e.Get()))) == "NullReferenceException";
    }
    EXPECT_TRUE(raised);
}

TEST(Playables, ABehaviourCloneCopiesTheFieldsIntoANewObject)
{
    static RegisterSmallTypes once;
    auto* behaviour = plat::do2rur::New<smalltypestest::TemplateBehaviour>();
    behaviour->weight = 0.25f;
    behaviour->label = System::String::New("wheel");
    auto* copy = static_cast<smalltypestest::TemplateBehaviour*>(behaviour->Clone());
    // Stops here if the clone is the same object, because the field comparisons below would then
    // hold trivially.
    ASSERT_NE(copy, behaviour);
    EXPECT_EQ(copy->do2rurClass, smalltypestest::TemplateBehaviour::StaticClass());
    EXPECT_EQ(copy->weight, 0.25f);
    // Compares the string pointers: the clone is shallow and shares the label object with the
    // original.
    EXPECT_EQ(copy->label, behaviour->label);
    // Writing to the copy must not show in the original, which proves that the two have separate
    // storage.
    copy->weight = 1.0f;
    EXPECT_EQ(behaviour->weight, 0.25f);
}

TEST(TrackedReference, AReferenceWithAZeroPointerEqualsNull)
{
    auto* dead = plat::do2rur::New<TrackedReference>();
    auto* live = plat::do2rur::New<TrackedReference>();
    // Only the address matters, as a non-zero pointer that two separate wrappers can share; the
    // integer's value is not used.
    static int record = 0;
    live->m_Ptr.m_value = &record;
    auto* same = plat::do2rur::New<TrackedReference>();
    same->m_Ptr.m_value = &record;
    // Covers both argument orders for a dead reference against null, since either side may be the
    // wrapper. Two different wrappers with the same pointer are equal, so identity of the wrapper
    // does not count.
    const struct
    {
        TrackedReference *x, *y;
        bool equal;
    } cases[] = {
        {nullptr, nullptr, true},
        {dead, nullptr, true},
        {nullptr, dead, true},
        {live, nullptr, false},
        {live, same, true},
        {live, dead, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(TrackedReference::op_Equality(c.x, c.y), c.equal);
        EXPECT_EQ(TrackedReference::op_Inequality(c.x, c.y), !c.equal);
    }
    EXPECT_FALSE(TrackedReference::op_Implicit(dead));
    EXPECT_TRUE(TrackedReference::op_Implicit(live));
    EXPECT_TRUE(live->Equals(same));
    EXPECT_FALSE(live->Equals(System::String::New("x")));
    EXPECT_TRUE(dead->Equals(nullptr));
    // The hash is the pointer cut to its low 32 bits, so wrappers that are equal because they
    // share a pointer also share the hash.
    EXPECT_EQ(live->GetHashCode(), static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(&record)));
}

// Gives the runtime's type object for a class, the form in which GetStateObject takes the type it
// has to create.
System::Type* SmallTypeOf(plat::do2rur::Class* klass)
{
    return static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &klass->type));
}

TEST(GUIControlStateCache, AControlKeepsItsStateUntilAnotherTypeIsAsked)
{
    System::Type* first = SmallTypeOf(Playables::PlayableBehaviour::StaticClass());
    System::Type* second = SmallTypeOf(eventtest::ByteStream::StaticClass());
    System::Object* a = GUIControlStateCache::GetStateObject(first, 7);
    EXPECT_EQ(a->do2rurClass, Playables::PlayableBehaviour::StaticClass());
    EXPECT_EQ(GUIControlStateCache::GetStateObject(first, 7), a);
    EXPECT_NE(GUIControlStateCache::GetStateObject(first, 8), a);
    // Same control id, different type: the cache has one slot per id, so this replaces the state
    // that was there.
    System::Object* b = GUIControlStateCache::GetStateObject(second, 7);
    EXPECT_EQ(b->do2rurClass, eventtest::ByteStream::StaticClass());
    System::Object* c = GUIControlStateCache::GetStateObject(first, 7);
    // The first state was dropped when the second type was asked for, so going back to the first
    // type makes a new object instead of finding the old one.
    EXPECT_NE(c, a);
    EXPECT_EQ(GUIControlStateCache::GetStateObject(first, 7), c);
}

TEST(ToolAttributes, DefaultValueAttributesCompareTheirValues)
{
    // A null text makes an attribute whose value is null, which differs from one that holds a
    // string.
    auto make = [](const char* value) {
        auto* attribute = plat::do2rur::New<ParameterDefaultValueAttribute>(value != nullptr ? System::String::New(value) : nullptr);
        return attribute;
    };
    EXPECT_TRUE(make(nullptr)->Equals(make(nullptr)));
    EXPECT_FALSE(make(nullptr)->Equals(make("1")));
    EXPECT_FALSE(make("1")->Equals(make(nullptr)));
    EXPECT_TRUE(make("1")->Equals(make("1")));
    EXPECT_FALSE(make("1")->Equals(nullptr));
    // The same text in another attribute class is not equal: the class is compared as well as the
    // value.
    EXPECT_FALSE(make("1")->Equals(plat::do2rur::New<InspectorHeaderAttribute>(System::String::New("1"))));
    // The hash is taken from the value, so two attributes with equal text hash alike.
    EXPECT_EQ(make("1")->GetHashCode(), System::String::New("1")->GetHashCode());
    EXPECT_EQ(make("2")->get_Value()->ToUtf8(), "2");
}

// Finds a class the way a lookup by name does, going through the registered assembly. Registration
// has to come first, and it runs on every call, so it must be repeatable. Null means that the
// assembly was not found or has no such class.
plat::do2rur::Class* CoreModuleClass(const char* nameSpace, const char* name)
{
    RegisterZizavEngineCoreModule();
    Do2rurAssembly* assembly = do2rur_domain_assembly_open(do2rur_domain_get(), "ZizavEngine.CoreModule.dll");
    return assembly != nullptr ? do2rur_class_from_name(do2rur_assembly_get_image(assembly), nameSpace, name) : nullptr;
}

TEST(ToolAttributes, ARangeKeepsItsBoundsFirstAndARuleNameIsItsText)
{
    ValueRangeAttribute* range = plat::do2rur::New<ValueRangeAttribute>(-1.5f, 4.0f);
    EXPECT_EQ(range->min, -1.5f);
    EXPECT_EQ(range->max, 4.0f);
    plat::do2rur::Class* rangeClass = CoreModuleClass("ZizavEngine", "ValueRangeAttribute");
    ASSERT_EQ(rangeClass, ValueRangeAttribute::StaticClass());
    // Pins the memory layout as the runtime reports it: min is the first field after the object
    // header and max follows one float later. Reordering the fields or putting one before them
    // breaks this.
    EXPECT_EQ(do2rur_field_get_offset(do2rur_class_get_field_from_name(rangeClass, "min")), std::int32_t(plat::do2rur::layout::kFirstFieldOffset));
    EXPECT_EQ(do2rur_field_get_offset(do2rur_class_get_field_from_name(rangeClass, "max")), std::int32_t(plat::do2rur::layout::kFirstFieldOffset + sizeof(float)));

    plat::do2rur::Class* ruleClass = CoreModuleClass("ZizavEngineInternal", "RuleNameAttribute");
    ASSERT_EQ(ruleClass, ZizavEngineInternal::RuleNameAttribute::StaticClass());
    System::Object* rule = plat::do2rur::New<ZizavEngineInternal::RuleNameAttribute>(System::String::New("NoCycles"));
    EXPECT_EQ(rule->ToString()->ToUtf8(), "NoCycles");
}

// The engine finds these classes by name; their constructors only store what they are given.
TEST(ToolAttributes, MenuAndFormerNameAttributesKeepTheirArgumentsWithTheirDefaults)
{
    System::String* item = System::String::New("Reset Cart");
    // The shorter constructors must fill in what they are not given: validate false and priority
    // 1000000.
    struct Case
    {
        const char* name;
        ContextMenu* menu;
        bool validate;
        std::int32_t priority;
    } cases[] = {
        {"name only", plat::do2rur::New<ContextMenu>(item), false, 1000000},
        {"name and validate", plat::do2rur::New<ContextMenu>(item, true), true, 1000000},
        {"all three", plat::do2rur::New<ContextMenu>(item, true, 7), true, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Compares pointers, so the attribute has to keep the very string it was given.
        EXPECT_EQ(c.menu->menuItem, item);
        EXPECT_EQ(c.menu->validate, c.validate);
        EXPECT_EQ(c.menu->priority, c.priority);
    }
    EXPECT_EQ(plat::do2rur::New<ComponentMenuAttribute>(System::String::New("UI/Button"))->order, 0);
    EXPECT_EQ(plat::do2rur::New<ComponentMenuAttribute>(System::String::New("UI/Image"), 3)->order, 3);
    EXPECT_EQ(plat::do2rur::New<Serialization::FormerlySerializedAsAttribute>(System::String::New("m_Speed"))->get_oldName()->ToUtf8(), "m_Speed");
    EXPECT_EQ(CoreModuleClass("ZizavEngine", "ContextMenu"), ContextMenu::StaticClass());
    EXPECT_EQ(CoreModuleClass("ZizavEngine.Serialization", "FormerlySerializedAsAttribute"), Serialization::FormerlySerializedAsAttribute::StaticClass());
}

TEST(CoreModuleExceptions, TheEnginesExceptionCarriesThePointerErrorCodeAndAPreferenceErrorItsMessage)
{
    ZizavException* engine = plat::do2rur::New<ZizavException>();
    // This is 0x80004003 read as a signed 32-bit number, the code for an invalid pointer.
    EXPECT_EQ(engine->get_HResult(), -2147467261);
    ASSERT_NE(engine->get_Message(), nullptr);
    // Only requires some default text; the wording is free to change.
    EXPECT_FALSE(engine->get_Message()->ToUtf8().empty());
    PlayerPrefsException* prefs = plat::do2rur::New<PlayerPrefsException>(System::String::New("full"));
    EXPECT_EQ(prefs->get_Message()->ToUtf8(), "full");
    EXPECT_EQ(prefs->get_HResult(), 0);
}

TEST(SystemClock, TheEpochIsUnixTimeZeroInUtcAndNowIsTheLocalClock)
{
    EXPECT_EQ(SystemClock::epoch.get_Kind(), System::DateTimeKind::Utc);
    // Ticks are 100 nanoseconds counted from the start of year 1: 719162 days up to 1970, times
    // 864000000000 ticks a day.
    EXPECT_EQ(SystemClock::epoch.get_Ticks(), 621355968000000000);
    // The same clock as the engine's: time() reads the coarse clock, a tick behind at a second's turn.
    auto wholeSeconds = [] { return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count(); };
    // The clock is read before and after the call, so the test also holds when a second turns over
    // in between.
    const std::int64_t before = wholeSeconds();
    const System::DateTime now = SystemClock::get_now();
    const std::int64_t after = wholeSeconds();
    EXPECT_EQ(now.get_Kind(), System::DateTimeKind::Local);
    // The local time must go back to UTC before the epoch is subtracted, or the zone's offset
    // would stay in the result. The integer division drops the fraction, as wholeSeconds does.
    const std::int64_t seconds = (now.ToUniversalTime().get_Ticks() - SystemClock::epoch.get_Ticks()) / System::DateTime::kTicksPerSecond;
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
}
}

namespace
{
// Fills the handle directly. The pointer is a bare number with no object behind it, so the result
// suits comparisons and reading the handle back, nothing that follows the pointer.
template<class P>
P ExperimentalPlayableOf(std::intptr_t pointer, std::int32_t version)
{
    P playable {};
    playable.m_Handle.pointer.m_value = reinterpret_cast<void*>(pointer);
    playable.m_Handle.version = version;
    return playable;
}

// Changes the version and the pointer one at a time, so an Equals that ignored either of them
// would fail.
template<class P>
void ExpectHandleEquality()
{
    EXPECT_TRUE(ExperimentalPlayableOf<P>(0x40, 3).Equals(ExperimentalPlayableOf<P>(0x40, 3)));
    EXPECT_FALSE(ExperimentalPlayableOf<P>(0x40, 3).Equals(ExperimentalPlayableOf<P>(0x40, 4)));
    EXPECT_FALSE(ExperimentalPlayableOf<P>(0x40, 3).Equals(ExperimentalPlayableOf<P>(0x80, 3)));
    EXPECT_EQ(ExperimentalPlayableOf<P>(0x40, 3).GetHandle().version, 3);
}

TEST(ExperimentalPlayables, EqualWhenTheirHandlesHaveTheSamePointerAndVersion)
{
    ExpectHandleEquality<ZizavEngine::Experimental::Playables::CameraPlayable>();
    ExpectHandleEquality<ZizavEngine::Experimental::Playables::MaterialEffectPlayable>();
    ExpectHandleEquality<ZizavEngine::Experimental::Playables::TextureMixerPlayable>();
}

std::int32_t s_MouseX = 0;
std::int32_t s_MouseY = 0;
// Takes the place of the native call: it notes what was passed and answers with half of it, so the
// test can tell the returned position from the one it sent in.
std::int32_t RecordMouseAt(std::int32_t x, std::int32_t y, std::int32_t* rx, std::int32_t* ry)
{
    s_MouseX = x;
    s_MouseY = y;
    *rx = x / 2;
    *ry = y / 2;
    // Comes back as the z of the resulting vector, in place of the z that was passed in.
    return 1;
}

TEST(Display, AMousePositionIsTruncatedTowardZeroAndSaturates)
{
    do2rur_add_internal_call("ZizavEngine.Display::RelativeMouseAtImpl", reinterpret_cast<const void*>(&RecordMouseAt));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Truncation differs from rounding down for negatives: -4.2 becomes -4, not -5. Values outside
    // the 32-bit range go to the nearest limit and NaN becomes 0. A plain C++ cast from float is
    // undefined for these, so the conversion has to handle them explicitly.
    struct Case
    {
        float x, y;
        std::int32_t passedX, passedY;
    } cases[] = {
        {123.9f, -4.2f, 123, -4},
        {-0.9f, 0.9f, 0, 0},
        {1e20f, -1e20f, INT32_MAX, INT32_MIN},
        {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), INT32_MAX, INT32_MIN},
        {nan, 3e9f, 0, INT32_MAX},
    };
    for (const Case& c : cases)
    {
        const Vector3 relative = Display::RelativeMouseAt(Vector3 {c.x, c.y, 7.0f});
        EXPECT_EQ(s_MouseX, c.passedX) << c.x;
        EXPECT_EQ(s_MouseY, c.passedY) << c.y;
        // Halved as an integer before the conversion, like RecordMouseAt does: 123 gives 61, not
        // 61.5.
        EXPECT_EQ(relative.x, static_cast<float>(c.passedX / 2)) << c.x;
        EXPECT_EQ(relative.y, static_cast<float>(c.passedY / 2)) << c.y;
        EXPECT_EQ(relative.z, 1.0f);
    }
}

int s_DisplaysSeen = 0;
Display* s_MainSeen = nullptr;
// Reads the list from inside the event, so the test learns what a subscriber sees at that moment.
void SeeDisplays()
{
    s_DisplaysSeen = Display::get_displays()->Length();
    s_MainSeen = Display::get_main();
}

TEST(Display, TheListStartsWithAPlaceholderAndIsReplacedWholesale)
{
    // Expects the list in its initial state, so nothing may have replaced it earlier in the
    // process.
    plat::do2rur::Array<Display*>* first = Display::get_displays();
    ASSERT_EQ(first->Length(), 1);
    EXPECT_EQ((*first)[0], Display::get_main());
    EXPECT_EQ(Display::get_main()->m_NativeDisplay.m_value, nullptr);
    Display* placeholder = Display::get_main();
    // An empty or missing list keeps the old one.
    Display::RecreateDisplayList(plat::do2rur::NewArray<System::IntPtr>(0));
    Display::RecreateDisplayList(nullptr);
    EXPECT_EQ(Display::get_main(), placeholder);
    // Nothing subscribed: the event is quiet.
    Display::onDisplaysUpdated = nullptr;
    Display::FireDisplaysUpdated();
    // Static because the displays made from these addresses remain in the engine's list after the
    // test ends.
    static int screens[2];
    // The handles are filled in descending address order, which shows that the list keeps the
    // given order; the first handle becomes the main display.
    plat::do2rur::Array<System::IntPtr>* handles = plat::do2rur::NewArray<System::IntPtr>(2);
    (*handles)[0].m_value = &screens[1];
    (*handles)[1].m_value = &screens[0];
    Display::onDisplaysUpdated = Display::DisplaysUpdatedDelegate::Bind<&SeeDisplays>();
    s_DisplaysSeen = 0;
    Display::RecreateDisplayList(handles);
    Display::FireDisplaysUpdated();
    EXPECT_EQ(s_DisplaysSeen, 2);
    EXPECT_EQ(s_MainSeen, Display::get_main());
    EXPECT_NE(Display::get_main(), placeholder);
    // The old placeholder is left untouched: the new main display is another object, not the
    // placeholder with a handle filled in.
    EXPECT_EQ(placeholder->m_NativeDisplay.m_value, nullptr);
    EXPECT_EQ((*Display::get_displays())[0]->m_NativeDisplay.m_value, &screens[1]);
    EXPECT_EQ((*Display::get_displays())[1]->m_NativeDisplay.m_value, &screens[0]);
    // The same handles again make new displays.
    Display* before = Display::get_main();
    Display::RecreateDisplayList(handles);
    EXPECT_NE(Display::get_main(), before);
    // Unhooks SeeDisplays so that a later update does not call into this test's variables.
    Display::onDisplaysUpdated = nullptr;
}

TEST(RenderPipelineManager, AssetSwitchesAndDisposedPipelinesAreHandledBeforeRendering)
{
    using smalltypestest::PipelineLog;
    using ZizavEngine::Experimental::Rendering::RenderPipelineManager;
    static RegisterSmallTypes once;
    auto makeAsset = [](const char* name) {
        auto* asset = plat::do2rur::New<smalltypestest::TestPipelineAsset>();
        asset->name = System::String::New(name);
        return asset;
    };
    // One engine frame without cameras. The handle is just a number that identifies the frame in
    // the log.
    auto frame = [](System::Object* asset, std::intptr_t handle) {
        RenderPipelineManager::DoRenderLoop_Internal(asset, plat::do2rur::NewArray<Camera*>(0), System::IntPtr {reinterpret_cast<void*>(handle)});
    };
    // Drops a pipeline left over from earlier use, and does so before the log is cleared so that
    // its cleanup does not show up in the expected lines.
    RenderPipelineManager::CleanupRenderPipeline();
    PipelineLog().clear();
    // No asset and no pipeline: nothing happens.
    frame(nullptr, 1);
    EXPECT_TRUE(PipelineLog().empty());
    EXPECT_EQ(RenderPipelineManager::get_currentPipeline(), nullptr);

    smalltypestest::TestPipelineAsset* a = makeAsset("a");
    smalltypestest::TestPipelineAsset* b = makeAsset("b");
    // The first frame creates the pipeline and the second reuses it, hence a single "a#1 created"
    // before two renders.
    frame(a, 2);
    frame(a, 3);
    auto* first = static_cast<smalltypestest::TestPipeline*>(RenderPipelineManager::get_currentPipeline());
    ASSERT_NE(first, nullptr);
    // A disposed pipeline is replaced from the same asset at the next frame.
    first->disposed = true;
    frame(a, 4);
    // Switching the asset destroys the old asset's instances before the new pipeline exists.
    frame(b, 5);
    // Back to no asset: the old one is cleaned up and nothing renders.
    frame(nullptr, 6);
    // Replacing the disposed pipeline logs no "a destroy": that line appears only when the asset
    // changes. In the last frame "b destroy" is followed by neither a creation nor a render.
    EXPECT_EQ(PipelineLog(), (std::vector<std::string> {"a#1 created", "a#1 render 2", "a#1 render 3", "a#2 created", "a#2 render 4", "a destroy", "b#1 created",
                                 "b#1 render 5", "b destroy"}));
    EXPECT_EQ(RenderPipelineManager::get_currentPipeline(), nullptr);
    EXPECT_EQ(RenderPipelineManager::s_CurrentPipelineAsset, nullptr);
}

// Says that the instance id lies at offset 0 of a native object, so a single integer is enough to
// serve as one.
std::int32_t InstanceIdAtStart()
{
    return 0;
}

TEST(CombineInstance, ANullOrDestroyedMeshIsStoredAsNone)
{
    RegisterZizavEngineCoreModule();
    do2rur_add_internal_call("ZizavEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject", reinterpret_cast<const void*>(&InstanceIdAtStart));
    // Read back as the instance id, since the id is the first thing at the address the wrapper
    // points to.
    static std::int32_t native = 4711;
    // Wrappers without a native mesh of their own: one pointed at a stand-in, one destroyed.
    auto* live = static_cast<Mesh*>(do2rur_object_new(Mesh::StaticClass()));
    live->m_CachedPtr.m_value = &native;
    auto* destroyed = static_cast<Mesh*>(do2rur_object_new(Mesh::StaticClass()));
    // The live mesh comes before and after the empty ones: a missing mesh must overwrite the
    // earlier 4711 with 0, and a live one must then replace that 0.
    struct Case
    {
        Mesh* mesh;
        std::int32_t stored;
    } cases[] = {{live, 4711}, {destroyed, 0}, {nullptr, 0}, {live, 4711}};
    CombineInstance combine {};
    for (const Case& c : cases)
    {
        combine.set_mesh(c.mesh);
        EXPECT_EQ(combine.m_MeshInstanceID, c.stored);
    }
    // The wrapper outlives its use here, so it must stop pointing at an integer that is no real
    // mesh.
    live->m_CachedPtr.m_value = nullptr;
}

TEST(LayerMask, IntegersPassThroughUnchanged)
{
    // Covers all bits set, no bits, the lowest bit, the sign bit alone and a mixed pattern: the
    // mask must not be clamped or treated as a layer number.
    for (std::int32_t bits : {-1, 0, 1, 1 << 31, 0x5A5A5A5A})
    {
        const LayerMask mask = LayerMask::op_Implicit(bits);
        EXPECT_EQ(LayerMask::op_Implicit(mask), bits);
        EXPECT_EQ(mask.get_value(), bits);
    }
}

TEST(PropertyName, EqualityIsByIdAndOnlyAgainstABoxedPropertyName)
{
    RegisterZizavEngineCoreModule();
    PropertyName five {};
    five.Ctor(5);
    PropertyName copy {};
    copy.Ctor(five);
    PropertyName six = PropertyName::op_Implicit(6);
    // Has the same value as the id of five, so only the class of the box can make the comparison
    // below fail.
    std::int32_t boxedInt = 5;
    struct Case
    {
        PropertyName other;
        bool equal;
    } cases[] = {{copy, true}, {PropertyName::op_Implicit(5), true}, {six, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(PropertyName::op_Equality(five, c.other), c.equal) << c.other.id;
        EXPECT_EQ(PropertyName::op_Inequality(five, c.other), !c.equal) << c.other.id;
        // Boxing needs the address of a value it can read from, and the case is const, hence the
        // local copy.
        PropertyName boxed = c.other;
        EXPECT_EQ(five.Equals(do2rur_value_box(PropertyName::StaticClass(), &boxed)), c.equal) << c.other.id;
    }
    EXPECT_EQ(five.GetHashCode(), 5);
    Do2rurClass* int32Class = do2rur_class_from_name(do2rur_get_corlib(), "System", "Int32");
    ASSERT_NE(int32Class, nullptr);
    EXPECT_FALSE(five.Equals(reinterpret_cast<System::Object*>(do2rur_value_box(int32Class, &boxedInt))));
    EXPECT_FALSE(five.Equals(nullptr));
}

std::vector<ZizavEngine::U2D::SpriteAtlasManager::AtlasAction*> s_AtlasCallbacks;
std::vector<std::string> s_AtlasTags;
// Keeps the callback instead of calling it, so the test can compare the pointers handed out by
// separate requests.
void ListenForAtlas(System::String* tag, ZizavEngine::U2D::SpriteAtlasManager::AtlasAction* callback)
{
    s_AtlasTags.push_back(tag->ToUtf8());
    s_AtlasCallbacks.push_back(callback);
}

std::vector<ZizavEngine::U2D::SpriteAtlas*> s_AtlasesPosted;
void SeeRegisteredAtlas(ZizavEngine::U2D::SpriteAtlas* atlas)
{
    s_AtlasesPosted.push_back(atlas);
}

TEST(SpriteAtlasManager, RequestsHandOneCachedCallbackAndOnlyWhenSomeoneListens)
{
    using ZizavEngine::U2D::SpriteAtlas;
    using ZizavEngine::U2D::SpriteAtlasManager;
    RegisterZizavEngineCoreModule();
    // Both statics are cleared so that the checks below can tell whether a request created the
    // callback.
    SpriteAtlasManager::atlasRequested = nullptr;
    SpriteAtlasManager::registerCallback = nullptr;
    // Nobody listens: false, and no callback is made.
    EXPECT_FALSE(SpriteAtlasManager::RequestAtlas(System::String::New("ui")));
    EXPECT_EQ(SpriteAtlasManager::registerCallback, nullptr);
    SpriteAtlasManager::atlasRequested = SpriteAtlasManager::RequestAtlasCallback::Bind<&ListenForAtlas>();
    s_AtlasTags.clear();
    s_AtlasCallbacks.clear();
    EXPECT_TRUE(SpriteAtlasManager::RequestAtlas(System::String::New("ui")));
    EXPECT_TRUE(SpriteAtlasManager::RequestAtlas(System::String::New("props")));
    EXPECT_EQ(s_AtlasTags, (std::vector<std::string> {"ui", "props"}));
    // Must stop on failure, because the next lines index both entries.
    ASSERT_EQ(s_AtlasCallbacks.size(), 2u);
    EXPECT_NE(s_AtlasCallbacks[0], nullptr);
    // Pointer equality: the second request gets the delegate cached by the first, not another one
    // bound to the same function.
    EXPECT_EQ(s_AtlasCallbacks[0], s_AtlasCallbacks[1]);
    EXPECT_EQ(s_AtlasCallbacks[0], SpriteAtlasManager::registerCallback);
    // Announcements reach the subscribers only, in order of subscription.
    auto* atlas = static_cast<SpriteAtlas*>(do2rur_object_new(SpriteAtlas::StaticClass()));
    SpriteAtlasManager::atlasRegistered = nullptr;
    s_AtlasesPosted.clear();
    SpriteAtlasManager::PostRegisteredAtlas(atlas);
    EXPECT_TRUE(s_AtlasesPosted.empty());
    // The same delegate is added twice and so runs twice per announcement. Each removal takes away
    // one of the two, which leaves the event null only after the second.
    SpriteAtlasManager::AtlasAction* seen = SpriteAtlasManager::AtlasAction::Bind<&SeeRegisteredAtlas>();
    SpriteAtlasManager::add_atlasRegistered(seen);
    SpriteAtlasManager::add_atlasRegistered(seen);
    SpriteAtlasManager::PostRegisteredAtlas(atlas);
    EXPECT_EQ(s_AtlasesPosted, (std::vector<SpriteAtlas*> {atlas, atlas}));
    SpriteAtlasManager::remove_atlasRegistered(seen);
    SpriteAtlasManager::remove_atlasRegistered(seen);
    EXPECT_EQ(SpriteAtlasManager::atlasRegistered, nullptr);
    // Leaves the event without a listener, so a later request does not call ListenForAtlas; the
    // cached registerCallback stays.
    SpriteAtlasManager::atlasRequested = nullptr;
    s_AtlasCallbacks.clear();
    s_AtlasesPosted.clear();
}
}
