/*
 * Checks the instancing buffers byte by byte, and the draws made from them, using small shader
 * layouts built in memory. InstanceStruct describes a program's per-instance struct, Build turns
 * such parameters into InstancingProps, and the fills write its records into plain byte vectors
 * that FloatAt reads back. Where a device is needed, RecordingDevice takes its place and keeps the
 * uploads, rebinds and draws, pairing a draw with the base instance set last before it. HandRecord
 * skips the layout step and makes single records for the sheet fill. Instancing caps and the job
 * queue are global, so caps must be set before Build, and both are taken down again after use.
 */
#include "Runtime/GfxDevice/InstancedDraw.h"
#include "Runtime/Allocator/MemoryPool.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/InstancingCaps.h"
#include "Runtime/GfxDevice/InstancingProps.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace instanced_draw_tests
{
// Sheets and instancing records are keyed by the same name index, so a value set under ID(name) is
// the one a record of that name looks up.
int ID(const char* name)
{
    return ShaderLab::FastPropertyName(name).index;
}

// Callers pass temporaries such as Build(InstanceStruct(8)) and use the result afterwards, so the
// returned props must not refer back to the parameters.
InstancingProps Build(const GpuProgramParameters& vertex)
{
    // The stage array has six slots with the vertex program in slot 1; null marks a stage without
    // a program.
    const GpuProgramParameters* stages[6] = {nullptr, &vertex, nullptr, nullptr, nullptr, nullptr};
    InstancingProps props;
    props.Build(stages);
    return props;
}

// One struct per instance: world matrix, its inverse, the LOD fade and a colour.
struct Layout
{
    // The values end at 144 + 4 = 148 bytes; the stride rounds this up to a multiple of 16,
    // leaving 12 unused bytes per instance.
    static constexpr int kStride = 160;
    static constexpr int kColor = 128;
    static constexpr int kFade = 144;
};

// Describes `count` instances in one constant buffer of count * 160 bytes, with offsets counted
// from the start of an instance. With a half colour type the colour keeps offset 128 but fills 8
// bytes instead of 16, so the fade stays at 144.
GpuProgramParameters InstanceStruct(int count, int colorType = kShaderParamFloat)
{
    GpuProgramParameters parameters;
    const int cb = parameters.AddConstantBuffer("ZizavInstancing_Props", count * Layout::kStride, 1);
    parameters.AddStructParam(cb, 0, "Instance", 0, count, Layout::kStride);
    parameters.AddMatrixParam("zizav_ObjectToWorldArray", 0, 0, kShaderParamFloat, 4, 4, cb, 0, 1, nullptr);
    parameters.AddMatrixParam("zizav_WorldToObjectArray", 64, 0, kShaderParamFloat, 4, 4, cb, 0, 1, nullptr);
    parameters.AddValueParam("_Color", Layout::kColor, 0, colorType, 4, cb, 0, nullptr);
    parameters.AddValueParam("zizav_LODFadeArray", Layout::kFade, 0, kShaderParamFloat, 1, cb, 0, nullptr);
    parameters.MakeReady();
    return parameters;
}

// The matrix is stored column by column, so x and y land in floats 12 and 13, bytes 48 and 52. The
// tests read translations back from there.
Matrix4x4f Translation(float x, float y)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 3) = x;
    m.Get(1, 3) = y;
    return m;
}

// Copies the bytes, so any offset works whatever its alignment. There is no bounds check: offset +
// 4 must lie within the block.
float FloatAt(const std::vector<uint8_t>& block, size_t offset)
{
    float value = 0;
    memcpy(&value, block.data() + offset, 4);
    return value;
}

// Records what an instanced draw hands the device.
class RecordingDevice : public GfxDevice
{
public:
    // One device draw, with the base instance that was in the last property sheet set before it.
    struct Draw
    {
        uint32_t instances;
        float baseInstance;
        int indexCount;
    };
    // `size` is the size of the buffer as bound and `data` the bytes actually handed over; a
    // run-time sized buffer may be bound larger than what is written.
    struct Upload
    {
        int id;
        int size;
        std::vector<uint8_t> data;
    };
    std::vector<Draw> draws;
    std::vector<Upload> uploads;
    // Per call, the size of the first binding and the instance count it was rebound for.
    std::vector<std::pair<int, int>> rebinds;
    // -1 means no base instance was set; real values are 0 or above, so a draw without one shows
    // up in a comparison.
    float baseInstance = -1.0f;

    // The base instance reaches the device as an ordinary float property, so it is caught here and
    // attached to the draws that follow. A sheet lacking it resets the value to -1, which keeps a
    // later draw from inheriting an old index.
    void SetShaderPropertiesCopied(const ShaderPropertySheet& sheet) override
    {
        int count = 0;
        const float* value = sheet.GetFloats(GetBaseInstanceNameID(), &count);
        baseInstance = value != nullptr ? value[0] : -1.0f;
    }
    void UpdateConstantBuffer(int id, int size, const void* data, uint32_t dataSize) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        // The bytes are copied because the tests inspect them after the draw has returned, when
        // the device's block may hold something else.
        uploads.push_back(Upload {id, size, std::vector<uint8_t>(bytes, bytes + dataSize)});
    }
    void UpdateConstantBufferBindings(const ConstantBufferBinding*, const ConstantBufferBinding* bindings, int count, int instances) override
    {
        // An empty binding list is recorded as size 0 rather than reading bindings[0].
        rebinds.emplace_back(count > 0 ? bindings[0].size : 0, instances);
    }
    void DrawBuffers(GfxBuffer*, int, const VertexStreamSource*, int, const DrawBuffersRange* ranges, int count, VertexDeclaration*, uint32_t, int) override
    {
        // A failed assertion leaves this function at once, so a call with several ranges records
        // no draw and the tests' draw counts fail too.
        ASSERT_EQ(1, count);
        draws.push_back(Draw {ranges[0].instanceCount, baseInstance, int(ranges[0].indexCount)});
    }
    using GfxDevice::DrawBuffers;
};

// Every node draws; the sub-mesh sets the index count so draws can be told apart.
bool SetupBySubMesh(const InstancedNode& node, InstancedDrawDescription& out, void* calls)
{
    // The user data is the caller's int counter, which shows how often the geometry was looked up
    // as opposed to how often it was drawn.
    ++*static_cast<int*>(calls);
    // Sub-mesh 0 gives 6 indices, sub-mesh 1 gives 7.
    out.range.indexCount = uint32_t(6 + node.subMesh);
    return true;
}

// Some tests set global instancing caps, and these decide how Build lays out arrays. Resetting
// them after each test keeps a later test's fixed-size layout from turning into a run-time sized
// one.
class InstancedDrawTests : public ::testing::Test
{
protected:
    void TearDown() override { ResetInstancingCaps(); }
};

