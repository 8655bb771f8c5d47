/*
 * Checks the recorder through small integers stored as workspace and controller memory, so that
 * each frame can be recognised by the number read back from it. The tests cover a ring that has
 * wrapped, an unbounded recorder, recording on after playback, and a recorder that was never
 * sized. Record and Read are the two ends of that round trip.
 */
#include "Runtime/Animation/animator/AvatarPlayback.h"

#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
// Records frame n (from 1) with n in its workspace and 100 + n in its controller memory.
void Record(AvatarPlayback& recorder, int32_t n, float delta)
{
    const int32_t memory = 100 + n;
    recorder.RecordFrame(delta, &n, sizeof(n), &memory, sizeof(memory));
}

int32_t Read(const void* blob)
{
    // The blob is untyped bytes, so the number is copied out rather than read through a cast
    // pointer.
    int32_t value = 0;
    std::memcpy(&value, blob, sizeof(value));
    return value;
}

TEST(AvatarPlayback, ARingKeepsTheNewestFramesAndTheFirstIsAtTimeZero)
{
    AvatarPlayback recorder(kMemAnimation);
    recorder.SetFrameCount(3);
    // With three slots, frames 4 and 5 land in slots 0 and 1 over frames 1 and 2. The start index
    // ends at slot 2 and the stop index at slot 1, so playback has to wrap.
    for (int32_t n = 1; n <= 5; ++n)
        Record(recorder, n, 0.5f);
    // Frames 3, 4 and 5 at 1.0, 1.5 and 2.0; the oldest kept is frame 3.
    ASSERT_EQ(3u, recorder.GetFrames().size());
    // Stops here when nothing was recorded, because -1 turned into size_t would index far outside
    // the vector.
    ASSERT_NE(-1, recorder.GetStartIndex());
    EXPECT_EQ(3, Read(recorder.GetFrames()[size_t(recorder.GetStartIndex())].workspaceBlob));
    EXPECT_EQ(5, Read(recorder.GetFrames()[size_t(recorder.GetStopIndex())].workspaceBlob));
    EXPECT_FLOAT_EQ(2.0f, recorder.GetRecorderStopTime());
    struct Case
    {
        float time;
        int32_t frame;
        float frameTime;
    };
    // Before the first frame: the first; after the last: the last; else the last not later.
    const Case cases[] = {{-1.0f, 3, 1.0f}, {1.0f, 3, 1.0f}, {1.49f, 3, 1.0f}, {1.5f, 4, 1.5f}, {1.9f, 4, 1.5f}, {7.0f, 5, 2.0f}};
    for (const Case& c : cases)
    {
        // Nulled for each case, so a pointer left from the case before can't pass for a result.
        const void* workspace = nullptr;
        const void* memory = nullptr;
        EXPECT_FLOAT_EQ(c.frameTime, recorder.PlayFrame(c.time, workspace, memory)) << c.time;
        ASSERT_NE(nullptr, workspace);
        ASSERT_NE(nullptr, memory);
        EXPECT_EQ(c.frame, Read(workspace)) << c.time;
        EXPECT_EQ(100 + c.frame, Read(memory)) << c.time;
        EXPECT_FLOAT_EQ(c.frameTime, recorder.GetPlaybackTime());
    }

    AvatarPlayback unbounded(kMemAnimation);
    unbounded.SetFrameCount(0);
    // The delta of 9.0 has no effect on a first frame, which lies at time 0; the next two follow
    // at 0.25 and 0.5.
    Record(unbounded, 1, 9.0f);
    Record(unbounded, 2, 0.25f);
    // Any readable byte serves as the workspace here; the point is the null controller memory,
    // which must stay null in the frame.
    unbounded.RecordFrame(0.25f, &unbounded, 1, nullptr, 0);
    ASSERT_EQ(3u, unbounded.GetFrames().size());
    EXPECT_FLOAT_EQ(0.0f, unbounded.GetFrames()[0].time);
    EXPECT_FLOAT_EQ(0.5f, unbounded.GetRecorderStopTime());
    EXPECT_EQ(nullptr, unbounded.GetFrames()[2].controllerMemoryBlob);
}

// Played back to frame 2 of 4 and recorded on, both kinds of recorder end with the new frame,
// timed from frame 2, and play it as their newest.
TEST(AvatarPlayback, RecordingOnAfterPlaybackFollowsThePlayedFrame)
{
    // 0 is the unbounded list, and 8 is a ring with room to spare, so four frames don't wrap it.
    for (const int32_t count : {0, 8})
    {
        AvatarPlayback recorder(kMemAnimation);
        recorder.SetFrameCount(count);
        for (int32_t n = 1; n <= 4; ++n)
            Record(recorder, n, 0.5f);
        const void* workspace = nullptr;
        const void* memory = nullptr;
        // The frames lie at 0, 0.5, 1.0 and 1.5, so 0.6 selects frame 2 and the next recording is
        // timed 0.5 + 0.25 = 0.75.
        ASSERT_FLOAT_EQ(0.5f, recorder.PlayFrame(0.6f, workspace, memory));
        Record(recorder, 9, 0.25f);
        EXPECT_FLOAT_EQ(0.75f, recorder.GetRecorderStopTime()) << count;
        EXPECT_FLOAT_EQ(0.75f, recorder.PlayFrame(5.0f, workspace, memory)) << count;
        ASSERT_NE(nullptr, workspace);
        EXPECT_EQ(9, Read(workspace)) << count;
        EXPECT_EQ(109, Read(memory)) << count;
        // Frame 1 is still the first.
        EXPECT_FLOAT_EQ(0.0f, recorder.PlayFrame(-1.0f, workspace, memory)) << count;
        EXPECT_EQ(1, Read(workspace)) << count;
        if (count == 0)
        {
            // Only the list shrinks to frames 1, 2 and 9; a ring's vector keeps its eight slots,
            // and its stop index cuts off the later frames.
            EXPECT_EQ(3u, recorder.GetFrames().size());
        }
    }
}

TEST(AvatarPlayback, AnUnsizedRecorderRefusesToRecordAndAnEmptyOneHandsOutNothing)
{
    AvatarPlayback recorder(kMemAnimation);
    EXPECT_EQ(-1.0f, recorder.GetPlaybackTime());
    EXPECT_EQ(-1.0f, recorder.GetRecorderStopTime());
    // Non-null markers show that playing an empty recorder leaves both arguments untouched instead
    // of nulling them.
    const void* workspace = &recorder;
    const void* memory = &recorder;
    EXPECT_EQ(0.0f, recorder.PlayFrame(1.0f, workspace, memory));
    EXPECT_EQ(&recorder, workspace);
    EXPECT_EQ(&recorder, memory);
    // The capture has to exist before the refused recording for its warning to be counted.
    ScopedLogCapture logs;
    Record(recorder, 1, 0.1f);
    ASSERT_EQ(1u, logs.Count());
    EXPECT_EQ("Could not record Animator. Frame allocation has failed.", logs.Messages()[0]);
    EXPECT_TRUE(recorder.GetFrames().empty());
    EXPECT_EQ(-1, recorder.GetStartIndex());
}
}
