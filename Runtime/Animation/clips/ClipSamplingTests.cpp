/*
 * Checks that curves compiled by `ClipCurveData` and read back through `SampleClipCurves` give the
 * values of the clip's own curves, in the streamed, dense and constant form. The fixture builds
 * one clip with a varying position, a stepping scale and a single-key float, and its `Sampler`
 * holds the cache and output that a sampling call needs. The last two tests skip the builder and
 * fill a `Clip` by hand, so that frame picking and segment evaluation are checked against known
 * numbers. The cache carries the stream position from one call to the next, so the order of the
 * sampled times matters in the stream tests.
 */
#include "Runtime/Animation/clips/ClipSampling.h"
#include "Runtime/Animation/clips/ClipSamplingBuilder.h"
#include "Runtime/Animation/ValueArray.h"

#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace vuzuriz;
using namespace vuzuriz::animation;

namespace
{
class ClipSamplingTest : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        Motion::RegisterClass();
        AnimationClip::RegisterClass();
    }

    // Gives seven scalar curves: three for the position, three for the scale and one for the
    // float. The first six vary and the float is constant, which is where the counts 7, 6 and 1 in
    // the tests come from. A changed key or an added curve changes those numbers, and the frame
    // counts with them.
    AnimationClip& MakeSampledClip()
    {
        AnimationClip* clip = CreateObjectOfType<AnimationClip>();
        clip->SetLegacy(true);
        // A position with slopes on three keys, a float with one key and a scale that steps.
        Vector3Curve position;
        KeyframeTpl<Vector3f> keys[3] = {KeyframeTpl<Vector3f>(0.0f, Vector3f(0, 1, 2)), KeyframeTpl<Vector3f>(0.4f, Vector3f(3, -1, 2)),
            KeyframeTpl<Vector3f>(1.0f, Vector3f(1, 0, 5))};
        // A segment is shaped by the out slope of its left key and the in slope of its right key,
        // so the first key needs no in slope and the last no out slope.
        keys[0].outSlope = Vector3f(2, 0, -1);
        keys[1].inSlope = keys[1].outSlope = Vector3f(1, -3, 0.5f);
        keys[2].inSlope = Vector3f(-4, 2, 0);
        position.curve.Assign(keys, keys + 3);
        clip->GetPositionCurves().push_back(position);
        FloatCurve constant;
        constant.attribute = EngineString("m_Value");
        // The key at 0.2 s lies inside the position's 0 to 1 s, so it does not move the clip's
        // start or stop time.
        const KeyframeTpl<float> one[] = {KeyframeTpl<float>(0.2f, 7.5f)};
        constant.curve.Assign(one, one + 1);
        clip->GetFloatCurves().push_back(constant);
        Vector3Curve scale;
        KeyframeTpl<Vector3f> steps[2] = {KeyframeTpl<Vector3f>(0.0f, Vector3f(1, 1, 1)), KeyframeTpl<Vector3f>(0.5f, Vector3f(2, 2, 2))};
        // An infinite slope turns the segment into a step: the scale holds 1 until 0.5 s and is 2
        // from there on.
        steps[0].outSlope = Vector3f(INFINITY, INFINITY, INFINITY);
        scale.curve.Assign(steps, steps + 2);
        clip->GetScaleCurves().push_back(scale);
        clip->MarkRangeStale();
        return *clip;
    }

    struct Sampler
    {
        // Members are initialised in the order they are declared, and `cache` and `output` are
        // made from `clip` and `alloc`, so those two must stay ahead of them. `clip` refers into
        // `data`, which therefore has to outlive the sampler.
        explicit Sampler(const ClipCurveData& data)
            : alloc(kMemAnimation)
            , clip(data.GetClip())
            , cache(CreateStreamCache(clip, data.GetCurveCount(), alloc))
            , output(CreateClipOutput(clip, alloc))
        {
        }
        ~Sampler()
        {
            // The destructor's body runs before the members are destroyed, so `alloc` is still
            // there to take back what it handed out.
            DestroyStreamCache(cache, alloc);
            DestroyClipOutput(output, alloc);
        }
        // The returned pointer leads into the one output buffer, which the next call overwrites.
        // Copy the values to keep them across calls.
        const float* At(float t)
        {
            SampleClipCurves(clip, t, *cache, *output);
            return output->m_Values;
        }
        memory::VuzurizAllocator alloc;
        const Clip& clip;
        StreamCache* cache;
        ClipOutput* output;
    };
};
}

