// The animation set built over a controller's clips: its values by kind and order, the values
// it holds constant, its one block of memory, and the animators that share it.

#include "Runtime/Animation/controller/AnimatorControllerTesting.h"
#include "Runtime/Animation/avatar/AnimationHumanoidNames.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/clips/ClipSamplingBuilder.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Math/Rotation.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>
#include <algorithm>

namespace
{
using namespace vuzuriz;
using namespace vuzuriz::animation;
using namespace animator_controller_testing;

// Where the tests' own animation sets come from.
vuzuriz::memory::Allocator& SetMemory()
{
    static vuzuriz::memory::VuzurizAllocator memory(kMemAnimation);
    return memory;
}

TEST_F(AnimatorWriteTests, TheAnimationSetSortsItsValuesAndSharesOneRotationBetweenEulerAndQuaternionCurves)
{
    AnimationClip& euler = Clip({Travel("B", Vector3f(0, 0, 0), Vector3f(1, 0, 0)), Travel("A", Vector3f(0, 0, 0), Vector3f(1, 0, 0))});
    euler.GetEulerCurves().push_back(Travel("A", Vector3f(0, 0, 0), Vector3f(0, 90, 0)));
    euler.GetScaleCurves().push_back(Travel("", Vector3f(1, 1, 1), Vector3f(2, 2, 2)));
    AnimationClip& quaternion = Clip({});
    QuaternionCurve rotation;
    rotation.path = EngineString("A");
    KeyframeTpl<Quaternionf> keys[2] = {KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)), KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0, 0, 0, 1))};
    rotation.curve.Assign(keys, keys + 2);
    quaternion.GetRotationCurves().push_back(rotation);
    quaternion.MarkRangeStale();

    const AnimationSetBindingsPtr set(BuildAnimationSetBindings({&euler, &quaternion}, SetMemory()));
    ASSERT_EQ(4u, set->values.size());
    // Positions by unsigned path hash, then the one rotation, then the scale.
    EXPECT_EQ(uint32_t(kPositionType), set->values[0].type);
    EXPECT_EQ(uint32_t(kPositionType), set->values[1].type);
    EXPECT_LT(set->values[0].pathHash, set->values[1].pathHash);
    EXPECT_EQ(uint32_t(kQuaternionType), set->values[2].type);
    EXPECT_STREQ("A", set->values[2].path.c_str());
    EXPECT_EQ(uint32_t(kScaleType), set->values[3].type);
    ASSERT_EQ(2u, set->clipTable.size());
    EXPECT_GE(set->clipTable[0].bindings.eulers[0], 0);
    EXPECT_EQ(-1, set->clipTable[0].bindings.quaternions[0]);
    EXPECT_EQ(-1, set->clipTable[1].bindings.eulers[0]);
    EXPECT_GE(set->clipTable[1].bindings.quaternions[0], 0);
    EXPECT_EQ(-1, set->clipTable[1].bindings.positions[0]);
    EXPECT_FALSE(set->hasRootMotionCurves);
}

// Each bound kind's curve count: the transform kinds by their vector, every other kind one.
TEST(AnimationSetBindingsTests, EachBoundKindHasItsCurveComponentCount)
{
    const std::pair<uint32_t, uint32_t> cases[] = {{1, 3}, {2, 4}, {3, 3}, {4, 3}, {5, 1}, {6, 1}, {7, 1}, {10, 1}, {14, 1}, {0, 1}};
    for (const auto& [kind, count] : cases)
        EXPECT_EQ(count, CurveComponentCount(kind)) << kind;
}

// A muscle curve is the humanoid evaluation's: the set gives it no value, while another float
// curve of the animator is a float value, from the curve lists and from the stored clip alike.
TEST_F(AnimatorWriteTests, TheAnimationSetLeavesMuscleCurvesToTheHumanoidEvaluation)
{
    for (const bool stored : {false, true})
    {
        AnimationClip& clip = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(1, 0, 0))});
        clip.GetFloatCurves().push_back(PropertyCurve("", GetMuscleName(3), TypeOf<Animator>()->classID, 0.25f, 0.75f));
        clip.GetFloatCurves().push_back(PropertyCurve("", "Speed", TypeOf<Animator>()->classID, 0.25f, 0.75f));
        clip.MarkRangeStale();
        if (stored)
            vuzuriz::animation::StoreCompiledClip(clip);
        const AnimationSetBindingsPtr set(BuildAnimationSetBindings({&clip}, SetMemory()));
        ASSERT_EQ(1u, set->floatBindings.size()) << stored;
        EXPECT_EQ(AnimationBindingHash("Speed"), set->floatBindings[0]->attributeHash) << stored;
        EXPECT_EQ(1u, set->transformCount) << stored;
    }
}

