/*
 * Tests what Setup stores in an intermediate renderer, how the second sorting word is split, and
 * what a list copies out of a renderer when it is appended. The renderer used here draws nothing,
 * so no test needs a graphics device. The list test leaves deletion to the list, which owns what
 * is appended.
 */
#include "Runtime/Graphics/CameraIntermediateRendererMap.h"
#include "Runtime/Graphics/IntermediateRenderer.h"

#include <gtest/gtest.h>

namespace
{
class PlainIntermediateRenderer : public IntermediateRenderer
{
public:
    // Type 11 is the first one above kLastComponentRendererType.
    PlainIntermediateRenderer()
        : IntermediateRenderer(11) {}
    int Draw(GfxDevice&, uint32_t) override { return 0; }
};

Matrix4x4f Translated(const Vector3f& position, const Vector3f& scale)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.SetTranslate(position);
    // Scaling at this point leaves the translation alone: position 10 with scale 2 still puts the
    // centre of the world box at 10.
    m.Scale(scale);
    return m;
}

TEST(IntermediateRenderer, SetupStoresLayerMaskShadowsBoundsAndBecomesVisible)
{
    struct Case
    {
        int layer;
        int storedLayer;
        uint32_t layerMask;
        Vector3f scale;
        uint32_t transformType;
    };
    // Layers 32 and 40 fall back to layer 0, hence mask 1. The last column follows the scale: 0
    // for none, 1 for a uniform one, 2 when the axes differ.
    const Case cases[] = {
        {5, 5, 1u << 5, Vector3f(1, 1, 1), 0},
        {31, 31, 1u << 31, Vector3f(2, 2, 2), 1},
        {32, 0, 1u, Vector3f(1, 2, 1), 2},
        {40, 0, 1u, Vector3f(1, 1, 1), 0},
    };
    for (const Case& c : cases)
    {
        PlainIntermediateRenderer renderer;
        EXPECT_FALSE(renderer.IsVisible());
        const AABB local(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        renderer.Setup(Translated(Vector3f(10, 0, 0), c.scale), local, 77, c.layer, 0x12345678u, 0x80000000u, 2, 1);
        EXPECT_EQ(c.storedLayer, renderer.GetLayer()) << c.layer;
        EXPECT_EQ(c.layerMask, renderer.GetLayerMask()) << c.layer;
        EXPECT_EQ(c.transformType, renderer.GetTransformType()) << c.layer;
        // The low half is 0x12345678 and the high half 0x80000000, joined into 64 bits.
        EXPECT_EQ(0x8000000012345678ull, renderer.GetCullingMask());
        EXPECT_EQ(77, renderer.GetMaterial(0));
        // A renderer has one material, so the index makes no difference.
        EXPECT_EQ(77, renderer.GetMaterial(3));
        EXPECT_EQ(11, renderer.GetRendererType());
        EXPECT_EQ(2, renderer.GetCastShadows());
        EXPECT_EQ(1u << 8, renderer.GetFlags() & IntermediateRenderer::kReceiveShadowsMask);
        EXPECT_TRUE(renderer.IsVisible());
        EXPECT_FLOAT_EQ(10.0f, renderer.GetWorldAABB().m_Center.x);
        EXPECT_FLOAT_EQ(c.scale.y, renderer.GetWorldAABB().m_Extent.y);
        renderer.BecameInvisible();
        EXPECT_FALSE(renderer.IsVisible());
        // Hiding must clear the visible bit alone and leave the type in the same word.
        EXPECT_EQ(11, renderer.GetRendererType());
    }
}

TEST(IntermediateRenderer, SortingBitsSplitTheSecondWord)
{
    PlainIntermediateRenderer renderer;
    renderer.SetSorting(0x11112222u, 0xABCDE123u);
    EXPECT_EQ(0xABCDEu, renderer.GetSortingUpperBits());
    EXPECT_EQ(0x123u, renderer.GetSortingLowBits());
    // Each setter must keep the other's bits: low 0xFFF and upper 1 make 0x1FFF, and the first
    // word is untouched.
    renderer.SetSortingLowBits(0xFFF);
    renderer.SetSortingUpperBits(0x00001);
    EXPECT_EQ(0x00001FFFu, uint32_t(renderer.GetSorting() >> 32));
    EXPECT_EQ(0x11112222u, uint32_t(renderer.GetSorting()));
}

TEST(IntermediateRendererList, AppendFillsTheCullingEntryAndBounds)
{
    IntermediateRendererList list;
    PlainIntermediateRenderer* renderer = new PlainIntermediateRenderer();
    // Only bit 31 of the high mask half is set, which becomes bit 63 of the entry's mask.
    renderer->Setup(Translated(Vector3f(0, 3, 0), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), 1, 9, 0, 0x80000000u, 3, 0);
    list.Append(renderer);
    ASSERT_EQ(1u, list.size());
    const IntermediateRendererList::Entry& entry = list.GetEntries()[0];
    EXPECT_EQ(0x8000000000000000ull, entry.cullingMask);
    EXPECT_EQ(renderer, entry.renderer);
    EXPECT_EQ(9, entry.layer);
    EXPECT_EQ(-1, entry.lodIndex);
    EXPECT_EQ(0, entry.lodFade);
    EXPECT_EQ(1, entry.visibleCount);
    // The cast-shadows value 3 lands in the top two bits, and receive 0 leaves the rest clear.
    EXPECT_EQ(0xC0000000u, entry.shadowBits);
    EXPECT_FLOAT_EQ(3.0f, list.GetBounds()[0].m_Center.y);
    // Clearing from the current length deletes nothing.
    list.ClearFrom(list.size());
    EXPECT_EQ(1u, list.size());
    EXPECT_EQ(renderer, list.GetEntries()[0].renderer);
}
}
