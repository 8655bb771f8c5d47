/*
 * Checks the canvas batch builder on small element sets with known results: depths, batch and
 * draw-call counts, buffer bytes, colours and the worker-job build. Elements come from helpers
 * that wrap one shared quad mesh and hold it by raw pointer, so the owning mesh pointer has to
 * outlive each build that reads it. Tests about depth or dropped entries run the entry and sort
 * steps by themselves. The others run the whole chain and read the batches, sub-batches and CPU
 * arrays it fills. The job system is started in just one test, which compares its output with the
 * single-threaded build.
 */
#include "Modules/UI/CanvasBatching.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Jobs/Jobs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

using namespace UI;

namespace
{
// Lets a unique_ptr hand mesh data back through Release; the default deleter would call delete on
// an object that came from Create.
struct SharedDataRelease
{
    void operator()(MeshSharedData* d) const { d->Release(); }
};
using MeshDataPtr = std::unique_ptr<MeshSharedData, SharedDataRelease>;

// A quad of `vertexCount / 4` unit squares (positions only, white colours), 16-bit indices.
MeshDataPtr MakeQuads(uint32_t quads)
{
    // The quads all lie on the same unit square and differ only in their vertex numbers. That is
    // enough for the size tests, which look at counts and offsets, not at positions.
    MeshDataPtr data(MeshSharedData::Create(kMemGeometry));
    const uint32_t channels = kShaderChannelsVertexBit | kShaderChannelsColorBit | (1u << kShaderChannelTexCoord0);
    data->vertexData.Resize(quads * 4, channels, 0, kDefaultStreamMasks, kDefaultChannelFormats);
    for (uint32_t q = 0; q < quads; ++q)
    {
        const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (uint32_t k = 0; k < 4; ++k)
        {
            const uint32_t v = q * 4 + k;
            const float p[3] = {corners[k][0], corners[k][1], 0};
            std::memcpy(data->vertexData.MakeStrideIterator(kShaderChannelVertex, v).pointer, p, sizeof(p));
            const uint8_t white[4] = {255, 255, 255, 255};
            std::memcpy(data->vertexData.MakeStrideIterator(kShaderChannelColor, v).pointer, white, 4);
        }
        // Two triangles per quad, numbered from the start of the mesh: quad 1 gives 4, 5, 6, 6, 7,
        // 4. The casts wrap once a mesh passes 65,536 vertices, so in a mesh of 16,385 quads the
        // last one (first vertex 65,536) starts again at 0.
        const uint16_t idx[6] = {uint16_t(q * 4), uint16_t(q * 4 + 1), uint16_t(q * 4 + 2), uint16_t(q * 4 + 2), uint16_t(q * 4 + 3), uint16_t(q * 4)};
        // The index buffer is counted in bytes, so each quad adds 12. The grown part is
        // uninitialized and has to be filled by the copy straight after.
        const size_t at = data->indexBuffer.size();
        data->indexBuffer.resize_uninitialized(at + sizeof(idx));
        std::memcpy(data->indexBuffer.data() + at, idx, sizeof(idx));
    }
    return data;
}

// An image element: a unit quad scaled to the rect, one material, one texture.
CanvasRenderElement Image(MeshSharedData* quad, float x, float y, float w, float h, int32_t material, int32_t texture)
{
    CanvasRenderElement e;
    e.geometry = quad;
    // The first index byte and first vertex stay 0, and the counts describe a single quad. A test
    // that passes a larger mesh has to raise both counts itself.
    e.submeshCount = 1;
    e.submeshes[0].indexCount = 6;
    e.submeshes[0].vertexCount = 4;
    e.materialCount = 1;
    e.materials[0] = material;
    e.textureID = texture;
    // Column-major: 0 and 5 are the x and y scale, 12 and 13 the translation. With x = 25 and w =
    // 50 the corner at 1 lands at 75.
    Matrix4x4f m = Matrix4x4f::identity;
    m.m_Data[0] = w;
    m.m_Data[5] = h;
    m.m_Data[12] = x;
    m.m_Data[13] = y;
    // Centre and extent of the unit square, with no thickness in z, which keeps the element
    // coplanar. The call comes after the matrix is filled in because the canvas-space bounds and
    // rects are derived from both.
    e.SetMatrixAndBounds(m, AABB(Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 0)));
    return e;
}

