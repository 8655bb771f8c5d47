// The OpenGL ES device's buffers over the data-buffer pool, its constant buffers, and the GLSL
// programs' instancing-size variants, on Mesa's software rasterizer.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <map>

using namespace gles_testing;

TEST(BufferGLESUsage, TheDataBufferUsageFollowsTheTargetAndTheUpdateMode)
{
    struct Case
    {
        uint32_t target;
        uint32_t mode;
        int usage;
    };
    const Case cases[] = {
        {kGfxBufferTargetVertex, 0, 0},
        {kGfxBufferTargetVertex, 2, 2},
        {kGfxBufferTargetVertex, 3, 3},
        {kGfxBufferTargetVertex, 4, 1},
        {kGfxBufferTargetIndex, 0, 4},
        {kGfxBufferTargetIndex, 2, 6},
        {kGfxBufferTargetIndex, 3, 5},
        {kGfxBufferTargetIndex | kGfxBufferTargetVertex, 1, 5},
        {kGfxBufferTargetStructured, 0, 9},
        {kGfxBufferTargetStructured | kGfxBufferTargetIndex, 1, 9},
        {0, 2, 0},
    };
    for (const Case& c : cases)
    {
        GfxBufferDesc desc;
        desc.target = c.target;
        desc.usage = c.mode;
        EXPECT_EQ(c.usage, BufferGLES::UsageOf(desc)) << c.target << " " << c.mode;
    }
}

TEST_F(GfxDeviceGLESTests, ComputeBuffersGetNoStorageWhereTheContextHasNoCompute)
{
    GfxBufferDesc desc;
    desc.size = 64;
    desc.target = kGfxBufferTargetStructured;
    const uint32_t saved = GetGraphicsCaps().shaderCaps;
    GetGraphicsCaps().shaderCaps &= ~uint32_t(kShaderCapsCompute);
    BufferGLES* without = static_cast<BufferGLES*>(m_Device->CreateBuffer(desc, nullptr));
    m_Buffers.push_back(without);
    EXPECT_EQ(nullptr, without->dataBuffer);
    EXPECT_FALSE(without->computeRecord);
    GetGraphicsCaps().shaderCaps |= kShaderCapsCompute;
    BufferGLES* with = static_cast<BufferGLES*>(m_Device->CreateBuffer(desc, nullptr));
    m_Buffers.push_back(with);
    GetGraphicsCaps().shaderCaps = saved;
    ASSERT_NE(nullptr, with->dataBuffer);
    EXPECT_EQ(kDataBufferUsageCompute, with->dataBuffer->GetUsage());
    ASSERT_TRUE(with->computeRecord);
    EXPECT_EQ(-1, with->computeRecord->counterBinding);
    EXPECT_EQ(-1, with->computeRecord->sharedSlot);
}

// A buffer drawn in the frame is the GPU's until the frame is done: an update goes into a fresh
// buffer of the pool, and the drawn one is written again only once its frame has finished.
TEST_F(GfxDeviceGLESTests, AnUpdateOfABufferDrawnThisFrameGoesIntoAFreshBuffer)
{
    MakeProgram();
    SetColor(0.0f, 1.0f, 0.0f, 1.0f);
    const float left[9] = {-1.0f, -1.0f, 0.0f, -1.0f, 1.0f, 0.0f, 0.0f, -1.0f, 0.0f};
    const float right[9] = {0.0f, -1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 0.0f};
    GfxBufferDesc desc;
    desc.size = sizeof(left);
    desc.usage = 1;
    BufferGLES* buffer = static_cast<BufferGLES*>(m_Device->CreateBuffer(desc, left));
    m_Buffers.push_back(buffer);
    VertexChannelsLayout layout;
    layout.channels[0] = VertexChannelInfo {0, 0, 0, 3};
    const VertexStreamSource stream {buffer, 12};
    DrawBuffersRange range;
    range.vertexCount = 3;
    auto draw = [&] {
        ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
        m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, m_Device->GetVertexDeclaration(layout), 1);
    };

    // Not drawn yet: the update stays in the buffer.
    const uint32_t first = buffer->GetGLName();
    m_Device->UpdateBuffer(buffer, left, 0);
    EXPECT_EQ(first, buffer->GetGLName());
    draw();
    EXPECT_EQ(0x00FF00FFu, Pixel(1, 8));
    EXPECT_TRUE(buffer->dataBuffer->IsInFlight());
    m_Device->UpdateBuffer(buffer, right, 0);
    const uint32_t second = buffer->GetGLName();
    EXPECT_NE(first, second);
    EXPECT_EQ(1u, DataBufferPoolGLES::Get().GetPendingCount());
    draw();
    EXPECT_EQ(0x000000FFu, Pixel(1, 8));
    EXPECT_EQ(0x00FF00FFu, Pixel(kSize / 2 + 1, 8));

    // Frames later the GPU is done with both: the pool hands the first one out again.
    for (int frame = 0; frame < 6; ++frame)
    {
        m_Device->BeginFrame();
        m_Device->FinishRenderingAndWait();
        m_Device->EndFrame();
    }
    EXPECT_EQ(0u, DataBufferPoolGLES::Get().GetPendingCount());
    EXPECT_FALSE(buffer->dataBuffer->IsInFlight());
    m_Device->UpdateBuffer(buffer, left, 0);
    EXPECT_EQ(second, buffer->GetGLName());
    GfxBuffer* other = m_Device->CreateBuffer(desc, right);
    m_Buffers.push_back(other);
    EXPECT_EQ(first, static_cast<BufferGLES*>(other)->GetGLName());
}

