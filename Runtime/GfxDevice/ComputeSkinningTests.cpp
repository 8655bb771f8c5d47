/*
 * Tests the kernel and thread-group arithmetic of compute skinning and the life of the bone
 * buffer. The fixture installs a recording device as both the current and the real device, so the
 * uploads made by UpdateBoneBuffer end up in a list the tests can read.
 */
#include "Runtime/GfxDevice/ComputeSkinning.h"

#include "Runtime/GfxDevice/GPUSkinning.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Keeps what the bone upload writes.
class BoneUploadDevice : public GfxDevice
{
public:
    BoneUploadDevice()
        : GfxDevice(11) {}
    // Keeps the first float by value, so the record does not depend on the source memory later;
    // the data must hold at least one float.
    void UpdateBufferRange(GfxBuffer* buffer, const void* data, int size, int offset) override
    {
        uploads.push_back({buffer, offset, size, *static_cast<const float*>(data)});
    }
    struct Upload
    {
        GfxBuffer* buffer;
        int offset, size;
        float first;
    };
    std::vector<Upload> uploads;
};

class ComputeSkinningTests : public testing::Test
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
    }
    // The holder is released while the device is still installed. A test that has already released
    // it comes through here again with a null buffer.
    void TearDown() override
    {
        ReleaseBoneBuffer(holder);
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
    }
    BoneUploadDevice device;
    BoneBufferHolder holder;
};

TEST_F(ComputeSkinningTests, KernelsGoByBonesAndChannelsAndGroupsHold64Vertices)
{
    // 4 / 2 x 4 = 8, plus 1 for normals and 2 for tangents, gives 11. With one bone the integer
    // division gives 0, hence kernel 0 below.
    EXPECT_EQ(11, ComputeSkinningKernel(4, kSkinPosition | kSkinNormal | kSkinTangent));
    EXPECT_EQ(0, ComputeSkinningKernel(1, kSkinPosition));
    EXPECT_EQ(5, ComputeSkinningKernel(2, kSkinPosition | kSkinNormal));
    EXPECT_EQ(10, ComputeSkinningKernel(4, kSkinPosition | kSkinTangent));
    EXPECT_EQ(2, ComputeSkinningGroups(100));
    EXPECT_EQ(1, ComputeSkinningGroups(64));
    EXPECT_EQ(2, ComputeSkinningGroups(65));
}

TEST_F(ComputeSkinningTests, TheBoneBufferIsMadeAgainOnlyWhenTheBoneCountChanges)
{
    std::vector<Matrix4x4f> bones(31, Matrix4x4f(Matrix4x4f::identity));
    // Marks the first float of the first matrix, which the upload records are checked for.
    bones[0].Get(0, 0) = 2.0f;
    SkinInfo pose;
    pose.bones = bones.data();
    pose.boneCount = 30;
    UpdateBoneBuffer(holder, pose);
    ASSERT_NE(nullptr, holder.buffer);
    GfxBuffer* first = holder.buffer;
    // The id is copied now because the buffer may be gone after the count changes; a new buffer
    // could also reuse the old address, so pointers would prove nothing.
    const uint32_t firstID = first->GetDesc().computeBufferID.m_ID;
    EXPECT_EQ(30u * 64u, first->GetDesc().size);
    EXPECT_EQ(64u, first->GetDesc().stride);
    EXPECT_EQ(4u, first->GetDesc().target);
    UpdateBoneBuffer(holder, pose);
    EXPECT_EQ(first, holder.buffer);
    pose.boneCount = 31;
    UpdateBoneBuffer(holder, pose);
    EXPECT_EQ(1984u, holder.buffer->GetDesc().size);
    EXPECT_NE(firstID, holder.buffer->GetDesc().computeBufferID.m_ID);
    // Three updates make three uploads: an unchanged bone count keeps the buffer but still sends
    // the matrices.
    ASSERT_EQ(3u, device.uploads.size());
    for (const BoneUploadDevice::Upload& upload : device.uploads)
    {
        EXPECT_EQ(0, upload.offset);
        EXPECT_EQ(2.0f, upload.first);
    }
    EXPECT_EQ(31 * 64, device.uploads.back().size);
    EXPECT_EQ(holder.buffer, device.uploads.back().buffer);
    ReleaseBoneBuffer(holder);
    EXPECT_EQ(nullptr, holder.buffer);
}
}
