#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/AnimationCurveUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
const float kInf = std::numeric_limits<float>::infinity();

Keyframe Key(float time, float value, float in, float out)
{
    Keyframe k(time, value);
    k.inSlope = in;
    k.outSlope = out;
    return k;
}

// Keys (0, 0) and (1, 1) with linear slopes 1.
AnimationCurve Linear01(int preScript, int postScript)
{
    AnimationCurve c;
    c.AddKey(Key(0, 0, 1, 1));
    c.AddKey(Key(1, 1, 1, 1));
    c.SetPreInfinity(preScript);
    c.SetPostInfinity(postScript);
    return c;
}
}

TEST(AnimationCurve, Defaults)
{
    AnimationCurve c;
    EXPECT_EQ(c.GetKeyCount(), 0);
    EXPECT_EQ(c.GetPreInfinityInternal(), kWrapClamp);
    EXPECT_EQ(c.GetPostInfinityInternal(), kWrapClamp);
    EXPECT_EQ(c.GetRotationOrder(), 4);
    EXPECT_EQ(c.Evaluate(0.5f), 0.0f);
    EXPECT_EQ(c.GetRange(), std::make_pair(kInf, -kInf));
    EXPECT_EQ(c.FindInnerSegment(0.0f), -1);
    EXPECT_EQ(c.GetKeys().get_memory_label(), kMemDynamicArray);
    Keyframe k(2.0f, 3.0f);
    EXPECT_EQ(k.inSlope, 0.0f);
    EXPECT_EQ(k.outSlope, 0.0f);
}

TEST(AnimationCurve, WrapModeNumbering)
{
    struct Row
    {
        int script;
        int internal;
        int readBack;
    };
    const Row rows[] = {{0, 3, 0}, {1, 2, 8}, {2, 1, 2}, {3, 2, 8}, {4, 0, 4}, {8, 2, 8}, {-1, 2, 8}};
    for (const Row& r : rows)
    {
        AnimationCurve c;
        c.SetPreInfinity(r.script);
        c.SetPostInfinity(r.script);
        EXPECT_EQ(c.GetPreInfinityInternal(), r.internal) << r.script;
        EXPECT_EQ(c.GetPostInfinity(), r.readBack) << r.script;
    }
    EXPECT_EQ(WrapModeToScript(17), 8);
    EXPECT_EQ(WrapModeToScript(-3), 8);
}

TEST(AnimationCurve, SingleKeyUnderEveryWrapMode)
{
    for (int script = 0; script <= 4; ++script)
    {
        AnimationCurve c;
        c.AddKey(Key(1, 5, 2, 2));
        c.SetPreInfinity(script);
        c.SetPostInfinity(script);
        for (float t : {-100.0f, 0.0f, 1.0f, 1.5f, 1000.0f})
        {
            EXPECT_EQ(c.Evaluate(t), 5.0f);
            EXPECT_EQ(c.EvaluateClamp(t), 5.0f);
            EXPECT_EQ(c.EvaluateWithoutCache(t), 5.0f);
        }
    }
}

TEST(AnimationCurve, WrapModes)
{
    // Script modes: 0 repeat (uncached), 1 clamp, 2 repeat, 4 ping-pong.
    struct Row
    {
        int mode;
        float t;
        float value;
    };
    const Row rows[] = {
        {1, -5.0f, 0.0f},
        {1, 0.5f, 0.5f},
        {1, 1.0f, 1.0f},
        {1, 7.0f, 1.0f},
        {2, 2.25f, 0.25f},
        {2, -0.75f, 0.25f},
        {2, 3.5f, 0.5f},
        {0, 2.25f, 0.25f},
        {0, -0.75f, 0.25f},
        {4, 1.25f, 0.75f},
        {4, 2.25f, 0.25f},
        {4, -0.25f, 0.25f},
    };
    for (const Row& r : rows)
    {
        AnimationCurve c = Linear01(r.mode, r.mode);
        EXPECT_NEAR(c.Evaluate(r.t), r.value, 1e-6f) << "mode " << r.mode << " t " << r.t;
        EXPECT_NEAR(c.EvaluateWithoutCache(r.t), r.value, 1e-6f) << "mode " << r.mode << " t " << r.t;
    }
}