// A write of part of a buffer the GPU may still read goes into fresh storage; the bytes written
// before that the write leaves alone go with it.
TEST_F(GfxDeviceGLESTests, APartialWriteIntoABufferInFlightKeepsTheOtherBytes)
{
    std::vector<uint8_t> initial(256);
    for (size_t i = 0; i < initial.size(); ++i)
        initial[i] = uint8_t(i * 3 + 1);
    for (uint32_t mode : {0u, 1u})
    {
        GfxBufferDesc desc;
        desc.size = 256;
        desc.usage = mode;
        BufferGLES* buffer = static_cast<BufferGLES*>(m_Device->CreateBuffer(desc, initial.data()));
        m_Buffers.push_back(buffer);
        buffer->dataBuffer->MarkUsedByGPU();
        const uint32_t drawn = buffer->GetGLName();
        uint8_t* bytes = static_cast<uint8_t*>(m_Device->BeginBufferWrite(buffer, 64, 16));
        ASSERT_NE(nullptr, bytes);
        memset(bytes, 0xEE, 16);
        m_Device->EndBufferWrite(buffer, 16);
        EXPECT_NE(drawn, buffer->GetGLName()) << mode;
        std::vector<uint8_t> expected = initial;
        memset(expected.data() + 64, 0xEE, 16);
        std::vector<uint8_t> back(256, 0);
        m_Device->GetBufferData(buffer, back.data(), 0, 256);
        EXPECT_EQ(expected, back) << mode;
    }
}

// The player's buffers may outlive the device (a mesh freed after the graphics shut-down): they
// keep nothing of the pool that went with it.
TEST_F(GfxDeviceGLESTests, ABufferThatOutlivesTheDeviceLeavesThePoolAlone)
{
    GfxBufferDesc desc;
    desc.size = 64;
    const std::vector<uint8_t> bytes(64, 7);
    BufferGLES* buffer = static_cast<BufferGLES*>(m_Device->CreateBuffer(desc, bytes.data()));
    ASSERT_NE(nullptr, buffer->dataBuffer);
    ASSERT_NE(nullptr, DataBufferPoolGLES::GetIfAny());
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
    for (RenderSurfaceBase* surface : m_Surfaces)
    {
        RenderSurfaceHandle handle(surface);
        m_Device->ReleaseRenderSurface(handle);
    }
    m_Surfaces.clear();
    m_Device.reset();
    EXPECT_EQ(nullptr, DataBufferPoolGLES::GetIfAny());
    EXPECT_EQ(nullptr, buffer->dataBuffer);
    delete buffer;
    EXPECT_EQ(nullptr, DataBufferPoolGLES::GetIfAny());
}