// Every record of a set lies in the one block it takes from its allocator, and the block goes
// back in one free.
TEST_F(AnimatorWriteTests, TheAnimationSetIsOneBlockFromItsAllocatorCarvedInOrder)
{
    struct CountingAllocator : vuzuriz::memory::Allocator
    {
        vuzuriz::memory::VuzurizAllocator memory {kMemAnimation};
        std::vector<std::pair<void*, size_t>> taken;
        std::vector<void*> given;
        void* Allocate(size_t size, size_t alignment) override
        {
            void* block = memory.Allocate(size, alignment);
            taken.emplace_back(block, size);
            return block;
        }
        void Deallocate(void* block) override
        {
            given.push_back(block);
            memory.Deallocate(block);
        }
    } allocator;
    AnimationClip& first = Clip({Travel("Arm", Vector3f(3, 4, 5), Vector3f(3, 4, 5)), Travel("Leg", Vector3f(0, 0, 0), Vector3f(1, 0, 0))});
    first.GetRotationCurves().push_back(HeldRotation("Arm", Quaternionf(0, 0.6f, 0, 0.8f)));
    first.GetFloatCurves().push_back(PropertyCurve("", "Speed", TypeOf<Animator>()->classID, 0.25f, 0.75f));
    first.GetPPtrCurves().push_back(ReferenceCurve("", "m_Controller", TypeOf<Animator>()->classID, first));
    first.MarkRangeStale();
    AnimationClip& second = Clip({Travel("Leg", Vector3f(0, 0, 0), Vector3f(0, 1, 0))});

    AnimationSetBindings* set = BuildAnimationSetBindings({&first, &second}, allocator);
    ASSERT_NE(nullptr, set);
    ASSERT_EQ(1u, allocator.taken.size()) << "one block for the whole set";
    const auto* block = static_cast<const uint8_t*>(allocator.taken[0].first);
    const size_t size = allocator.taken[0].second;
    EXPECT_EQ(static_cast<const void*>(block), static_cast<const void*>(set)) << "the header starts the block";
    EXPECT_EQ(size, set->blockSize);
    auto inside = [&](const void* from, size_t bytes) {
        const auto* at = static_cast<const uint8_t*>(from);
        return at >= block && at + bytes <= block + size;
    };
    const void* previous = set + 1;
    // The arrays in the order they are carved, each behind the one before.
    struct Carved
    {
        const char* name;
        const void* at;
        size_t bytes;
    };
    const Carved carved[] = {
        {"values", set->values.data(), set->values.size() * sizeof(AnimationSetValue)},
        {"floats", set->floatBindings.data(), set->floatBindings.size() * sizeof(void*)},
        {"object references", set->pptrBindings.data(), set->pptrBindings.size() * sizeof(void*)},
        {"transforms", set->transformBindings.data(), set->transformBindings.size() * sizeof(AnimationSetBindings::TransformBinding)},
        {"held values", set->constantValues.data(), set->constantValues.size() * sizeof(float)},
        {"clip table", set->clipTable.data(), set->clipTable.size() * sizeof(AnimationClipBindingEntry)},
        {"generic bindings", set->genericBindings.data(), set->genericBindings.size() * sizeof(AnimationGenericBindingEntry)},
        {"index maps", set->clipTable[1].bindings.positions, sizeof(int16_t)},
        {"value array", set->valueConstant, sizeof(vuzuriz::animation::ValueArrayConstant)},
        {"value entries", set->valueConstant->m_ValueArray.Get(), set->valueConstant->m_Count * sizeof(vuzuriz::animation::ValueConstant)},
    };
    for (const Carved& c : carved)
    {
        ASSERT_NE(nullptr, c.at) << c.name;
        EXPECT_TRUE(inside(c.at, c.bytes)) << c.name;
        EXPECT_GE(c.at, previous) << c.name;
        previous = c.at;
    }
    // The second clip has the leg only: its map holds the leg's curve, the arm's is absent.
    const uint32_t leg = AnimationBindingHash("Leg");
    for (uint32_t p = 0; p < 2; ++p)
        EXPECT_EQ(set->transformBindings[p].pathHash == leg, set->clipTable[1].bindings.positions[p] >= 0) << p;
    ReleaseAnimationSetBindings(set);
    ASSERT_EQ(1u, allocator.given.size()) << "released in one free";
    EXPECT_EQ(allocator.taken[0].first, allocator.given[0]);
}