TEST_F(ClipSamplingTest, SampledCurvesMatchTheClipsCurvesBeforeInsideAndAfterTheKeys)
{
    AnimationClip& clip = MakeSampledClip();
    ClipCurveData data(clip);
    ASSERT_EQ(7u, data.GetCurveCount());
    ASSERT_EQ(3u, data.GetGroups().size());
    EXPECT_EQ(6u, data.GetClip().m_StreamedClip.curveCount);
    EXPECT_EQ(1u, data.GetClip().m_ConstantClip.dataSize);
    EXPECT_FLOAT_EQ(0.0f, data.GetConstant().m_StartTime);
    EXPECT_FLOAT_EQ(1.0f, data.GetConstant().m_StopTime);
    // Groups come as position, scale, float, although the fixture adds the float before the scale.
    // The float's first curve is therefore 3 + 3 = 6.
    const ClipCurveGroup& position = data.GetGroups()[0];
    const ClipCurveGroup& scale = data.GetGroups()[1];
    const ClipCurveGroup& constant = data.GetGroups()[2];
    EXPECT_EQ(uint32_t(kPositionType), position.type);
    EXPECT_EQ(uint32_t(kFloatType), constant.type);
    EXPECT_EQ(6, constant.firstCurve);
    Sampler sampler(data);
    // -0.5 and 1.7 lie outside the keys, where both sides must hold the end values. 0.39 and 0.4
    // stand on either side of the middle position key, and 0.55 comes after the scale's step at
    // 0.5.
    for (float t : {-0.5f, 0.0f, 0.1f, 0.39f, 0.4f, 0.55f, 0.99f, 1.0f, 1.7f})
    {
        const float* v = sampler.At(t);
        const Vector3f p = clip.GetPositionCurves()[0].curve.EvaluateClamp(t);
        const Vector3f s = clip.GetScaleCurves()[0].curve.EvaluateClamp(t);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(p[k], v[position.firstCurve + k], 1e-5f) << "t " << t;
            EXPECT_NEAR(s[k], v[scale.firstCurve + k], 1e-5f) << "t " << t;
        }
        // A constant is copied and not calculated, so it is compared exactly, while the cubic
        // curves above get a tolerance for rounding.
        EXPECT_EQ(7.5f, v[constant.firstCurve]);
    }
    // Start and stop values of every curve.
    EXPECT_FLOAT_EQ(1.0f, data.GetConstant().m_ValueArrayDelta[position.firstCurve + 1].m_Start);
    EXPECT_FLOAT_EQ(5.0f, data.GetConstant().m_ValueArrayDelta[position.firstCurve + 2].m_Stop);
}

// Compiled densely, the varying curves are frames at the clip's rate over its range, equal to
// the curves at the frames' times and straight between them; constants stay constants, and a
// compiled clip stored that way plays from those frames.
TEST_F(ClipSamplingTest, DenseCompilationSamplesTheVaryingCurvesAtTheClipsRate)
{
    AnimationClip& clip = MakeSampledClip();
    // Ten frames per second over 1 s, with a frame at both ends, make 10 + 1 = 11 frames. Six
    // varying curves then take 11 * 6 = 66 samples.
    clip.SetSampleRate(10.0f);
    ClipCurveData data(clip, ClipCurveData::Form::kDense);
    const Clip& sampled = data.GetClip();
    ASSERT_EQ(7u, data.GetCurveCount());
    EXPECT_EQ(0u, sampled.m_StreamedClip.curveCount);
    EXPECT_EQ(6u, sampled.m_DenseClip.m_CurveCount);
    EXPECT_EQ(11, sampled.m_DenseClip.m_FrameCount);
    EXPECT_EQ(66u, sampled.m_DenseClip.m_SampleArraySize);
    EXPECT_EQ(10.0f, sampled.m_DenseClip.m_SampleRate);
    EXPECT_EQ(0.0f, sampled.m_DenseClip.m_BeginTime);
    EXPECT_EQ(1u, sampled.m_ConstantClip.dataSize);
    const ClipCurveGroup& position = data.GetGroups()[0];
    const ClipCurveGroup& constant = data.GetGroups()[2];
    Sampler sampler(data);
    // Reads the clip's own curve list, so the expected values do not depend on the dense form
    // under test.
    auto curveAt = [&](float t) { return clip.GetPositionCurves()[0].curve.EvaluateClamp(t); };
    // On frames, between frames, and clamped outside them.
    struct Case
    {
        float time;
        float frameA, frameB, fraction;
    };
    // 0.97 s is 9.7 frames in: frame 9 at 0.9 s, frame 10 at 1.0 s and 0.7 of the way between
    // them. The expected value lies on that straight line and not on the cubic.
    const Case cases[] = {{0.0f, 0, 0, 0}, {0.3f, 0.3f, 0.3f, 0}, {0.45f, 0.4f, 0.5f, 0.5f}, {0.97f, 0.9f, 1.0f, 0.7f}, {1.0f, 1, 1, 0},
        {-0.5f, 0, 0, 0}, {1.6f, 1, 1, 0}};
    for (const Case& c : cases)
    {
        const float* v = sampler.At(c.time);
        const Vector3f a = curveAt(c.frameA), b = curveAt(c.frameB);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(a[k] + (b[k] - a[k]) * c.fraction, v[position.firstCurve + k], 1e-4f) << "t " << c.time << " [" << k << "]";
        EXPECT_EQ(7.5f, v[constant.firstCurve]) << "t " << c.time;
    }

    StoreCompiledClip(clip, ClipCurveData::Form::kDense);
    // No form is given here, so the default is streamed. Eleven dense frames can then only come
    // from the stored constant and not from a new compilation.
    ClipCurveData stored(clip);
    ASSERT_TRUE(stored.IsStored());
    EXPECT_EQ(11, stored.GetClip().m_DenseClip.m_FrameCount);
    ASSERT_EQ(3u, stored.GetGroups().size());
    Sampler storedSampler(stored);
    const float* v = storedSampler.At(0.45f);
    const Vector3f a = curveAt(0.4f), b = curveAt(0.5f);
    // 0.45 s is halfway between the frames at 0.4 and 0.5 s, so the expected value is their mean.
    EXPECT_NEAR(0.5f * (a.x + b.x), v[stored.GetGroups()[0].firstCurve], 1e-4f);
}