TEST_F(GfxDeviceGLESTests, ALostContextLeavesNoBufferWithItsOldName)
{
    GfxBufferDesc desc;
    desc.size = 64;
    const std::vector<uint8_t> bytes(64, 3);
    BufferGLES* buffer = static_cast<BufferGLES*>(m_Device->CreateBuffer(desc, bytes.data()));
    m_Buffers.push_back(buffer);
    GfxBuffer* released = m_Device->CreateBuffer(desc, bytes.data());
    m_Device->DeleteBuffer(released);
    ASSERT_EQ(1u, DataBufferPoolGLES::Get().GetFreeCount(0) + DataBufferPoolGLES::Get().GetPendingCount());
    ASSERT_NE(0u, buffer->GetGLName());
    GfxDeviceGLESShellGlue glue;
    glue.queryContextLost = [](bool* lost) {
        *lost = true;
        return true;
    };
    m_Device->SetShellGlue(glue);
    SetReloadAllTexturesFunction([](bool, bool, bool) {});
    {
        ScopedLogCapture quiet;
        EXPECT_TRUE(m_Device->HandleInvalidState());
    }
    SetReloadAllTexturesFunction(nullptr);
    m_Device->SetShellGlue(GfxDeviceGLESShellGlue());
    EXPECT_EQ(0u, buffer->GetGLName());
    EXPECT_EQ(0u, DataBufferPoolGLES::Get().GetFreeCount(0) + DataBufferPoolGLES::Get().GetPendingCount());
    // The next write makes the storage again.
    m_Device->UpdateBuffer(buffer, bytes.data(), 0);
    EXPECT_NE(0u, buffer->GetGLName());
    std::vector<uint8_t> back(64, 0);
    m_Device->GetBufferData(buffer, back.data(), 0, 64);
    EXPECT_EQ(bytes, back);
}

TEST_F(GfxDeviceGLESTests, TheEndOfAFrameAdvancesTheBufferPool)
{
    const uint32_t frame = DataBufferPoolGLES::Get().GetCurrentFrame();
    m_Device->BeginFrame();
    m_Device->EndFrame();
    EXPECT_EQ(frame + 1, DataBufferPoolGLES::Get().GetCurrentFrame());
}

// A program's constant buffers become uniform buffers of the device's list, bound at the block's
// point, and a buffer the draw just read takes its next contents in a fresh GL buffer.
TEST_F(GfxDeviceGLESTests, ConstantBuffersAreBoundAtTheirBlocksAndRenewedAfterADraw)
{
    if (m_ES2)
    {
        EXPECT_FALSE(GetGraphicsCaps().gles.hasUniformBuffers);
        return;
    }
    MakeProgram(kInstancedColorES3);
    const GpuProgramParameters::ConstantBuffer& block = m_Output.parameters.GetConstantBuffers()[0];
    // The program's construction made the buffer; the program's bind gave it the block's point.
    const UniformBufferListGLES& list = m_Device->GetConstantBufferList();
    const int index = list.Find(block.nameID, block.size);
    ASSERT_GE(index, 0);
    EXPECT_EQ(0, list.GetEntry(index).record->binding);
    std::vector<float> data(size_t(block.size) / 4, 0.0f);
    for (int i = 0; i < 4; ++i)
    {
        Matrix4x4f world;
        world.SetIdentity();
        memcpy(&data[size_t(16 * i)], world.GetPtr(), 64);
        data[size_t(64 + 4 * i + 2)] = 1.0f;
        data[size_t(64 + 4 * i + 3)] = 1.0f;
    }
    m_Device->UpdateConstantBuffer(block.nameID, block.size, data.data(), uint32_t(block.size));
    EXPECT_EQ(index, list.Find(block.nameID, block.size));
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    DrawTriangle(-1.0f, 1.0f, 0.0f, false, 1);
    EXPECT_EQ(0x0000FFFFu, Pixel(1, 1));
    const DataBufferGLES* drawn = list.GetEntry(index).record->buffer;
    EXPECT_TRUE(drawn->IsInFlight());
    data[64 + 1] = 1.0f;
    m_Device->UpdateConstantBuffer(block.nameID, block.size, data.data(), uint32_t(block.size));
    DrawTriangle(-1.0f, 1.0f, 0.0f, false, 1);
    EXPECT_NE(drawn, list.GetEntry(index).record->buffer);
    EXPECT_EQ(0x00FFFFFFu, Pixel(1, 1));
    // Another program's bind clears the points of the blocks it does not read.
    m_Device->DestroyGpuProgram(m_Program);
    m_Program = nullptr;
    MakeProgram();
    EXPECT_EQ(-1, list.GetEntry(index).record->binding);
}

