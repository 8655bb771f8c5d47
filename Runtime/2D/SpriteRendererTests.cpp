/*
 * Checks sprite renderers from their settings through to the render nodes, geometry and stored
 * bytes they produce. Most tests make a small opaque texture, cut sprites from it, attach one to a
 * renderer and compare the results with values worked out by hand. Render nodes hold a counted
 * reference to geometry, so a test that gets one hands it back with SpriteReleaseNode. Others
 * cover lost devices, creation on a second thread, serialization and the animation binding.
 */
#include "Runtime/2D/SpriteDrawing.h"
#include "Runtime/2D/SpriteRendererAnimationBinding.h"
#include "Runtime/2D/SpriteTesting.h"
#include "Runtime/Misc/CallbackArray.h"

#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/Camera/culling/SceneCulling.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using SpriteRendererTests = SpriteTests;

// The reset is called through a Renderer reference, so the draw mode returns to Simple only if the
// call reaches the sprite renderer's own handling and not just the material list.
TEST_F(SpriteRendererTests, ResettingTheMaterialsThroughTheRendererLeavesOneSlotAndSimpleDrawing)
{
    SpriteRenderer& renderer = MakeRenderer("Reset", nullptr);
    renderer.SetMaterialCount(3);
    renderer.SetDrawMode(SpriteRenderer::Tiled);
    Renderer& base = renderer;
    base.ResetMaterials();
    EXPECT_EQ(1, renderer.GetMaterialCount());
    EXPECT_EQ(SpriteRenderer::Simple, renderer.GetDrawMode());
}

