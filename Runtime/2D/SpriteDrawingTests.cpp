/*
 * Runs sprites through the drawing functions against a recording device and checks the draws it
 * captured: how many there were, their ranges, and the bytes of their vertices. Most cases go from
 * texture to sprite to renderers, fill one node per renderer, hand the nodes to a draw call and
 * give their references back at the end. The nodes are drawn either directly as a run or through
 * the callbacks stored in a render queue, including the instanced path. The remaining cases check
 * the colour conversion and the mask stencil states, which are kept outside the fixture and follow
 * the lifetime of a device.
 */
#include "Runtime/2D/SpriteDrawing.h"
#include "Runtime/2D/SpriteTesting.h"

#include "Runtime/Camera/drawing/DrawBatcher.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/InstancedDraw.h"
#include "Runtime/GfxDevice/InstancingProps.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Misc/GlobalCallbacks.h"

#include <gtest/gtest.h>

namespace
{
// Position, colour, texture coordinate 0.
constexpr uint32_t kSpriteDrawChannels = kShaderChannelsVertexBit | kShaderChannelsColorBit | (1u << kShaderChannelTexCoord0);
// Twelve bytes of position, four of colour and eight of texture coordinate: 12 + 4 + 8 = 24. The
// colour therefore starts at byte 12 of a vertex.
constexpr uint32_t kSpriteDrawStride = 24;
}

// Adds builders for nodes and for sprites of a chosen vertex count to the shared sprite fixture. A
// node holds plain pointers, so copying one takes no further reference, and each filled node must
// be released once, through whichever copy.
class SpriteDrawingTests : public SpriteTests
{
protected:
    // Nodes of renderers on the given sprite, each moved along x.
    std::vector<SpriteRenderNode> MakeNodes(Sprite& sprite, int count)
    {
        std::vector<SpriteRenderNode> nodes;
        for (int i = 0; i < count; ++i)
        {
            SpriteRenderer& renderer = MakeRenderer("Node", &sprite);
            // The position is set before the node is filled because the node stores the world
            // matrix by value; a later move would not reach it. Node i ends up at x = i, which
            // lets a batched vertex be traced back to its sprite.
            renderer.GetGameObject().GetTransform().SetPosition(Vector3f(float(i), 0, 0));
            SpriteRenderNode node;
            // A filled node holds references on its geometry and buffers. They pass to the copy in
            // the list and are given back through Release.
            EXPECT_TRUE(renderer.AddAsRenderNode(node));
            nodes.push_back(node);
        }
        return nodes;
    }
    void Release(std::vector<SpriteRenderNode>& nodes)
    {
        for (SpriteRenderNode& node : nodes)
            SpriteReleaseNode(node);
    }
    // A sprite whose mesh is a strip of quads: 4 vertices and 6 indices per quad.
    Sprite& MakeQuadStripSprite(Texture2D& texture, uint32_t quads)
    {
        Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 16, 16));
        // Edits the geometry the sprite itself holds, so this has to be done before nodes are made
        // from the sprite and drawn.
        MeshSharedData* geometry = sprite.GetRenderData().AcquireGeometry();
        ResizeSpriteVertices(*geometry, quads * 4);
        // The index buffer is sized in bytes: six 16-bit indices per quad make 12.
        geometry->indexBuffer.resize_initialized(size_t(quads) * 12, 0);
        uint16_t* indices = reinterpret_cast<uint16_t*>(geometry->indexBuffer.data());
        for (uint32_t q = 0; q < quads; ++q)
        {
            // Each quad has its own four vertices and shares none with its neighbour. Quad 2
            // starts at vertex 8 and gets the indices 8, 9, 10 and 8, 10, 11.
            const uint16_t base = uint16_t(q * 4);
            const uint16_t quad[6] = {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2), uint16_t(base + 3)};
            memcpy(indices + q * 6, quad, sizeof(quad));
        }
        // The sub-mesh counts must agree with the resized buffers: 76 quads give 456 indices and
        // 304 vertices.
        geometry->subMeshes[0].indexCount = quads * 6;
        geometry->subMeshes[0].vertexCount = quads * 4;
        // Returns the reference taken by AcquireGeometry; the sprite's own keeps the geometry
        // alive.
        geometry->Release();
        return sprite;
    }
};