// ID 0 counts as a dead material, so tests make an element undrawable by giving it material 0.
const CanvasMaterialAlive kAllAlive = [](int32_t id) { return id != 0; };
const ColorRGBAf kWhite(1, 1, 1, 1);

// One sub-batch is one draw call. Batches would be the wrong count, since one batch can hold
// several sub-batches and a nested-canvas marker holds none.
int DrawCalls(const CanvasBatchData& data)
{
    return int(data.subBatches.size());
}
}

// The images are 20 wide but stand 12 apart, so neighbours overlap. Overlap alone must not split
// the draw call when material and texture match.
TEST(CanvasBatchingTests, HundredImagesSharingATextureAreOneDrawCall)
{
    MeshDataPtr quad = MakeQuads(1);
    std::vector<CanvasRenderElement> elements;
    for (int i = 0; i < 100; ++i)
        elements.push_back(Image(quad.get(), float(i % 10) * 12, float(i / 10) * 12, 20, 20, 7, 3));
    CanvasBatchData data;
    BuildCanvasBatches(data, elements.data(), int(elements.size()), kWhite, {}, kAllAlive);
    ASSERT_EQ(1u, data.batches.size());
    EXPECT_EQ(1, DrawCalls(data));
    EXPECT_EQ(400u, data.vertexCount);
    EXPECT_EQ(600u, data.indexCount);
    EXPECT_EQ(400u * 24u, data.vertices.size());
    // The last quad's indices point at its own vertices in the shared buffer.
    EXPECT_EQ(396, data.indices[594]);
    // A quad's sixth index returns to its first corner, so both ends of the last quad read 99 * 4
    // = 396.
    EXPECT_EQ(396, data.indices[599]);
}

// The squares cover 0 to 50 and 25 to 75, so they overlap in every case. Only a differing texture
// or material lifts the second one to depth 1.
TEST(CanvasBatchingTests, OverlapWithAnotherTextureGoesOneDepthHigher)
{
    MeshDataPtr quad = MakeQuads(1);
    struct Case
    {
        int32_t secondTexture;
        int32_t secondMaterial;
        int wantDepth;
        int wantDrawCalls;
    };
    const Case cases[] = {{3, 7, 0, 1}, {4, 7, 1, 2}, {3, 8, 1, 2}};
    for (const Case& c : cases)
    {
        const CanvasRenderElement elements[] = {Image(quad.get(), 0, 0, 50, 50, 7, 3), Image(quad.get(), 25, 25, 50, 50, c.secondMaterial, c.secondTexture)};
        // Depths are given by the sort step, so the entries have to be built and then sorted
        // before a depth can be read.
        std::vector<CanvasDrawEntry> entries, scratch;
        BuildCanvasDrawEntries(entries, elements, 2, {}, kAllAlive);
        SortDrawEntries(entries, scratch, {});
        ASSERT_EQ(2u, entries.size());
        EXPECT_EQ(c.wantDepth, entries[1].depth) << c.secondTexture << " " << c.secondMaterial;
        CanvasBatchData data;
        BuildCanvasBatches(data, elements, 2, kWhite, {}, kAllAlive);
        EXPECT_EQ(c.wantDrawCalls, DrawCalls(data));
    }
}

// Sorting by material ID alone would put B (2) before A (9) and so draw it beneath. Depth has to
// be compared first.
TEST(CanvasBatchingTests, DepthKeepsTheLowerElementDrawnFirstEvenWithAHigherMaterialID)
{
    MeshDataPtr quad = MakeQuads(1);
    // Three overlapping images: A(material 9), B(material 2) on A, C(material 9) apart from both.
    const CanvasRenderElement elements[] = {Image(quad.get(), 0, 0, 50, 50, 9, 1), Image(quad.get(), 10, 10, 50, 50, 2, 1),
        Image(quad.get(), 500, 500, 50, 50, 9, 1)};
    CanvasBatchData data;
    BuildCanvasBatches(data, elements, 3, kWhite, {}, kAllAlive);
    // Depth 0: A and C (material 9, one batch); depth 1: B.
    ASSERT_EQ(2u, data.batches.size());
    EXPECT_EQ(9, data.batches[0].material);
    EXPECT_EQ(2, data.batches[1].material);
    // A and C bring 4 vertices each. C may be drawn ahead of B, although it comes later in element
    // order, because it overlaps neither.
    EXPECT_EQ(8u, data.subBatches[0].range.vertexCount);
}