// Out of memory, the records a binding evaluates with are not made: each allocation refused in
// turn gives null and every block taken before it goes back, where a write into the refused
// block would crash.
TEST_F(AnimatorWriteTests, ABindingsEvaluationRecordsRefusedAnAllocationAreNullAndGiveBackWhatTheyTook)
{
    struct RefusingAllocator : vuzuriz::memory::Allocator
    {
        vuzuriz::memory::VuzurizAllocator memory {kMemAnimation};
        int grantsLeft = 0;
        int outstanding = 0;
        void* Allocate(size_t size, size_t alignment) override
        {
            if (grantsLeft-- <= 0)
                return nullptr;
            ++outstanding;
            return memory.Allocate(size, alignment);
        }
        void Deallocate(void* block) override
        {
            --outstanding;
            memory.Deallocate(block);
        }
    };
    AnimationClip& clip = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(1, 0, 0))});
    clip.GetFloatCurves().push_back(PropertyCurve("", "Speed", TypeOf<Animator>()->classID, 0.25f, 0.75f));
    clip.MarkRangeStale();
    const AnimationSetBindingsPtr set(BuildAnimationSetBindings({&clip}, SetMemory()));
    ASSERT_NE(nullptr, set);
    AnimationEvaluationConstant constant;
    constant.values = set->valueConstant;
    constant.humanoid = true;
    constant.noSecondHumanPose = false;
    struct Case
    {
        const char* name;
        int allocations;
        std::function<bool(RefusingAllocator&)> make;
    };
    const Case cases[] = {
        {"evaluation record", 3,
            [&](RefusingAllocator& a) {
                BindingEvaluationRecord* record = CreateBindingEvaluationRecord(*set, nullptr, a);
                DestroyBindingEvaluationRecord(record, a);
                return record != nullptr;
            }},
        {"humanoid result", 6,
            [&](RefusingAllocator& a) {
                AnimationEvaluationResult* result = CreatePlayableOutput(constant, a);
                DestroyPlayableOutput(result, a);
                return result != nullptr;
            }},
    };
    for (const Case& c : cases)
        for (int granted = 0; granted <= c.allocations; ++granted)
        {
            RefusingAllocator allocator;
            allocator.grantsLeft = granted;
            EXPECT_EQ(granted == c.allocations, c.make(allocator)) << c.name << " with " << granted << " allocations granted";
            EXPECT_EQ(0, allocator.outstanding) << c.name << " with " << granted << " allocations granted";
        }
}