TEST_F(InstancedDrawTests, HalfAndIntegerConversionFollowTheBufferRules)
{
    struct Case
    {
        float value;
        uint16_t half;
        int32_t integer;
    };
    // Halves are sign, five exponent bits and ten mantissa bits. -1.75 is sign 0x8000, exponent 15
    // (0x3C00) and 0.75 * 1024 = 768 (0x300), which gives 0xBF00. 1.00146484375 is 1 + 1.5 / 1024,
    // so truncating gives mantissa 1 where rounding would give 2. 65504 is the largest finite
    // half.
    const Case cases[] = {
        {0.0f, 0x0000, 0},
        {1.0f, 0x3C00, 1},
        {-2.0f, 0xC000, -2},
        {0.5f, 0x3800, 0},
        // The mantissa is truncated, and integers toward zero.
        {1.00146484375f, 0x3C01, 1},
        {-1.75f, 0xBF00, -1},
        {65504.0f, 0x7BFF, 65504},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.half, InstancingFloatToHalf(c.value)) << c.value;
        EXPECT_EQ(c.integer, InstancingFloatToInt(c.value)) << c.value;
    }
    // Converting an out-of-range float with a plain cast is undefined in C++, so the function has
    // to clamp before it casts.
    EXPECT_EQ(2147483647, InstancingFloatToInt(1e20f));
    // The minimum is written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(-2147483647 - 1, InstancingFloatToInt(-1e20f));
}