TEST(CanvasBatchingTests, NonCoplanarElementAndNestedMarkerGetTheirOwnDepth)
{
    MeshDataPtr quad = MakeQuads(1);
    CanvasRenderElement tilted = Image(quad.get(), 0, 0, 10, 10, 7, 3);
    // Same matrix, but a z extent of 2 gives the box thickness out of the canvas plane, which
    // clears the coplanar flag.
    tilted.SetMatrixAndBounds(tilted.matrix, AABB(Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 2)));
    CanvasRenderElement marker;
    marker.nestedCanvasMarker = true;
    const CanvasRenderElement elements[] = {Image(quad.get(), 0, 0, 10, 10, 7, 3), tilted, marker, Image(quad.get(), 200, 200, 10, 10, 7, 3)};
    std::vector<CanvasDrawEntry> entries, scratch;
    BuildCanvasDrawEntries(entries, elements, 4, {}, kAllAlive);
    SortDrawEntries(entries, scratch, {});
    ASSERT_EQ(4u, entries.size());
    EXPECT_EQ(0, entries[0].depth);
    EXPECT_EQ(1, entries[1].depth);
    EXPECT_EQ(2, entries[2].depth);
    EXPECT_TRUE(entries[2].nestedCanvasMarker);
    // Never batched below what came before it, though it overlaps nothing.
    EXPECT_EQ(3, entries[3].depth);
    CanvasBatchData data;
    BuildCanvasBatches(data, elements, 4, kWhite, {}, kAllAlive);
    // A batch is a run of one material: the marker splits the image run in two.
    ASSERT_EQ(3u, data.batches.size());
    // The flat and the tilted image lie at depths 0 and 1 yet share one draw call: they are
    // neighbours after the sort and have the same material and texture. A depth of its own does
    // not by itself force a new draw call.
    EXPECT_EQ(1, data.batches[0].subBatchCount);
    EXPECT_TRUE(data.batches[1].nestedCanvasMarker);
    EXPECT_EQ(0, data.batches[1].subBatchCount);
    EXPECT_FALSE(data.batches[2].nestedCanvasMarker);
}

// The limit is 65,535 vertices, so two elements of 32,768 miss fitting together by one. The batch
// stays whole because the material is the same; only its sub-batches split.
TEST(CanvasBatchingTests, SubBatchStopsBelowSixtyFiveThousandFiveHundredThirtySixVertices)
{
    // Two elements of 32,768 vertices each would make 65,536 in one draw call.
    MeshDataPtr quads = MakeQuads(8192);
    CanvasRenderElement a = Image(quads.get(), 0, 0, 10, 10, 7, 3);
    a.submeshes[0].vertexCount = 8192 * 4;
    a.submeshes[0].indexCount = 8192 * 6;
    const CanvasRenderElement elements[] = {a, a};
    CanvasBatchData data;
    BuildCanvasBatches(data, elements, 2, kWhite, {}, kAllAlive);
    ASSERT_EQ(1u, data.batches.size());
    ASSERT_EQ(2, DrawCalls(data));
    EXPECT_EQ(32768u, data.subBatches[0].range.vertexCount);
    EXPECT_EQ(32768u, data.subBatches[1].range.baseVertex);
    // The offset is in bytes: the first draw's 8,192 * 6 = 49,152 indices take 2 bytes each.
    EXPECT_EQ(2u * 49152u, data.subBatches[1].range.firstIndexByte);
    // Indices of the second draw count from its own base vertex.
    EXPECT_EQ(0, data.indices[49152]);
}