TEST(AnimationCurve, ClampFillsTheCacheOutsideTheRange)
{
    AnimationCurve c = Linear01(1, 1);
    AnimationCurve::Cache cache;
    EXPECT_EQ(c.Evaluate(-2.0f, &cache), 0.0f);
    EXPECT_EQ(cache.start, -1002.0f);
    EXPECT_EQ(cache.end, 0.0f);
    EXPECT_EQ(c.Evaluate(3.0f, &cache), 1.0f);
    EXPECT_EQ(cache.start, 1.0f);
    EXPECT_EQ(cache.end, kInf);
    EXPECT_TRUE(cache.IsValid(1e30f));
}

TEST(AnimationCurve, RepeatHitsTheCacheWithinOneRepetition)
{
    AnimationCurve c = Linear01(2, 2);
    AnimationCurve::Cache cache;
    EXPECT_NEAR(c.Evaluate(2.25f, &cache), 0.25f, 1e-6f);
    EXPECT_EQ(cache.start, 2.0f);
    EXPECT_TRUE(cache.IsValid(2.30f));
    // A cache hit uses only the stored cubic: poison the keys' effect by evaluating the cache directly.
    EXPECT_NEAR(cache.Evaluate(2.30f), 0.30f, 1e-6f);
    EXPECT_NEAR(c.Evaluate(2.30f, &cache), 0.30f, 1e-6f);

    // The uncached repeat leaves the caller's cache alone.
    AnimationCurve u = Linear01(0, 0);
    AnimationCurve::Cache untouched;
    u.Evaluate(2.25f, &untouched);
    EXPECT_EQ(untouched.start, kInf);
}

TEST(AnimationCurve, HermiteAndSteppedSegments)
{
    AnimationCurve c;
    c.AddKey(Key(0, 0, 0, 0));
    c.AddKey(Key(2, 4, 0, 0));
    // Smooth step with flat ends: midpoint is half way, quarter point is 0.15625 of the way.
    EXPECT_NEAR(c.Evaluate(1.0f), 2.0f, 1e-6f);
    EXPECT_NEAR(c.Evaluate(0.5f), 4.0f * 0.15625f, 1e-6f);
    EXPECT_NEAR(c.EvaluateWithoutCache(0.5f), 4.0f * 0.15625f, 1e-6f);

    AnimationCurve s;
    s.AddKey(Key(0, 1, 0, kInf));
    s.AddKey(Key(1, 3, 0, 0));
    s.AddKey(Key(2, 5, kInf, 0));
    for (float t : {0.0f, 0.5f, 0.99f})
    {
        EXPECT_EQ(s.Evaluate(t), 1.0f);
        EXPECT_EQ(s.EvaluateWithoutCache(t), 1.0f);
    }
    EXPECT_EQ(s.Evaluate(1.5f), 3.0f);
    EXPECT_EQ(s.EvaluateClamp(1.5f), 3.0f);
    EXPECT_EQ(s.Evaluate(2.0f), 5.0f);
}

TEST(AnimationCurve, AnEmptyCurveAnswersEveryTimeWithoutKeys)
{
    const float times[] = {-5.0f, 0.0f, 2.5f, kInf, std::numeric_limits<float>::quiet_NaN()};
    for (const int script : {0, 1, 2, 4})
    {
        AnimationCurve c;
        c.SetPreInfinity(script);
        c.SetPostInfinity(script);
        for (const float t : times)
        {
            EXPECT_EQ(0.0f, c.Evaluate(t)) << script << " " << t;
            EXPECT_EQ(0.0f, c.EvaluateWithoutCache(t)) << script << " " << t;
            const float wrapped = c.WrapTime(t);
            EXPECT_TRUE(wrapped == t || (std::isnan(t) && std::isnan(wrapped))) << script << " " << t;
            EXPECT_EQ(-1, c.FindInnerSegment(t));
        }
        EXPECT_EQ(std::make_pair(kInf, -kInf), c.GetRange());
    }
}

TEST(AnimationCurve, NonFiniteEndKeysEvaluateToZero)
{
    AnimationCurve c;
    c.AddKey(Key(0, 1, 0, 0));
    c.AddKey(Key(kInf, 2, 0, 0));
    EXPECT_EQ(c.Evaluate(0.5f), 0.0f);
}