// A rect transform added beside a sprite renderer takes the sprite's size in units and puts its
// pivot where the sprite's is.
TEST_F(SpriteRendererTests, ARectTransformAddedBesideTheRendererTakesTheSpritesSizeAndPivot)
{
    Texture2D& texture = MakeOpaqueTexture(64, 32);
    Sprite& centred = MakeSprite(&texture, Rectf(0, 0, 64, 32));
    Sprite& corner = MakeSprite(&texture, Rectf(0, 0, 64, 32), 100.0f, Vector2f(0.25f, 0.0f));
    struct Case
    {
        const char* name;
        // When false, the rect transform goes on a plain object and should keep its own default
        // size.
        bool renderer;
        Sprite* sprite;
        Vector2f sizeDelta;
        Vector2f pivot;
    };
    // At 100 pixels per unit the 64 by 32 sprite measures 0.64 by 0.32 units. A renderer without a
    // sprite still changes the outcome, giving 1 by 1 in place of the 100 by 100 that a plain
    // object gets.
    const Case cases[] = {
        {"no renderer", false, nullptr, Vector2f(100, 100), Vector2f(0.5f, 0.5f)},
        {"no sprite", true, nullptr, Vector2f(1, 1), Vector2f(0.5f, 0.5f)},
        {"centred", true, &centred, Vector2f(0.64f, 0.32f), Vector2f(0.5f, 0.5f)},
        {"corner", true, &corner, Vector2f(0.64f, 0.32f), Vector2f(0.25f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& gameObject = c.renderer ? MakeRenderer(c.name, c.sprite).GetGameObject() : MakeObject(c.name);
        Zizav::Component* added = CreateComponent(gameObject, TypeOf<UI::RectTransform>(), nullptr);
        ASSERT_NE(nullptr, added);
        const UI::RectTransform& rect = *static_cast<UI::RectTransform*>(added);
        EXPECT_NEAR(c.sizeDelta.x, rect.GetSizeDelta().x, 1e-6f);
        EXPECT_NEAR(c.sizeDelta.y, rect.GetSizeDelta().y, 1e-6f);
        EXPECT_NEAR(c.pivot.x, rect.GetPivot().x, 1e-6f);
        EXPECT_NEAR(c.pivot.y, rect.GetPivot().y, 1e-6f);
    }
}

TEST_F(SpriteRendererTests, WithoutASpriteThereAreNoBoundsAndNoNode)
{
    SpriteRenderer& renderer = MakeRenderer("Empty", nullptr);
    renderer.SetDrawMode(SpriteRenderer::Sliced);
    EXPECT_EQ(AABB::zero.m_Extent, renderer.GetLocalBounds(SpriteRenderer::Simple).m_Extent);
    EXPECT_EQ(AABB::zero.m_Extent, renderer.GetLocalBounds(SpriteRenderer::Sliced).m_Extent);
    SpriteRenderNode node;
    EXPECT_FALSE(renderer.AddAsRenderNode(node));
    // The refused node has taken no geometry, so there is no reference to release.
    EXPECT_EQ(nullptr, node.geometry);
}

// Only the first assignment derives the draw size: 64 / 32 = 2 by 32 / 32 = 1 units. The later 16
// by 16 sprite would measure 0.5 by 0.5, yet the size stays 2 by 1.
TEST_F(SpriteRendererTests, TheFirstSpriteSetsTheDrawSizeAndALaterOneKeepsIt)
{
    Texture2D& texture = MakeOpaqueTexture(64, 32);
    Sprite& wide = MakeSprite(&texture, Rectf(0, 0, 64, 32), 32.0f);
    Sprite& small = MakeSprite(&texture, Rectf(0, 0, 16, 16), 32.0f);
    SpriteRenderer& renderer = MakeRenderer("Size", nullptr);
    renderer.SetSprite(&wide);
    EXPECT_EQ(Vector2f(2, 1), renderer.GetSize());
    EXPECT_TRUE(renderer.GetWasSpriteAssigned());
    renderer.SetSprite(&small);
    EXPECT_EQ(Vector2f(2, 1), renderer.GetSize());
    // The renderer counts as one user of its current sprite, and the swap moves that use from the
    // old sprite to the new one.
    EXPECT_EQ(1u, small.GetUserCount());
    EXPECT_EQ(0u, wide.GetUserCount());
}

TEST_F(SpriteRendererTests, SwitchingToSlicedKeepsTheWorldSize)
{
    Texture2D& texture = MakeOpaqueTexture(200, 100);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 200, 100), 100.0f);
    SpriteRenderer& renderer = MakeRenderer("Sliced", &sprite);
    renderer.SetSize(Vector2f(4, 2));
    renderer.SetDrawMode(SpriteRenderer::Sliced);
    const Vector3f scale = renderer.GetGameObject().GetTransform().GetLocalScale();
    EXPECT_FLOAT_EQ(0.5f, scale.x);
    EXPECT_FLOAT_EQ(0.5f, scale.y);
    EXPECT_FLOAT_EQ(1.0f, scale.z);
}

TEST_F(SpriteRendererTests, FlippedSlicedBoundsMirrorAboutThePivot)
{
    Texture2D& texture = MakeOpaqueTexture(100, 100);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 100, 100), 100.0f, Vector2f(0.25f, 0.5f));
    SpriteRenderer& renderer = MakeRenderer("Flip", &sprite);
    renderer.SetSize(Vector2f(4, 2));
    renderer.SetFlipX(true);
    // The bounds are asked for by mode, so the renderer itself need not be switched to Sliced
    // first.
    const AABB box = renderer.GetLocalBounds(SpriteRenderer::Sliced);
    // x from -(1 - px) w = -3 to px w = 1.
    EXPECT_FLOAT_EQ(-3.0f, box.GetMin().x);
    EXPECT_FLOAT_EQ(1.0f, box.GetMax().x);
    // Only x is flipped. With the pivot at half of height 2, y starts at -0.5 * 2 = -1.
    EXPECT_FLOAT_EQ(-1.0f, box.GetMin().y);
    // The flat picture still gets some depth, an extent of 0.1 to either side.
    EXPECT_FLOAT_EQ(0.1f, box.m_Extent.z);
}

