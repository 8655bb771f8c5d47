#include "Runtime/GfxDevice/InstancingCaps.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

namespace
{
struct CapsCase
{
    int renderer;
    bool instancing;
    int bufferLimit;
    int dynamicLimit;
    uint32_t flags;
    uint32_t budget;
    uint32_t maxInstances;
};

class InstancingCapsTests : public ::testing::TestWithParam<CapsCase>
{
protected:
    void TearDown() override { ResetInstancingCaps(); }
};

TEST_P(InstancingCapsTests, FlagsBudgetAndInstanceCapFollowTheCapsAndTheRenderer)
{
    const CapsCase& c = GetParam();
    GraphicsCaps caps;
    caps.shaderCaps = c.instancing ? uint32_t(kShaderCapsInstancing) : 0u;
    caps.maxConstantBufferSize = c.bufferLimit;
    caps.gles.instancingLimitA = c.dynamicLimit;
    InitializeInstancingCaps(caps, c.renderer);
    EXPECT_EQ(c.flags, GetInstancingFlags());
    EXPECT_EQ(c.budget, GetInstancingConstantBufferBudget());
    EXPECT_EQ(c.maxInstances, GetInstancingMaxDynamicInstances());
    EXPECT_EQ((c.flags & 1) != 0, IsInstancingSupported());
    EXPECT_EQ((c.flags & 6) == 6, IsInstancingArrayPathSupported());
}

constexpr uint32_t kNoCap = 0xFFFFFFFFu;

INSTANTIATE_TEST_SUITE_P(Renderers, InstancingCapsTests,
    ::testing::Values(
        // The OpenGL ES 2.0 device: no instancing at all.
        CapsCase {8, false, 0, -1, 0u, 0u, kNoCap},
        // Instancing without the run-time sized path on a code outside the list.
        CapsCase {8, true, 16384, 128, 1u, 16384u, kNoCap},
        // OpenGL ES 3.x: run-time sized arrays, counts raised to 32, the caps' instance cap.
        CapsCase {11, true, 65536, 128, 7u, 65536u, 128u}, CapsCase {17, true, 1 << 20, -1, 7u, 65536u, kNoCap},
        // Metal: run-time sized arrays with buffers of their exact size.
        CapsCase {16, true, 65536, 128, 11u, 65536u, kNoCap},
        // No constant-buffer room: supported, but nothing more.
        CapsCase {11, true, 0, 128, 1u, 0u, kNoCap}, CapsCase {2, true, 4096, 128, 3u, 4096u, kNoCap},
        CapsCase {24, true, 4096, 128, 1u, 4096u, kNoCap}));
} // namespace
