/*
 * Covers the rule that picks objects for motion drawing and the job-based drawing of prepared
 * records. The first test is a table of flags and matrices. The second culls a real two-quad
 * scene, fills a loop with hand-made records, schedules the sort, executes the loop on its fence
 * and compares what a recording device received.
 */
#include "Runtime/Camera/MotionVectorRenderLoop.h"

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Packs the mode into bits 10 and 11 and the last-positions flag into bit 9: mode 1 with the flag
// is 0x0600.
uint16_t Flags(int mode, bool lastPositions = false)
{
    return uint16_t((mode << 10) | (lastPositions ? 1 << 9 : 0));
}

TEST(MotionVectorRenderLoop, ObjectsAreDrawnWhenTheyMoveOrAskForIt)
{
    Matrix4x4f still(Matrix4x4f::identity), nudged(Matrix4x4f::identity), moved(Matrix4x4f::identity);
    // Half of the 1e-5 threshold, so this must still count as unmoved.
    nudged.SetPosition(Vector3f(0.000005f, 0, 0));
    moved.SetPosition(Vector3f(0.01f, 0, 0));
    struct Case
    {
        uint16_t flags;
        bool ownPass;
        const Matrix4x4f* previous;
        bool drawn;
        const char* what;
    };
    const Case cases[] = {
        {Flags(0), false, &moved, false, "mode 0: camera motion only"},
        {Flags(0), true, &moved, false, "mode 0 even with a pass of its own"},
        {Flags(1), false, &still, false, "unmoved"},
        {Flags(1), false, &nudged, false, "moved by less than 1e-5"},
        {Flags(1), false, &moved, true, "moved"},
        {Flags(2), false, &nudged, true, "mode 2 draws its forced no-motion"},
        {Flags(1, true), false, &still, true, "last-frame positions"},
        {Flags(1), true, &still, true, "a motion-vector pass of its own"},
    };
    // The current matrix is the identity throughout; only the previous one varies, and the text
    // names the failing row.
    for (const Case& c : cases)
        EXPECT_EQ(c.drawn, ShouldDrawObjectMotion(c.flags, c.ownPass, still, *c.previous)) << c.what;
}
}

namespace
{
// Notes the per-draw "_PreviousM" translation and "_HasLastPositionData" each draw was given.
class MotionRecordingDevice : public RenderLoopTestDevice
{
public:
    void SetPerDrawProperties(const ShaderPropertySheet& sheet) override
    {
        for (int p = 0; p < sheet.GetPropertyCount(); ++p)
        {
            // Element 12 of the column-major matrix is its x translation, the value the test uses
            // to tell records apart.
            if (sheet.GetNameAt(p) == ShaderLab::GetPropertyID("_PreviousM"))
                previousX.push_back(reinterpret_cast<const float*>(sheet.GetValueData(p))[12]);
            if (sheet.GetNameAt(p) == ShaderLab::GetPropertyID("_HasLastPositionData"))
                lastPositions.push_back(sheet.GetFloatAt(p));
        }
    }
    std::vector<float> previousX;
    std::vector<float> lastPositions;
};

class MotionVectorLoopTests : public RenderLoopTests
{
};

// The records are drawn by the device's jobs (one job also for no records), each object alone
// with its own previous model matrix and flags per draw; a job's keyword changes stay in its copy
// of the render pass state.
TEST_F(MotionVectorLoopTests, RecordsAreDrawnAloneByTheDeviceJobsWithTheirOwnValues)
{
    Shader& shader = MakeShader("Motion", {"MotionVectors"});
    Material& material = MakeMaterial(shader);
    Camera& camera = MakeCamera();
    MakeQuad(&material, Vector3f(-0.5f, 0, 0));
    MakeQuad(&material, Vector3f(0.5f, 0, 1));
    MotionRecordingDevice recording;
    SetGfxDevice(&recording);
    CullingResults visible;
    CullCamera(camera, visible);
    for (const int recordCount : {0, 2})
    {
        // One device serves both rounds, so its recordings are emptied before each.
        recording.previousX.clear();
        recording.lastPositions.clear();
        recording.renderJobs = 0;
        recording.draws.clear();
        RenderLoopHolder holder;
        ScopedRenderLoopContext context(camera, visible, holder, 0);
        // Both quads must be in the list, because the records below refer to entries 0 and 1.
        ASSERT_EQ(2u, context.Get().opaqueList.size());
        MotionVectorRenderLoop* loop = new MotionVectorRenderLoop(context.Get());
        for (int i = 0; i < recordCount; ++i)
        {
            MotionVectorRecord record;
            record.material = &material;
            record.shader = &shader;
            record.pass = shader.GetShaderLabShader()->GetSubShader(0).GetPass(0);
            record.entry = i;
            // Previous x positions of 1 and 2 match neither quad's real position, so a recorded
            // value can only have come from the record.
            record.previousModel.SetPosition(Vector3f(float(i + 1), 0, 0));
            loop->records.push_back(record);
        }
        // A copy taken before execution, for checking below that the global keywords were left
        // unchanged.
        const ShaderKeywordSet before = ShaderLab::GetGlobalShaderKeywords();
        JobFence fence;
        ScheduleMotionVectorSort(*loop, fence);
        // The sort's fence is passed on because the records must be in order before they are
        // drawn.
        ExecuteMotionVectorLoop(recording, *loop, fence);
        CompleteFence(fence);
        // One job is expected for zero records as well as for two.
        EXPECT_EQ(1, recording.renderJobs) << recordCount;
        EXPECT_EQ(size_t(recordCount), recording.draws.size());
        EXPECT_EQ(recordCount, loop->objects.load());
        // Sorted so that the comparison does not depend on the order in which the two records were
        // drawn.
        std::sort(recording.previousX.begin(), recording.previousX.end());
        const std::vector<float> expected = recordCount == 0 ? std::vector<float>() : std::vector<float> {1.0f, 2.0f};
        EXPECT_EQ(expected, recording.previousX);
        // Neither quad has last-frame positions, so each draw must carry its own 0.
        EXPECT_EQ(std::vector<float>(size_t(recordCount), 0.0f), recording.lastPositions);
        EXPECT_TRUE(std::equal(before.words, before.words + ShaderKeywordSet::kWordCount, ShaderLab::GetGlobalShaderKeywords().words));
        // The loop came from new and is released here through the device, after the last read of
        // its counters.
        recording.ReleaseAsyncCommandArg(loop);
    }
    // The recording device is a local, so the fixture's device must be current again before it is
    // destroyed.
    SetGfxDevice(&loopDevice);
}
}