// A single submesh is not divided between draw calls, so one that is over the limit by itself has
// nowhere to go.
TEST(CanvasBatchingTests, ASubmeshTooLargeForSixteenBitIndicesIsLeftOut)
{
    // 65,540 vertices fit no draw call; the small image after it still draws on its own.
    MeshDataPtr quads = MakeQuads(16385);
    MeshDataPtr quad = MakeQuads(1);
    CanvasRenderElement big = Image(quads.get(), 0, 0, 10, 10, 7, 3);
    big.submeshes[0].vertexCount = 16385 * 4;
    big.submeshes[0].indexCount = 16385 * 6;
    const CanvasRenderElement elements[] = {big, Image(quad.get(), 50, 0, 10, 10, 7, 3)};
    CanvasBatchData data;
    BuildCanvasBatches(data, elements, 2, kWhite, {}, kAllAlive);
    for (const CanvasSubBatch& sub : data.subBatches)
        EXPECT_LE(sub.range.vertexCount, kMaxCanvasSubBatchVertices);
    ASSERT_EQ(1, DrawCalls(data));
    // Only the small quad is counted: the dropped submesh takes no room in the buffers, and the
    // indices that follow start from 0.
    EXPECT_EQ(4u, data.vertexCount);
    EXPECT_EQ(0, data.indices[0]);
}

// At an equal depth material 2 would sort ahead of 9, so the order of the two entries shows
// whether the odd rect really got a lower depth.
TEST(CanvasBatchingTests, ARectTheGridCannotHoldGetsADepthOfItsOwn)
{
    // The odd element (material 9) comes first; the image laid over it (material 2) must stay
    // above it although its material ID sorts first at an equal depth.
    MeshDataPtr quad = MakeQuads(1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        float minX, maxX;
    };
    // Floats near 1e30 lie about 7.6e22 apart, so adding 1e24 is not lost to rounding and the far
    // rect keeps a width above zero. With no width it would be dropped as empty before reaching
    // the grid.
    const Case cases[] = {{"huge", 0, 1e30f}, {"far", 1e30f, 1e30f + 1e24f}, {"nan", nan, 10}};
    for (const Case& c : cases)
    {
        CanvasRenderElement odd = Image(quad.get(), 0, 0, 10, 10, 9, 1);
        // The rects store each x edge twice, once negated, so a new x range takes four writes.
        // They come after the helper has run, because it derives these same fields from the
        // matrix.
        odd.rectMin.x = c.minX;
        odd.rectMax.x = c.maxX;
        odd.rectMax.z = -c.minX;
        odd.rectMin.z = -c.maxX;
        const CanvasRenderElement elements[] = {odd, Image(quad.get(), 0, 0, 10, 10, 2, 1)};
        std::vector<CanvasDrawEntry> entries, scratch;
        BuildCanvasDrawEntries(entries, elements, 2, {}, kAllAlive);
        SortDrawEntries(entries, scratch, {});
        ASSERT_EQ(2u, entries.size()) << c.name;
        EXPECT_EQ(9, entries[0].material) << c.name;
        EXPECT_LT(entries[0].depth, entries[1].depth) << c.name;
    }
}

// The images stand apart and share material and texture, which leaves the clip rect as the only
// thing that can split them.
TEST(CanvasBatchingTests, ClipRectsWithinAMillionthShareADrawCall)
{
    MeshDataPtr quad = MakeQuads(1);
    struct Case
    {
        float delta;
        int drawCalls;
    };
    for (const Case& c : {Case {0.0f, 1}, Case {5e-7f, 1}, Case {1e-3f, 2}})
    {
        CanvasRenderElement a = Image(quad.get(), 0, 0, 10, 10, 7, 3), b = Image(quad.get(), 100, 0, 10, 10, 7, 3);
        a.rectClipping = b.rectClipping = true;
        a.clipRect = Rectf(0, 0, 100, 100);
        // The offset is added to an x of 0, where a float can hold 5e-7. Near 100 the spacing of
        // floats is about 7.6e-6 and the difference would vanish.
        b.clipRect = Rectf(c.delta, 0, 100, 100);
        const CanvasRenderElement elements[] = {a, b};
        CanvasBatchData data;
        BuildCanvasBatches(data, elements, 2, kWhite, {}, kAllAlive);
        EXPECT_EQ(c.drawCalls, DrawCalls(data)) << c.delta;
        EXPECT_FLOAT_EQ(1.0f, data.subBatches[0].properties.useClipRect);
    }
}