TEST_F(SpriteDrawingTests, TwoHundredSpritesShareOneDraw)
{
    Texture2D& texture = MakeOpaqueTexture(16, 16);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 16, 16));
    std::vector<SpriteRenderNode> nodes = MakeNodes(sprite, 200);
    EXPECT_EQ(1, SpriteDrawNodeRun(device, nodes.data(), int(nodes.size()), kSpriteDrawChannels, true));
    ASSERT_EQ(1u, device.draws.size());
    // 200 quads of 4 vertices and 6 indices give 800 and 1200, far below the batch limits of 65536
    // and 32000.
    EXPECT_EQ(800u, device.draws[0].range.vertexCount);
    EXPECT_EQ(1200u, device.draws[0].range.indexCount);
    // Batched vertices are in world space: the last sprite sits at x = 199.
    const std::vector<uint8_t>& vertices = device.DrawnVertices(0);
    ASSERT_EQ(800u * kSpriteDrawStride, vertices.size());
    // Vertex 799 is the last one of the last sprite. The sprite is 0.16 units wide around its
    // centre, so its right edge lies at 199 + 0.08.
    float x;
    memcpy(&x, vertices.data() + 799 * kSpriteDrawStride, sizeof(x));
    EXPECT_NEAR(199.08f, x, 1e-3f);
    device.draws.clear();
    // With batching off the same nodes cost one draw each.
    EXPECT_EQ(200, SpriteDrawNodeRun(device, nodes.data(), int(nodes.size()), kSpriteDrawChannels, false));
    Release(nodes);
}

TEST_F(SpriteDrawingTests, LargeSpritesAreDrawnAlone)
{
    Texture2D& texture = MakeOpaqueTexture(16, 16);
    // 76 quads = 304 vertices, above the 300 a batched sprite may have.
    Sprite& large = MakeQuadStripSprite(texture, 76);
    Sprite& small = MakeSprite(&texture, Rectf(0, 0, 16, 16));
    std::vector<SpriteRenderNode> nodes = MakeNodes(small, 1);
    std::vector<SpriteRenderNode> big = MakeNodes(large, 1);
    std::vector<SpriteRenderNode> more = MakeNodes(small, 1);
    // These copies share the references of the originals, so releasing the combined list covers
    // all three nodes. Releasing the other two lists as well would drop references twice.
    nodes.push_back(big[0]);
    nodes.push_back(more[0]);
    // With three channels the node also breaks the second limit: 304 * 3 = 912, above the 900
    // allowed for vertices times channels.
    EXPECT_FALSE(IsSpriteNodeBatchable(big[0], 3));
    // The large sprite sits between two small ones, and the small ones may not be merged across
    // it, since that would change the drawing order. The run becomes small, large, small.
    EXPECT_EQ(3, SpriteDrawNodeRun(device, nodes.data(), int(nodes.size()), kSpriteDrawChannels, true));
    ASSERT_EQ(3u, device.draws.size());
    EXPECT_EQ(304u, device.draws[1].range.vertexCount);
    EXPECT_EQ(4u, device.draws[0].range.vertexCount);
    EXPECT_EQ(4u, device.draws[2].range.vertexCount);
    Release(nodes);
}

TEST_F(SpriteDrawingTests, BatchesEndAtAChangeOfMaskInteraction)
{
    Texture2D& texture = MakeOpaqueTexture(16, 16);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 16, 16));
    std::vector<SpriteRenderNode> nodes = MakeNodes(sprite, 4);
    // The first two nodes keep mask state 0, so the run splits into two pairs of 2 * 4 = 8
    // vertices. The stencil state is bound per draw, so one draw cannot serve both.
    nodes[2].maskState = 1;
    nodes[3].maskState = 1;
    EXPECT_EQ(2, SpriteDrawNodeRun(device, nodes.data(), int(nodes.size()), kSpriteDrawChannels, true));
    ASSERT_EQ(2u, device.draws.size());
    EXPECT_EQ(8u, device.draws[0].range.vertexCount);
    EXPECT_EQ(8u, device.draws[1].range.vertexCount);
    Release(nodes);
}

