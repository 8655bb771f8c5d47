/*
 * Runs a device's stereo state against a recording back end and compares the CPU-side blocks with
 * what was handed over. The fixture initializes the state the device itself owns, so device calls
 * such as SetSinglePassStereo act on the object the tests read. The recorder appends from SetUp
 * onward, so a test that counts calls either clears a list first or counts everything since
 * initialization.
 */
#include "Runtime/GfxDevice/SinglePassStereoState.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Notes what the stereo state hands the back end.
class RecordingStereoImpl : public ISinglePassStereoImpl
{
public:
    void SetViewport(const RectInt& rect) override { viewports.push_back(rect.x); }
    void EnableScissor() override {}
    void SetScissor(const RectInt&) override {}
    // Packs both arguments into one number: eye 1 with switching is 11, eye 2 without is 20.
    void SetActiveEye(int eye, bool switching) override { eyes.push_back(eye * 10 + (switching ? 1 : 0)); }
    void CreateConstantBuffer(int block, int, int size, const void*) override { created.push_back(block * 10000 + size); }
    void UploadConstantBuffer(int, const void*) override { ++blockUploads; }
    void UploadMatrix(int block, int offset, const float matrix[16]) override
    {
        uploads.push_back({block, offset, matrix[0]});
    }
    // Here `first` holds the fourth component, the w that the position test checks.
    void UploadVector(int block, int offset, const float vector[4]) override { vectors.push_back({block, offset, vector[3]}); }
    void DrawBuffers(const void*, bool instanced) override { draws.push_back(instanced); }

    struct Upload
    {
        int block, offset;
        float first;
    };
    std::vector<int> viewports, eyes, created;
    std::vector<Upload> uploads, vectors;
    std::vector<bool> draws;
    int blockUploads = 0;
};

struct StereoErrors
{
    StereoErrors() { RegisterLogCallback(&Handler, this); }
    ~StereoErrors() { UnregisterLogCallback(&Handler, this); }
    static void Handler(void* data, const LogEntryData& entry, LogType type, bool)
    {
        if (type == kLogTypeError)
            static_cast<StereoErrors*>(data)->messages.push_back(entry.message);
    }
    std::vector<std::string> messages;
};

// Identity apart from element (0, 0), so products are easy to follow: Scaled(2) times Scaled(3)
// has 6 there.
Matrix4x4f Scaled(float value)
{
    Matrix4x4f m(Matrix4x4f::IdentityTag {});
    m.Get(0, 0) = value;
    return m;
}

float BlockFloat(const SinglePassStereoState& state, int block, int offset)
{
    float value;
    memcpy(&value, state.GetBlock(block) + offset, 4);
    return value;
}

class SinglePassStereoStateTests : public ::testing::Test
{
protected:
    // The device's own state, with the recording back end as a device would install its own.
    void SetUp() override { state.Initialize(&impl, &device); }
    GfxDevice device;
    RecordingStereoImpl impl;
    SinglePassStereoState& state = device.GetSinglePassStereoState();
};

TEST_F(SinglePassStereoStateTests, InitializationMakesBothBlocksWithTheirScaleOffsets)
{
    EXPECT_EQ((std::vector<int> {1088, 10000 + 1088}), impl.created);
    EXPECT_EQ(2, state.GetActiveEye());
    EXPECT_EQ(3, device.GetSinglePassStereoEyeMask());
    const int offset = SinglePassStereoState::kOffsetScaleOffset;
    // Each eye has 16 bytes here. In the left/right block both eyes scale x by 0.5; the x offset,
    // at byte 8 of each, is 0 for the left eye and 0.5 for the right (16 + 8 = 24).
    EXPECT_EQ(0.5f, BlockFloat(state, 1, offset));
    EXPECT_EQ(0.0f, BlockFloat(state, 1, offset + 8));
    EXPECT_EQ(0.5f, BlockFloat(state, 1, offset + 16));
    EXPECT_EQ(0.5f, BlockFloat(state, 1, offset + 24));
    EXPECT_EQ(1.0f, BlockFloat(state, 0, offset + 16));
}