TEST_F(SpriteRendererTests, ASecondMaterialIsReportedAndNothingIsDrawn)
{
    Texture2D& texture = MakeOpaqueTexture(16, 16);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 16, 16));
    SpriteRenderer& renderer = MakeRenderer("Twice", &sprite);
    renderer.SetMaterialCount(2);
    ScopedLogCapture capture;
    SpriteRenderNode node;
    EXPECT_FALSE(renderer.AddAsRenderNode(node));
    ASSERT_EQ(1u, capture.Count());
    // The message opens with the object's name, here "Twice", so a user can find the renderer to
    // reset.
    EXPECT_EQ("Twice has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset the SpriteRenderer's material list.",
        capture.Messages()[0]);
    EXPECT_EQ(uint32_t(kLogModeWarning), capture.Logs()[0].mode);
}

TEST_F(SpriteRendererTests, ASpriteWithTwoSubMeshesIsIncomplete)
{
    Texture2D& texture = MakeOpaqueTexture(16, 16);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 16, 16));
    // The geometry is shared and reference counted: the edit shows up in what the sprite draws,
    // and the reference taken here has to be given back. Copying the first submesh gives a count
    // of two, which the renderer rejects as incomplete.
    MeshSharedData* geometry = sprite.GetRenderData().AcquireGeometry();
    geometry->subMeshes.push_back(geometry->subMeshes[0]);
    geometry->Release();
    SpriteRenderer& renderer = MakeRenderer("Broken", &sprite);
    ScopedLogCapture capture;
    SpriteRenderNode node;
    EXPECT_FALSE(renderer.AddAsRenderNode(node));
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("Incomplete mesh data in Sprite. Please reimport or recreate the Sprite.", capture.Messages()[0]);
}

TEST_F(SpriteRendererTests, ANodeCarriesTheRendererState)
{
    Texture2D& texture = MakeOpaqueTexture(16, 16);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 16, 16));
    SpriteRenderer& renderer = MakeRenderer("Node", &sprite);
    renderer.SetColor(ColorRGBAf(0.5f, 0.25f, 1, 1));
    renderer.SetFlipY(true);
    renderer.SetMaskInteraction(SpriteRenderer::OutsideMask);
    renderer.GetGameObject().GetTransform().SetPosition(Vector3f(3, 4, 5));
    SpriteRenderNode node;
    ASSERT_TRUE(renderer.AddAsRenderNode(node));
    // Index 1 is green, the only channel set to 0.25, so a swapped channel order would show.
    EXPECT_EQ(0.25f, node.color[1]);
    EXPECT_EQ(0, node.flipX);
    EXPECT_EQ(1, node.flipY);
    // OutsideMask reaches the node as the number 2.
    EXPECT_EQ(2u, node.maskState);
    EXPECT_EQ(sprite.GetSpriteID(), node.batchKey);
    // Row 0, column 3 holds the x translation, 3 from the position (3, 4, 5).
    EXPECT_EQ(3.0f, node.worldMatrix.Get(0, 3));
    EXPECT_EQ(texture.GetTextureID(), node.texture);
    EXPECT_EQ(&sprite.GetRenderData().GetGeometryRef(), node.geometry);
    // One reference belongs to the sprite's render data and one to the node. Releasing the node
    // brings the count back to 1 and leaves the sprite's geometry alive.
    EXPECT_EQ(2, node.geometry->refCount.load());
    SpriteReleaseNode(node);
    EXPECT_EQ(1, sprite.GetRenderData().GetGeometryRef().refCount.load());
}