TEST(AnimationCurve, SegmentSearchUsesTheHintAndFallsBack)
{
    AnimationCurve c;
    for (int i = 0; i < 10; ++i)
        c.AddKey(Key(float(i), float(i * i), 0, 0));
    struct Row
    {
        int hint;
        float t;
        int lhs;
        int rhs;
    };
    const Row rows[] = {
        {3, 4.5f, 4, 5},
        {3, 3.0f, 3, 4},
        {3, 1.5f, 1, 2},
        {3, 8.5f, 8, 9},
        {0, 0.0f, 0, 1},
        {5, 9.0f, 9, 9},
        {9, 9.5f, 9, 9},
        {42, 2.5f, 2, 3},
        {-1, 6.5f, 6, 7},
    };
    for (const Row& r : rows)
    {
        AnimationCurve::Cache cache;
        cache.index = r.hint;
        int lhs = -7, rhs = -7;
        c.FindIndexForSampling(cache, r.t, lhs, rhs);
        EXPECT_EQ(lhs, r.lhs) << r.hint << " " << r.t;
        EXPECT_EQ(rhs, r.rhs) << r.hint << " " << r.t;
    }
}

TEST(AnimationCurve, CacheData)
{
    AnimationCurve c;
    c.AddKey(Key(1, 2, 0, 3));
    c.AddKey(Key(3, 10, 5, 0));
    AnimationCurve::Cache cache;
    c.CalculateCacheData(cache, 0, 1, 10.0f);
    EXPECT_EQ(cache.index, 0);
    EXPECT_EQ(cache.start, 11.0f);
    EXPECT_EQ(cache.end, 13.0f);
    // dx 2, delta 8: a = (6 + 10 - 16) / 4 / 2, b = (24 - 12 - 10) / 4.
    EXPECT_EQ(cache.a, 0.0f);
    EXPECT_EQ(cache.b, 0.5f);
    EXPECT_EQ(cache.c, 3.0f);
    EXPECT_EQ(cache.d, 2.0f);

    // Zero-width segment: width taken as 0.0001.
    c.CalculateCacheData(cache, 1, 1, 0.0f);
    EXPECT_EQ(cache.start, cache.end);
    EXPECT_EQ(cache.d, 10.0f);
}

TEST(AnimationCurve, AddKeyRefusesAnOccupiedTime)
{
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(Key(1, 0, 0, 0)), 0);
    EXPECT_EQ(c.AddKey(Key(0, 0, 0, 0)), 0);
    EXPECT_EQ(c.AddKey(Key(2, 0, 0, 0)), 2);
    EXPECT_EQ(c.AddKey(Key(1, 9, 0, 0)), -1);
    EXPECT_EQ(c.AddKey(Key(std::nanf(""), 9, 0, 0)), -1);
    EXPECT_EQ(c.GetKeyCount(), 3);
    EXPECT_EQ(c.GetKey(1).value, 0.0f);
}

TEST(AnimationCurve, AddKeyAtSmoothsTheNewKeyAndItsNeighbours)
{
    AnimationCurve c;
    c.AddKey(Key(0, 0, 0, 0));
    c.AddKey(Key(1, 0, 0, 0));
    EXPECT_EQ(c.AddKeySmoothed(0.5f, 2.0f), 1);
    EXPECT_EQ(c.GetKey(0).outSlope, 4.0f); // (2 - 0) / 0.5
    EXPECT_EQ(c.GetKey(0).inSlope, 4.0f);
    EXPECT_EQ(c.GetKey(1).inSlope, 0.0f); // (4 + -4) / 2
    EXPECT_EQ(c.GetKey(2).outSlope, -4.0f);
    EXPECT_EQ(c.AddKeySmoothed(0.5f, 7.0f), -1);
}

TEST(AnimationCurve, SmoothTangentsWeights)
{
    AnimationCurve c;
    c.AddKey(Key(0, 0, 0, 0));
    c.AddKey(Key(1, 2, 0, 0));
    c.AddKey(Key(3, 0, 0, 0));
    struct Row
    {
        float weight;
        float slope;
    };
    // left 2, right -1.
    const Row rows[] = {{0.0f, 0.5f}, {1.0f, 2.0f}, {-1.0f, -1.0f}};
    for (const Row& r : rows)
    {
        c.SmoothTangents(1, r.weight);
        EXPECT_EQ(c.GetKey(1).inSlope, r.slope);
        EXPECT_EQ(c.GetKey(1).outSlope, r.slope);
    }
}