TEST_F(SpriteDrawingTests, BatchesSplitBeforeTheIndexLimit)
{
    Texture2D& texture = MakeOpaqueTexture(16, 16);
    // 50 quads: 200 vertices and 300 indices each; 106 of them fit in 32000 indices.
    Sprite& sprite = MakeQuadStripSprite(texture, 50);
    std::vector<SpriteRenderNode> nodes = MakeNodes(sprite, 110);
    // The index limit is what ends the batch: 106 nodes make 31800 indices and a 107th would make
    // 32100. Their 21200 vertices are well within the vertex limit. The four nodes left over form
    // the second draw.
    EXPECT_EQ(2, SpriteDrawNodeRun(device, nodes.data(), int(nodes.size()), kShaderChannelsVertexBit, true));
    ASSERT_EQ(2u, device.draws.size());
    EXPECT_EQ(106u * 300u, device.draws[0].range.indexCount);
    EXPECT_EQ(4u * 300u, device.draws[1].range.indexCount);
    Release(nodes);
}

TEST_F(SpriteDrawingTests, VerticesCarryTheTintAndTheFlip)
{
    Texture2D& texture = MakeOpaqueTexture(16, 16);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 16, 16), 16.0f);
    std::vector<SpriteRenderNode> nodes = MakeNodes(sprite, 1);
    nodes[0].color[0] = 0.5f;
    // The flip is set after the node was filled, so its stored world matrix knows nothing of it;
    // the draw has to apply the flip from the node.
    nodes[0].flipX = 1;
    ASSERT_EQ(1, SpriteDrawNodeRun(device, nodes.data(), 1, kSpriteDrawChannels, true));
    const std::vector<uint8_t>& vertices = device.DrawnVertices(0);
    // The mesh's first vertex is the top-left corner (-0.5, 0.5); flipped it lies at x = 0.5.
    float position[3];
    memcpy(position, vertices.data(), sizeof(position));
    EXPECT_FLOAT_EQ(0.5f, position[0]);
    EXPECT_FLOAT_EQ(0.5f, position[1]);
    // The tint's red, 0.5 * 255 = 127.5, is cut down to 127 rather than rounded up. The untouched
    // channels stay at 255.
    EXPECT_EQ(127, vertices[12]);
    EXPECT_EQ(255, vertices[13]);
    EXPECT_EQ(255, vertices[15]);
    Release(nodes);
}

// A flipped sprite is mirrored in its matrix, so the tangent it is given for a pass that wants
// normals and tangents turns with it, drawn alone or in a batch; the normal keeps facing -z.
TEST_F(SpriteDrawingTests, FlippedSpritesTurnTheirMadeTangentsWithTheMirror)
{
    constexpr uint32_t kLitChannels = kSpriteDrawChannels | kShaderChannelsNormalBit | kShaderChannelsTangentBit;
    // Position 12, normal 12, colour 4, texture coordinate 8 and tangent 16 bytes add up to 52.
    // The normal follows the position at byte 12, and the tangent comes last at byte 36.
    constexpr size_t kLitStride = 52;
    Texture2D& texture = MakeOpaqueTexture(16, 16);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 16, 16), 16.0f);
    // One node takes the path of a sprite drawn alone, two take the batch. The first node stands
    // at x = 0, so the same values are expected from both.
    for (int count : {1, 2})
    {
        SCOPED_TRACE(count);
        // Draw 0 must be the one made in this round.
        device.draws.clear();
        std::vector<SpriteRenderNode> nodes = MakeNodes(sprite, count);
        for (SpriteRenderNode& node : nodes)
            node.flipX = 1;
        ASSERT_EQ(1, SpriteDrawNodeRun(device, nodes.data(), count, kLitChannels, true));
        const std::vector<uint8_t>& vertices = device.DrawnVertices(0);
        ASSERT_EQ(size_t(count) * 4 * kLitStride, vertices.size());
        float normal[3], tangent[4], position[3];
        memcpy(position, vertices.data(), sizeof(position));
        memcpy(normal, vertices.data() + 12, sizeof(normal));
        memcpy(tangent, vertices.data() + 36, sizeof(tangent));
        EXPECT_FLOAT_EQ(0.5f, position[0]);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::vector<float> {0, 0, -1}), std::vector<float>(normal, normal + 3));
        EXPECT_EQ((std::vector<float> {-1, 0, 0, -1}), std::vector<float>(tangent, tangent + 4));
        Release(nodes);
    }
}