namespace
{
// A material block (no instancing prefix) of every value shape the writers lay out: the colour
// is right only when each value sits at its std140 offset.
const char* const kMaterialBlockES3 =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "layout(std140) uniform PerMaterial { vec4 _Tint; float _Gain; int _Pick; vec2 _Offset; mat3 _Mix; mat4 _Post; "
    "vec4 _Extra[2]; };\n"
    "#ifdef VERTEX\n"
    "in vec4 _glesVertex;\n"
    "uniform mat4 zizav_ObjectToWorld;\n"
    "uniform mat4 zizav_MatrixVP;\n"
    "void main() { gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * _glesVertex); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "  vec3 c = (_Post * vec4(_Mix * (_Tint.rgb * _Gain), 1.0)).rgb;\n"
    "  if (_Pick == 2) c.b = 1.0;\n"
    "  c.g += _Extra[1].g + _Offset.y;\n"
    "  fragColor = vec4(c, 1.0);\n"
    "}\n"
    "#endif\n";

uint8_t Channel(uint32_t pixel, int channel)
{
    return uint8_t(pixel >> (24 - 8 * channel));
}
}

// Only blocks named with the instancing prefix are left to the instanced draws; each block's
// binding point is its place in the program.
TEST_F(GfxDeviceGLESTests, UniformBlocksAreInstancingBlocksOnlyByTheirNamesPrefix)
{
    if (m_ES2)
    {
        EXPECT_FALSE(GetGraphicsCaps().gles.hasUniformBuffers);
        return;
    }
    MakeProgram("#version 300 es\n"
                "precision highp float;\n"
                "layout(std140) uniform ZizavInstancingExtra { vec4 _A; };\n"
                "layout(std140) uniform ZizavInstancin_Short { vec4 _B; };\n"
                "layout(std140) uniform PerMaterial { vec4 _C; };\n"
                "#ifdef VERTEX\n"
                "in vec4 _glesVertex;\n"
                "void main() { gl_Position = _glesVertex + _A + _B + _C; }\n"
                "#endif\n"
                "#ifdef FRAGMENT\n"
                "out vec4 fragColor;\n"
                "void main() { fragColor = vec4(1.0); }\n"
                "#endif\n");
    const std::vector<GpuProgramParameters::ConstantBuffer>& blocks = m_Output.parameters.GetConstantBuffers();
    ASSERT_EQ(3u, blocks.size());
    const std::map<int, int> expected = {{ShaderLab::FastPropertyName("ZizavInstancingExtra").index, 1},
        {ShaderLab::FastPropertyName("ZizavInstancin_Short").index, 0}, {ShaderLab::FastPropertyName("PerMaterial").index, 0}};
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        const auto found = expected.find(blocks[i].nameID);
        ASSERT_NE(found, expected.end()) << i;
        EXPECT_EQ(found->second, blocks[i].bindKind) << i;
        EXPECT_EQ(int(i), blocks[i].bindIndex);
    }
}

// Values of a block without the instancing prefix come from the property sheet: the program's
// bind and later sets write them into the device's uniform buffer of the block's name, which the
// draw reads at the block's binding point.
TEST_F(GfxDeviceGLESTests, AMaterialBlockTakesItsValuesFromThePropertySheet)
{
    if (m_ES2)
    {
        EXPECT_FALSE(GetGraphicsCaps().gles.hasUniformBuffers);
        return;
    }
    MakeProgram(kMaterialBlockES3);
    ASSERT_EQ(1u, m_Output.parameters.GetConstantBuffers().size());
    const GpuProgramParameters::ConstantBuffer& block = m_Output.parameters.GetConstantBuffers()[0];
    EXPECT_EQ(0, block.bindKind);
    EXPECT_EQ(0, block.bindIndex);
    EXPECT_EQ(7u, block.values.size());

    auto set = [&](const char* name, std::vector<float> values) {
        m_Sheet.SetFloats(ShaderLab::FastPropertyName(name).index, values.data(), int(values.size()));
    };
    set("_Tint", {1.0f, 0.25f, 0.0f, 1.0f});
    set("_Gain", {0.5f});
    set("_Pick", {2.0f});
    set("_Offset", {0.0f, 0.125f, 0.0f, 0.0f});
    // Red and blue swapped, in a column-major 4x4 whose upper-left 3x3 is the matrix.
    set("_Mix", {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1});
    // Adds a quarter to red.
    set("_Post", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.25f, 0, 0, 1});
    set("_Extra", {0, 0, 0, 0, 0, 0.25f, 0, 0});
    struct Case
    {
        float gain;
        uint8_t rgb[3];
    } cases[] = {{0.5f, {64, 128, 255}}, {1.0f, {64, 159, 255}}};
    for (const Case& c : cases)
    {
        set("_Gain", {c.gain});
        m_Device->SetShaderPropertiesCopied(m_Sheet);
        ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
        DrawTriangle(-1.0f, 1.0f, 0.0f);
        const uint32_t pixel = Pixel(1, 1);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(c.rgb[channel], Channel(pixel, channel), 1) << c.gain << " channel " << channel;
    }
    const UniformBufferListGLES& list = m_Device->GetConstantBufferList();
    const int index = list.Find(block.nameID, block.size);
    ASSERT_GE(index, 0);
    EXPECT_EQ(0, list.GetEntry(index).record->binding);
    // Setting the same values again leaves the uploaded buffer clean.
    m_Device->SetShaderPropertiesCopied(m_Sheet);
    EXPECT_FALSE(list.GetEntry(index).record->dirty);
}