TEST_F(InstancedDrawTests, NodesWriteTheirMatricesFadeAndColoursFromTheirOwnSheetsElseTheShared)
{
    const InstancingProps props = Build(InstanceStruct(8));
    ASSERT_EQ(8, props.GetMaxInstances());
    ShaderPropertySheet shared, own;
    const float materialColour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    const float ownColour[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    shared.SetVector(ID("_Color"), materialColour);
    own.SetVector(ID("_Color"), ownColour);
    InstancedNode nodes[3];
    // The stored fade has no sign and moves in sixteenths: 0.99 * 16 = 15.84 becomes 15 / 16 =
    // 0.9375, not 1, and -0.25 becomes 0.25.
    const float fades[3] = {0.5f, 0.99f, -0.25f};
    for (int i = 0; i < 3; ++i)
    {
        nodes[i].worldMatrix = Translation(float(i + 1), -2.0f);
        nodes[i].lodFade = fades[i];
        // Nodes get different keys because neighbours with equal keys share their looked-up
        // values. With one key for all three, node 1's own colour could be missed in favour of the
        // one found for node 0.
        nodes[i].groupKey = uint64_t(i);
    }
    nodes[1].properties = &own;
    // The 0xEE fill makes unwritten bytes stand out. Three strides are enough although the layout
    // allows eight instances, since the fill touches just the `count` instances it is given.
    std::vector<uint8_t> block(size_t(3 * Layout::kStride), 0xEE);
    void* blocks[1] = {block.data()};
    ScopedLogCapture log;
    WriteInstanceData(props.GetRecords().data(), int(props.GetRecords().size()), nodes, 3, &shared, blocks);
    EXPECT_EQ(0u, log.Count());

    const float expectedFade[3] = {0.5f, 0.9375f, 0.25f};
    for (int i = 0; i < 3; ++i)
    {
        // For node 2 the base is 320: x = 3 is at byte 368 and the inverse's x = -3 at byte 432.
        const size_t base = size_t(i * Layout::kStride);
        // The matrix, then its affine inverse.
        EXPECT_EQ(float(i + 1), FloatAt(block, base + 12 * 4)) << i;
        EXPECT_EQ(-2.0f, FloatAt(block, base + 13 * 4)) << i;
        // The inverse of a pure translation is the opposite translation, so both signs flip.
        EXPECT_EQ(-float(i + 1), FloatAt(block, base + 64 + 12 * 4)) << i;
        EXPECT_EQ(2.0f, FloatAt(block, base + 64 + 13 * 4)) << i;
        EXPECT_EQ(expectedFade[i], FloatAt(block, base + Layout::kFade)) << i;
        // Node 1 is the one with a sheet of its own; nodes 0 and 2 fall through to the shared
        // sheet.
        const float* colour = i == 1 ? ownColour : materialColour;
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(colour[c], FloatAt(block, base + Layout::kColor + size_t(4 * c))) << i << " " << c;
    }
}

TEST_F(InstancedDrawTests, AValueNeitherSheetHoldsIsZeroAndHalfColoursAreConverted)
{
    // With half colours the fill must convert the sheet's floats on the way: four halves, 8 bytes,
    // at offset 128.
    const InstancingProps props = Build(InstanceStruct(4, kShaderParamHalf));
    InstancedNode node;
    std::vector<uint8_t> block(size_t(Layout::kStride), 0xEE);
    void* blocks[1] = {block.data()};
    ShaderPropertySheet shared;
    const float colour[4] = {1.0f, 0.5f, 0.0f, -2.0f};
    shared.SetVector(ID("_Color"), colour);
    WriteInstanceData(props.GetRecords().data(), int(props.GetRecords().size()), &node, 1, &shared, blocks);
    uint16_t halves[4];
    memcpy(halves, block.data() + Layout::kColor, 8);
    EXPECT_EQ((std::vector<uint16_t> {0x3C00, 0x3800, 0x0000, 0xC000}), std::vector<uint16_t>(halves, halves + 4));
    // A node with neither sheet holding the value writes zeros.
    WriteInstanceData(props.GetRecords().data(), int(props.GetRecords().size()), &node, 1, nullptr, blocks);
    // The block still held the colour of the first fill, so zeros here prove that a missing value
    // is written as zero and not just skipped.
    memcpy(halves, block.data() + Layout::kColor, 8);
    EXPECT_EQ(std::vector<uint16_t>(4, 0), std::vector<uint16_t>(halves, halves + 4));
}

// Sprite colour and flip come from the node itself and not from a property sheet, so no sheet is
// passed.
TEST_F(InstancedDrawTests, SpriteValuesOnOtherRenderersWarnAndLeaveTheirBytes)
{
    GpuProgramParameters parameters;
    const int cb = parameters.AddConstantBuffer("ZizavInstancing_Sprite", 4 * 32, 1);
    // Colour takes 16 bytes and flip 8; the stride of 32 leaves the last 8 unused.
    parameters.AddStructParam(cb, 0, "Sprite", 0, 4, 32);
    parameters.AddValueParam("zizav_SpriteRendererColorArray", 0, 0, kShaderParamFloat, 4, cb, 0, nullptr);
    parameters.AddValueParam("zizav_SpriteFlipArray", 16, 0, kShaderParamFloat, 2, cb, 0, nullptr);
    parameters.MakeReady();
    const InstancingProps props = Build(parameters);
    InstancedNode nodes[2];
    nodes[0].isSprite = true;
    nodes[0].spriteColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
    nodes[0].flipX = 1;
    // Node 1 keeps isSprite false. Its ID is set so the warning can be traced to the right
    // renderer.
    nodes[1].rendererInstanceID = 42;
    std::vector<uint8_t> block(64, 0);
    const float marker = 7.0f;
    // Byte 32 is the first colour component of node 1, so the marker survives only if the fill
    // leaves a non-sprite node's slot alone.
    memcpy(block.data() + 32, &marker, 4);
    void* blocks[1] = {block.data()};
    ScopedLogCapture log;
    WriteInstanceData(props.GetRecords().data(), int(props.GetRecords().size()), nodes, 2, nullptr, blocks);
    // Flip is stored as a factor: flipX = 1 becomes -1 and flipY = 0 becomes 1, so a shader can
    // multiply by it.
    const float expected[6] = {0.5f, 0.25f, 1.0f, 1.0f, -1.0f, 1.0f};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(expected[c], FloatAt(block, size_t(4 * c))) << c;
    EXPECT_EQ(marker, FloatAt(block, 32));
    // Node 1 lacks both the colour and the flip, yet a single warning covers the pair.
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ("Instancing: Use SpriteColor or SpriteFlip for renderers that are not sprite renderers. Values are undefined.", log.Logs()[0].message);
    EXPECT_EQ(42, log.Logs()[0].instanceID);
}

// A record without a writer warns once per fill, not once per node, and its bytes stay as they
// were. The message depends on the shape: 5 floats or 2 x 4 ints have an unsupported count, while
// a half of 8 x 4 = 32 components is reported as unhandled.
TEST_F(InstancedDrawTests, PropertiesNoWriterServesWarnOnce)
{
    struct Case
    {
        int type, rows, columns;
        const char* message;
    };
    const Case cases[] = {
        {kShaderParamFloat, 1, 5, "Instancing: Ignore property '_Odd' because the data type is not supported. Values are undefined."},
        {kShaderParamInt, 2, 4, "Instancing: Ignore property '_Odd' because the data type is not supported. Values are undefined."},
        {kShaderParamHalf, 8, 4, "Instancing: Unhandled property '_Odd'. Values are undefined."},
    };
    for (const Case& c : cases)
    {
        GpuProgramParameters parameters;
        const int cb = parameters.AddConstantBuffer("ZizavInstancing_Props", 4 * 128, 1);
        // The 128-byte stride holds the largest of the shapes, 32 half components in 64 bytes.
        parameters.AddStructParam(cb, 0, "Odd", 0, 4, 128);
        parameters.AddMatrixParam("_Odd", 0, 0, c.type, c.rows, c.columns, cb, 0, c.rows > 1 ? 1 : 0, nullptr);
        parameters.MakeReady();
        const InstancingProps props = Build(parameters);
        ASSERT_EQ(1u, props.GetRecords().size());
        InstancedNode nodes[3];
        std::vector<uint8_t> block(3 * 128, 0xEE);
        void* blocks[1] = {block.data()};
        // The capture is made anew for each case, so the expected list holds exactly that case's
        // one message although three nodes are filled.
        ScopedLogCapture log;
        WriteInstanceData(props.GetRecords().data(), int(props.GetRecords().size()), nodes, 3, nullptr, blocks);
        EXPECT_EQ(std::vector<std::string> {c.message}, log.Messages());
        EXPECT_EQ(std::vector<uint8_t>(3 * 128, 0xEE), block);
    }
}

TEST_F(InstancedDrawTests, ConstantBuffersAreSizedForTheBatchAndRunTimeSizedOnesRebound)
{
    GraphicsCaps caps;
    caps.shaderCaps = kShaderCapsInstancing;
    caps.maxConstantBufferSize = 65536;
    // A buffer of 65536 bytes would hold 819 instances of 80 bytes, so this limit of 500 is the
    // smaller one and becomes the layout's maximum.
    caps.gles.instancingLimitA = 500;
    InitializeInstancingCaps(caps, 11);
    // A run-time sized block: one placeholder struct of 80-byte instances.
    GpuProgramParameters parameters;
    const int cb = parameters.AddConstantBuffer("ZizavInstancing_PerDraw", 160, 1);
    parameters.AddStructParam(cb, 0, "PerDraw", 0, 2, 80);
    parameters.AddMatrixParam("zizav_ObjectToWorldArray", 0, 0, kShaderParamFloat, 4, 4, cb, 0, 1, nullptr);
    parameters.AddValueParam("_Color", 64, 0, kShaderParamFloat, 4, cb, 0, nullptr);
    parameters.MakeReady();
    const InstancingProps props = Build(parameters);
    ASSERT_TRUE(props.IsArrayPath());
    ASSERT_EQ(500, props.GetMaxInstances());

    RecordingDevice device;
    void* blocks[1] = {};
    // The function compares with and updates the bindings in place, so they start as a copy of the
    // layout's own and the shared props stay unchanged.
    ConstantBufferBinding bindings[1] = {props.GetConstantBuffers()[0]};
    int sizes[1] = {};
    // Two sizes come out of this call. The written size ends with the last value of instance 32:
    // 32 * 80 + 80 = 2640 bytes. The bound size covers 64 instances, 5120 bytes, raised to the
    // next multiple of 2048, which is 6144.
    UpdateInstancingConstantBuffers(props, device, blocks, bindings, sizes, 33);
    // 33 instances are written; 64 are bound, in a size raised to 2048 bytes.
    EXPECT_EQ(32 * 80 + 64 + 16, sizes[0]);
    EXPECT_EQ(6144, bindings[0].size);
    ASSERT_EQ(1u, device.rebinds.size());
    // The device is told the rounded count of 64, not the 33 instances asked for.
    EXPECT_EQ(std::make_pair(6144, 64), device.rebinds[0]);
    ASSERT_NE(nullptr, blocks[0]);
    // No fill job is scheduled here, so the fence is left as constructed and the commit has
    // nothing to wait for.
    JobFence done;
    device.CommitConstantBufferUpdates(done, blocks, bindings, sizes, 1);
    ASSERT_EQ(1u, device.uploads.size());
    EXPECT_EQ(6144, device.uploads[0].size);
    // The upload hands over 2640 bytes for a buffer bound at 6144; the rest is never written, so a
    // shader must not read past the drawn instances.
    EXPECT_EQ(size_t(sizes[0]), device.uploads[0].data.size());
}

TEST_F(InstancedDrawTests, ARunTimeSizedLayoutIsPreparedWithOneDefaultInstance)
{
    RecordingDevice device;
    // Fixed-size arrays are not prepared ahead.
    EXPECT_FALSE(PrepareDefaultInstanceData(Build(InstanceStruct(8)), device));
    // Returning false must also mean that nothing reached the device.
    EXPECT_TRUE(device.uploads.empty());

    GraphicsCaps caps;
    caps.shaderCaps = kShaderCapsInstancing;
    caps.maxConstantBufferSize = 65536;
    caps.gles.instancingLimitA = 64;
    // The caps come before the second Build because the layout takes its maximum of 64 from them.
    // The fixed-size layout above was built while they were still unset.
    InitializeInstancingCaps(caps, 11);
    GpuProgramParameters parameters;
    const int cb = parameters.AddConstantBuffer("ZizavInstancing_PerDraw", 160, 1);
    parameters.AddStructParam(cb, 0, "PerDraw", 0, 2, 80);
    parameters.AddMatrixParam("zizav_ObjectToWorldArray", 0, 0, kShaderParamFloat, 4, 4, cb, 0, 1, nullptr);
    parameters.AddValueParam("_Color", 64, 0, kShaderParamFloat, 4, cb, 0, nullptr);
    parameters.MakeReady();
    const InstancingProps props = Build(parameters);
    ASSERT_EQ(64, props.GetMaxInstances());
    EXPECT_TRUE(PrepareDefaultInstanceData(props, device));
    ASSERT_EQ(1u, device.uploads.size());
    // Sized for the maximum; instance 0 holds the identity and a zero colour.
    EXPECT_EQ(size_t(63 * 80 + 80), device.uploads[0].data.size());
    // Elements 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix, hence the test for multiples of
    // five.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, FloatAt(device.uploads[0].data, size_t(4 * i))) << i;
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(0.0f, FloatAt(device.uploads[0].data, size_t(64 + 4 * c))) << c;
}

TEST_F(InstancedDrawTests, AHundredNodesDrawInTwoBatchesOfSixtyFourAndThirtySix)
{
    const InstancingProps props = Build(InstanceStruct(64));
    std::vector<InstancedNode> nodes(100);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        nodes[i].worldMatrix = Translation(float(i), 0.0f);
        nodes[i].meshKey = 5;
    }
    RecordingDevice device;
    int setups = 0;
    // The maximum of 64 splits 100 nodes into 64 and 36. The mesh and sub-mesh do not change at
    // the split, so the geometry found for the first batch is used again and setup runs once.
    EXPECT_EQ(2, DrawInstancedNodes(props, device, nodes.data(), 100, nullptr, &SetupBySubMesh, &setups));
    EXPECT_EQ(1, setups);
    ASSERT_EQ(2u, device.draws.size());
    EXPECT_EQ(64u, device.draws[0].instances);
    EXPECT_EQ(36u, device.draws[1].instances);
    // A node draw passes the index of its first instance within the batch plus 0.5. Both batches
    // start at instance 0 of their own upload, so both give 0.5, not 64.5 for the second.
    EXPECT_EQ(0.5f, device.draws[0].baseInstance);
    EXPECT_EQ(0.5f, device.draws[1].baseInstance);
    // Each batch uploads its own instances, the second from node 64 on.
    ASSERT_EQ(2u, device.uploads.size());
    // An upload stops after the last value of the last instance, without the trailing padding: 63
    // * 160 + 148 = 10228 bytes, and 35 * 160 + 148 = 5748 for the second batch.
    EXPECT_EQ(size_t(63 * Layout::kStride + Layout::kFade + 4), device.uploads[0].data.size());
    EXPECT_EQ(size_t(35 * Layout::kStride + Layout::kFade + 4), device.uploads[1].data.size());
    EXPECT_EQ(64.0f, FloatAt(device.uploads[1].data, 12 * 4));
    // Instance 35 of the second batch is node 64 + 35 = 99.
    EXPECT_EQ(99.0f, FloatAt(device.uploads[1].data, 35 * Layout::kStride + 12 * 4));
    // Fixed-size arrays keep their bindings.
    EXPECT_TRUE(device.rebinds.empty());
}