// In the node-building jobs a ready renderer gets its node; one whose render data is still to be
// prepared is left to the main thread untouched.
TEST_F(SpriteRendererTests, TheJobsBuildTheNodesOfReadyRenderersOnly)
{
    Texture2D& texture = MakeOpaqueTexture(16, 16);
    Sprite& ready = MakeSprite(&texture, Rectf(0, 0, 16, 16));
    Sprite& fresh = MakeSprite(&texture, Rectf(0, 0, 16, 16));
    SpriteRenderer& drawn = MakeRenderer("Drawn", &ready);
    SpriteRenderer& waiting = MakeRenderer("Waiting", &fresh);
    // Making a node once outside the job prepares the first sprite's render data, which is what
    // makes it ready. The node is released at once so that the reference count at the end of the
    // test starts from 1.
    SpriteRenderNode earlier;
    ASSERT_TRUE(drawn.AddAsRenderNode(earlier));
    SpriteReleaseNode(earlier);
    SceneNode entries[2];
    entries[0].renderer = &drawn;
    entries[1].renderer = &waiting;
    SceneNodeListView view;
    view.nodes = entries;
    view.count = 2;
    RenderNodeQueue queue;
    RenderNode output[2];
    RenderNodeJobContext context;
    context.lists = &view;
    context.output = output;
    context.pages = PageAllocatorCursor(queue.pages);
    // The job function is called directly, one entry after the other on this thread, which keeps
    // the order of the output fixed.
    for (int index = 0; index < 2; ++index)
        ExtractSpriteNodeInJob(context, 0, index, nullptr);
    // Entry 0 yields the one node and entry 1 is put off: the second member of the deferred pair
    // is its index in the list. The dirty flag still being set shows that the job did not prepare
    // that sprite.
    ASSERT_EQ(1, context.produced);
    ASSERT_EQ(1u, context.deferred.size());
    EXPECT_EQ(1, context.deferred[0].second);
    EXPECT_TRUE(fresh.GetRenderData().IsUploadDirty());
    EXPECT_EQ(&drawn, output[0].renderer);
    ASSERT_NE(nullptr, output[0].draw.multi);
    EXPECT_EQ(ready.GetSpriteID(), output[0].draw.batchWords[1]);
    SpriteRenderNode& sprite = *static_cast<SpriteRenderNode*>(output[0].drawData);
    EXPECT_EQ(&ready.GetRenderData().GetGeometryRef(), sprite.geometry);
    // The job's node holds a geometry reference like any other, and the test has to return it.
    SpriteReleaseNode(sprite);
    EXPECT_EQ(1, ready.GetRenderData().GetGeometryRef().refCount.load());
}

// Borders of 20 pixels on all four sides cut the picture into 3 by 3 cells. Each cell has four
// vertices of its own, so 9 * 4 = 36; corners shared between cells would give only 16. The
// geometry comes from the renderer and not from the sprite, since it depends on the renderer's
// draw size.
TEST_F(SpriteRendererTests, SlicedRenderersDrawTheirOwnGrid)
{
    Texture2D& texture = MakeOpaqueTexture(100, 100);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 100, 100), 100.0f, Vector2f(0.5f, 0.5f), Vector4f(20, 20, 20, 20));
    SpriteRenderer& renderer = MakeRenderer("Grid", &sprite);
    renderer.SetSize(Vector2f(3, 2));
    renderer.SetDrawMode(SpriteRenderer::Sliced);
    SpriteRenderNode node;
    ASSERT_TRUE(renderer.AddAsRenderNode(node));
    EXPECT_EQ(36u, node.geometry->vertexData.GetVertexCount());
    EXPECT_EQ(&renderer.GetSlicedRenderData().GetGeometryRef(), node.geometry);
    SpriteReleaseNode(node);
}

// A lost device, and a device that goes away, take the sliced geometry's GPU buffers with them.
TEST_F(SpriteRendererTests, ALostOrDestroyedDeviceDropsTheSlicedGeometrysGpuBuffers)
{
    struct Case
    {
        const char* name;
        void (*event)();
    };
    // The second event creates a device that is destroyed when the lambda returns, so its
    // destruction is what sets off the drop.
    const Case cases[] = {
        {"lost", [] { GetGfxDeviceLostCallbacks().Invoke(); }},
        {"destroyed", [] { SpriteRecordingDevice gone; }},
    };
    Texture2D& texture = MakeOpaqueTexture(100, 100);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 100, 100), 100.0f, Vector2f(0.5f, 0.5f), Vector4f(20, 20, 20, 20));
    SpriteRenderer& renderer = MakeRenderer("Grid", &sprite);
    renderer.SetDrawMode(SpriteRenderer::Sliced);
    SpriteRenderNode node;
    ASSERT_TRUE(renderer.AddAsRenderNode(node));
    SpriteReleaseNode(node);
    for (const Case& c : cases)
    {
        // Preparing again before each event clears the dirty flag, so a flag found set afterwards
        // must come from that event. The last prepare shows that the buffers can be made again.
        renderer.PrepareRenderData(false);
        ASSERT_FALSE(renderer.GetSlicedRenderData().IsUploadDirty()) << c.name;
        c.event();
        EXPECT_TRUE(renderer.GetSlicedRenderData().IsUploadDirty()) << c.name;
        renderer.PrepareRenderData(false);
        EXPECT_FALSE(renderer.GetSlicedRenderData().IsUploadDirty()) << c.name;
    }
}