TEST_F(ClipSamplingTest, TheStreamIsReadOnceForwardAndAgainFromItsStartBackwards)
{
    AnimationClip& clip = MakeSampledClip();
    ClipCurveData data(clip);
    Sampler fresh(data);
    float expected[7];
    // Both calls return the same buffer, which makes the two pointers the ends of one range of
    // seven values. They sample the same time, so it does not matter which runs first.
    std::copy(fresh.At(0.5f), fresh.At(0.5f) + 7, expected);

    Sampler sampler(data);
    sampler.At(0.45f);
    // The offset is how far the stream has been read. Asking for the same time again must leave it
    // alone, while going on to 1 s passes further keys and moves it.
    const uint32_t offset = sampler.cache->offset;
    sampler.At(0.45f);
    EXPECT_EQ(offset, sampler.cache->offset);
    sampler.At(1.0f);
    EXPECT_GT(sampler.cache->offset, offset);
    // 0.5 s lies behind the 1 s just sampled, so the segments in the cache are too late. The
    // result must equal a fresh sampler's bit for bit, hence the exact comparison.
    const float* back = sampler.At(0.5f);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(expected[i], back[i]) << i;
    EXPECT_FLOAT_EQ(0.5f, sampler.cache->time);

    // A NaN time in between: the next time reads the stream again rather than on from 1 s.
    sampler.At(1.0f);
    // NaN compares false with every number, so a plain test for an earlier time would not notice
    // the step back from 1 s to 0.5 s after it.
    sampler.At(std::nanf(""));
    const float* afterNan = sampler.At(0.5f);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(expected[i], afterNan[i]) << i;
}

TEST_F(ClipSamplingTest, AClipOfConstantsCopiesThemAndReadsNoStream)
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    FloatCurve a;
    const KeyframeTpl<float> one[] = {KeyframeTpl<float>(0.0f, -2.0f)};
    a.curve.Assign(one, one + 1);
    clip->GetFloatCurves().push_back(a);
    clip->GetFloatCurves().push_back(a);
    // Both entries started as copies of `a`. Changing only the second shows that each curve keeps
    // its own value and that the values come out in list order.
    clip->GetFloatCurves()[1].curve.GetKey(0).value = 9.0f;
    clip->MarkRangeStale();
    ClipCurveData data(*clip);
    EXPECT_EQ(0u, data.GetClip().m_StreamedClip.curveCount);
    EXPECT_TRUE(data.GetClip().m_StreamedClip.data.IsNull());
    Sampler sampler(data);
    const float* v = sampler.At(0.3f);
    EXPECT_EQ(-2.0f, v[0]);
    EXPECT_EQ(9.0f, v[1]);
    EXPECT_EQ(0u, sampler.cache->offset);
}