// Each element has one reason to be left out: culled, own alpha 0, group alpha 0, dead material,
// zero width, no geometry.
TEST(CanvasBatchingTests, EntriesThatAreNotDrawn)
{
    MeshDataPtr quad = MakeQuads(1);
    CanvasRenderElement culled = Image(quad.get(), 0, 0, 10, 10, 7, 3);
    culled.cull = true;
    CanvasRenderElement transparent = Image(quad.get(), 0, 0, 10, 10, 7, 3);
    transparent.color.a = 0;
    CanvasRenderElement faded = Image(quad.get(), 0, 0, 10, 10, 7, 3);
    faded.groupAlpha = 0;
    CanvasRenderElement deadMaterial = Image(quad.get(), 0, 0, 10, 10, 0, 3);
    CanvasRenderElement empty = Image(quad.get(), 0, 0, 0, 10, 7, 3);
    CanvasRenderElement noGeometry = Image(nullptr, 0, 0, 10, 10, 7, 3);
    const CanvasRenderElement elements[] = {culled, transparent, faded, deadMaterial, empty, noGeometry};
    std::vector<CanvasDrawEntry> entries;
    BuildCanvasDrawEntries(entries, elements, 6, {}, kAllAlive);
    EXPECT_TRUE(entries.empty());
    // World space keeps an element with an empty rect.
    CanvasBatchOptions world;
    world.notWorldSpace = false;
    BuildCanvasDrawEntries(entries, &empty, 1, world, kAllAlive);
    EXPECT_EQ(1u, entries.size());
}

// The element itself is drawable, so the empty result comes from the canvas alpha alone.
TEST(CanvasBatchingTests, CanvasAlphaZeroBuildsNothing)
{
    MeshDataPtr quad = MakeQuads(1);
    const CanvasRenderElement element = Image(quad.get(), 0, 0, 10, 10, 7, 3);
    CanvasBatchData data;
    BuildCanvasBatches(data, &element, 1, ColorRGBAf(1, 1, 1, 0), {}, kAllAlive);
    EXPECT_TRUE(data.batches.empty());
    EXPECT_EQ(0u, data.vertexCount);
}

TEST(CanvasBatchingTests, VertexColourIsCanvasTimesElementTimesGroupAlpha)
{
    MeshDataPtr quad = MakeQuads(1);
    CanvasRenderElement element = Image(quad.get(), 0, 0, 10, 10, 7, 3);
    element.color = ColorRGBAf(1, 0.5f, 1, 1);
    element.groupAlpha = 0.5f;
    CanvasBatchData data;
    BuildCanvasBatches(data, &element, 1, ColorRGBAf(0.5f, 1, 1, 1), {}, kAllAlive);
    ASSERT_EQ(4u, data.vertexCount);
    // The colour follows the three position floats, at byte 12 of the 24-byte vertex. Red is 0.5 *
    // 1 and green 1 * 0.5, both 127.5 rounded to 128. Blue stays 255 because the group alpha
    // scales only the alpha channel.
    const uint8_t* colour = data.vertices.data() + 12;
    EXPECT_EQ(128, colour[0]);
    EXPECT_EQ(128, colour[1]);
    EXPECT_EQ(255, colour[2]);
    EXPECT_EQ(128, colour[3]);
    // Positions are in canvas space: the second corner is (0, 10).
    float p[3];
    std::memcpy(p, data.vertices.data() + 24, 12);
    EXPECT_FLOAT_EQ(0, p[0]);
    EXPECT_FLOAT_EQ(10, p[1]);
}