// The loader makes renderers for a file's objects on its own thread while the main thread makes
// and destroys others; a lost device afterwards reaches only the live ones.
TEST_F(SpriteRendererTests, RenderersMadeOnTheLoadingThreadWhileOthersGoLeaveTheSlicedListWhole)
{
    constexpr int kCount = 2000;
    std::vector<Object*> loaded(kCount, nullptr);
    std::thread loader([&] {
        // The IDs run in steps of two from 4000000 to 4003998, so no two loaded objects share one.
        for (int i = 0; i < kCount; ++i)
            loaded[i] = Object::CreateFromType(TypeOf<SpriteRenderer>(), TypeOf<SpriteRenderer>(), 4000000 + 2 * i, kMemBaseObject, kCreateObjectFromNonMainThread);
    });
    // This loop runs while the loader is still creating, so renderers enter and leave the sliced
    // list from two threads at once.
    for (int i = 0; i < kCount; ++i)
        DestroySingleObject(CreateObjectOfType<SpriteRenderer>());
    // The join must come before the loop below, which reads the pointers the loader thread wrote.
    loader.join();
    for (Object* object : loaded)
    {
        ASSERT_NE(nullptr, object);
        // Objects created off the main thread are not yet in the instance ID table; they are
        // entered here, on the main thread, before some of them are destroyed.
        Object::InsertIntoInstanceIDTable(object);
    }
    // Every even entry goes, leaving 1000 live renderers between the removed ones. The lost-device
    // callback then has to reach the odd entries without touching a destroyed neighbour.
    for (int i = 0; i < kCount; i += 2)
        DestroySingleObject(loaded[i]);
    GetGfxDeviceLostCallbacks().Invoke();
    for (int i = 1; i < kCount; i += 2)
        EXPECT_TRUE(static_cast<SpriteRenderer*>(loaded[i])->GetSlicedRenderData().IsUploadDirty()) << i;
}

// The values are in units, not pixels: at 50 pixels per unit the 100 by 50 sprite becomes 2 by 1,
// and the left and right borders of 10 become 0.2. Tiled arrives as draw mode 2.
TEST_F(SpriteRendererTests, SlicedRenderersTellTheirTilingToTheGameObject)
{
    Texture2D& texture = MakeOpaqueTexture(100, 100);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 100, 50), 50.0f, Vector2f(0.5f, 0.5f), Vector4f(10, 0, 10, 0));
    SpriteRenderer& renderer = MakeRenderer("Tiles", &sprite);
    renderer.SetDrawMode(SpriteRenderer::Tiled);
    renderer.SetTileMode(SpriteRenderer::Adaptive);
    SpriteTilingProperty property;
    renderer.FillTilingProperty(property);
    EXPECT_EQ(Vector4f(0.2f, 0, 0.2f, 0), property.border);
    EXPECT_EQ(Vector2f(2, 1), property.spriteSize);
    EXPECT_EQ(2, property.drawMode);
    EXPECT_TRUE(property.adaptive);
    // The comparison has a tolerance: a change of 1e-7 does not count as different, while 1e-3 in
    // the draw size does.
    SpriteTilingProperty nearly = property;
    nearly.adaptiveThreshold += 1e-7f;
    EXPECT_FALSE(SpriteTilingProperty::Differs(property, nearly));
    nearly.drawSize.x += 1e-3f;
    EXPECT_TRUE(SpriteTilingProperty::Differs(property, nearly));
}