namespace
{
// The array size is written into the text at run time: the fragment shows it in red, and the
// uniform's green comes from the program's cached value.
const char* const kSizedES3 = "#version 300 es\n"
                              "#ifndef ZIZAV_RUNTIME_INSTANCING_ARRAY_SIZE\n"
                              "#define ZIZAV_RUNTIME_INSTANCING_ARRAY_SIZE 1\n"
                              "#endif\n"
                              "#ifdef VERTEX\n"
                              "in vec4 _glesVertex;\n"
                              "uniform mat4 zizav_ObjectToWorld;\n"
                              "uniform mat4 zizav_MatrixVP;\n"
                              "void main() { gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * _glesVertex); }\n"
                              "#endif\n"
                              "#ifdef FRAGMENT\n"
                              "uniform vec4 _Color;\n"
                              "uniform float _Scale;\n"
                              "out vec4 fragColor;\n"
                              "void main() { fragColor = vec4(float(ZIZAV_RUNTIME_INSTANCING_ARRAY_SIZE) / 255.0, "
                              "_Color.g * _Scale, 0.0, 1.0); }\n"
                              "#endif\n";
const char* const kSizedES2 = "#version 100\n"
                              "#ifndef ZIZAV_RUNTIME_INSTANCING_ARRAY_SIZE\n"
                              "#define ZIZAV_RUNTIME_INSTANCING_ARRAY_SIZE 1\n"
                              "#endif\n"
                              "#ifdef VERTEX\n"
                              "attribute vec4 _glesVertex;\n"
                              "uniform mat4 zizav_ObjectToWorld;\n"
                              "uniform mat4 zizav_MatrixVP;\n"
                              "void main() { gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * _glesVertex); }\n"
                              "#endif\n"
                              "#ifdef FRAGMENT\n"
                              "uniform vec4 _Color;\n"
                              "uniform float _Scale;\n"
                              "void main() { gl_FragColor = vec4(float(ZIZAV_RUNTIME_INSTANCING_ARRAY_SIZE) / 255.0, "
                              "_Color.g * _Scale, 0.0, 1.0); }\n"
                              "#endif\n";
}