TEST(SpriteRendererColorTests, LinearColourSpaceConvertsFromSRGB)
{
    const float colour[4] = {0.5f, 0.02f, 1.0f, 0.5f};
    uint8_t gamma[4], linear[4];
    SetSpriteRendererColor(colour, false, gamma);
    SetSpriteRendererColor(colour, true, linear);
    // 0.5 * 255 = 127.5 is truncated. The same holds in linear space, where 0.214 * 255 = 54.6
    // becomes 54 and 0.02 / 12.92 * 255 = 0.39 becomes 0.
    EXPECT_EQ(127, gamma[0]);
    // 0.5 becomes about 0.214, 0.02 is below the linear knee (0.02 / 12.92).
    EXPECT_EQ(uint8_t(0.21404f * 255.0f), linear[0]);
    EXPECT_EQ(0, linear[1]);
    EXPECT_EQ(255, linear[2]);
    EXPECT_EQ(127, linear[3]) << "alpha stays";
}

TEST_F(SpriteDrawingTests, MaskStencilStatesCompareAgainstTheMask)
{
    const DeviceStencilState* none = CreateSpriteMaskStencilState(device, 0);
    const DeviceStencilState* inside = CreateSpriteMaskStencilState(device, 1);
    const DeviceStencilState* outside = CreateSpriteMaskStencilState(device, 2);
    EXPECT_EQ(0, none->sourceState.stencilEnable);
    EXPECT_EQ(8, none->sourceState.stencilFuncFront);
    EXPECT_EQ(1, inside->sourceState.stencilEnable);
    // A write mask of 0 lets the sprite test against the mask without altering it for sprites
    // drawn later.
    EXPECT_EQ(0, inside->sourceState.writeMask);
    EXPECT_EQ(4, inside->sourceState.stencilFuncBack);
    EXPECT_EQ(5, outside->sourceState.stencilFuncFront);
}

// The three states are made once graphics are initialized, on the device then installed, and
// let go of when a device goes: a state of a destroyed device is never bound.
TEST_F(SpriteDrawingTests, MaskStencilStatesAreKeptFromGraphicsInitializationUntilTheDeviceGoes)
{
    // Starts from nothing kept, so that the states found below must come from the callback and not
    // from an earlier use.
    ForgetSpriteMaskStencilStates();
    GlobalCallbacks::Get().graphicsInitialized.Invoke();
    ASSERT_EQ(&device, GetSpriteMaskStencilStatesDevice());
    for (int mask = 0; mask < 3; ++mask)
        EXPECT_EQ(CreateSpriteMaskStencilState(device, mask), GetSpriteMaskStencilState(device, mask)) << mask;
    {
        SpriteRecordingDevice other;
        // Asking with a different device replaces the kept set, so the states of the first device
        // are no longer the kept ones.
        const DeviceStencilState* inside = GetSpriteMaskStencilState(other, 1);
        EXPECT_EQ(&other, GetSpriteMaskStencilStatesDevice());
        EXPECT_EQ(CreateSpriteMaskStencilState(other, 1), inside);
    }
    // Destroying the second device at the end of the scope has cleared the set. The next request
    // builds it again for the device passed in.
    EXPECT_EQ(nullptr, GetSpriteMaskStencilStatesDevice());
    EXPECT_EQ(CreateSpriteMaskStencilState(device, 2), GetSpriteMaskStencilState(device, 2));
    EXPECT_EQ(&device, GetSpriteMaskStencilStatesDevice());
}

