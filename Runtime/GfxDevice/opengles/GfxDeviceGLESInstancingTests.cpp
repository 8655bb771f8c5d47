// The OpenGL ES device's instanced draws: from a constant buffer and of instanced nodes in
// batches, each giving the pixels of the single draws, on Mesa's software rasterizer.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESTesting.h"

#include <vector>

using namespace gles_testing;

// Four renderers of one triangle, each a quarter further right with its own colour: one
// instanced draw from a uniform block gives the pixels of four single draws.
TEST_F(GfxDeviceGLESTests, AnInstancedDrawFromAConstantBufferMatchesSingleDraws)
{
    if (m_ES2)
    {
        // The OpenGL ES 2.0 device has neither uniform blocks nor instanced draws.
        EXPECT_FALSE(IsInstancingSupported());
        EXPECT_FALSE(IsInstancingArrayPathSupported());
        EXPECT_FALSE(GetGraphicsCaps().gles.hasUniformBuffers);
        return;
    }
    ASSERT_TRUE(IsInstancingSupported());
    EXPECT_TRUE(IsInstancingArrayPathSupported());
    const uint32_t colors[4] = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFF00FFu};
    auto rgba = [](uint32_t color, float out[4]) {
        for (int c = 0; c < 4; ++c)
            out[c] = float((color >> (24 - 8 * c)) & 0xFF) / 255.0f;
    };
    auto shifted = [](int i) {
        Matrix4x4f world;
        world.SetIdentity();
        world.Get(0, 3) = 0.5f * float(i);
        return world;
    };

    // The single draws, through the flat-colour program.
    MakeProgram();
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    m_Device->ResetFrameStats();
    for (int i = 0; i < 4; ++i)
    {
        float color[4];
        rgba(colors[i], color);
        m_Device->SetWorldMatrix(shifted(i));
        SetColor(color[0], color[1], color[2], color[3]);
        DrawTriangle(-1.0f, -0.5f, 0.0f);
    }
    EXPECT_EQ(4u, m_Device->GetFrameStats().counters[FrameStats::kDrawCalls]);
    std::vector<uint32_t> single;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            single.push_back(Pixel(x, y));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(colors[i], single[size_t(i * 4 + 1 + kSize)]) << i;
    m_Device->DestroyGpuProgram(m_Program);
    m_Program = nullptr;

    // The block and its arrays are found with their byte offsets.
    MakeProgram(kInstancedColorES3);
    const std::vector<GpuProgramParameters::ConstantBuffer>& blocks = m_Output.parameters.GetConstantBuffers();
    ASSERT_EQ(1u, blocks.size());
    const GpuProgramParameters::ConstantBuffer& block = blocks[0];
    EXPECT_EQ(ShaderLab::FastPropertyName("zizav_InstanceBlock").index, block.nameID);
    // No instancing prefix: a block filled from values, though nothing sets them here.
    EXPECT_EQ(0, block.bindKind);
    EXPECT_EQ(0, block.bindIndex);
    ASSERT_EQ(320, block.size);
    int matrices = -1, colorsAt = -1;
    for (const GpuProgramParameters::ValueParameter& value : block.values)
    {
        if (value.nameID == ShaderLab::FastPropertyName("zizav_ObjectToWorldArray").index)
            matrices = value.location;
        if (value.nameID == ShaderLab::FastPropertyName("_ColorArray").index)
            colorsAt = value.location;
        EXPECT_EQ(4, value.arraySize);
    }
    ASSERT_EQ(0, matrices);
    ASSERT_EQ(256, colorsAt);
    std::vector<float> data(size_t(block.size) / 4, 0.0f);
    for (int i = 0; i < 4; ++i)
    {
        const Matrix4x4f world = shifted(i);
        memcpy(&data[size_t(16 * i)], world.GetPtr(), 64);
        rgba(colors[i], &data[size_t(64 + 4 * i)]);
    }
    m_Device->UpdateConstantBuffer(block.nameID, block.size, data.data(), uint32_t(block.size));
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    m_Device->ResetFrameStats();
    DrawTriangle(-1.0f, -0.5f, 0.0f, false, 4);
    EXPECT_EQ(1u, m_Device->GetFrameStats().counters[FrameStats::kDrawCalls]);
    EXPECT_EQ(4u, m_Device->GetFrameStats().counters[FrameStats::kTriangles]);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            EXPECT_EQ(single[size_t(y * kSize + x)], Pixel(x, y)) << x << "," << y;

    // A new upload of the same buffer reaches the next draw.
    data[64] = 0.0f;
    data[66] = 1.0f;
    m_Device->UpdateConstantBuffer(block.nameID, block.size, data.data(), uint32_t(block.size));
    DrawTriangle(-1.0f, -0.5f, 0.0f, false, 4);
    EXPECT_EQ(0x0000FFFFu, Pixel(1, 1));
    EXPECT_EQ(colors[1], Pixel(5, 1));
}

