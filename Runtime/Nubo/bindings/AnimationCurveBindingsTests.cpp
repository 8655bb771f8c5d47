#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Scripts/Engine/math/AnimationCurve.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using ZizavEngine::AnimationCurve;
using ZizavEngine::Keyframe;

Keyframe Key(float time, float value, float inTangent = 0.0f, float outTangent = 0.0f)
{
    Keyframe key;
    key.Ctor(time, value, inTangent, outTangent);
    return key;
}

AnimationCurve::KeyArray* Keys(std::initializer_list<Keyframe> keys)
{
    auto* array = plat::do2rur::NewArray<Keyframe>(static_cast<std::int32_t>(keys.size()));
    std::int32_t i = 0;
    for (const Keyframe& key : keys)
        (*array)[i++] = key;
    return array;
}

std::vector<std::vector<float>> KeysOf(AnimationCurve* curve)
{
    std::vector<std::vector<float>> keys;
    AnimationCurve::KeyArray* array = curve->get_keys();
    for (std::int32_t i = 0; i < array->Length(); ++i)
        keys.push_back({(*array)[i].time, (*array)[i].value, (*array)[i].inTangent, (*array)[i].outTangent});
    return keys;
}

// "Class: message" of what the call raised, or "" for none.
std::string Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        System::String* message = e.Get()->get_Message();
        return std::string(do2rur_class_get_name(do2rur_object_get_class(e.Get()))) + ": " + (message != nullptr ? message->ToUtf8() : "");
    }
    return "";
}

// Each test frees its curves itself: the collector may not run before the process ends.
using AnimationCurveBindingsTests = NuboTest;

TEST_F(AnimationCurveBindingsTests, FactoryCurvesHaveTheirKeysAndShapes)
{
    AnimationCurve* linear = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_EQ(KeysOf(linear), (std::vector<std::vector<float>> {{0, 0, 0, 2}, {2, 4, 2, 0}}));
    EXPECT_FLOAT_EQ(linear->Evaluate(1), 2.0f);

    AnimationCurve* ease = AnimationCurve::EaseInOut(1, 10, 3, 20);
    EXPECT_EQ(KeysOf(ease), (std::vector<std::vector<float>> {{1, 10, 0, 0}, {3, 20, 0, 0}}));
    // The flat Hermite segment: value 10 + 10 * (3s^2 - 2s^3) at s = (t - 1) / 2.
    const struct
    {
        float time, value;
    } eased[] = {{0, 10}, {1, 10}, {1.5f, 11.5625f}, {2, 15}, {2.5f, 18.4375f}, {3, 20}, {9, 20}};
    for (const auto& c : eased)
        EXPECT_NEAR(ease->Evaluate(c.time), c.value, 1e-4f) << c.time;

    AnimationCurve* constant = AnimationCurve::Constant(0, 1, 5);
    for (float t : {-3.0f, 0.0f, 0.5f, 1.0f, 7.0f})
        EXPECT_EQ(constant->Evaluate(t), 5.0f) << t;

    // Equal times: a non-finite slope, the start value before and the end value from there on.
    AnimationCurve* step = AnimationCurve::Linear(1, 2, 1, 6);
    ASSERT_EQ(step->get_length(), 2);
    EXPECT_TRUE(std::isinf(step->get_Item(0).outTangent));
    EXPECT_EQ(step->Evaluate(0.5f), 2.0f);
    EXPECT_EQ(step->Evaluate(1.0f), 6.0f);
    EXPECT_EQ(step->Evaluate(2.0f), 6.0f);
    for (AnimationCurve* c : {linear, ease, constant, step})
        c->Cleanup();
}

TEST_F(AnimationCurveBindingsTests, KeysAreSortedAddedMovedAndRemoved)
{
    auto* curve = plat::do2rur::New<AnimationCurve>();
    EXPECT_EQ(curve->get_length(), 0);
    EXPECT_EQ(curve->Evaluate(3), 0.0f);
    EXPECT_EQ(KeysOf(curve), (std::vector<std::vector<float>> {}));

    curve->set_keys(Keys({Key(2, 20), Key(1, 10), Key(0, 0)}));
    EXPECT_EQ(KeysOf(curve), (std::vector<std::vector<float>> {{0, 0, 0, 0}, {1, 10, 0, 0}, {2, 20, 0, 0}}));

    // A key at an existing time is refused by both forms.
    EXPECT_EQ(curve->AddKey(1, 99), -1);
    EXPECT_EQ(curve->AddKey(Key(2, 99)), -1);
    EXPECT_EQ(curve->AddKey(Key(3, 30, 7, 8)), 3);
    EXPECT_EQ(KeysOf(curve).back(), (std::vector<float> {3, 30, 7, 8}));
    // The smoothed form recomputes the tangents of the new key and of its neighbours.
    EXPECT_EQ(curve->AddKey(1.5f, 15), 2);
    EXPECT_FLOAT_EQ(curve->get_Item(2).inTangent, 10.0f);
    EXPECT_FLOAT_EQ(curve->get_Item(2).outTangent, 10.0f);
    EXPECT_FLOAT_EQ(curve->get_Item(1).outTangent, 10.0f);

    EXPECT_EQ(curve->MoveKey(2, Key(2.5f, 25)), 3);
    EXPECT_EQ(curve->get_Item(3).time, 2.5f);
    curve->RemoveKey(0);
    EXPECT_EQ(curve->get_length(), 4);
    EXPECT_EQ(curve->get_Item(0).get_time(), 1.0f);

    // One key: its value everywhere.
    curve->set_keys(Keys({Key(4, 9)}));
    for (float t : {-1.0f, 4.0f, 100.0f})
        EXPECT_EQ(curve->Evaluate(t), 9.0f);
    curve->Cleanup();
}