// The set lists its values by kind (transforms with their attribute, floats, object references)
// and, in the transform values' order, the values its constant transforms are held at: three
// floats for a position or scale, four for a rotation.
TEST_F(AnimatorWriteTests, TheAnimationSetListsItsValuesByKindAndTheHeldValuesOfItsConstantTransforms)
{
    AnimationClip& clip = Clip({Travel("Arm", Vector3f(3, 4, 5), Vector3f(3, 4, 5)), Travel("Leg", Vector3f(0, 0, 0), Vector3f(1, 0, 0))});
    clip.GetRotationCurves().push_back(HeldRotation("Arm", Quaternionf(0, 0.6f, 0, 0.8f)));
    clip.GetScaleCurves().push_back(Travel("", Vector3f(2, 2, 2), Vector3f(2, 2, 2)));
    clip.GetFloatCurves().push_back(PropertyCurve("", "Speed", TypeOf<Animator>()->classID, 0.25f, 0.75f));
    clip.GetPPtrCurves().push_back(ReferenceCurve("", "m_Controller", TypeOf<Animator>()->classID, clip));
    clip.MarkRangeStale();

    const AnimationSetBindingsPtr set(BuildAnimationSetBindings({&clip}, SetMemory()));
    ASSERT_EQ(4u, set->transformCount);
    ASSERT_EQ(4u, set->transformBindings.size());
    EXPECT_EQ(1u, set->floatCount);
    ASSERT_EQ(1u, set->floatBindings.size());
    EXPECT_STREQ("Speed", set->floatBindings[0]->attribute.c_str());
    EXPECT_EQ(0u, set->intCount);
    EXPECT_EQ(1u, set->pptrCount);
    ASSERT_EQ(1u, set->pptrBindings.size());
    EXPECT_TRUE(set->pptrBindings[0]->object);
    // What each transform value is held at, by its path and attribute; the leg moves.
    const uint32_t arm = AnimationBindingHash("Arm"), leg = AnimationBindingHash("Leg"), root = AnimationBindingHash("");
    struct Held
    {
        uint32_t pathHash, attribute;
        std::vector<float> values;
    };
    const Held expected[] = {{arm, 1, {3, 4, 5}}, {leg, 1, {}}, {arm, 2, {0, 0.6f, 0, 0.8f}}, {root, 3, {2, 2, 2}}};
    std::vector<float> all;
    uint32_t attribute = 0;
    for (uint32_t t = 0; t < set->transformCount; ++t)
    {
        const AnimationSetBindings::TransformBinding& binding = set->transformBindings[t];
        EXPECT_LE(attribute, binding.attribute) << "positions, then rotations, then scales";
        attribute = binding.attribute;
        const Held* held = nullptr;
        for (const Held& e : expected)
            if (e.pathHash == binding.pathHash && e.attribute == binding.attribute)
                held = &e;
        ASSERT_NE(nullptr, held) << t;
        EXPECT_EQ(!held->values.empty(), set->transformConstancy[t].constant) << t;
        all.insert(all.end(), held->values.begin(), held->values.end());
    }
    EXPECT_EQ(10u, set->constantValueCount);
    ASSERT_EQ(all.size(), set->constantValues.size());
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_NEAR(all[i], set->constantValues[i], 1e-6f) << i;
}

// The set's value array lists the floats, then the object references, then the transforms,
// a property known by its attribute's hash and a transform value by its path's; the gravity
// weight is found at its place in that list.
TEST_F(AnimatorWriteTests, TheAnimationSetsValueArrayListsPropertiesBeforeTransforms)
{
    AnimationClip& clip = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(1, 0, 0))});
    clip.GetScaleCurves().push_back(Travel("", Vector3f(1, 1, 1), Vector3f(2, 2, 2)));
    const int32_t animatorClass = TypeOf<Animator>()->classID;
    clip.GetFloatCurves().push_back(PropertyCurve("Arm", "GravityWeight", animatorClass, 0.25f, 0.75f));
    clip.GetFloatCurves().push_back(PropertyCurve("", "Speed", animatorClass, 0.25f, 0.75f));
    clip.GetPPtrCurves().push_back(ReferenceCurve("", "m_Controller", animatorClass, clip));
    clip.MarkRangeStale();

    const AnimationSetBindingsPtr set(BuildAnimationSetBindings({&clip}, SetMemory()));
    // Floats by path hash within their class.
    const bool speedFirst = AnimationBindingHash("") < AnimationBindingHash("Arm");
    struct Row
    {
        uint32_t id, type, index;
    };
    const Row expected[] = {
        {AnimationBindingHash(speedFirst ? "Speed" : "GravityWeight"), kFloatType, 0},
        {AnimationBindingHash(speedFirst ? "GravityWeight" : "Speed"), kFloatType, 1},
        {AnimationBindingHash("m_Controller"), kIntType, 0},
        {AnimationBindingHash("Arm"), kPositionType, 0},
        {AnimationBindingHash(""), kScaleType, 0},
    };
    ASSERT_EQ(std::size(expected), size_t(set->valueConstant->m_Count));
    ASSERT_EQ(std::size(expected), set->genericBindings.size());
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const vuzuriz::animation::ValueConstant& value = set->valueConstant->m_ValueArray[i];
        EXPECT_EQ(expected[i].id, value.m_ID) << i;
        EXPECT_EQ(expected[i].type, value.m_Type) << i;
        EXPECT_EQ(expected[i].index, value.m_Index) << i;
        // The binding entries follow the same order.
        EXPECT_EQ(expected[i].type, set->genericBindings[i].type) << i;
        EXPECT_EQ(expected[i].index, set->genericBindings[i].index) << i;
    }
    EXPECT_EQ(speedFirst ? 1 : 0, set->gravityWeightIndex);
}