TEST_F(SinglePassStereoStateTests, MatricesGoToTheirEyesSlotsAndTheViewProjectionFollows)
{
    state.SetMatrix(1, 0, Scaled(2.0f));
    state.SetMatrix(1, 1, Scaled(3.0f));
    Matrix4x4f out;
    // Type 3 was not set by the test: it is the product of projection (2) and view (3).
    state.GetMatrix(1, 3, out);
    EXPECT_FLOAT_EQ(6.0f, out.Get(0, 0));
    state.GetMatrix(1, 0, out);
    EXPECT_FLOAT_EQ(2.0f, out.Get(0, 0));
    EXPECT_FLOAT_EQ(6.0f, BlockFloat(state, 1, SinglePassStereoState::kOffsetViewProjection + 64));
    // Type 5 also writes the eye's position with w = 1.
    Matrix4x4f eye(Matrix4x4f::IdentityTag {});
    eye.Get(0, 3) = 4.0f;
    state.SetMatrix(0, 5, eye);
    EXPECT_EQ(4.0f, BlockFloat(state, 1, SinglePassStereoState::kOffsetPosition));
    EXPECT_EQ(1.0f, BlockFloat(state, 1, SinglePassStereoState::kOffsetPosition + 12));
    // One vector since SetUp, so setting types 0 and 1 uploaded none.
    ASSERT_EQ(1u, impl.vectors.size());
    EXPECT_EQ(1.0f, impl.vectors[0].first);

    StereoErrors errors;
    // The refused set logs two errors and the refused get one, in call order.
    state.SetMatrix(0, 2, eye);
    state.GetMatrix(0, 7, out);
    EXPECT_EQ((std::vector<std::string> {"Trying to set an unsupported stereo matrix.", "Invalid param to SetStereoMatrix()",
                  "Trying to get an unsupported stereo matrix."}),
        errors.messages);
}

TEST_F(SinglePassStereoStateTests, EyeSwitchingDrawsOnlyTheEyesOfTheMask)
{
    device.SetSinglePassStereo(1);
    EXPECT_EQ(0, state.GetActiveEye());
    // Mask 2 is bit 1 alone, so only eye 1 is drawn; clearing the eye list leaves just the draw's
    // own switch in it.
    device.SetSinglePassStereoEyeMask(2);
    impl.eyes.clear();
    state.Draw(nullptr);
    EXPECT_EQ(std::vector<bool> {false}, impl.draws);
    EXPECT_EQ(1, state.GetActiveEye());
    EXPECT_EQ(std::vector<int> {11}, impl.eyes);
    device.SetSinglePassStereoEyeMask(3);
    state.Draw(nullptr);
    // One draw from before, plus one for each eye of mask 3.
    EXPECT_EQ(3u, impl.draws.size());
}

TEST_F(SinglePassStereoStateTests, InstancedDrawingOfOneEyeZeroesTheOtherEyesProjectionMeanwhile)
{
    // The value 2 differs from both the zero written meanwhile and the identity's 1, so the
    // restored projection cannot be mistaken.
    state.SetMatrix(1, 0, Scaled(2.0f));
    device.SetSinglePassStereo(2);
    device.SetSinglePassStereoEyeMask(1);
    impl.uploads.clear();
    state.BeginDraw();
    // With eye 1 masked out, instancing is off between BeginDraw and EndDraw.
    EXPECT_FALSE(state.GetInstancedDraw());
    state.Draw(nullptr);
    ASSERT_EQ(2u, impl.uploads.size());
    EXPECT_EQ(SinglePassStereoState::kOffsetProjection + 64, impl.uploads[0].offset);
    EXPECT_EQ(0.0f, impl.uploads[0].first);
    state.EndDraw();
    EXPECT_TRUE(state.GetInstancedDraw());
    ASSERT_EQ(4u, impl.uploads.size());
    // The third upload is the first that EndDraw makes: it puts the 2 back.
    EXPECT_EQ(2.0f, impl.uploads[2].first);
    EXPECT_EQ(std::vector<bool> {false}, impl.draws);
}

TEST_F(SinglePassStereoStateTests, SavedConstantsComeBackOnRestore)
{
    state.SetMatrix(0, 4, Scaled(7.0f));
    state.SaveConstants();
    EXPECT_TRUE(state.IsSaved());
    state.SetMatrix(0, 4, Scaled(9.0f));
    state.RestoreConstants();
    EXPECT_EQ(7.0f, BlockFloat(state, 1, SinglePassStereoState::kOffsetType4));
    // Restoring sends the block back as one whole upload, the only one since SetUp.
    EXPECT_EQ(1, impl.blockUploads);
    EXPECT_FALSE(state.IsSaved());
}
}
