/*
 * Drives the subpass emulation through a device that records calls instead of drawing. The fixture
 * builds surfaces and attachments; a test runs a pass on PassDevice, then compares the recorded
 * binds, clears and resolves, or the captured log, with what that pass should yield.
 */
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Overrides only the calls at the end of the path; validation and subpass logic run as inherited.
// Each bind is kept as a copy, so a test can look at an early subpass after later ones have run.
class PassDevice : public GfxThreadableDevice
{
public:
    PassDevice()
        : GfxThreadableDevice(11) {}

    void Clear(uint32_t flags, const ColorRGBAf& color, float depth, int stencil) override
    {
        clears.push_back({flags, color, depth, stencil});
    }
    void SetRenderTargets(const RenderTargetSetup& setup) override { targets.push_back(setup); }
    void ResolveColorSurface(RenderSurfaceBase* src, RenderSurfaceBase* dst) override { resolves.push_back({src, dst}); }

    struct ClearCall
    {
        uint32_t flags;
        ColorRGBAf color;
        float depth;
        int stencil;
    };
    std::vector<ClearCall> clears;
    std::vector<RenderTargetSetup> targets;
    std::vector<std::pair<RenderSurfaceBase*, RenderSurfaceBase*>> resolves;
};

class RenderPassTests : public ::testing::Test
{
protected:
    // The fixture owns the surface, and holding it by unique_ptr keeps the returned pointer valid
    // when the vector grows. Texture identifiers run 100, 101 and so on, so the surfaces of a test
    // can be told apart.
    RenderSurfaceBase* Surface(bool color, int width = 64, int height = 32, int samples = 1)
    {
        auto surface = std::make_unique<RenderSurfaceBase>();
        surface->color = color;
        surface->width = width;
        surface->height = height;
        surface->samples = samples;
        surface->textureID = TextureID(uint32_t(100 + surfaces.size()));
        surfaces.push_back(std::move(surface));
        return surfaces.back().get();
    }

    // Gives a clear colour of 0.25, 0, 0, 1, whose red value is easy to recognise in a recorded
    // clear. The colour shares storage with the depth and stencil values.
    static RenderPassAttachment Attachment(RenderSurfaceBase* surface, int load, int store)
    {
        RenderPassAttachment attachment;
        attachment.surface = surface;
        attachment.loadAction = load;
        attachment.storeAction = store;
        attachment.clearValue.color[0] = 0.25f;
        attachment.clearValue.color[3] = 1.0f;
        return attachment;
    }

    PassDevice device;
    std::vector<std::unique_ptr<RenderSurfaceBase>> surfaces;
};

// One setup is corrected step by step: first a depth surface in the colour slot, then a colour
// surface as depth, then a valid pair.
TEST_F(RenderPassTests, SetRenderTargetsRejectsSurfacesOfTheWrongKind)
{
    ScopedLogCapture logs;
    RenderTargetSetup setup;
    setup.color[0] = Surface(false);
    setup.colorCount = 1;
    setup.mipLevel = 3;
    device.SetRenderTargetsChecked(setup);
    setup.color[0] = Surface(true);
    setup.depth = Surface(true);
    device.SetRenderTargetsChecked(setup);
    EXPECT_EQ((std::vector<std::string> {"SetRenderTargets: Cannot set a depth surface as a color render target",
                  "SetRenderTargets: Cannot set a color surface as a depth render target"}),
        logs.Errors());
    EXPECT_TRUE(device.targets.empty());
    // Both refused setups asked for mip 3, so 0 here shows the state was not written before the
    // checks.
    EXPECT_EQ(0, device.GetRenderTargetMip());
    setup.depth = Surface(false);
    setup.cubemapFace = 2;
    device.SetRenderTargetsChecked(setup);
    EXPECT_EQ(1u, device.targets.size());
    EXPECT_EQ(3, device.GetRenderTargetMip());
    EXPECT_EQ(2, device.GetRenderTargetCubeFace());
}

// With a single subpass the first and last use are both 0, so neither action changes: 0 >= 0 keeps
// the clear, and 0 > 0 is false, which keeps don't-care.
TEST_F(RenderPassTests, OneSubpassClearsAndKeepsDontCare)
{
    RenderPassSetup pass;
    pass.attachments.push_back(Attachment(Surface(true), kLoadActionClear, kStoreActionDontCare));
    pass.subPasses.push_back(RenderPassSubPass {{}, {0}, false});
    device.BeginRenderPass(pass);
    ASSERT_EQ(1u, device.targets.size());
    EXPECT_EQ(kLoadActionClear, device.targets[0].colorLoadAction[0]);
    EXPECT_EQ(kStoreActionDontCare, device.targets[0].colorStoreAction[0]);
    EXPECT_EQ(RenderTargetSetup::kFlagEmulatedPass, device.targets[0].flags);
    ASSERT_EQ(1u, device.clears.size());
    EXPECT_EQ(uint32_t(kClearColor), device.clears[0].flags);
    EXPECT_EQ(0.25f, device.clears[0].color.r);
    device.EndRenderPass();
    EXPECT_EQ(-1, device.GetCurrentSubPass());
}