namespace
{
// One small triangle in the lower left quarter of a quadrant, for instanced node draws.
struct InstancedTriangle
{
    GfxBuffer* buffer = nullptr;
    VertexDeclaration* declaration = nullptr;
};

bool SetupInstancedTriangle(const InstancedNode&, InstancedDrawDescription& out, void* userData)
{
    const InstancedTriangle& triangle = *static_cast<const InstancedTriangle*>(userData);
    out.streams[0] = VertexStreamSource {triangle.buffer, 12};
    out.streamCount = 1;
    out.declaration = triangle.declaration;
    out.range.topology = 0;
    out.range.vertexCount = 3;
    out.channels = 1;
    return true;
}
}

// Six renderers of one triangle, each with its own colour: batches of four instances give the
// pixels of six single draws with two draws.
TEST_F(GfxDeviceGLESTests, InstancedNodesDrawInBatchesWithTheSingleDrawsPixels)
{
    if (m_ES2)
    {
        EXPECT_FALSE(IsInstancingSupported());
        return;
    }
    const uint32_t colors[6] = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFF00FFu, 0xFF00FFFFu, 0x00FFFFFFu};
    const float vertices[9] = {-1.0f, -1.0f, 0.0f, -1.0f, 0.0f, 0.0f, -0.5f, -1.0f, 0.0f};
    GfxBufferDesc desc;
    desc.size = sizeof(vertices);
    desc.stride = 12;
    InstancedTriangle triangle;
    triangle.buffer = m_Device->CreateBuffer(desc, vertices);
    m_Buffers.push_back(triangle.buffer);
    VertexChannelsLayout layout;
    layout.channels[0] = VertexChannelInfo {0, 0, 0, 3};
    triangle.declaration = m_Device->GetVertexDeclaration(layout);
    std::vector<InstancedNode> nodes(6);
    std::vector<ShaderPropertySheet> sheets(6);
    for (int i = 0; i < 6; ++i)
    {
        nodes[size_t(i)].worldMatrix.SetIdentity();
        nodes[size_t(i)].worldMatrix.Get(0, 3) = 0.5f * float(i % 4);
        nodes[size_t(i)].worldMatrix.Get(1, 3) = 1.0f * float(i / 4);
        float color[4];
        for (int c = 0; c < 4; ++c)
            color[c] = float((colors[i] >> (24 - 8 * c)) & 0xFF) / 255.0f;
        sheets[size_t(i)].SetVector(ShaderLab::FastPropertyName("_Color").index, color);
        // Half the colour, scaled by two, for the padded arrays.
        const float tint[4] = {0.5f * color[0], 0.5f * color[1], 0.5f * color[2], 0.0f};
        sheets[size_t(i)].SetVector(ShaderLab::FastPropertyName("_Tint").index, tint);
        sheets[size_t(i)].SetFloat(ShaderLab::FastPropertyName("_Scale").index, 2.0f);
        nodes[size_t(i)].properties = &sheets[size_t(i)];
        nodes[size_t(i)].groupKey = uint64_t(i);
    }

    // The single draws.
    MakeProgram();
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    m_Device->ResetFrameStats();
    for (int i = 0; i < 6; ++i)
    {
        int count = 0;
        const float* color = sheets[size_t(i)].GetFloats(ShaderLab::FastPropertyName("_Color").index, &count);
        m_Device->SetWorldMatrix(nodes[size_t(i)].worldMatrix);
        SetColor(color[0], color[1], color[2], color[3]);
        DrawBuffersRange range;
        range.vertexCount = 3;
        const VertexStreamSource stream {triangle.buffer, 12};
        m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, triangle.declaration, 1);
    }
    EXPECT_EQ(6u, m_Device->GetFrameStats().counters[FrameStats::kDrawCalls]);
    std::vector<uint32_t> single;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            single.push_back(Pixel(x, y));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(colors[i], single[size_t((i / 4) * 8 * kSize + (i % 4) * 4 + 1 + kSize)]) << i;
    m_Device->DestroyGpuProgram(m_Program);
    m_Program = nullptr;

    // The instanced draws, from vector arrays and from padded float and vec3 arrays.
    for (const char* source : {kInstancedNodesES3, kInstancedPaddedNodesES3})
    {
        SCOPED_TRACE(source == kInstancedNodesES3 ? "vectors" : "padded");
        MakeProgram(source);
        const GpuProgramParameters* stages[6] = {nullptr, &m_Output.parameters};
        InstancingProps props;
        props.Build(stages);
        ASSERT_EQ(4, props.GetMaxInstances());
        ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
        m_Device->ResetFrameStats();
        EXPECT_EQ(2, DrawInstancedNodes(props, *m_Device, nodes.data(), 6, nullptr, &SetupInstancedTriangle, &triangle));
        EXPECT_EQ(2u, m_Device->GetFrameStats().counters[FrameStats::kDrawCalls]);
        EXPECT_EQ(6u, m_Device->GetFrameStats().counters[FrameStats::kTriangles]);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                EXPECT_EQ(single[size_t(y * kSize + x)], Pixel(x, y)) << x << "," << y;
        m_Device->DestroyGpuProgram(m_Program);
        m_Program = nullptr;
    }
}