// Red takes its 0.5 from the element and green from the canvas, so both colours are seen to be
// converted. The other factor is 1 in each case, which maps to itself.
TEST(CanvasBatchingTests, InLinearColourSpaceTheColoursGoToLinearAndAlphaStaysAsItIs)
{
    MeshDataPtr quad = MakeQuads(1);
    CanvasRenderElement element = Image(quad.get(), 0, 0, 10, 10, 7, 3);
    element.color = ColorRGBAf(0.5f, 1, 0.02f, 0.5f);
    CanvasBatchOptions linear;
    linear.linearColorSpace = true;
    CanvasBatchData data;
    BuildCanvasBatches(data, &element, 1, ColorRGBAf(1, 0.5f, 1, 1), linear, kAllAlive);
    ASSERT_EQ(4u, data.vertexCount);
    const uint8_t* colour = data.vertices.data() + 12;
    // 0.5 is 0.214 in linear space; 0.02 lies on the straight part (0.02 / 12.92).
    EXPECT_NEAR(0.21404114f * 255, colour[0], 1.0f);
    EXPECT_NEAR(0.21404114f * 255, colour[1], 1.0f);
    EXPECT_NEAR(0.02f / 12.92f * 255, colour[2], 1.0f);
    // A converted alpha would come out near 55 instead of 127.5, far outside the tolerance.
    EXPECT_NEAR(0.5f * 255, colour[3], 1.0f);
    // A channel above one goes by the power 2.2.
    EXPECT_FLOAT_EQ(std::pow(2.0f, 2.2f), CanvasGammaToLinear(2.0f));
    EXPECT_EQ(1.0f, CanvasGammaToLinear(1.0f));
}

TEST(CanvasBatchingTests, StrideAndChannelMaskFollowTheFlags)
{
    struct Case
    {
        int flags;
        uint32_t stride;
        uint32_t mask;
    };
    // The plain vertex is 24 bytes. An extra UV adds 8, the normal 12 and the tangent 16, so flags
    // 25 (UV1, normal, tangent) give 24 + 8 + 12 + 16 = 60. The mask gains one bit per channel:
    // 0x0D with 0x10, 0x02 and 0x80 is 0x9F.
    const Case cases[] = {{0, 24, 0x0D}, {kCanvasChannelUV1, 32, 0x1D}, {kCanvasChannelNormal, 36, 0x0F}, {kCanvasChannelTangent, 40, 0x8D}, {25, 60, 0x9F},
        {31, 76, 0xFF}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.stride, GetCanvasVertexStride(c.flags)) << c.flags;
        EXPECT_EQ(c.mask, GetCanvasShaderChannelMask(c.flags)) << c.flags;
    }
}

// The result is the first reason met, not a sum: with both the coplanar flag and the material
// differing it is 1, not 5. Each difference is therefore undone before the next one is tried, or
// the earlier reason would hide it.
TEST(CanvasBatchingTests, BreakReasonsInTheirOrder)
{
    CanvasDrawEntry lower, upper;
    lower.material = upper.material = 1;
    EXPECT_EQ(0u, GetBatchBreakReason(lower, lower));
    EXPECT_EQ(0u, GetBatchBreakReason(lower, upper));
    upper.coplanar = false;
    upper.material = 2;
    EXPECT_EQ(1u, GetBatchBreakReason(lower, upper));
    upper.coplanar = true;
    EXPECT_EQ(4u, GetBatchBreakReason(lower, upper));
    upper.material = 1;
    upper.textureID = 5;
    EXPECT_EQ(16u, GetBatchBreakReason(lower, upper));
    upper.textureID = 0;
    upper.alphaOnlyTexture = true;
    EXPECT_EQ(32u, GetBatchBreakReason(lower, upper));
    upper.alphaOnlyTexture = false;
    lower.rectClipping = upper.rectClipping = true;
    upper.clipRect = Rectf(1, 0, 0, 0);
    EXPECT_EQ(64u, GetBatchBreakReason(lower, upper));
}