// Two stored bindings of one path, class and attribute that reach their property through
// different custom bindings are two values, ordered by the custom binding after the class and
// the object-reference flag.
TEST_F(AnimatorWriteTests, StoredBindingsOfDifferentCustomBindingsAreValuesOfTheirOwn)
{
    struct Case
    {
        const char* what;
        uint8_t first, second;
        uint32_t floats;
    };
    const Case cases[] = {{"two custom bindings", 2, 1, 2}, {"one custom binding", 3, 3, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AnimationClip& clip = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(1, 0, 0))});
        for (const char* attribute : {"A", "B"})
            clip.GetFloatCurves().push_back(PropertyCurve("", attribute, TypeOf<Renderer>()->classID, 0.0f, 1.0f));
        clip.MarkRangeStale();
        vuzuriz::animation::StoreCompiledClip(clip);
        dynamic_array<GenericBinding>& stored = clip.GetBindingConstant().genericBindings;
        ASSERT_EQ(3u, stored.size());
        const uint8_t customTypes[2] = {c.first, c.second};
        for (int k = 0; k < 2; ++k)
        {
            GenericBinding& binding = stored[1 + k];
            binding.path = 0;
            binding.classID = TypeOf<Renderer>()->classID;
            binding.attribute = 77;
            binding.isPPtrCurve = false;
            binding.customType = customTypes[k];
        }
        const AnimationSetBindingsPtr set(BuildAnimationSetBindings({&clip}, SetMemory()));
        ASSERT_TRUE(set->clipData[0]->IsStored());
        ASSERT_EQ(c.floats, set->floatCount);
        EXPECT_EQ(std::min(c.first, c.second), set->floatBindings[0]->customType);
        if (c.floats == 2)
        {
            EXPECT_EQ(std::max(c.first, c.second), set->floatBindings[1]->customType);
            // Each value takes its own curve of the clip.
            EXPECT_NE(set->clipTable[0].bindings.floats[0], set->clipTable[0].bindings.floats[1]);
        }
    }
}

// Curves without keys, or whose keys reach an infinite or undefined time, animate nothing:
// the set has no value for them and the clips' other curves keep theirs.
TEST_F(AnimatorWriteTests, CurvesWithoutAFiniteKeyRangeGiveTheSetNoValue)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const float undefined = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        float firstTime, lastTime;
        bool keys;
    };
    const Case cases[] = {
        {"finite", 0.0f, 1.0f, true},
        {"no keys", 0.0f, 1.0f, false},
        {"ends at infinity", 0.0f, infinity, true},
        {"starts at minus infinity", -infinity, 1.0f, true},
        {"undefined end", 0.0f, undefined, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AnimationClip& clip = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(1, 0, 0))});
        Vector3Curve leg;
        leg.path = EngineString("Leg");
        if (c.keys)
        {
            KeyframeTpl<Vector3f> keys[2] = {KeyframeTpl<Vector3f>(0.0f, Vector3f(0, 0, 0)), KeyframeTpl<Vector3f>(1.0f, Vector3f(1, 0, 0))};
            leg.curve.Assign(keys, keys + 2);
            // As loaded data may hold them: assigning drops such keys.
            leg.curve.GetKey(0).time = c.firstTime;
            leg.curve.GetKey(1).time = c.lastTime;
        }
        clip.GetPositionCurves().push_back(leg);
        FloatCurve weight = PropertyCurve("", "Weight", TypeOf<Animator>()->classID, 0.0f, 1.0f);
        if (c.keys)
        {
            weight.curve.GetKey(0).time = c.firstTime;
            weight.curve.GetKey(1).time = c.lastTime;
        }
        else
            weight.curve = AnimationCurve();
        clip.GetFloatCurves().push_back(weight);
        clip.MarkRangeStale();
        const bool usable = c.keys && std::isfinite(c.firstTime) && std::isfinite(c.lastTime);
        const AnimationSetBindingsPtr set(BuildAnimationSetBindings({&clip}, SetMemory()));
        EXPECT_EQ(usable ? 2u : 1u, set->transformCount);
        EXPECT_EQ(usable ? 1u : 0u, set->floatCount);
        ASSERT_GE(set->transformCount, 1u);
        bool arm = false;
        for (const AnimationSetBindings::TransformBinding& binding : set->transformBindings)
            arm = arm || binding.pathHash == AnimationBindingHash("Arm");
        EXPECT_TRUE(arm);
    }
}