TEST(ClipSamplingDense, DenseFramesClampAndInterpolate)
{
    struct Block
    {
        Clip clip;
        float samples[6];
    };
    Block block {};
    // Two curves, three frames at 10 per second from 0.5 s.
    const float samples[6] = {0, 10, 1, 20, 3, 40};
    // Samples lie frame after frame with the curves side by side: (0, 10) at 0.5 s, (1, 20) at 0.6
    // s and (3, 40) at 0.7 s.
    std::copy(samples, samples + 6, block.samples);
    DenseClip& dense = block.clip.m_DenseClip;
    dense.m_FrameCount = 3;
    dense.m_CurveCount = 2;
    dense.m_SampleRate = 10;
    dense.m_BeginTime = 0.5f;
    dense.m_SampleArraySize = 6;
    dense.m_SampleArray.Set(block.samples);
    struct Case
    {
        float time;
        int32_t a, b;
        float first, second;
    };
    // 0.65 s is (0.65 - 0.5) * 10 = 1.5 frames in, so frames 1 and 2 are mixed half and half: 2
    // for the first curve and 30 for the second.
    const Case cases[] = {
        {0.2f, 0, 1, 0, 10},  // before the first frame
        {0.45f, 0, 0, 0, 10}, // less than a frame before it
        {0.5f, 0, 1, 0, 10},
        {0.55f, 0, 1, 0.5f, 15},
        {0.65f, 1, 2, 2, 30},
        {0.75f, 2, 2, 3, 40},
        {5.0f, 2, 2, 3, 40}, // past the last frame
    };
    memory::VuzurizAllocator alloc(kMemAnimation);
    StreamCache* cache = CreateStreamCache(block.clip, 2, alloc);
    ClipOutput* output = CreateClipOutput(block.clip, alloc);
    EXPECT_EQ(0u, cache->constantCount);
    for (const Case& c : cases)
    {
        int32_t a, b;
        float u;
        DenseFrames(dense, c.time, a, b, u);
        if (c.time >= 0.45f)
        {
            EXPECT_EQ(c.a, a) << c.time;
            EXPECT_EQ(c.b, b) << c.time;
        }
        SampleClipCurves(block.clip, c.time, *cache, *output);
        if (c.time >= 0.45f && c.time < 0.75f)
        {
            EXPECT_NEAR(c.first, output->m_Values[0], 1e-4f) << c.time;
            EXPECT_NEAR(c.second, output->m_Values[1], 1e-4f) << c.time;
        }
        else if (c.time >= 0.75f)
        {
            // From the last frame on both frame indices are 2, so there is no difference to scale
            // and the values match exactly.
            EXPECT_EQ(c.first, output->m_Values[0]) << c.time;
            EXPECT_EQ(c.second, output->m_Values[1]) << c.time;
        }
    }
    // Before the frames: frame 0 towards frame 1 by a negative fraction.
    int32_t a, b;
    float u;
    DenseFrames(dense, 0.23f, a, b, u);
    EXPECT_EQ(0, a);
    EXPECT_EQ(0, b);
    // 0.23 s is 2.7 frames before the start. Both indices are 0, so the negative fraction
    // multiplies a difference of zero and the value stays that of frame 0.
    EXPECT_LT(u, 0.0f);
    SampleClipCurves(block.clip, 0.23f, *cache, *output);
    EXPECT_EQ(0.0f, output->m_Values[0]);
    // An infinite rate or time holds the frame at that end.
    dense.m_BeginTime = 0.5f;
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float rate, time;
        int32_t frame;
        float first, second;
    } infiniteCases[] = {{inf, 0.6f, 2, 3, 40}, {inf, 0.4f, 0, 0, 10}, {10, inf, 2, 3, 40}, {10, -inf, 0, 0, 10}};
    // With an infinite rate, 0.6 s lies 0.1 s after the begin time and gives plus infinity, the
    // last frame, while 0.4 s gives minus infinity, the first.
    for (const auto& c : infiniteCases)
    {
        dense.m_SampleRate = c.rate;
        DenseFrames(dense, c.time, a, b, u);
        EXPECT_EQ(c.frame, a) << c.rate << " " << c.time;
        // The fraction must be 0 and not infinite: infinity times a difference of zero is NaN,
        // which would spoil the value even between two equal frames.
        EXPECT_EQ(0.0f, u) << c.rate << " " << c.time;
        SampleClipCurves(block.clip, c.time, *cache, *output);
        EXPECT_EQ(c.first, output->m_Values[0]) << c.rate << " " << c.time;
        EXPECT_EQ(c.second, output->m_Values[1]) << c.rate << " " << c.time;
    }
    dense.m_SampleRate = 10;
    // A NaN time, or a NaN begin time, samples the first frame.
    const float nan = std::nanf("");
    // Either NaN makes the time since the begin time NaN. The frames are then 0 and 1 with a
    // fraction of 0, which gives frame 0's values, 0 and 10.
    const float nanCases[][2] = {{0.5f, nan}, {nan, 0.6f}};
    for (const auto& [begin, time] : nanCases)
    {
        dense.m_BeginTime = begin;
        DenseFrames(dense, time, a, b, u);
        EXPECT_EQ(0, a) << begin;
        EXPECT_EQ(1, b) << begin;
        EXPECT_EQ(0.0f, u) << begin;
        SampleClipCurves(block.clip, time, *cache, *output);
        EXPECT_EQ(0.0f, output->m_Values[0]) << begin;
        EXPECT_EQ(10.0f, output->m_Values[1]) << begin;
    }
    DestroyStreamCache(cache, alloc);
    DestroyClipOutput(output, alloc);
}