// Built by the job workers, over ranges of at least 1,024 elements, a canvas gets what the build on one thread
// gives: the same batches, draw ranges and bytes, with the element order kept across ranges.
TEST(CanvasBatchingTests, TheBuildOnTheJobWorkersGivesWhatTheBuildOnOneThreadGives)
{
    MeshDataPtr quad = MakeQuads(1);
    // The jobs read this array through a raw pointer, so it must not grow or change between
    // scheduling and completion.
    std::vector<CanvasRenderElement> elements;
    for (int i = 0; i < 5000; ++i)
    {
        // Overlapping rows that alternate materials and textures, a few culled or dead.
        CanvasRenderElement e = Image(quad.get(), float(i % 70) * 9, float(i / 70) * 9, 12, 12, 7 + (i / 300) % 3, 3 + (i / 450) % 2);
        // With the dead materials below, 10 of the 5,000 elements drop out (element 0 for both
        // reasons). Ranges can then yield fewer entries than elements, so joining them cannot rely
        // on element numbers.
        e.cull = i % 997 == 0;
        if (i % 1231 == 0)
            e.materials[0] = 0;
        elements.push_back(e);
    }
    CanvasBatchOptions options;
    options.notWorldSpace = true;
    CanvasBatchData alone;
    BuildCanvasBatches(alone, elements.data(), int(elements.size()), ColorRGBAf(1, 0.5f, 1, 0.75f), options, kAllAlive);
    // With a single draw call the comparisons below would say little about order or splitting.
    ASSERT_GT(alone.subBatches.size(), 1u);

    InitializeJobSystems();
    CanvasBatchData jobs;
    ScheduleCanvasBatchGeneration(jobs, elements.data(), int(elements.size()), ColorRGBAf(1, 0.5f, 1, 0.75f), options, kAllAlive);
    // The results may be read only after this; until then the jobs may still be writing them.
    CompleteCanvasBatchGeneration(jobs);
    // Scheduled again, an earlier build still pending is completed first.
    CanvasBatchData again;
    ScheduleCanvasBatchGeneration(again, elements.data(), int(elements.size()), ColorRGBAf(1, 0.5f, 1, 0.75f), options, kAllAlive);
    ScheduleCanvasBatchGeneration(again, elements.data(), int(elements.size()), ColorRGBAf(1, 0.5f, 1, 0.75f), options, kAllAlive);
    CompleteCanvasBatchGeneration(again);
    // Both builds are completed by now, so no job still needs a worker when they stop.
    StopJobWorkers();
    CleanupJobSystems();

    // As many ranges as the workers and the element count allow (more than one on a machine
    // with workers to spare).
    EXPECT_LE(jobs.jobs.ranges.size(), 5u);
    for (const CanvasBatchData* built : {&jobs, &again})
    {
        // Asserted, since the loop below indexes both vectors by the first one's size.
        ASSERT_EQ(alone.batches.size(), built->batches.size());
        for (size_t i = 0; i < alone.batches.size(); ++i)
        {
            EXPECT_EQ(alone.batches[i].material, built->batches[i].material) << i;
            EXPECT_EQ(alone.batches[i].subBatchCount, built->batches[i].subBatchCount) << i;
        }
        ASSERT_EQ(alone.subBatches.size(), built->subBatches.size());
        for (size_t i = 0; i < alone.subBatches.size(); ++i)
        {
            EXPECT_EQ(alone.subBatches[i].range.firstIndexByte, built->subBatches[i].range.firstIndexByte) << i;
            EXPECT_EQ(alone.subBatches[i].range.vertexCount, built->subBatches[i].range.vertexCount) << i;
            EXPECT_EQ(alone.subBatches[i].properties.mainTexture, built->subBatches[i].properties.mainTexture) << i;
        }
        // No mapped device memory was set, so the job build also wrote its geometry to the CPU
        // arrays, and the two can be compared byte for byte.
        EXPECT_EQ(alone.vertices, built->vertices);
        EXPECT_EQ(alone.indices, built->indices);
    }
}

TEST(CanvasBatchingTests, AScheduledBuildOfAnInvisibleCanvasRunsNoJobs)
{
    MeshDataPtr quad = MakeQuads(1);
    CanvasRenderElement element = Image(quad.get(), 0, 0, 10, 10, 7, 3);
    CanvasBatchData data;
    ScheduleCanvasBatchGeneration(data, &element, 1, ColorRGBAf(1, 1, 1, 0), {}, kAllAlive);
    // The job system is not started in this test. A fence without a group shows that nothing was
    // scheduled, and completing such a build must still work.
    EXPECT_EQ(nullptr, data.jobs.fence.group);
    CompleteCanvasBatchGeneration(data);
    EXPECT_TRUE(data.batches.empty());
    EXPECT_TRUE(data.vertices.empty());
}