TEST_F(InstancedDrawTests, AlternatingSubMeshesShareABatchWithADrawEach)
{
    const InstancingProps props = Build(InstanceStruct(64));
    std::vector<InstancedNode> nodes(4);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        nodes[i].meshKey = 5;
        // Sub-meshes run 0, 1, 0, 1, so no two neighbours can share a draw.
        nodes[i].subMesh = int(i % 2);
    }
    RecordingDevice device;
    int setups = 0;
    // A change of sub-mesh ends the draw but not the batch: the four nodes go up in one buffer and
    // each draw picks its instance by base index. Setup runs again at each change, even when a
    // sub-mesh returns, so it is called four times for two sub-meshes.
    EXPECT_EQ(4, DrawInstancedNodes(props, device, nodes.data(), 4, nullptr, &SetupBySubMesh, &setups));
    EXPECT_EQ(4, setups);
    EXPECT_EQ(1u, device.uploads.size());
    ASSERT_EQ(4u, device.draws.size());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(1u, device.draws[size_t(i)].instances);
        // Node 2 draws with base 2.5 and, being sub-mesh 0 again, 6 indices.
        EXPECT_EQ(float(i) + 0.5f, device.draws[size_t(i)].baseInstance);
        EXPECT_EQ(6 + i % 2, device.draws[size_t(i)].indexCount);
    }
}

