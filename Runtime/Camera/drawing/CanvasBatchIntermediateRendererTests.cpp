/*
 * Checks canvas batch renderers against a device that records its draws. The fixture makes a
 * vertex and an index buffer, joins them in a reference-counted pair and builds renderers through
 * Create, which enters them in the global intermediate renderer list. Clearing that list deletes
 * the renderers, so the tests call ClearFrom and then look at what was let go: sheet references,
 * mesh data references and the links between renderers of one canvas. Sheets that count their
 * destruction show when the last holder is gone.
 */
#include "Runtime/Camera/drawing/CanvasBatchIntermediateRenderer.h"

#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/Graphics/CameraIntermediateRendererMap.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

namespace
{
// Counts its destruction, which the last release runs.
class CountedSheet : public ShaderPropertySheet
{
public:
    explicit CountedSheet(int& destroyed)
        : m_Destroyed(destroyed) {}
    ~CountedSheet() override { ++m_Destroyed; }

private:
    // The counter is the test's own variable, held by reference so that it can still be read after
    // the sheet has gone. It has to outlive the sheet.
    int& m_Destroyed;
};

// Records the property sheets handed over for each draw.
class SheetRecordingDevice : public RecordingMeshDevice
{
public:
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override { sheets.push_back(&properties); }
    // Holds addresses in call order and no references. An entry may outlive its sheet, so compare
    // it but do not read through it.
    std::vector<const ShaderPropertySheet*> sheets;
};

class CanvasBatchTests : public MeshTests
{
protected:
    void SetUp() override
    {
        MeshTests::SetUp();
        SetGfxDevice(&recording);
        GfxBufferDesc desc;
        desc.size = 64;
        vertices = recording.CreateBuffer(desc, nullptr);
        // The descriptor is reused with only the target changed, so both buffers are 64 bytes
        // long.
        desc.target = kGfxBufferTargetIndex;
        indices = recording.CreateBuffer(desc, nullptr);
        // The fixture holds the first reference; each renderer made by Create adds one of its own.
        meshData = new CanvasBufferPair(kMemDynamicArray, vertices, indices);
    }
    void TearDown() override
    {
        // The list is global and would carry renderers over into the next test, so it is emptied
        // here, before the base class takes its set-up down.
        GetGlobalIntermediateRenderers().GetIntermediateRenderers().ClearFrom(0);
        // Null when a test has already given up the fixture's reference; a second release would
        // take one that belongs to nobody.
        if (meshData != nullptr)
            meshData->Release();
        MeshTests::TearDown();
    }
    void RegisterTestClasses() override
    {
        MeshTests::RegisterTestClasses();
        Shader::RegisterClass();
        Material::RegisterClass();
    }

    // The canvas may be null, which leaves the renderer out of any canvas list. The stride of 24
    // and the address of the layout are what the draw tests expect to find again in the recorded
    // draws.
    CanvasBatchIntermediateRenderer* Create(CanvasBatchRendererList* canvas, uint16_t tieBreak, bool clipped, int32_t material = 0)
    {
        return CanvasBatchIntermediateRenderer::CreateBatchRenderer(canvas, meshData, &layout, 24, Matrix4x4f::identity, tieBreak,
            AABB(Vector3f::zero, Vector3f(1, 1, 0)), material, 5, 0, 0, nullptr, clipped);
    }