// The attachment is used from subpass 0 to 1. Subpass 0 clears but must store, as 1 > 0; subpass 1
// must load, as 0 >= 1 is false, and may discard, as 1 > 1 is false. Hence two binds but one
// clear.
TEST_F(RenderPassTests, TwoSubpassesWritingOneAttachmentLoadTheSecondTime)
{
    RenderPassSetup pass;
    pass.attachments.push_back(Attachment(Surface(true), kLoadActionClear, kStoreActionDontCare));
    pass.subPasses.push_back(RenderPassSubPass {{}, {0}, false});
    pass.subPasses.push_back(RenderPassSubPass {{}, {0}, false});
    device.BeginRenderPass(pass);
    device.NextSubPass();
    ASSERT_EQ(2u, device.targets.size());
    EXPECT_EQ(kLoadActionClear, device.targets[0].colorLoadAction[0]);
    EXPECT_EQ(kStoreActionStore, device.targets[0].colorStoreAction[0]);
    EXPECT_EQ(kLoadActionLoad, device.targets[1].colorLoadAction[0]);
    EXPECT_EQ(kStoreActionDontCare, device.targets[1].colorStoreAction[0]);
    EXPECT_EQ(1u, device.clears.size());
    device.EndRenderPass();
}

// Attachment 0 is written in subpass 0 and read in subpass 1. Its last write is in subpass 0, so
// only the input flag turns its don't-care into a store.
TEST_F(RenderPassTests, InputAttachmentsAreStoredAndBoundAsFrameBufferInputs)
{
    RenderSurfaceBase* gbuffer = Surface(true);
    RenderPassSetup pass;
    pass.attachments.push_back(Attachment(gbuffer, kLoadActionDontCare, kStoreActionDontCare));
    pass.attachments.push_back(Attachment(Surface(true), kLoadActionLoad, kStoreActionStore));
    RenderPassAttachment depth = Attachment(Surface(false), kLoadActionClear, kStoreActionDontCare);
    // These overwrite the first two colour values that Attachment wrote to the same union, and
    // must be set before push_back copies the attachment.
    depth.clearValue.depthStencil.depth = 1.0f;
    depth.clearValue.depthStencil.stencil = 3;
    pass.attachments.push_back(depth);
    pass.depthAttachment = 2;
    pass.subPasses.push_back(RenderPassSubPass {{}, {0}, false});
    pass.subPasses.push_back(RenderPassSubPass {{0}, {1}, true});
    device.BeginRenderPass(pass);
    EXPECT_EQ(kStoreActionStore, device.targets[0].colorStoreAction[0]);
    ASSERT_EQ(1u, device.clears.size());
    EXPECT_EQ(uint32_t(kClearDepth | kClearStencil), device.clears[0].flags);
    EXPECT_EQ(1.0f, device.clears[0].depth);
    EXPECT_EQ(3, device.clears[0].stencil);
    device.NextSubPass();
    EXPECT_EQ(RenderTargetSetup::kFlagEmulatedPass | RenderTargetSetup::kFlagReadOnlyDepth, device.targets[1].flags);
    // Depth counts as used from subpass 0, so its clear is not repeated.
    EXPECT_EQ(kLoadActionLoad, device.targets[1].depthLoadAction);
    // The second subpass has attachment 0 as its first input, so input slot 0 must hold that
    // surface's texture.
    const ShaderPropertySheet::TextureBindingRecord* input =
        GetGlobalShaderProperties().GetTexture(device.GetFrameBufferInputID(0));
    ASSERT_NE(nullptr, input);
    EXPECT_EQ(gbuffer->textureID, input->texture);
    EXPECT_EQ(kTexDim2D, input->dimension);
    device.EndRenderPass();
    // The property sheet is global, so the binding would otherwise carry over to later tests.
    GetGlobalShaderProperties().Clear();
}

// Two calls outside a pass fail on the index of -1. Inside a one-subpass pass each extra step
// logs, as the index goes 0, 1, 2; EndRenderPass then adds no error and sets it back to -1.
TEST_F(RenderPassTests, SubpassStepsPastTheEndAreReported)
{
    ScopedLogCapture logs;
    device.NextSubPass();
    device.EndRenderPass();
    RenderPassSetup pass;
    pass.attachments.push_back(Attachment(Surface(true), kLoadActionLoad, kStoreActionStore));
    pass.subPasses.push_back(RenderPassSubPass {{}, {0}, false});
    device.BeginRenderPass(pass);
    device.NextSubPass();
    device.NextSubPass();
    device.EndRenderPass();
    EXPECT_EQ((std::vector<std::string> {"NextSubPass: Not inside a renderpass", "EndRenderPass: Not inside a renderpass",
                  "NextSubPass: Already at the last subpass",
                  "NextSubPass: Already at the last subpass"}),
        logs.Errors());
    EXPECT_EQ(-1, device.GetCurrentSubPass());
}

