#include "Runtime/GfxDevice/opengles/FramebufferSetupGLES.h"

#include <gtest/gtest.h>

namespace
{
RenderSurfaceBase Surface(uint32_t textureID, uint32_t renderbuffer, bool color = true)
{
    RenderSurfaceBase surface;
    surface.textureID = TextureID(textureID);
    surface.renderbufferName = renderbuffer;
    surface.color = color;
    return surface;
}

RenderTargetSetup Set(RenderSurfaceBase* color, RenderSurfaceBase* depth, int mip = 0, int slice = 0, int face = -1)
{
    RenderTargetSetup set;
    set.color[0] = color;
    set.colorCount = color != nullptr ? 1 : 0;
    set.depth = depth;
    set.mipLevel = mip;
    set.depthSlice = slice;
    set.cubemapFace = face;
    return set;
}

// The key is made of the attachments' names, so a record freed and made again at the same
// address is another key, and two records of the same names are one.
TEST(FramebufferKeyGLESTests, TheKeyIsTheAttachmentsNamesNotTheirRecords)
{
    RenderSurfaceBase color = Surface(5, 0);
    RenderSurfaceBase copy = color;
    RenderSurfaceBase depth = Surface(0, 7, false);
    EXPECT_EQ(FramebufferKeyGLES::Of(Set(&color, &depth)), FramebufferKeyGLES::Of(Set(&copy, &depth)));
    RenderSurfaceBase remade = color;
    remade.textureID = TextureID(6);
    EXPECT_FALSE(FramebufferKeyGLES::Of(Set(&color, &depth)) == FramebufferKeyGLES::Of(Set(&remade, &depth)));
    const FramebufferKeyGLES key = FramebufferKeyGLES::Of(Set(&color, &depth));
    EXPECT_TRUE(key.Uses(color));
    EXPECT_TRUE(key.Uses(depth));
    EXPECT_FALSE(key.Uses(remade));
    EXPECT_FALSE(key.UsesTexture(0));
    EXPECT_FALSE(key.UsesRenderbuffer(0));
}

// A single colour surface without storage counts as no colour: the framebuffer holds depth only.
TEST(FramebufferKeyGLESTests, ASingleColourWithoutStorageIsADepthOnlyKey)
{
    RenderSurfaceBase placeholder = Surface(0, 0);
    placeholder.dummy = true;
    RenderSurfaceBase depth = Surface(3, 0, false);
    EXPECT_EQ(FramebufferKeyGLES::Of(Set(nullptr, &depth)), FramebufferKeyGLES::Of(Set(&placeholder, &depth)));
    EXPECT_EQ(0u, FramebufferKeyGLES::Of(Set(&placeholder, &depth)).words[0]);
    // A depth surface without storage is no depth.
    RenderSurfaceBase noDepth = Surface(0, 0, false);
    noDepth.dummy = true;
    RenderSurfaceBase color = Surface(4, 0);
    EXPECT_EQ(FramebufferKeyGLES::Of(Set(&color, nullptr)), FramebufferKeyGLES::Of(Set(&color, &noDepth)));
}

// Keys order by colour count, then the colours' names, then depth, then mip, slice and face,
// each compared unsigned.
TEST(FramebufferKeyGLESTests, KeysOrderByCountNamesDepthThenPlace)
{
    RenderSurfaceBase a = Surface(1, 0);
    RenderSurfaceBase b = Surface(2, 0);
    RenderSurfaceBase depth = Surface(0, 9, false);
    RenderTargetSetup two = Set(&b, nullptr);
    two.color[1] = &a;
    two.colorCount = 2;
    const struct
    {
        const char* name;
        RenderTargetSetup lower;
        RenderTargetSetup higher;
    } cases[] = {
        {"colour count first", Set(&b, &depth, 3), two},
        {"then the colour's texture", Set(&a, &depth), Set(&b, nullptr)},
        {"then depth", Set(&a, nullptr, 4), Set(&a, &depth)},
        {"then the mip level", Set(&a, &depth, 1, 2, 3), Set(&a, &depth, 2, 0, 0)},
        {"then the slice", Set(&a, &depth, 1, 0, 3), Set(&a, &depth, 1, 1, 0)},
        {"the face unsigned: none after every face", Set(&a, &depth, 0, 0, 5), Set(&a, &depth, 0, 0, -1)},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        EXPECT_TRUE(FramebufferKeyGLES::Of(test.lower) < FramebufferKeyGLES::Of(test.higher));
        EXPECT_FALSE(FramebufferKeyGLES::Of(test.higher) < FramebufferKeyGLES::Of(test.lower));
    }
}

// A context not current keeps a destroyed surface's names to delete its framebuffers later, and
// forgets the surface as its bound target.
TEST(FramebufferSetupGLESTests, ASurfaceDestroyedElsewhereIsQueuedAndLeavesTheCurrentSet)
{
    FramebufferSetupGLES setup;
    RenderSurfaceBase color = Surface(5, 8);
    setup.SetPending(Set(&color, nullptr));
    setup.Bind(FramebufferSetupGLES::kBindPending);
    setup.QueueSurfaceDeletion(color);
    EXPECT_EQ(2u, setup.GetDeferredDeletionCount());
    EXPECT_EQ(nullptr, setup.GetCurrentSet().color[0]);
    EXPECT_FALSE(setup.IsCurrentValid());
}

// A context not current whose pending target loses a surface forgets that target (the device
// gives it its back buffer when it is current again) and knows the target it asked for is gone.
TEST(FramebufferSetupGLESTests, ASurfaceDestroyedElsewhereLeavesThePendingSet)
{
    FramebufferSetupGLES setup;
    RenderSurfaceBase shell = Surface(0, 11);
    setup.SetBackBuffer(&shell, nullptr, 0);
    RenderSurfaceBase color = Surface(5, 8);
    RenderSurfaceBase other = Surface(6, 9);
    setup.SetPending(Set(&color, nullptr));
    setup.ClearPending();
    setup.QueueSurfaceDeletion(other);
    EXPECT_EQ(&color, setup.GetPendingSet().color[0]);
    EXPECT_TRUE(setup.IsPendingValid());
    EXPECT_FALSE(setup.IsPending());
    setup.QueueSurfaceDeletion(color);
    EXPECT_EQ(nullptr, setup.GetPendingSet().color[0]);
    EXPECT_EQ(0, setup.GetPendingSet().colorCount);
    EXPECT_FALSE(setup.IsPendingValid());
    EXPECT_TRUE(setup.IsPending());
}

// Bind makes the back-buffer set, the pending set or the current set again the bound one, each
// with its own framebuffer.
TEST(FramebufferSetupGLESTests, BindTakesTheBackBufferThePendingOrTheCurrentSet)
{
    FramebufferSetupGLES setup;
    RenderSurfaceBase shell = Surface(0, 11);
    shell.framebuffer = 40;
    setup.SetBackBuffer(&shell, nullptr, 0);
    RenderSurfaceBase color = Surface(5, 8);
    setup.RegisterFramebuffer(Set(&color, nullptr), 41);
    setup.SetPending(Set(&color, nullptr));
    struct Step
    {
        FramebufferSetupGLES::BindWhich which;
        const RenderSurfaceBase* color;
        uint32_t framebuffer;
    };
    const Step steps[] = {
        {FramebufferSetupGLES::kBindPending, &color, 41},
        {FramebufferSetupGLES::kBindCurrent, &color, 41},
        {FramebufferSetupGLES::kBindBackBuffer, setup.BackBufferColor(), 40},
        {FramebufferSetupGLES::kBindCurrent, setup.BackBufferColor(), 40},
        {FramebufferSetupGLES::kBindPending, &color, 41},
    };
    for (const Step& step : steps)
    {
        setup.Bind(step.which);
        EXPECT_EQ(step.color, setup.GetCurrentSet().color[0]) << int(step.which);
        EXPECT_EQ(step.framebuffer, setup.GetCurrentFramebuffer()) << int(step.which);
        EXPECT_TRUE(setup.IsCurrentValid());
    }
}

// A context made current again binds no set that lost a surface meanwhile: the pending one
// where only the bound one lost it, else its back buffer, which becomes pending.
TEST(FramebufferSetupGLESTests, AContextMadeCurrentAgainLeavesASetThatLostASurface)
{
    RenderSurfaceBase shell = Surface(0, 11);
    RenderSurfaceBase bound = Surface(5, 0);
    RenderSurfaceBase waiting = Surface(6, 0);
    struct Case
    {
        const char* name;
        RenderSurfaceBase* destroyed;
        const RenderSurfaceBase* current;
        const RenderSurfaceBase* pending;
    };
    const Case cases[] = {
        {"the bound one lost it", &bound, &waiting, &waiting},
        {"the waiting one lost it", &waiting, &bound, nullptr},
        {"neither", &shell, &bound, &waiting},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        FramebufferSetupGLES setup;
        setup.SetBackBuffer(&shell, nullptr, 0);
        setup.SetPending(Set(&bound, nullptr));
        setup.Bind(FramebufferSetupGLES::kBindPending);
        setup.SetPending(Set(&waiting, nullptr));
        setup.QueueSurfaceDeletion(*test.destroyed);
        setup.Reset(0);
        EXPECT_TRUE(setup.IsPending());
        EXPECT_EQ(0u, setup.GetDeferredDeletionCount());
        EXPECT_EQ(test.current, setup.GetCurrentSet().color[0]);
        EXPECT_EQ(test.pending != nullptr ? test.pending : setup.BackBufferColor(), setup.GetPendingSet().color[0]);
        EXPECT_TRUE(setup.IsPendingValid());
    }
}

// Each context's back-buffer records are its own copies of what the shell gave; the set points
// at them, with depth only once one was given.
TEST(FramebufferSetupGLESTests, TheBackBufferRecordsAreCopiesAndTheSetPointsAtThem)
{
    FramebufferSetupGLES setup;
    EXPECT_EQ(nullptr, setup.BackBufferColor());
    RenderSurfaceBase shell = Surface(0, 11);
    shell.width = 32;
    setup.SetBackBuffer(&shell, nullptr, 0);
    ASSERT_NE(nullptr, setup.BackBufferColor());
    EXPECT_NE(&shell, setup.BackBufferColor());
    EXPECT_EQ(32, setup.BackBufferColor()->width);
    EXPECT_TRUE(setup.BackBufferColor()->backBuffer);
    EXPECT_EQ(setup.BackBufferColor(), setup.GetBackBufferSet().color[0]);
    EXPECT_EQ(nullptr, setup.GetBackBufferSet().depth);
    EXPECT_EQ(nullptr, setup.BackBufferDepth());
    // The display's framebuffer is entered for the back buffer's attachments.
    RenderSurfaceBase shellDepth = Surface(0, 12, false);
    shellDepth.framebuffer = 40;
    setup.SetBackBuffer(&shell, &shellDepth, 0);
    EXPECT_EQ(setup.BackBufferDepth(), setup.GetBackBufferSet().depth);
    EXPECT_EQ(40u, setup.GetBackBufferFramebuffer());
    EXPECT_EQ(1u, setup.GetFramebuffers().size());
}
}