    SheetRecordingDevice recording;
    RecordingMeshDevice::Declaration layout;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    CanvasBufferPair* meshData = nullptr;
};

TEST_F(CanvasBatchTests, ABatchIsQueuedForEveryCameraAndDrawsEachRangeWithItsSheet)
{
    CanvasBatchRendererList canvas;
    CanvasBatchIntermediateRenderer* batch = Create(&canvas, 7, false);
    ASSERT_NE(nullptr, batch);
    const IntermediateRendererList& global = GetGlobalIntermediateRenderers().GetIntermediateRenderers();
    ASSERT_EQ(1u, global.size());
    EXPECT_EQ(batch, global.GetEntries()[0].renderer);
    EXPECT_EQ(0x8000000000000000ull, global.GetEntries()[0].cullingMask);
    EXPECT_EQ(11, batch->GetRendererType());
    EXPECT_EQ(7, batch->GetSortTieBreak());
    EXPECT_EQ(batch, canvas.first);
    // One reference from the fixture and one from the batch.
    EXPECT_EQ(2, meshData->refCount);
    // Nothing to draw yet: no render node.
    EXPECT_FALSE(batch->EmitsRenderNode());

    int destroyed = 0;
    CountedSheet* sheet = new CountedSheet(destroyed);
    DrawBuffersRange first;
    first.indexCount = 6;
    DrawBuffersRange second;
    second.firstIndexByte = 12;
    second.indexCount = 3;
    batch->AppendDraw(first, sheet);
    batch->AppendDraw(second, nullptr);
    // Gives up the creator's reference. The batch took its own in AppendDraw, so the count of
    // destroyed sheets stays 0 until the renderer goes.
    sheet->Release();
    EXPECT_EQ(0, destroyed);
    EXPECT_TRUE(batch->EmitsRenderNode());

    EXPECT_EQ(2, batch->Draw(recording, 0x11));
    ASSERT_EQ(2u, recording.draws.size());
    EXPECT_EQ(indices, recording.draws[0].indexBuffer);
    ASSERT_EQ(1u, recording.draws[0].streams.size());
    EXPECT_EQ(vertices, recording.draws[0].streams[0].buffer);
    EXPECT_EQ(24u, recording.draws[0].streams[0].stride);
    EXPECT_EQ(&layout, recording.draws[0].declaration);
    EXPECT_EQ(12u, recording.draws[1].range.firstIndexByte);
    EXPECT_EQ(3u, recording.draws[1].range.indexCount);
    // Only the first draw has properties of its own.
    EXPECT_EQ((std::vector<const ShaderPropertySheet*> {sheet}), recording.sheets);

    // Clearing the list deletes the renderer: its references go, it leaves the canvas.
    GetGlobalIntermediateRenderers().GetIntermediateRenderers().ClearFrom(0);
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(nullptr, canvas.first);
    EXPECT_EQ(1, meshData->refCount);
}

// A batch's render node carries the buffers and copies of its draws with their own sheet
// references: it draws after its renderer is gone, and the queue's clean-up lets the sheets go.
// A batch without draws makes no node.
TEST_F(CanvasBatchTests, ARenderNodeDrawsFromItsOwnCopiesAfterTheRendererIsGone)
{
    RenderNodeQueue queue;
    CanvasBatchIntermediateRenderer* empty = Create(nullptr, 1, false);
    ASSERT_NE(nullptr, empty);
    // A renderer without draws gives -1 and leaves the queue as it was, which is why the next node
    // gets index 0.
    EXPECT_EQ(-1, FillRenderNode(queue, *empty, 0.0f));
    EXPECT_TRUE(queue.nodes.empty());

    CanvasBatchIntermediateRenderer* batch = Create(nullptr, 9, false);
    ASSERT_NE(nullptr, batch);
    int destroyed = 0;
    CountedSheet* sheet = new CountedSheet(destroyed);
    DrawBuffersRange first;
    first.indexCount = 6;
    DrawBuffersRange second;
    second.firstIndexByte = 12;
    second.indexCount = 3;
    batch->AppendDraw(first, sheet);
    batch->AppendDraw(second, nullptr);
    sheet->Release();
    const int index = FillRenderNode(queue, *batch, 0.0f);
    ASSERT_EQ(0, index);
    // A reference into the queue's array: it is good only while no node is added and the queue is
    // not cleared.
    const RenderNode& node = queue.nodes[0];
    EXPECT_EQ(9, node.orderValue);
    ASSERT_NE(nullptr, node.draw.single);
    ASSERT_NE(nullptr, node.draw.cleanup);

    // Deletes both renderers before the node draws. The batch's sheet reference goes with it, so
    // the one taken by the node is all that keeps the sheet alive.
    GetGlobalIntermediateRenderers().GetIntermediateRenderers().ClearFrom(0);
    EXPECT_EQ(0, destroyed) << "the node holds the sheet";
    EXPECT_EQ(2, node.draw.single(recording, queue, index, 0x11, 0));
    ASSERT_EQ(2u, recording.draws.size());
    EXPECT_EQ(indices, recording.draws[0].indexBuffer);
    ASSERT_EQ(1u, recording.draws[0].streams.size());
    EXPECT_EQ(vertices, recording.draws[0].streams[0].buffer);
    EXPECT_EQ(24u, recording.draws[0].streams[0].stride);
    EXPECT_EQ(&layout, recording.draws[0].declaration);
    EXPECT_EQ(12u, recording.draws[1].range.firstIndexByte);
    EXPECT_EQ((std::vector<const ShaderPropertySheet*> {sheet}), recording.sheets);
    // Runs the node's clean-up, which drops the last sheet reference and brings the count to 1.
    // The node must not be used after this.
    queue.Clear();
    EXPECT_EQ(1, destroyed);
}

// Three references exist at first: the fixture's, a's and b's. The fixture's release leaves two,
// a's leaves one, and deleting b drops the last, so both buffers go at that point and not before.
TEST_F(CanvasBatchTests, TheLastMeshDataReferenceDeletesBothBuffers)
{
    CanvasBatchIntermediateRenderer* a = Create(nullptr, 0, false);
    CanvasBatchIntermediateRenderer* b = Create(nullptr, 1, false);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    meshData->Release();
    // Keeps TearDown from releasing the same reference again.
    meshData = nullptr;
    a->ReleaseBatchReferences();
    EXPECT_EQ(nullptr, a->GetMeshData());
    EXPECT_EQ(0, recording.deleted);
    // A renderer that has let go of its mesh data can still be asked to draw; it reports 0 draws.
    EXPECT_EQ(0, a->Draw(recording, 0x11));
    GetGlobalIntermediateRenderers().GetIntermediateRenderers().ClearFrom(0);
    EXPECT_EQ(2, recording.deleted);
}

TEST_F(CanvasBatchTests, RenderersOfOneCanvasUnlinkInAnyOrder)
{
    CanvasBatchRendererList canvas;
    CanvasBatchIntermediateRenderer* a = Create(&canvas, 0, false);
    CanvasBatchIntermediateRenderer* b = Create(&canvas, 1, false);
    CanvasBatchIntermediateRenderer* c = Create(&canvas, 2, false);
    // New renderers go in at the head, so the canvas list reads c, b, a while the global list
    // reads a, b, c.
    EXPECT_EQ(c, canvas.first);
    EXPECT_EQ(b, c->GetNextInCanvas());
    EXPECT_EQ(a, b->GetNextInCanvas());
    // The middle one goes first, then the head.
    IntermediateRendererList& list = GetGlobalIntermediateRenderers().GetIntermediateRenderers();
    // ClearFrom deletes from an index to the end, so swapping the last two entries to a, c, b lets
    // ClearFrom(2) take b, the middle of the canvas list. Both entries must be written, or one
    // renderer would be listed twice and another lost.
    list.entries[1].renderer = c;
    list.entries[2].renderer = b;
    list.ClearFrom(2);
    EXPECT_EQ(c, canvas.first);
    EXPECT_EQ(a, c->GetNextInCanvas());
    list.ClearFrom(1);
    EXPECT_EQ(a, canvas.first);
    EXPECT_EQ(nullptr, a->GetNextInCanvas());
    // The last one too, while the canvas is still there: it leaves the canvas empty.
    list.ClearFrom(0);
    EXPECT_EQ(nullptr, canvas.first);
}

TEST_F(CanvasBatchTests, TheMaterialsClipKeywordFollowsTheBatchWhileItDrawsAndIsPutBack)
{
    struct Case
    {
        bool keywordBefore;
        bool clipped;
    };
    // In the case {true, false} the keyword starts on, is off between Begin and End, and is on
    // again afterwards. The case {false, true} runs the other way, and the two equal cases must
    // show no change.
    const Case cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const Case& c : cases)
    {
        // A new material for each case, so that no keyword state carries over from the case
        // before.
        Material& material = *CreateObjectOfType<Material>();
        if (c.keywordBefore)
            material.EnableKeyword(kCanvasClipRectKeyword);
        CanvasBatchIntermediateRenderer* batch = Create(nullptr, 0, c.clipped, material.GetInstanceID());
        ASSERT_NE(nullptr, batch);
        batch->BeginMaterialUse(material);
        EXPECT_EQ(c.clipped, material.IsKeywordEnabled(kCanvasClipRectKeyword)) << c.keywordBefore << c.clipped;
        batch->EndMaterialUse(material);
        EXPECT_EQ(c.keywordBefore, material.IsKeywordEnabled(kCanvasClipRectKeyword)) << c.keywordBefore << c.clipped;
    }
}
}