TEST(AnimationCurve, MoveKey)
{
    auto make = [] {
        AnimationCurve c;
        for (int i = 0; i < 4; ++i)
            c.AddKey(Key(float(i), float(i), 0, 0));
        return c;
    };
    // Moving between other keys keeps order.
    AnimationCurve c = make();
    EXPECT_EQ(c.MoveKey(0, Key(2.5f, 9, 0, 0)), 2);
    EXPECT_EQ(c.GetKey(2).time, 2.5f);

    // Too close to an inner neighbour: the key keeps its old time.
    c = make();
    EXPECT_EQ(c.MoveKey(1, Key(2.000005f, 9, 0, 0)), 1);
    EXPECT_EQ(c.GetKey(1).time, 1.0f);
    EXPECT_EQ(c.GetKey(1).value, 9.0f);

    // Exactly onto an end key: refused and the moved key is gone.
    c = make();
    EXPECT_EQ(c.MoveKey(1, Key(3.0f, 9, 0, 0)), -1);
    EXPECT_EQ(c.GetKeyCount(), 3);

    EXPECT_EQ(c.MoveKey(7, Key(1.0f, 0, 0, 0)), -1);
}

TEST(AnimationCurve, RemoveAndScale)
{
    AnimationCurve c;
    for (int i = 0; i < 5; ++i)
        c.AddKey(Key(float(i), float(i), 1, 2));
    c.RemoveKeys(1, 3);
    ASSERT_EQ(c.GetKeyCount(), 3);
    EXPECT_EQ(c.GetKey(1).time, 3.0f);

    c.ScaleTime(2.0f);
    EXPECT_EQ(c.GetKey(2).time, 8.0f);
    EXPECT_EQ(c.GetKey(2).inSlope, 0.5f);
    EXPECT_EQ(c.GetKey(2).outSlope, 1.0f);
    EXPECT_EQ(c.GetRange(), std::make_pair(0.0f, 8.0f));

    const Keyframe keys[] = {Key(0, 1, 0, 0), Key(1, kInf, 0, 0), Key(std::nanf(""), 1, 0, 0), Key(2, 2, 0, 0)};
    c.Assign(keys, keys + 4);
    ASSERT_EQ(c.GetKeyCount(), 2);
    EXPECT_EQ(c.GetKey(1).time, 2.0f);
}

TEST(AnimationCurve, EditsInvalidateTheCaches)
{
    AnimationCurve c = Linear01(1, 1);
    EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-6f);
    c.ScaleTime(2.0f);
    EXPECT_NEAR(c.Evaluate(0.5f), 0.25f, 1e-6f);
    SetSegmentLinear(c, 0);
    EXPECT_NEAR(c.Evaluate(1.0f), 0.5f, 1e-6f);
}

TEST(AnimationCurve, FindInnerSegment)
{
    AnimationCurve c;
    for (int i = 0; i < 4; ++i)
        c.AddKey(Key(float(i), 0, 0, 0));
    struct Row
    {
        float t;
        int segment;
    };
    const Row rows[] = {{-1, -1}, {0, -1}, {0.5f, 0}, {1, 0}, {1.5f, 1}, {2.99f, 2}, {3, -1}, {4, -1}};
    for (const Row& r : rows)
        EXPECT_EQ(c.FindInnerSegment(r.t), r.segment) << r.t;
}