// A transform value two clips hold at values within 1e-6 of each other is constant for the
// set; further apart, or moving in either clip, it varies.
TEST_F(AnimatorWriteTests, AValueTheClipsHoldAtOneValueIsConstantForTheSet)
{
    struct Case
    {
        float apart;
        bool moving;
        bool constant;
    };
    const Case cases[] = {{0.0f, false, true}, {5e-7f, false, true}, {2e-6f, false, false}, {0.0f, true, false}};
    for (const Case& c : cases)
    {
        AnimationClip& first = Clip({Travel("Arm", Vector3f(0, 7, 0), Vector3f(0, 7, 0))});
        const Vector3f held(c.apart, 7, 0);
        AnimationClip& second = Clip({Travel("Arm", held, c.moving ? Vector3f(1, 7, 0) : held)});
        const AnimationSetBindingsPtr set(BuildAnimationSetBindings({&first, &second}, SetMemory()));
        ASSERT_EQ(1u, set->transformConstancy.size());
        EXPECT_EQ(c.constant, set->transformConstancy[0].constant) << c.apart << (c.moving ? " moving" : "");
        EXPECT_EQ(c.constant ? 0u : 1u, set->evaluatedTransformCount) << c.apart;
    }
}

// Each frame a clip samples its curves only up to the last one the set does not hold constant:
// a value every clip holds at one value is left out, one the clips hold apart is sampled.
TEST_F(AnimatorWriteTests, AClipSamplesItsCurvesOnlyUpToTheLastOneTheSetDoesNotHoldConstant)
{
    for (const bool apart : {false, true})
    {
        AnimationClip& first = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(1, 0, 0)), Travel("Leg", Vector3f(0, 7, 0), Vector3f(0, 7, 0))});
        const Vector3f held(apart ? 1.0f : 0.0f, 7, 0);
        AnimationClip& second = Clip({Travel("Leg", held, held)});
        const AnimationSetBindingsPtr set(BuildAnimationSetBindings({&first, &second}, SetMemory()));
        ASSERT_EQ(2u, set->clipTable.size());
        EXPECT_EQ(apart ? 6u : 3u, set->clipTable[0].sampledCurveCount) << apart;
        EXPECT_EQ(apart ? 3u : 0u, set->clipTable[1].sampledCurveCount) << apart;
    }
}

// An animator leaves out a trailing constant value its transform already holds within 1e-5:
// it is neither evaluated nor written, so the transform keeps what it is given later; further
// off, the value is written every frame.
TEST_F(AnimatorWriteTests, ATrailingConstantValueTheTransformAlreadyHoldsIsLeftOut)
{
    struct Case
    {
        float off;
        uint32_t evaluated;
    };
    const Case cases[] = {{5e-6f, 0u}, {2e-5f, 1u}};
    for (const Case& c : cases)
    {
        const Vector3f held(0, 7 + c.off, 0);
        AnimationClip& clip = Clip({Travel("Arm", held, held)});
        Animator& animator = Hero(clip, clip);
        Step(animator, 0.0f);
        ASSERT_NE(nullptr, animator.GetOutput()->GetBinding());
        EXPECT_EQ(c.evaluated, animator.GetOutput()->GetBinding()->GetEvaluatedTransformCount()) << c.off;
        const Vector3f moved(3, 3, 3);
        Arm(animator).SetLocalPosition(moved);
        Step(animator, 0.1f);
        const Vector3f expected = c.evaluated == 0 ? moved : held;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(expected[k], Arm(animator).GetLocalPosition()[k], 1e-7f) << c.off;
    }
}