TEST_F(GfxDeviceGLESTests, AProgramSizedAtRunTimeKeepsOneVariantPerInstancingSize)
{
    MakeProgram(m_ES2 ? kSizedES2 : kSizedES3);
    GlslGpuProgramGLES& program = *static_cast<GlslGpuProgramGLES*>(m_Program);
    ASSERT_EQ(1u, program.GetVariantCount());
    const uint32_t capsSize = uint32_t(GetGraphicsCaps().gles.instancingArraySize);
    SetColor(0.0f, 0.5f, 0.0f, 1.0f);
    auto drawWithSize = [&](int size) {
        m_Device->UpdateConstantBufferBindings(nullptr, nullptr, 0, size);
        ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
        DrawTriangle(-1.0f, 1.0f, 0.0f);
        return Pixel(1, 1);
    };
    // Outside instanced draws variant 0, made with the caps' size.
    const uint32_t first = drawWithSize(0);
    EXPECT_EQ(capsSize, first >> 24);
    EXPECT_NEAR(0x80, int((first >> 16) & 0xFF), 1);
    // A new size makes its variant: the size in its text, the cached values and the built-in
    // matrices uploaded into it.
    const uint32_t five = drawWithSize(5);
    EXPECT_EQ(5u, five >> 24);
    EXPECT_NEAR(0x80, int((five >> 16) & 0xFF), 1);
    EXPECT_EQ(2u, program.GetVariantCount());
    EXPECT_EQ(3u, drawWithSize(3) >> 24);
    ASSERT_EQ(3u, program.GetVariantCount());
    EXPECT_EQ(0u, program.GetVariantKey(0));
    EXPECT_EQ(3u, program.GetVariantKey(1));
    EXPECT_EQ(5u, program.GetVariantKey(2));
    // A size seen before binds its variant again; a repeat of the current size binds nothing.
    EXPECT_EQ(5u, drawWithSize(5) >> 24);
    EXPECT_EQ(3u, program.GetVariantCount());
    m_Layer->ResetCallCounts();
    EXPECT_EQ(5u, drawWithSize(5) >> 24);
    EXPECT_EQ(0u, m_Layer->CallCount(kGL_glUseProgram));
    // A value set now reaches the variant that is not current too.
    SetColor(0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(0xFFu, (drawWithSize(3) >> 16) & 0xFF);
    EXPECT_EQ(0xFFu, (drawWithSize(5) >> 16) & 0xFF);
    m_Device->UpdateConstantBufferBindings(nullptr, nullptr, 0, 0);
}

TEST_F(GfxDeviceGLESTests, AProgramWithoutTheSizeStandInDrawsEverySizeWithItsOneVariant)
{
    MakeProgram();
    GlslGpuProgramGLES& program = *static_cast<GlslGpuProgramGLES*>(m_Program);
    SetColor(0.0f, 1.0f, 0.0f, 1.0f);
    m_Device->UpdateConstantBufferBindings(nullptr, nullptr, 0, 7);
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    DrawTriangle(-1.0f, 1.0f, 0.0f);
    EXPECT_EQ(0x00FF00FFu, Pixel(1, 1));
    EXPECT_EQ(1u, program.GetVariantCount());
    EXPECT_EQ(0u, program.GetCurrentVariantKey());
    m_Device->UpdateConstantBufferBindings(nullptr, nullptr, 0, 0);
}

TEST_F(GfxDeviceGLESTests, LaterVariantsCarryTheProgramsDebugLabel)
{
    if (!GetGraphicsCaps().gles.hasDebugLabel)
        GTEST_SKIP() << "no object labels in this context";
    MakeProgram(m_ES2 ? kSizedES2 : kSizedES3);
    m_Device->SetGpuProgramName(m_Program, "Sized");
    m_Device->UpdateConstantBufferBindings(nullptr, nullptr, 0, 4);
    DrawTriangle(-1.0f, 1.0f, 0.0f);
    m_Device->UpdateConstantBufferBindings(nullptr, nullptr, 0, 0);
    const GlslGpuProgramGLES& program = *static_cast<GlslGpuProgramGLES*>(m_Program);
    ASSERT_EQ(2u, program.GetVariantCount());
    for (size_t i = 0; i < 2; ++i)
    {
        char text[32] = {};
        const GLenum type = m_Layer->GetEnumTables().ObjectLabelType(2);
        if (GetGraphicsCaps().gles.hasDebugOutput)
            m_Layer->Entry<PFNGLGETOBJECTLABELKHRPROC>(kGL_GetObjectLabel)(type, program.GetVariantProgram(i),
                sizeof(text), nullptr, text);
        else
            m_Layer->Entry<PFNGLGETOBJECTLABELEXTPROC>(kGL_glGetObjectLabelEXT)(type, program.GetVariantProgram(i),
                sizeof(text), nullptr, text);
        EXPECT_STREQ("Sized", text) << i;
    }
}

// Stages past the vertex and fragment ones are built too: a hull block the context cannot
// compile fails the program.
TEST_F(GfxDeviceGLESTests, AHullBlockThatDoesNotCompileFailsTheProgram)
{
    std::string text = m_ES2 ? kFlatColorES2 : kFlatColorES3;
    GpuProgramSource source;
    source.text = text + "#ifdef HULL\nx\n#endif\n";
    source.shaderName = "OneCharacterHull";
    CreateGpuProgramOutput output;
    GpuProgram* program = nullptr;
    {
        ScopedLogCapture quiet;
        program = m_Device->CreateGpuProgram(GetGraphicsCaps().gles.programKinds[0], source, output);
    }
    ASSERT_NE(nullptr, program);
    EXPECT_FALSE(program->IsSupported());
    EXPECT_EQ(0u, static_cast<GlslGpuProgramGLES*>(program)->GetVariantCount());
    m_Device->DestroyGpuProgram(program);
}