TEST(AnimationCurveVec3, SteppedComponentsArePerComponent)
{
    AnimationCurveVec3 c;
    KeyframeTpl<Vector3f> a(0, Vector3f(0, 0, 0)), b(1, Vector3f(2, 2, 2));
    a.outSlope = Vector3f(2, kInf, 2);
    b.inSlope = Vector3f(2, 2, 2);
    c.AddKey(a);
    c.AddKey(b);
    Vector3f v = c.EvaluateClamp(0.5f);
    EXPECT_NEAR(v.x, 1.0f, 1e-6f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_NEAR(v.z, 1.0f, 1e-6f);
    EXPECT_EQ(c.EvaluateClamp(-3.0f), Vector3f(0, 0, 0));
    EXPECT_EQ(c.EvaluateClamp(5.0f), Vector3f(2, 2, 2));
}

TEST(AnimationCurveQuat, OneSteppedComponentStepsAllFour)
{
    AnimationCurveQuat c;
    KeyframeTpl<Quaternionf> a(0, Quaternionf(0, 0, 0, 1)), b(1, Quaternionf(0, 1, 0, 0));
    a.outSlope = Quaternionf(0, 0, kInf, 0);
    c.AddKey(a);
    c.AddKey(b);
    EXPECT_EQ(c.EvaluateClamp(0.5f), Quaternionf(0, 0, 0, 1));

    // Not stepped: the raw cubic, not normalized.
    AnimationCurveQuat s;
    s.AddKey(KeyframeTpl<Quaternionf>(0, Quaternionf(0, 0, 0, 1)));
    s.AddKey(KeyframeTpl<Quaternionf>(1, Quaternionf(0, 1, 0, 0)));
    Quaternionf mid = s.EvaluateClamp(0.5f);
    EXPECT_NEAR(mid.y, 0.5f, 1e-6f);
    EXPECT_NEAR(mid.w, 0.5f, 1e-6f);
}

TEST(CurveCutting, FindClosestKeyIndex)
{
    AnimationCurve c;
    for (int i = 0; i < 3; ++i)
        c.AddKey(Key(float(i), 0, 0, 0));
    struct Row
    {
        float t;
        int index;
    };
    const Row rows[] = {{-1, 0}, {0.4f, 0}, {0.5f, 0}, {0.6f, 1}, {1.5f, 1}, {1.7f, 2}, {9, 2}};
    for (const Row& r : rows)
        EXPECT_EQ(FindClosestKeyIndex(c, r.t), r.index) << r.t;
}

TEST(CurveCutting, CutInsideTheRange)
{
    AnimationCurve src;
    for (int i = 0; i < 3; ++i)
        src.AddKey(Key(float(i), float(i), 1, 1));
    AnimationCurve dst;
    ASSERT_TRUE(CutAnimationCurve(src, dst, 0.5f, 1.5f));
    ASSERT_EQ(dst.GetKeyCount(), 3);
    const float times[] = {0, 0.5f, 1}, values[] = {0.5f, 1, 1.5f};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(dst.GetKey(i).time, times[i], 1e-6f);
        EXPECT_NEAR(dst.GetKey(i).value, values[i], 1e-6f);
        EXPECT_NEAR(dst.GetKey(i).outSlope, 1.0f, 1e-5f);
    }
}

TEST(CurveCutting, CutClampsButShiftsByTheGivenStart)
{
    AnimationCurve src;
    for (int i = 0; i < 3; ++i)
        src.AddKey(Key(float(i), float(i), 1, 1));
    AnimationCurve dst;
    ASSERT_TRUE(CutAnimationCurve(src, dst, -1.0f, 1.0f));
    ASSERT_EQ(dst.GetKeyCount(), 2);
    EXPECT_EQ(dst.GetKey(0).time, 1.0f);
    EXPECT_EQ(dst.GetKey(1).time, 2.0f);
}

TEST(CurveCutting, CutFailuresLeaveTheDestination)
{
    AnimationCurve src;
    src.AddKey(Key(0, 0, 1, 1));
    src.AddKey(Key(1, 1, 1, 1));
    AnimationCurve dst;
    dst.AddKey(Key(5, 5, 0, 0));
    EXPECT_FALSE(CutAnimationCurve(src, dst, 0.5f, 0.5005f));
    EXPECT_FALSE(CutAnimationCurve(src, dst, 3.0f, 4.0f));
    AnimationCurve empty;
    EXPECT_FALSE(CutAnimationCurve(empty, dst, 0.0f, 1.0f));
    ASSERT_EQ(dst.GetKeyCount(), 1);
    EXPECT_EQ(dst.GetKey(0).time, 5.0f);
}

TEST(CurveCutting, CutVectorAndQuaternionCurves)
{
    AnimationCurveVec3 v;
    v.AddKey(KeyframeTpl<Vector3f>(0, Vector3f(0, 0, 0)));
    v.AddKey(KeyframeTpl<Vector3f>(2, Vector3f(2, 4, 6)));
    AnimationCurveVec3 vd;
    ASSERT_TRUE(CutAnimationCurve(v, vd, 1.0f, 2.0f));
    EXPECT_TRUE(CompareApproximately(vd.GetKey(0).value, Vector3f(1, 2, 3), 1e-6f));

    AnimationCurveQuat q;
    q.AddKey(KeyframeTpl<Quaternionf>(0, Quaternionf(0, 0, 0, 1)));
    q.AddKey(KeyframeTpl<Quaternionf>(1, Quaternionf(0, 1, 0, 0)));
    AnimationCurveQuat qd;
    ASSERT_TRUE(CutAnimationCurve(q, qd, 0.0f, 0.5f));
    EXPECT_EQ(qd.GetKeyCount(), 2);
}