// A rotation two clips hold by Euler angles of one order at one value is constant; held as
// angles by one clip and as a quaternion by the other, or by angles of two orders, it varies.
TEST_F(AnimatorWriteTests, ARotationHeldInDifferentFormsVaries)
{
    enum Form
    {
        kEulerYXZ,
        kEulerZXY,
        kQuaternion
    };
    struct Case
    {
        Form first, second;
        bool constant;
    };
    const Case cases[] = {{kEulerZXY, kEulerZXY, true}, {kEulerZXY, kQuaternion, false}, {kQuaternion, kEulerZXY, false}, {kEulerZXY, kEulerYXZ, false}};
    auto holding = [&](Form form) -> AnimationClip& {
        AnimationClip& clip = Clip({});
        if (form == kQuaternion)
            clip.GetRotationCurves().push_back(HeldRotation("Arm", Quaternionf(0, 0, 0, 1)));
        else
        {
            clip.GetEulerCurves().push_back(Travel("Arm", Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
            clip.GetEulerCurves()[0].curve.SetRotationOrder(form == kEulerYXZ ? kOrderYXZ : kOrderZXY);
        }
        clip.MarkRangeStale();
        return clip;
    };
    for (const Case& c : cases)
    {
        const AnimationSetBindingsPtr set(BuildAnimationSetBindings({&holding(c.first), &holding(c.second)}, SetMemory()));
        ASSERT_EQ(1u, set->transformCount);
        EXPECT_EQ(c.constant, set->transformConstancy[0].constant) << c.first << " " << c.second;
        EXPECT_EQ(c.constant ? 3u : 0u, set->constantValueCount) << c.first << " " << c.second;
    }
}

// A trailing rotation the clips hold by Euler angles is compared in degrees with the
// transform's rotation in the curves' order: left out when the transform already holds it,
// written every frame when it does not.
TEST_F(AnimatorWriteTests, ATrailingConstantEulerRotationTheTransformAlreadyHoldsIsLeftOut)
{
    const Vector3f degrees(10, 30, -20);
    for (const bool holds : {true, false})
    {
        AnimationClip& clip = Clip({});
        clip.GetEulerCurves().push_back(Travel("Arm", degrees, degrees));
        clip.MarkRangeStale();
        const int order = clip.GetEulerCurves()[0].curve.GetRotationOrder();
        Animator& animator = Hero(clip, clip);
        Quaternionf held(0, 0, 0, 1);
        EulerToQuaternion(held, degrees * (3.14159265f / 180.0f), order);
        held = Normalize(held);
        if (holds)
            Arm(animator).SetLocalRotation(held);
        Step(animator, 0.0f);
        const AnimationOutputBinding* binding = animator.GetOutput()->GetBinding();
        ASSERT_NE(nullptr, binding);
        ASSERT_EQ(1u, binding->GetSet().transformCount);
        EXPECT_EQ(uint32_t(AnimationSetBindings::kEulerAttribute), binding->GetSet().transformBindings[0].attribute);
        EXPECT_TRUE(binding->GetSet().transformConstancy[0].constant);
        ASSERT_EQ(3u, binding->GetSet().constantValueCount);
        EXPECT_EQ(holds ? 0u : 1u, binding->GetEvaluatedTransformCount()) << holds;
        EXPECT_EQ(holds, binding->AllConstantsDropped()) << holds;
        // Turned away, the arm stays turned only when the rotation is no longer written.
        const Quaternionf away(0, 1, 0, 0);
        Arm(animator).SetLocalRotation(away);
        Step(animator, 0.1f);
        const Quaternionf now = Arm(animator).GetLocalRotation();
        const Quaternionf expected = holds ? away : held;
        EXPECT_NEAR(1.0f, std::fabs(Dot(expected, now)), 1e-5f) << holds;
    }
}

TEST_F(AnimatorWriteTests, AnimatorsOfOneControllerBindAgainstTheControllersSharedSet)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("", Vector3f(0, 0, 0), Vector3f(0, 0, 1))});
    Animator& first = Hero(slow, fast);
    Step(first, 0.0f);
    Animator& second = AddComponentOf<Animator>(MakeObject("Twin"));
    second.SetRuntimeAnimatorController(first.GetRuntimeAnimatorController());
    Step(second, 0.0f);
    ASSERT_NE(nullptr, first.GetOutput()->GetBinding());
    ASSERT_NE(nullptr, second.GetOutput()->GetBinding());
    const AnimationSetBindings* shared = first.GetRuntimeAnimatorController()->GetAnimationSetBindings();
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ(shared, &first.GetOutput()->GetBinding()->GetSet());
    EXPECT_EQ(shared, &second.GetOutput()->GetBinding()->GetSet());
    EXPECT_TRUE(shared->hasRootMotionCurves);
    // The twin has no arm: that value stays unbound and is skipped; its root takes half of the
    // root clip (Speed blends the two) over the rest pose.
    Step(second, 0.25f);
    EXPECT_NEAR(0.125f, second.GetGameObject().GetTransform().GetLocalPosition().z, 1e-4f);
}
}