// The render loops draw sprites through their nodes: one batch of the same sprite is one draw,
// and clearing the queue gives back the references the nodes took.
TEST_F(SpriteDrawingTests, SpriteNodesOfOneSpriteBatchThroughTheirCallbacks)
{
    Texture2D& texture = MakeOpaqueTexture(16, 16);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 16, 16));
    Sprite& other = MakeSprite(&texture, Rectf(0, 0, 8, 8));
    RenderNodeQueue queue;
    for (int i = 0; i < 3; ++i)
    {
        SpriteRenderer& renderer = MakeRenderer("Node", &sprite);
        renderer.GetGameObject().GetTransform().SetPosition(Vector3f(float(i), 0, 0));
        FillRenderNode(queue, renderer, 0.0f);
    }
    // Uses the same texture but another sprite, which separates batching by sprite from batching
    // by texture.
    FillRenderNode(queue, MakeRenderer("Other", &other), 0.0f);
    FillRenderNode(queue, MakeRenderer("Empty", nullptr), 0.0f);
    // The renderer without a sprite still takes a place in the queue, so later nodes keep their
    // expected indices.
    ASSERT_EQ(5u, queue.nodes.size());
    ASSERT_NE(nullptr, queue.nodes[0].drawData);
    MeshSharedData* geometry = static_cast<const SpriteRenderNode*>(queue.nodes[0].drawData)->geometry;
    // An own reference keeps the geometry readable after the queue is cleared. It is taken before
    // the count is read, so the difference at the end comes from the nodes alone.
    geometry->AddRef();
    const int32_t references = geometry->refCount.load();
    for (int i = 0; i < 4; ++i)
    {
        const RenderNode& node = queue.nodes[size_t(i)];
        ASSERT_NE(nullptr, node.drawData) << i;
        EXPECT_NE(nullptr, node.draw.single) << i;
        EXPECT_NE(nullptr, node.draw.multi) << i;
        EXPECT_EQ(uint32_t(kRenderNodeBatchable), node.draw.batchWords[0] & kRenderNodeBatchable) << i;
    }
    // Nodes batch by sprite.
    EXPECT_EQ(queue.nodes[0].draw.batchWords[1], queue.nodes[2].draw.batchWords[1]);
    EXPECT_NE(queue.nodes[0].draw.batchWords[1], queue.nodes[3].draw.batchWords[1]);
    // A renderer without a sprite draws nothing.
    EXPECT_EQ(nullptr, queue.nodes[4].draw.single);
    EXPECT_EQ(nullptr, queue.nodes[4].draw.multi);

    // The first number of an item is the index of its node in the queue.
    const RenderNodeItem items[3] = {{0, 0}, {1, 0}, {2, 0}};
    RenderNodeBatch batch;
    batch.items = items;
    batch.count = 3;
    batch.dynamicBatching = true;
    EXPECT_EQ(1, queue.nodes[0].draw.multi(device, queue, batch, kSpriteDrawChannels));
    ASSERT_EQ(1u, device.draws.size());
    EXPECT_EQ(12u, device.draws[0].range.vertexCount);
    batch.dynamicBatching = false;
    // The earlier draws are still recorded here, so the returned count is what tells the unbatched
    // run apart.
    EXPECT_EQ(3, queue.nodes[0].draw.multi(device, queue, batch, kSpriteDrawChannels));
    EXPECT_EQ(1, queue.nodes[3].draw.single(device, queue, 3, kSpriteDrawChannels, 0));

    // Each node of the sprite held one reference.
    queue.Clear();
    EXPECT_EQ(references - 3, geometry->refCount.load());
    geometry->Release();
}