// Writes a renderer to bytes and reads them into a fresh one. The read is guided by a type tree
// generated from the same source with the same flags, so that the tree describes the layout the
// bytes really have.
TEST_F(SpriteRendererTests, ARendererRoundTripsItsFields)
{
    Texture2D& texture = MakeOpaqueTexture(16, 16);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 16, 16));
    SpriteRenderer& source = MakeRenderer("Stored", &sprite);
    source.SetColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    source.SetFlipX(true);
    source.SetMaskInteraction(1);
    source.SetSize(Vector2f(3, 5));
    source.SetDrawMode(SpriteRenderer::Tiled);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        BinaryWriteTransfer write(bytes, kIgnoreLinksBetweenObjects);
        source.TransferWrite(write);
        write.Finish();
    }
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, kIgnoreLinksBetweenObjects);
        source.TransferGenerateTypeTree(build);
    }
    SpriteRenderer& copy = *static_cast<SpriteRenderer*>(AddComponent(MakeObject("Copy"), TypeOf<SpriteRenderer>()));
    {
        CheckedReadTransfer read(tree, bytes.data(), bytes.size(), kIgnoreLinksBetweenObjects);
        copy.TransferSafeRead(read);
    }
    // The sprite travels as a reference, so the copy is compared by the sprite's instance ID.
    EXPECT_EQ(sprite.GetInstanceID(), copy.GetSpriteID());
    // Exact equality is right here, because the binary form keeps the float's bits.
    EXPECT_EQ(0.3f, copy.GetColor().b);
    EXPECT_TRUE(copy.GetFlipX());
    // Only flipX was set, so a false flipY shows that the two flags are not mixed up.
    EXPECT_FALSE(copy.GetFlipY());
    EXPECT_EQ(1, copy.GetMaskInteraction());
    EXPECT_EQ(SpriteRenderer::Tiled, copy.GetDrawMode());
    EXPECT_TRUE(copy.GetWasSpriteAssigned());
}

TEST_F(SpriteRendererTests, TheSpriteBindingSwapsSpritesOnReferenceCurvesOnly)
{
    SpriteRendererAnimationBinding binding;
    struct Case
    {
        const char* path;
        bool isPPtrCurve;
        bool binds;
    };
    for (const Case& c : {Case {"m_Sprite", true, true}, Case {"m_Sprite", false, false}, Case {"m_Color.r", true, false}, Case {"", true, false}})
    {
        // The attribute starts at 7, so finding 0 after an accepted path proves that
        // GenerateBinding wrote it.
        GenericBinding record {7, c.isPPtrCurve};
        EXPECT_EQ(c.binds, binding.GenerateBinding(EngineString(c.path), c.isPPtrCurve, record)) << c.path << c.isPPtrCurve;
        if (c.binds)
        {
            EXPECT_EQ(0u, record.attribute);
        }
    }
    Texture2D& texture = MakeOpaqueTexture(32, 32);
    Sprite& first = MakeSprite(&texture, Rectf(0, 0, 32, 32), 32.0f);
    Sprite& second = MakeSprite(&texture, Rectf(0, 0, 16, 16), 32.0f);
    SpriteRenderer& renderer = MakeRenderer("Animated", &first);
    // BindValue needs no target yet; it decides from the curve kind alone. The target is set by
    // hand before the first value is read, because the accessors cast and dereference it.
    BoundCurve bound {nullptr, 5};
    EXPECT_EQ(nullptr, binding.BindValue(renderer, GenericBinding {0, false}, bound));
    EXPECT_EQ(TypeOf<Sprite>(), binding.BindValue(renderer, GenericBinding {0, true}, bound));
    bound.targetObject = &renderer;
    EXPECT_EQ(first.GetInstanceID(), binding.GetPPtrValue(bound));
    binding.SetPPtrValue(bound, second.GetInstanceID());
    // The curve supplies only an instance ID, and the renderer must resolve it to the very same
    // sprite object.
    EXPECT_EQ(&second, renderer.GetCachedSprite());
    EXPECT_EQ(second.GetInstanceID(), binding.GetPPtrValue(bound));
    EXPECT_EQ(0.0f, binding.GetFloatValue(bound));
}