// Per-instance arrays of a sheet, as a command buffer's instanced draw hands them over.
class SheetFillTests : public InstancedDrawTests
{
protected:
    void SetUp() override
    {
        // The layout must be built before Fill is called, since Fill walks its records.
        props = Build(InstanceStruct(8));
        for (int i = 0; i < 6; ++i)
            matrices[i] = Translation(float(10 + i), 0.0f);
        // Three colours against six matrices: instances 3 to 5 have a matrix but no colour, which
        // is what exercises the fall-back.
        const float colours[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        instances = new ShaderPropertySheet();
        instances->SetArray(ID("_Color"), ShaderPropertySheet::kKindVector, colours, 3);
    }
    void TearDown() override
    {
        // Null when a test has handed the reference on; releasing it again would drop a reference
        // this fixture no longer owns.
        if (instances != nullptr)
            instances->Release();
        InstancedDrawTests::TearDown();
    }

    // The block begins at instance `first`, so instance n lies at (n - first) * 160 and a block of
    // `count` strides is enough. The temporary source keeps its reference to the sheet until the
    // fill has returned.
    std::vector<uint8_t> Fill(int first, int count, const ShaderPropertySheet* material)
    {
        std::vector<uint8_t> block(size_t(count * Layout::kStride), 0xEE);
        void* blocks[1] = {block.data()};
        FillInstanceDataFromSheets(props.GetRecords().data(), int(props.GetRecords().size()), blocks, first, count, material, InstanceDataSource(matrices, instances));
        return block;
    }

    InstancingProps props;
    Matrix4x4f matrices[6];
    ShaderPropertySheet* instances = nullptr;
};

TEST_F(SheetFillTests, InstancesPastTheArrayTakeTheMaterialsValueOrZeros)
{
    ShaderPropertySheet material;
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    material.SetVector(ID("_Color"), grey);
    const float zeros[4] = {0, 0, 0, 0};
    const float expected[5][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}};
    struct Case
    {
        int first, count;
        const ShaderPropertySheet* material;
    };
    // The ranges cover a fill that crosses the end of the three colours (0 to 4, and 1 to 4), one
    // that begins past it (4 and 5), and one without a material, where the missing colours must be
    // zeros.
    for (const Case& c : {Case {0, 5, &material}, Case {1, 4, &material}, Case {4, 2, &material}, Case {1, 4, nullptr}})
    {
        const std::vector<uint8_t> block = Fill(c.first, c.count, c.material);
        for (int i = 0; i < c.count; ++i)
        {
            // Values are picked by the absolute instance index, but the block is addressed by the
            // index within the fill.
            const int instance = c.first + i;
            const float* colour = instance < 3 ? expected[instance] : c.material != nullptr ? expected[3]
                                                                                            : zeros;
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(colour[k], FloatAt(block, size_t(i * Layout::kStride + Layout::kColor + 4 * k))) << c.first << " " << instance << " " << k;
            // The matrices come from the source's array for every instance.
            EXPECT_EQ(float(10 + instance), FloatAt(block, size_t(i * Layout::kStride + 12 * 4))) << instance;
            // World-to-object has no array of its own in the sheet; it must be the inverse of the
            // source's matrix for the same instance.
            EXPECT_EQ(-float(10 + instance), FloatAt(block, size_t(i * Layout::kStride + 64 + 12 * 4))) << instance;
        }
    }
}

TEST_F(SheetFillTests, TheSourceHoldsAReferenceToItsSheet)
{
    ShaderPropertySheet* sheet = instances;
    // The test takes over the fixture's reference, so TearDown must find null.
    instances = nullptr;
    {
        InstanceDataSource source(matrices, sheet);
        // Gives up the creator's reference while the source lives. Had the source not taken its
        // own, the sheet would be destroyed here and the reads below would touch freed memory.
        sheet->Release();
        InstanceDataSource copy = source;
        InstanceDataSource assigned;
        assigned = copy;
        // Three holders keep the sheet alive: its values are still readable.
        int count = 0;
        EXPECT_NE(nullptr, assigned.GetSheet()->GetFloats(ID("_Color"), &count));
        // GetFloats counts floats, not array elements: 3 colours of 4 components.
        EXPECT_EQ(12, count);
    }
}