// With the pass's instancing layout, a run of sprites is one instanced draw of the sprite's own
// uploaded mesh; the per-node step refuses nodes with nothing uploaded or no index buffer.
TEST_F(SpriteDrawingTests, InstancedRunsDrawTheSpriteMeshFromItsUploadedBuffers)
{
    Texture2D& texture = MakeOpaqueTexture(16, 16);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 16, 16));
    RenderNodeQueue queue;
    for (int i = 0; i < 3; ++i)
    {
        SpriteRenderer& renderer = MakeRenderer("Node", &sprite);
        renderer.GetGameObject().GetTransform().SetPosition(Vector3f(float(i), 0, 0));
        FillRenderNode(queue, renderer, 0.0f);
    }
    ASSERT_EQ(3u, queue.nodes.size());
    EXPECT_EQ(uint32_t(kDrawBatcherInstancing), queue.nodes[0].draw.instancingOptions);

    GpuProgramParameters parameters;
    // Room for 64 instances of 64 bytes, the size of one 4x4 float matrix. Three sprites therefore
    // fit in a single draw.
    const int cb = parameters.AddConstantBuffer("ZizavInstancing_Props", 64 * 64, 1);
    parameters.AddStructParam(cb, 0, "Instance", 0, 64, 64);
    parameters.AddMatrixParam("zizav_ObjectToWorldArray", 0, 0, kShaderParamFloat, 4, 4, cb, 0, 1, nullptr);
    parameters.MakeReady();
    const GpuProgramParameters* stages[6] = {nullptr, &parameters, nullptr, nullptr, nullptr, nullptr};
    InstancingProps props;
    props.Build(stages);
    ASSERT_TRUE(props.CanInstance());

    const RenderNodeItem items[3] = {{0, 0}, {1, 0}, {2, 0}};
    RenderNodeBatch batch;
    batch.items = items;
    batch.count = 3;
    // Dynamic batching is allowed too, yet the instancing layout takes precedence: the draw below
    // has 4 vertices and 3 instances, where a merged batch would have 12 vertices.
    batch.dynamicBatching = true;
    batch.instancing = &props;
    const SpriteRenderNode& first = *static_cast<const SpriteRenderNode*>(queue.nodes[0].drawData);
    // Without this check, the buffer comparison below could pass with null on both sides.
    ASSERT_NE(nullptr, first.gpuBuffers->indexBuffer);
    EXPECT_EQ(1, queue.nodes[0].draw.multi(device, queue, batch, kSpriteDrawChannels));
    ASSERT_EQ(1u, device.draws.size());
    EXPECT_EQ(3u, device.draws[0].range.instanceCount);
    // Finding the sprite's own buffers in the draw shows that nothing was copied into the dynamic
    // vertex buffer.
    EXPECT_EQ(first.gpuBuffers->indexBuffer, device.draws[0].indexBuffer);
    EXPECT_EQ(6u, device.draws[0].range.indexCount);
    EXPECT_EQ(4u, device.draws[0].range.vertexCount);
    ASSERT_FALSE(device.draws[0].streams.empty());
    EXPECT_EQ(first.gpuBuffers->vertexStreams[0].buffer, device.draws[0].streams[0].buffer);

    // Nodes the per-node step cannot draw.
    MeshBuffers* empty = MeshBuffers::Create();
    MeshBuffers* noIndices = MeshBuffers::Create();
    // Borrows the format and stream of a drawable sprite, which leaves the missing index buffer as
    // the reason for the refusal.
    noIndices->vertexFormat = first.gpuBuffers->vertexFormat;
    noIndices->vertexStreams[0] = first.gpuBuffers->vertexStreams[0];
    for (MeshBuffers* buffers : {empty, noIndices})
    {
        // A plain copy without references of its own, so it must not be released.
        SpriteRenderNode node = first;
        node.gpuBuffers = buffers;
        InstancedNode instance;
        instance.rendererData = &node;
        InstancedDrawDescription description;
        uint32_t channels = kSpriteDrawChannels;
        EXPECT_FALSE(SpriteFillInstanceData(instance, description, &channels)) << (buffers == empty ? "nothing uploaded" : "no index buffer");
    }
    // The stream belongs to the sprite's holder.
    noIndices->vertexStreams[0] = MeshVertexStream {};
    noIndices->vertexFormat = nullptr;
    empty->Release();
    noIndices->Release();
}