TEST(CurveCutting, InterpolateKeyframe)
{
    // Stepped segment: the left value with infinite slopes.
    Keyframe out;
    InterpolateKeyframe(out, Key(0, 1, 0, kInf), Key(1, 3, 0, 0), 0.5f);
    EXPECT_EQ(out.time, 0.5f);
    EXPECT_EQ(out.value, 1.0f);
    EXPECT_EQ(out.inSlope, kInf);
    EXPECT_EQ(out.outSlope, kInf);

    // Flat and equal: copy with the new time.
    InterpolateKeyframe(out, Key(0, 2, 0, 0), Key(1, 2, 5, 5), 0.25f);
    EXPECT_EQ(out.value, 2.0f);
    EXPECT_EQ(out.outSlope, 0.0f);

    // Outside the segment.
    InterpolateKeyframe(out, Key(0, 1, 0, 1), Key(1, 3, 1, 0), 2.0f);
    EXPECT_EQ(out.value, 3.0f);
    EXPECT_EQ(out.inSlope, 0.0f);
    InterpolateKeyframe(out, Key(0, 1, 0, 1), Key(1, 3, 1, 0), -1.0f);
    EXPECT_EQ(out.value, 1.0f);

    // Tiny width: the fixed steep slope.
    InterpolateKeyframe(out, Key(0, 0, 0, 1), Key(1e-8f, 1, 1, 0), 0.5e-8f);
    EXPECT_EQ(out.outSlope, 5729578.0f);

    KeyframeTpl<Quaternionf> a(0, Quaternionf(0, 0, 0, 1)), b(1, Quaternionf(0, 1, 0, 0)), q;
    a.outSlope = Quaternionf(0, kInf, 0, 0);
    InterpolateKeyframe(q, a, b, 0.5f);
    EXPECT_EQ(q.value, Quaternionf(0, 0, 0, 1));
    EXPECT_EQ(q.outSlope.y, kInf);
    EXPECT_NE(q.outSlope.w, kInf);
}

TEST(CurveCutting, AddLoopingKey)
{
    AnimationCurve c;
    c.AddKey(Key(0, 1, 0, 0));
    c.AddKey(Key(1, 3, 0, 0));
    AddLoopingKey(c, 2.0f);
    ASSERT_EQ(c.GetKeyCount(), 3);
    EXPECT_EQ(c.GetKey(2).value, 1.0f);
    // Key 0: previous is key 1 (left (1 - 3) / (0 - 1) = 2), next key 1 (right 2): slope 2.
    EXPECT_EQ(c.GetKey(0).outSlope, 2.0f);
    // Last key: previous key 1 (left -2), next key 1 (right (3 - 1) / (1 - 2) = -2): slope -2.
    EXPECT_EQ(c.GetKey(2).inSlope, -2.0f);
}

TEST(CurveCutting, QuaternionContinuityAndLinearTangents)
{
    AnimationCurveQuat q;
    Quaternionf r = Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f));
    q.AddKey(KeyframeTpl<Quaternionf>(0, r));
    q.AddKey(KeyframeTpl<Quaternionf>(1, -r));
    EnsureQuaternionContinuityAtEnd(q);
    EXPECT_EQ(q.GetKey(1).value, r);

    AnimationCurve c;
    c.AddKey(Key(0, 0, 0, 0));
    c.AddKey(Key(1, 2, 0, 0));
    c.AddKey(Key(3, 0, 0, 0));
    SetAllTangentsLinear(c);
    EXPECT_EQ(c.GetKey(0).outSlope, 2.0f);
    EXPECT_EQ(c.GetKey(1).inSlope, 2.0f);
    EXPECT_EQ(c.GetKey(1).outSlope, -1.0f);
    EXPECT_EQ(c.GetKey(2).inSlope, -1.0f);
}

TEST(AnimationCurve, AssignSingleKeyReplacesEveryKeyAndDropsANonFiniteOne)
{
    AnimationCurve c = Linear01(1, 1);
    EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-6f);
    c.AssignSingleKey(Keyframe(0.0f, 1.0f));
    ASSERT_EQ(c.GetKeyCount(), 1);
    // The cached segment of the old keys would still answer 0.5.
    EXPECT_EQ(c.Evaluate(0.5f), 1.0f);

    c.AssignSingleKey(Keyframe(0.0f, std::numeric_limits<float>::infinity()));
    EXPECT_EQ(c.GetKeyCount(), 0);
}