// A command buffer's instanced draw takes its instances from the block's world-matrix array.
TEST_F(InstancedDrawTests, ACommandBufferBlockDrawsOneInstancePerMatrixOfItsArrayInBatches)
{
    const InstancingProps props = Build(InstanceStruct(64));
    const struct
    {
        int matrices;
        std::vector<uint32_t> instances;
    } cases[] = {{0, {}}, {3, {3}}, {100, {64, 36}}};
    // With no matrices the array is not set at all, and the draw must then make no draws and no
    // uploads. 100 matrices exceed the maximum of 64 and split like nodes do.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.matrices);
        // Sheets that are handed to reference holders live on the heap and go away through
        // Release, so the draw can take and drop a reference of its own.
        ShaderPropertySheet* block = new ShaderPropertySheet();
        std::vector<Matrix4x4f> matrices;
        for (int i = 0; i < c.matrices; ++i)
            matrices.push_back(Translation(float(i), 2.0f));
        if (c.matrices > 0)
            block->SetArray(ID("zizav_ObjectToWorldArray"), ShaderPropertySheet::kKindMatrix, matrices.data(), c.matrices);
        RecordingDevice device;
        InstancedDrawDescription geometry;
        geometry.range.indexCount = 6;
        EXPECT_EQ(int(c.instances.size()), DrawMeshInstancedFromCommandBuffer(props, device, *block, geometry, nullptr));
        std::vector<uint32_t> drawn;
        for (const RecordingDevice::Draw& draw : device.draws)
        {
            drawn.push_back(draw.instances);
            EXPECT_EQ(6, draw.indexCount);
            // A command buffer draw passes base instance 0.0, where node draws add 0.5 to the
            // index.
            EXPECT_EQ(0.0f, draw.baseInstance);
        }
        EXPECT_EQ(c.instances, drawn);
        // The sizes must match before the loop below indexes the expected counts by upload.
        ASSERT_EQ(c.instances.size(), device.uploads.size());
        // Each batch's first instance carries its own matrix.
        uint32_t first = 0;
        // `first` is the running sum of the batch sizes: 0 and then 64 in the last case, matching
        // the x translation given to those matrices.
        for (size_t batch = 0; batch < device.uploads.size(); ++batch)
        {
            EXPECT_EQ(float(first), FloatAt(device.uploads[batch].data, 12 * 4));
            EXPECT_EQ(2.0f, FloatAt(device.uploads[batch].data, 13 * 4));
            first += c.instances[batch];
        }
        // The draw held the block only while it ran.
        block->Release();
    }
}
// Records made by hand, one per case, filled from a sheet's arrays.
std::vector<uint8_t> BytesOfFloats(std::initializer_list<float> values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// Takes the encoded half bits, not float values, so the expectations do not depend on the
// conversion being checked.
std::vector<uint8_t> BytesOfHalves(std::initializer_list<uint16_t> values)
{
    std::vector<uint8_t> bytes(values.size() * 2);
    memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

std::vector<uint8_t> BytesOfInts(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// Packs a record by hand: kind in the low seven bits, 0x80 when another record has absorbed this
// one, format from bit 8 and shape from bit 12. In the cases below formats 0, 1 and 2 are float,
// half and int, and shapes 0, 1 and 2 scalar, vector and matrix. A merged sprite flip is 1 | 0x80
// | 0 | 0x1000 = 0x1081. Kind 127 is used for ordinary named properties.
InstancedPropertyRecord HandRecord(const char* name, int kind, int format, int shape, int components, int stride, bool mergedAway = false)
{
    InstancedPropertyRecord record;
    // A combined record has no single name, so it carries -1.
    record.nameID = name != nullptr ? ID(name) : -1;
    record.packed = uint16_t(kind | (mergedAway ? 0x80 : 0) | (format << 8) | (shape << 12));
    record.components = uint8_t(components);
    // A non-zero offset leaves four guard bytes ahead of the first instance, which show a write
    // that ignores it.
    record.offset = 4;
    record.stride = uint16_t(stride);
    return record;
}

TEST_F(InstancedDrawTests, TheSheetFillWritesEachDataTypeAndKindAsItsRecordSays)
{
    Matrix4x4f matrices[2] = {Translation(3, 4), Translation(-1, 2)};
    Matrix4x4f inverses[2];
    for (int i = 0; i < 2; ++i)
        Matrix4x4f::InvertAffine(matrices[i], inverses[i]);
    ShaderPropertySheet* instances = new ShaderPropertySheet();
    // The second vector is chosen for conversion: as ints -1.9 truncates to -1 and 3e9 and -3e9
    // saturate. As a half, 1.9 has mantissa 0.9 * 1024 = 921.6, cut to 921 (0x399), which gives
    // 0xBF99.
    const float vectors[2][4] = {{1.5f, -2.0f, 0.5f, 9.0f}, {-1.9f, 3e9f, -3e9f, 2.0f}};
    instances->SetArray(ID("_HandVec"), ShaderPropertySheet::kKindVector, vectors, 2);
    // One element only, so instances 1 and 2 take the material's 0.25.
    const float scalars[1] = {7.0f};
    instances->SetArray(ID("_HandScalar"), ShaderPropertySheet::kKindFloat, scalars, 1);
    const float flips[2][4] = {{1, -1, 0, 0}, {-1, 1, 0, 0}};
    instances->SetArray(ID("zizav_SpriteFlipArray"), ShaderPropertySheet::kKindVector, flips, 2);
    // The sheet's array of this name deliberately holds the inverses and the source's pointer the
    // matrices themselves, so the result tells which of the two a record was read from.
    instances->SetArray(ID("zizav_ObjectToWorldArray"), ShaderPropertySheet::kKindMatrix, inverses, 2);
    ShaderPropertySheet material;
    material.SetFloat(ID("_HandScalar"), 0.25f);
    const InstanceDataSource source(matrices, instances);
    // From here the source alone keeps the sheet alive, for as long as the cases run.
    instances->Release();

    auto twoMatrices = [](const Matrix4x4f& a, const Matrix4x4f& b) {
        std::vector<uint8_t> bytes(128);
        memcpy(bytes.data(), a.GetPtr(), 64);
        memcpy(bytes.data() + 64, b.GetPtr(), 64);
        return bytes;
    };
    auto matrixBytes = [](const Matrix4x4f& m) {
        std::vector<uint8_t> bytes(64);
        memcpy(bytes.data(), m.GetPtr(), 64);
        return bytes;
    };
    // The conversion itself is checked with fixed bit patterns in the first test, so it can be
    // used here to form the expected values.
    auto halves = [](const Matrix4x4f& m) {
        std::vector<uint8_t> bytes(32);
        for (int k = 0; k < 16; ++k)
        {
            const uint16_t half = InstancingFloatToHalf(m.GetPtr()[k]);
            memcpy(bytes.data() + 2 * k, &half, 2);
        }
        return bytes;
    };
    const std::vector<uint8_t> untouched;
    const char* unsupported = "Instancing: Ignore property '%s' because the data type is not supported. Values are undefined.";
    const char* unhandled = "Instancing: Unhandled property '%s'. Values are undefined.";
    struct Case
    {
        const char* what;
        InstancedPropertyRecord record;
        int first, count;
        // Per instance; empty leaves the bytes as they were.
        std::vector<std::vector<uint8_t>> expected;
        const char* warning;
    };
    // The two combined kinds are treated in opposite ways. For matrices the combined record writes
    // both and the merged half is skipped; for sprites the combined record is skipped and the
    // merged halves are written from their own arrays. Either way a value is written once. Float
    // matrices come from the source's matrix pointer, while a half matrix is found in the sheet by
    // name and so yields the inverses.
    const Case cases[] = {
        {"float 3 of a vector array", HandRecord("_HandVec", 127, 0, 1, 3, 16), 0, 2,
            {BytesOfFloats({1.5f, -2.0f, 0.5f}), BytesOfFloats({-1.9f, 3e9f, -3e9f})}, nullptr},
        {"half 2", HandRecord("_HandVec", 127, 1, 1, 2, 8), 0, 1, {BytesOfHalves({0x3E00, 0xC000})}, nullptr},
        {"half with a truncated mantissa", HandRecord("_HandVec", 127, 1, 1, 1, 2), 1, 1, {BytesOfHalves({0xBF99})}, nullptr},
        {"int 4 truncated and saturated", HandRecord("_HandVec", 127, 2, 1, 4, 16), 1, 1, {BytesOfInts({-1, 2147483647, -2147483647 - 1, 2})}, nullptr},
        {"scalar past the array takes the material's", HandRecord("_HandScalar", 127, 0, 0, 1, 4), 0, 3,
            {BytesOfFloats({7.0f}), BytesOfFloats({0.25f}), BytesOfFloats({0.25f})}, nullptr},
        {"a batch past the array end: defaults only", HandRecord("_HandVec", 127, 0, 1, 4, 16), 2, 2,
            {BytesOfFloats({0, 0, 0, 0}), BytesOfFloats({0, 0, 0, 0})}, nullptr},
        {"object-to-world from the matrix array", HandRecord("zizav_ObjectToWorldArray", 3, 0, 2, 16, 64), 0, 2,
            {matrixBytes(matrices[0]), matrixBytes(matrices[1])}, nullptr},
        {"world-to-object is the affine inverse", HandRecord("zizav_WorldToObjectArray", 4, 0, 2, 16, 64), 1, 1, {matrixBytes(inverses[1])}, nullptr},
        {"combined matrices: matrix then inverse", HandRecord(nullptr, 6, 0, 2, 32, 128), 0, 2,
            {twoMatrices(matrices[0], inverses[0]), twoMatrices(matrices[1], inverses[1])}, nullptr},
        {"a half matrix is looked up by name", HandRecord("zizav_ObjectToWorldArray", 3, 1, 2, 16, 32), 0, 2, {halves(inverses[0]), halves(inverses[1])},
            nullptr},
        {"the sprite flip half of a combined record", HandRecord("zizav_SpriteFlipArray", 1, 0, 1, 2, 8, true), 0, 2,
            {BytesOfFloats({1, -1}), BytesOfFloats({-1, 1})}, nullptr},
        {"a merged matrix half is skipped", HandRecord("zizav_ObjectToWorldArray", 3, 0, 2, 16, 64, true), 0, 1, {untouched}, nullptr},
        {"the combined sprite record is skipped", HandRecord(nullptr, 5, 0, 1, 6, 24), 0, 1, {untouched}, nullptr},
        {"float 5", HandRecord("_HandVec", 127, 0, 1, 5, 20), 0, 1, {untouched}, unsupported},
        {"int 8", HandRecord("_HandVec", 127, 2, 1, 8, 32), 0, 1, {untouched}, unsupported},
        {"float 32 of no combined kind", HandRecord("_HandVec", 127, 0, 2, 32, 128), 0, 1, {untouched}, unhandled},
        {"half 32", HandRecord("_HandVec", 127, 1, 2, 32, 64), 0, 1, {untouched}, unhandled},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Room for the guard bytes plus one stride per instance; the 0xEE fill shows which of them
        // the record touched.
        std::vector<uint8_t> block(size_t(4 + c.count * c.record.stride), 0xEE);
        void* blocks[1] = {block.data()};
        ScopedLogCapture log;
        FillInstanceDataFromSheets(&c.record, 1, blocks, c.first, c.count, &material, source);
        if (c.warning != nullptr)
        {
            ASSERT_EQ(1u, log.Count());
            // The cases that warn all use the name _HandVec, so it can be put into the message
            // directly.
            EXPECT_EQ(Format(c.warning, "_HandVec").c_str(), log.Logs()[0].message);
            EXPECT_EQ(uint32_t(kLogModeWarning), log.Logs()[0].mode);
        }
        else
        {
            EXPECT_EQ(0u, log.Count());
        }
        // One expectation per instance is required before the loop indexes them.
        ASSERT_EQ(size_t(c.count), c.expected.size());
        for (int i = 0; i < c.count; ++i)
        {
            const uint8_t* at = block.data() + 4 + size_t(i) * c.record.stride;
            const std::vector<uint8_t>& expected = c.expected[size_t(i)];
            if (expected.empty())
            {
                // A skipped or unsupported record must leave its whole stride alone, not just the
                // bytes of its components.
                for (int b = 0; b < c.record.stride; ++b)
                    EXPECT_EQ(0xEE, at[b]) << "instance " << i;
                continue;
            }
            EXPECT_EQ(expected, std::vector<uint8_t>(at, at + expected.size())) << "instance " << i;
        }
        // Nothing before the first instance's offset is written.
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(0xEE, block[size_t(b)]);
    }
}

// The instance sheet wins when both sheets hold the property. The returned index and offset refer
// to the sheet that was chosen, so a caller must look at the answer before using them.
TEST_F(InstancedDrawTests, TheValueLookupAnswersWhichSheetHoldsTheProperty)
{
    ShaderPropertySheet instances, material;
    const float colour[4] = {1, 2, 3, 4};
    material.SetFloat(ID("_HandScalar"), 1.0f);
    material.SetVector(ID("_HandVec"), colour);
    instances.SetVector(ID("_HandVec"), colour);
    const InstancedPropertyRecord vector = HandRecord("_HandVec", 127, 0, 1, 4, 16);
    const InstancedPropertyRecord scalar = HandRecord("_HandScalar", 127, 0, 0, 1, 4);
    // A vector record does not find a float of its name: the range is the record's value class.
    const InstancedPropertyRecord scalarAsVector = HandRecord("_HandScalar", 127, 0, 1, 4, 16);
    int index = -1, offset = -1;
    EXPECT_EQ(0, FindInstancedPropertyValue(vector, &instances, &material, &index, &offset));
    EXPECT_EQ(instances.FindPropertyIndex(ID("_HandVec"), ShaderPropertySheet::kKindVector), index);
    // The offset is the low part of the property's descriptor, the part kept by kOffsetMask.
    EXPECT_EQ(int(instances.GetDescriptorAt(index) & ShaderPropertySheet::kOffsetMask), offset);
    EXPECT_EQ(1, FindInstancedPropertyValue(scalar, &instances, &material, &index, &offset));
    EXPECT_EQ(material.FindPropertyIndex(ID("_HandScalar"), ShaderPropertySheet::kKindFloat), index);
    EXPECT_EQ(1, FindInstancedPropertyValue(vector, nullptr, &material, &index, &offset));
    // The material has _HandScalar only as a float, so a vector record of that name gets 2 rather
    // than a single float read as four.
    EXPECT_EQ(2, FindInstancedPropertyValue(scalarAsVector, &instances, &material, &index, &offset));
    // Null sheets are allowed and count as holding nothing.
    EXPECT_EQ(2, FindInstancedPropertyValue(scalar, nullptr, nullptr, &index, &offset));
}

// Holds the only worker until released, so a job scheduled meanwhile cannot have run yet.
struct WorkerGate
{
    std::atomic<bool> started {false};
    std::atomic<bool> open {false};
};

// Announces itself first and then spins until opened, yielding so the other threads can run. The
// gate must outlive this job.
void HoldWorker(void* userData)
{
    WorkerGate* gate = static_cast<WorkerGate*>(userData);
    gate->started.store(true);
    while (!gate->open.load())
        std::this_thread::yield();
}

TEST_F(InstancedDrawTests, TheSheetFillRunsOnAWorkerAndIsCompleteOnceItsFenceIsWaitedOn)
{
    // A single worker is essential: with a second one the fill could run while the first is held.
    CreateJobQueue("Instancing Test Jobs", "Instancing Worker", 1);
    WorkerGate gate;
    JobFence held;
    ScheduleJob(held, &HoldWorker, &gate);
    // Until the holding job has really started, the worker could still pick up the fill first.
    while (!gate.started.load())
        std::this_thread::yield();

    const InstancingProps props = Build(InstanceStruct(8));
    Matrix4x4f matrices[2] = {Translation(5, 6), Translation(7, 8)};
    ShaderPropertySheet* instances = new ShaderPropertySheet();
    const float colours[2][4] = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    instances->SetArray(ID("_Color"), ShaderPropertySheet::kKindVector, colours, 2);
    std::vector<uint8_t> block(size_t(2 * Layout::kStride), 0xEE);
    void* blocks[1] = {block.data()};
    JobFence fence;
    {
        const InstanceDataSource source(matrices, instances);
        // The source is destroyed at the end of this scope while the job is still queued, so the
        // job cannot borrow it.
        ScheduleSheetInstanceFill(props, fence, blocks, 0, 2, nullptr, source);
    }
    // The job keeps its own reference to the sheet and its own copy of the pointers.
    instances->Release();
    // Clearing the caller's pointer array would make the fill write through null if the job had
    // kept the array's address and not a copy of its contents. The block and the matrices
    // themselves must still live until the fence is done.
    blocks[0] = nullptr;
    // Reading the block is free of a data race here because the one worker is still held.
    EXPECT_EQ(0xEE, block[0]) << "the fill ran before the worker was free";
    EXPECT_FALSE(IsFenceDone(fence));

    gate.open.store(true);
    // Waiting without running jobs on this thread: only the worker can finish it.
    while (!IsFenceDone(fence))
        std::this_thread::yield();
    CompleteFence(fence);
    // The holding job uses `gate`, a local, so it must be finished before this function returns.
    CompleteFence(held);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(float(5 + 2 * i), FloatAt(block, size_t(i * Layout::kStride + 12 * 4)));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(colours[i][k], FloatAt(block, size_t(i * Layout::kStride + Layout::kColor + 4 * k)));
    }
    // Comes after both fences are complete; the queue is global, and later tests should not find
    // this worker.
    CleanupJobSystems();
}

// The per-draw sheet of a command-buffer draw: only what the program reads outside its arrays.
TEST_F(InstancedDrawTests, ACommandBufferDrawsPerDrawSheetHoldsOnlyTheProgramsOtherProperties)
{
    GpuProgramParameters parameters;
    const int cb = parameters.AddConstantBuffer("ZizavInstancing_Props", 8 * Layout::kStride, 1);
    parameters.AddStructParam(cb, 0, "Instance", 0, 8, Layout::kStride);
    parameters.AddMatrixParam("zizav_ObjectToWorldArray", 0, 0, kShaderParamFloat, 4, 4, cb, 0, 1, nullptr);
    parameters.AddValueParam("_Color", Layout::kColor, 0, kShaderParamFloat, 4, cb, 0, nullptr);
    // A buffer and struct index of -1 places the property outside the instance arrays, so it
    // applies to the whole draw.
    parameters.AddValueParam("_HandTint", 0, 0, kShaderParamFloat, 4, -1, -1, nullptr);
    parameters.AddValueParam("_HandWeights", 16, 3, kShaderParamFloat, 1, -1, -1, nullptr);
    parameters.AddTextureParam("_HandTex", 0, 0, kTexDim2D, 0, nullptr);
    parameters.MakeReady();
    const InstancingProps props = Build(parameters);
    ASSERT_EQ(kInstancedNotPerInstance, props.FindPropertyShape(ID("_HandTint")));

    ShaderPropertySheet block;
    const float colour[4] = {1, 0, 0, 1}, tint[4] = {0.5f, 0.25f, 1, 1}, weights[3] = {1, 2, 3};
    block.SetVector(ID("_Color"), colour);
    block.SetVector(ID("_HandTint"), tint);
    block.SetArray(ID("_HandWeights"), ShaderPropertySheet::kKindFloat, weights, 3);
    // The program declares no _HandUnread, so this value must not be copied.
    block.SetFloat(ID("_HandUnread"), 4.0f);
    block.SetTextureProperty(ID("_HandTex"), TextureID(42), kTexDim2D);
    ShaderPropertySheet perDraw;
    CopyNotPerInstanceProperties(props, block, perDraw);

    int count = 0;
    const float* base = perDraw.GetFloats(GetBaseInstanceNameID(), &count);
    ASSERT_NE(nullptr, base);
    EXPECT_EQ(0.0f, base[0]);
    const float* copiedTint = perDraw.GetFloats(ID("_HandTint"), &count);
    ASSERT_NE(nullptr, copiedTint);
    EXPECT_EQ(4, count);
    EXPECT_EQ(0.25f, copiedTint[1]);
    const int weightsAt = perDraw.FindPropertyIndex(ID("_HandWeights"), ShaderPropertySheet::kKindFloat);
    ASSERT_GE(weightsAt, 0);
    // Arrays are copied whole, with their length of 3, and not cut down to their first element.
    EXPECT_EQ(3, perDraw.GetArrayLengthAt(weightsAt));
    ASSERT_NE(nullptr, perDraw.GetTexture(ID("_HandTex")));
    EXPECT_EQ(42u, perDraw.GetTexture(ID("_HandTex"))->texture.m_ID);
    // _Color is read by the program, but from the instance array, so a copy in the per-draw sheet
    // would be redundant.
    EXPECT_FALSE(perDraw.HasProperty(ID("_Color")));
    EXPECT_FALSE(perDraw.HasProperty(ID("_HandUnread")));
    // The four are the base instance, _HandTint, _HandWeights and _HandTex.
    EXPECT_EQ(4, perDraw.GetPropertyCount());
}
} // namespace instanced_draw_tests

// The engine's start-up makes one pool of one-renderer blocks for each kind of instanced
// intermediate renderer and lists it with the engine's pools; its clean-up takes them away.
TEST(InstancedIntermediateRendererPools, EachKindHasItsPoolOfOneRendererBlocksAmongTheEnginesPools)
{
    RegisterRuntimeInitializeAndCleanup::RunInitializations();
    struct Case
    {
        const char* name;
        MemoryPool* pool;
        int blockSize;
    } const cases[] = {
        {"instanced", GetInstancedMeshIntermediateRendererPool(), 304},
        {"indirect", GetIndirectMeshIntermediateRendererPool(), 308},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(nullptr, c.pool) << c.name;
        EXPECT_EQ(c.blockSize, c.pool->GetBlockSize()) << c.name;
        EXPECT_EQ(kMemPoolAlloc, c.pool->GetMemoryLabel()) << c.name;
        bool listed = false;
        for (size_t i = 0; i < GetRegisteredMemoryPoolCount(); ++i)
            listed = listed || GetRegisteredMemoryPool(i) == c.pool;
        EXPECT_TRUE(listed) << c.name;
        void* block = c.pool->Allocate();
        ASSERT_NE(nullptr, block) << c.name;
        // 308 is not a multiple of 16, so the alignment has to come from the pool and not from the
        // block size alone.
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 16) << c.name;
        // The block goes back before the clean-up below destroys the pool.
        c.pool->Deallocate(block);
    }
    const size_t listed = GetRegisteredMemoryPoolCount();
    RegisterRuntimeInitializeAndCleanup::RunCleanups();
    EXPECT_EQ(nullptr, GetInstancedMeshIntermediateRendererPool());
    EXPECT_EQ(nullptr, GetIndirectMeshIntermediateRendererPool());
    // At least the two pools must have left the list; the comparison allows for other pools the
    // same clean-up removes.
    EXPECT_GE(listed - 2, GetRegisteredMemoryPoolCount());
}