// Each curve's value is its own segment's cubic, rounded as one multiply and add after another,
// whether the curve falls in a group of four or in the remainder.
TEST(ClipSamplingStream, EachCurveEvaluatesItsOwnSegmentExactly)
{
    // Eleven curves make two groups of four and a remainder of three, so both ways of evaluating
    // are covered.
    constexpr uint32_t kCurves = 11;
    // The third frame carries no keys and lies far beyond every sampled time, so the segments from
    // 0.3 s stay in force to the end.
    const float frameTimes[] = {0.0f, 0.3f, 1.0e30f};
    // Each curve and frame gets its own numbers, so a mixed-up curve shows as a wrong value. Frame
    // 1, curve 2, first coefficient: 0.37 - 0.066 + 0.5 = 0.804.
    auto coefficient = [](uint32_t frame, uint32_t curve, int c) { return 0.37f * float(c + 1) - 0.011f * float(curve * 3 + c) + 0.5f * float(frame); };
    std::vector<uint32_t> words;
    auto word = [](float f) {
        uint32_t w;
        // Copies the bits and does not convert the number, as the stream mixes floats and integers
        // in 32-bit words.
        std::memcpy(&w, &f, sizeof w);
        return w;
    };
    for (uint32_t frame = 0; frame < 3; ++frame)
    {
        const uint32_t keys = frame < 2 ? kCurves : 0;
        // A frame is its time, its key count and five words per key: the curve index and four
        // coefficients. That is 2 + 11 * 5 = 57 words for each of the first two frames and 2 for
        // the last, 116 in all.
        words.push_back(word(frameTimes[frame]));
        words.push_back(keys);
        // Keys out of curve order: an entry is found by its curve index.
        for (uint32_t k = 0; k < keys; ++k)
        {
            // 7 and 11 have no common factor, so this visits each curve once, in the order 0, 7,
            // 3, 10, 6 and so on.
            const uint32_t curve = (k * 7) % kCurves;
            words.push_back(curve);
            for (int c = 0; c < 4; ++c)
                words.push_back(word(coefficient(frame, curve, c)));
        }
    }
    Clip clip {};
    clip.m_StreamedClip.curveCount = kCurves;
    clip.m_StreamedClip.dataSize = uint32_t(words.size());
    // The clip points into `words`, which must not grow or go away while the clip is sampled.
    clip.m_StreamedClip.data.Set(words.data());
    memory::VuzurizAllocator alloc(kMemAnimation);
    StreamCache* cache = CreateStreamCache(clip, kCurves, alloc);
    ClipOutput* output = CreateClipOutput(clip, alloc);
    for (const float time : {0.1f, 0.25f, 0.3f, 0.85f, 1.7f})
    {
        SampleClipCurves(clip, time, *cache, *output);
        // A frame takes over at its own time: at exactly 0.3 s the second one already counts, with
        // a distance of 0.
        const uint32_t frame = time >= 0.3f ? 1 : 0;
        for (uint32_t curve = 0; curve < kCurves; ++curve)
        {
            // `volatile` makes each step round to a float of its own, so the compiler cannot fuse
            // a multiply with the add after it. The steps are ((c0 * d + c1) * d + c2) * d + c3,
            // where d is the time since the frame's own start, such as 0.55 at 0.85 s.
            volatile float d = time - frameTimes[frame];
            volatile float v = coefficient(frame, curve, 0) * d;
            v = v + coefficient(frame, curve, 1);
            v = v * d;
            v = v + coefficient(frame, curve, 2);
            v = v * d;
            v = v + coefficient(frame, curve, 3);
            EXPECT_EQ(float(v), output->m_Values[curve]) << "t " << time << " curve " << curve;
        }
    }
    DestroyStreamCache(cache, alloc);
    DestroyClipOutput(output, alloc);
}