// Keys whose time is not a number go before the rest are ordered: what remains comes out in
// time order, however the dropped keys lay among them.
TEST_F(AnimationCurveBindingsTests, KeysWithoutATimeAreDroppedAndTheRestSorted)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int count = 60;
    auto* keys = plat::do2rur::NewArray<Keyframe>(count);
    std::vector<float> expected;
    for (int i = 0; i < count; ++i)
    {
        // Times count down so the sort has work to do; every third key has none.
        const float time = (i % 3 == 1) ? nan : static_cast<float>(count - i);
        (*keys)[i] = Key(time, static_cast<float>(i));
        if (!std::isnan(time))
            expected.push_back(time);
    }
    std::sort(expected.begin(), expected.end());
    auto* curve = plat::do2rur::New<AnimationCurve>();
    curve->set_keys(keys);
    std::vector<float> times;
    for (const std::vector<float>& key : KeysOf(curve))
        times.push_back(key[0]);
    EXPECT_EQ(times, expected);
    curve->Cleanup();
}

TEST_F(AnimationCurveBindingsTests, WrapModesReadBackAsStoredAndRepeatWraps)
{
    AnimationCurve* curve = AnimationCurve::Linear(0, 1, 2, 3);
    const struct
    {
        std::int32_t written, readBack;
    } modes[] = {{0, 0}, {1, 8}, {2, 2}, {3, 8}, {4, 4}, {8, 8}, {-5, 8}, {77, 8}};
    for (const auto& m : modes)
    {
        curve->set_postWrapMode(m.written);
        curve->set_preWrapMode(m.written);
        EXPECT_EQ(curve->get_postWrapMode(), m.readBack) << m.written;
        EXPECT_EQ(curve->get_preWrapMode(), m.readBack) << m.written;
    }
    curve->set_postWrapMode(2);
    EXPECT_FLOAT_EQ(curve->Evaluate(2.0f), 1.0f); // the last key's time wraps to the first
    EXPECT_FLOAT_EQ(curve->Evaluate(3.0f), 2.0f);
    curve->set_postWrapMode(0); // the default repeats too
    EXPECT_FLOAT_EQ(curve->Evaluate(3.0f), 2.0f);
    curve->set_postWrapMode(8);
    EXPECT_FLOAT_EQ(curve->Evaluate(3.0f), 3.0f);
    curve->Cleanup();
}

TEST_F(AnimationCurveBindingsTests, IndexesAndMissingCurvesRaiseInTheirOrder)
{
    AnimationCurve* curve = AnimationCurve::Linear(0, 0, 1, 1);
    AnimationCurve* freed = AnimationCurve::Linear(0, 0, 1, 1);
    freed->Cleanup();
    freed->Cleanup(); // a second clean-up finds nothing to free
    const struct
    {
        const char* name;
        std::function<void(AnimationCurve*, std::int32_t)> call;
    } calls[] = {
        {"MoveKey", [](AnimationCurve* c, std::int32_t i) { c->MoveKey(i, Key(0.5f, 0)); }},
        {"RemoveKey", [](AnimationCurve* c, std::int32_t i) { c->RemoveKey(i); }},
        {"GetKey", [](AnimationCurve* c, std::int32_t i) { c->get_Item(i); }},
        {"SmoothTangents", [](AnimationCurve* c, std::int32_t i) { c->SmoothTangents(i, 0.5f); }},
    };
    for (const auto& c : calls)
    {
        SCOPED_TRACE(c.name);
        const std::string index = std::string("IndexOutOfRangeException: ") + c.name;
        EXPECT_EQ(Raised([&] { c.call(curve, -1); }), index);
        EXPECT_EQ(Raised([&] { c.call(curve, 2); }), index);
        // A negative index is refused before the missing curve is noticed.
        EXPECT_EQ(Raised([&] { c.call(freed, -1); }), index);
        EXPECT_EQ(Raised([&] { c.call(freed, 0); }), "NullReferenceException: GetRef");
    }
    EXPECT_EQ(curve->get_length(), 2);
    const std::function<void()> others[] = {
        [&] { freed->Evaluate(0); },
        [&] { freed->get_length(); },
        [&] { freed->get_keys(); },
        [&] { freed->set_keys(Keys({})); },
        [&] { freed->AddKey(1, 1); },
        [&] { freed->AddKey(Key(1, 1)); },
        [&] { freed->get_postWrapMode(); },
        [&] { freed->set_preWrapMode(2); },
    };
    for (const auto& call : others)
        EXPECT_EQ(Raised(call), "NullReferenceException: GetRef");
    curve->Cleanup();
}
}