// The cases follow the order of the checks in BeginRenderPass. One setup is changed between them
// and copied into each case, so that it passes the earlier checks and fails at the next one.
TEST_F(RenderPassTests, InvalidPassesAreRefusedWithTheirReasons)
{
    struct Case
    {
        const char* message;
        RenderPassSetup pass;
    };
    std::vector<Case> cases;
    cases.push_back({"BeginRenderPass: No attachments specified", {}});
    {
        RenderPassSetup pass;
        pass.attachments.push_back(Attachment(Surface(true), 0, 0));
        cases.push_back({"BeginRenderPass: No subpasses specified", pass});
        pass.subPasses.push_back(RenderPassSubPass {{}, {0}, false});
        pass.attachments.push_back(Attachment(nullptr, 0, 0));
        cases.push_back({"BeginRenderPass: Attachment surface == NULL", pass});
        pass.attachments[1] = Attachment(Surface(true, 32, 32), 0, 0);
        cases.push_back({"BeginRenderPass: Attachment resolutions must match: (64x32) vs (32x32) in attachment 1", pass});
        pass.attachments[1] = Attachment(Surface(true, 64, 32, 4), 0, 0);
        cases.push_back({"BeginRenderPass: Attachment AA sample counts must match", pass});
        pass.attachments[1] = Attachment(Surface(true), 0, 0);
        pass.depthAttachment = 2;
        cases.push_back({"BeginRenderPass: Depth attachment index out of range", pass});
        pass.depthAttachment = 1;
        cases.push_back({"BeginRenderPass: Cannot use color surface as depth attachment", pass});
        // Attachment 1 is now a proper depth surface, which gets past the depth check; the subpass
        // then names it as a colour.
        pass.attachments[1] = Attachment(Surface(false), 0, 0);
        pass.subPasses[0].colorAttachments = {1};
        cases.push_back({"BeginRenderPass: Cannot use depth surface as color attachment", pass});
    }
    for (const Case& c : cases)
    {
        ScopedLogCapture logs;
        device.BeginRenderPass(c.pass);
        EXPECT_EQ(std::vector<std::string> {c.message}, logs.Errors());
        EXPECT_EQ(-1, device.GetCurrentSubPass());
    }
    EXPECT_TRUE(device.targets.empty());
}

// The 0x0 attachment would differ from 64x32 if compared; it is skipped, and the pass begins at
// subpass 0.
TEST_F(RenderPassTests, ZeroSizedAttachmentsSkipTheSizeCheck)
{
    ScopedLogCapture logs;
    RenderPassSetup pass;
    pass.attachments.push_back(Attachment(Surface(true), 0, 0));
    pass.attachments.push_back(Attachment(Surface(true, 0, 0), 0, 0));
    pass.subPasses.push_back(RenderPassSubPass {{}, {0, 1}, false});
    device.BeginRenderPass(pass);
    EXPECT_TRUE(logs.Errors().empty());
    EXPECT_EQ(0, device.GetCurrentSubPass());
    device.EndRenderPass();
}

// Covers three outcomes at the end of a pass: a 4-sample surface with a resolve target is
// resolved, one without a target logs an error, and a 1-sample surface with a target logs another.
TEST_F(RenderPassTests, ResolvesHappenOnceAtTheEnd)
{
    RenderSurfaceBase* msaa = Surface(true, 64, 32, 4);
    RenderSurfaceBase* resolved = Surface(true, 64, 32, 1);
    msaa->resolveSurface = resolved;
    RenderSurfaceBase* single = Surface(true, 64, 32, 4);
    single->samples = 4;
    RenderPassSetup pass;
    pass.attachments.push_back(Attachment(msaa, kLoadActionLoad, kStoreActionResolve));
    pass.attachments.push_back(Attachment(single, kLoadActionLoad, kStoreActionStoreAndResolve));
    pass.subPasses.push_back(RenderPassSubPass {{}, {0, 1}, false});
    device.BeginRenderPass(pass);
    EXPECT_EQ(kStoreActionStore, device.targets[0].colorStoreAction[0]);
    EXPECT_TRUE(device.resolves.empty());
    ScopedLogCapture logs;
    device.EndRenderPass();
    ASSERT_EQ(1u, device.resolves.size());
    EXPECT_EQ(msaa, device.resolves[0].first);
    EXPECT_EQ(resolved, device.resolves[0].second);
    EXPECT_EQ(std::vector<std::string> {"Error: Attempting to resolve render surface with no resolve target specified."},
        logs.Errors());

    RenderSurfaceBase* plain = Surface(true);
    plain->resolveSurface = resolved;
    RenderPassSetup second;
    second.attachments.push_back(Attachment(plain, kLoadActionLoad, kStoreActionResolve));
    second.subPasses.push_back(RenderPassSubPass {{}, {0}, false});
    device.BeginRenderPass(second);
    logs.Clear();
    device.EndRenderPass();
    EXPECT_EQ(std::vector<std::string> {"Error: Attempting to resolve a render surface that isn't antialiased."},
        logs.Errors());
    EXPECT_EQ(1u, device.resolves.size());
}
}
