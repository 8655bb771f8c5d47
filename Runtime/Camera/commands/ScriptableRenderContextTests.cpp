/*
 * Checks the parts of the render context that work without a script runtime or a shader library.
 * State overrides are compared by pointer, ownership is observed through a command buffer's
 * reference count, and the pipeline entry points are expected to answer null or false.
 */
#include "Runtime/Camera/commands/ScriptableRenderContext.h"

#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

namespace
{
TEST(ApplyRenderStateBlock, ReplacesOnlyTheStatesTheMaskNames)
{
    // Each pair holds equal contents at different addresses, so comparing pointers tells which of
    // the two was chosen.
    const DeviceBlendState passBlend {}, blockBlend {};
    const DeviceDepthState passDepth {}, blockDepth {};
    const DeviceRasterState passRaster {}, blockRaster {};
    const DeviceStencilState passStencil {}, blockStencil {};
    struct Case
    {
        int mask;
        bool blend, depth, raster, stencil;
    };
    // The columns run blend, depth, raster, stencil, while the bits put raster (2) before depth
    // (4); mask 2 therefore sets the third flag.
    const Case cases[] = {
        {0, false, false, false, false},
        {1, true, false, false, false},
        {2, false, false, true, false},
        {4, false, true, false, false},
        {6, false, true, true, false},
        {8, false, false, false, true},
        {15, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        RenderStateBlock block;
        block.blendState = &blockBlend;
        block.depthState = &blockDepth;
        block.rasterState = &blockRaster;
        block.stencilState = &blockStencil;
        block.stencilReference = 7;
        block.mask = c.mask;
        PassDeviceStates states {&passBlend, &passDepth, &passRaster, &passStencil};
        // Differs from the block's 7, so a reference changed without the stencil bit would show.
        int stencilRef = 3;
        ApplyRenderStateBlock(block, states, stencilRef);
        EXPECT_EQ(c.blend ? &blockBlend : &passBlend, states.blend) << c.mask;
        EXPECT_EQ(c.depth ? &blockDepth : &passDepth, states.depth) << c.mask;
        EXPECT_EQ(c.raster ? &blockRaster : &passRaster, states.raster) << c.mask;
        EXPECT_EQ(c.stencil ? &blockStencil : &passStencil, states.stencil) << c.mask;
        EXPECT_EQ(c.stencil ? 7 : 3, stencilRef) << c.mask;
    }
}

TEST(ScriptableRenderContext, StartsEmptyAndDropsItsCommandBufferReferencesAndCullResultsAtTheEnd)
{
    RenderingCommandBuffer* buffer = ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)("Kept");
    // Must exist before the context, whose constructor logs the error expected at the end.
    ScopedLogCapture log;
    {
        ScriptableRenderContext context;
        EXPECT_EQ(nullptr, context.GetLastCullResults());
        EXPECT_TRUE(context.GetSmallEntries().empty());
        EXPECT_GE(context.GetSmallEntries().capacity(), 128u);
        EXPECT_EQ(1, context.GetPageAllocator().GetPageCount());
        EXPECT_EQ(nullptr, context.GetCallback());
        context.AddCommandBuffer(*buffer);
        // One reference from creation and one taken by the context.
        EXPECT_EQ(2, buffer->GetRefCount());
        CullingResults& first = context.AddCullResults();
        CullingResults& last = context.AddCullResults();
        // Gives the last results an allocation of their own for the context to free.
        last.visibleNodes.lists[kDynamicSceneNodes].push_back(0);
        EXPECT_NE(&first, &last);
        EXPECT_EQ(&last, context.GetLastCullResults());
    }
    // The inner scope has ended, so the context has dropped its reference and only the test's
    // remains.
    EXPECT_EQ(1, buffer->GetRefCount());
    buffer->Release();
    // No shader library is loaded: the context goes on without its blit material.
    EXPECT_EQ((std::vector<std::string> {"Unable to use Blit. Shader is not yet initialized!"}), log.Errors());
}

TEST(ScriptableRenderPipeline, IsInactiveAndAnswersNothingWithoutTheScriptRuntime)
{
    EXPECT_FALSE(IsScriptableRenderPipelineActive());
    // All eight kinds are within range, so the nulls come from the missing runtime and not from
    // the bounds check.
    for (int kind = kDefaultMaterial; kind <= kDefault2DMaterial; ++kind)
        EXPECT_EQ(nullptr, GetDefaultMaterialFromRenderPipeline(kind));
    // Takes in the blit shader error that constructing the context logs; its text is not checked
    // here.
    ScopedLogCapture log;
    ScriptableRenderContext context;
    EXPECT_EQ(nullptr, InvokeRenderPipeline(dynamic_array<Camera*>(kMemTempAlloc), context, nullptr, nullptr));
}
}
