// The OpenGL ES device's compute side on Mesa's software rasterizer at OpenGL ES 3.1: programs
// writing buffers, images and counters that read back, and barriers issued only when needed.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Shaders/ShaderLab/ComputeShader.h"

#include <functional>

namespace
{
using namespace gles_testing;

// The bits of every glMemoryBarrier, forwarded to the driver's.
std::vector<uint32_t> s_BarrierBits;
// Holds the driver's function that RecordMemoryBarrier forwards to. SetUp fills it before the
// recorder goes into the layer's table; with the steps swapped, a barrier issued in between would
// call through null.
void (*s_RealMemoryBarrier)(GLbitfield) = nullptr;
// The layer's table holds a bare function pointer, which can carry no fixture object, so the
// recorder keeps its state at file scope. It forwards after recording because the tests also read
// the results back and need the real barrier to take effect.
void RecordMemoryBarrier(GLbitfield bits)
{
    s_BarrierBits.push_back(bits);
    s_RealMemoryBarrier(bits);
}

// One group covers 64 elements, so a dispatch of n groups needs a buffer of at least n * 64 uints.
// The added 1 keeps element 0 from being zero whatever the scale: with scale 3, element 0 is 1 and
// element 5 is 16.
const char* const kFillBuffer = "#version 310 es\n"
                                "layout(local_size_x = 64) in;\n"
                                "layout(std430, binding = 0) buffer Out { uint values[]; };\n"
                                "uniform uint scale;\n"
                                "void main() { values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * scale + 1u; }\n";

// Reads at binding 0, where kFillBuffer writes, and writes at binding 1. The added 5 tells a sum
// from a plain copy, so the result proves that both the earlier write and this kernel took effect.
const char* const kReadBuffer = "#version 310 es\n"
                                "layout(local_size_x = 64) in;\n"
                                "layout(std430, binding = 0) readonly buffer In { uint values[]; };\n"
                                "layout(std430, binding = 1) buffer Out { uint sums[]; };\n"
                                "void main() { sums[gl_GlobalInvocationID.x] = values[gl_GlobalInvocationID.x] + 5u; }\n";

// Groups are 4 by 4 texels, so a square image takes its side divided by 4 groups each way.
// Dividing a coordinate by 15 makes each step worth 17 in an 8-bit channel, since 255 / 15 = 17: x
// = 7 stores a red of 119. Blue and alpha are always full.
const char* const kFillImage = "#version 310 es\n"
                               "layout(local_size_x = 4, local_size_y = 4) in;\n"
                               "layout(rgba8, binding = 0) writeonly uniform highp image2D target;\n"
                               "void main() {\n"
                               "  ivec2 p = ivec2(gl_GlobalInvocationID.xy);\n"
                               "  imageStore(target, p, vec4(float(p.x) / 15.0, float(p.y) / 15.0, 1.0, 1.0));\n"
                               "}\n";

// atomicCounterIncrement returns the value before the increment, so each invocation stores a
// number no other one gets. Which invocation gets which number is not defined; only the set of
// numbers can be relied on.
const char* const kCountInvocations = "#version 310 es\n"
                                      "layout(local_size_x = 64) in;\n"
                                      "layout(binding = 0, offset = 0) uniform atomic_uint hits;\n"
                                      "layout(std430, binding = 0) buffer Out { uint values[]; };\n"
                                      "void main() { values[gl_GlobalInvocationID.x] = atomicCounterIncrement(hits); }\n";

// Fixture for the compute tests. It puts a recorder in front of glMemoryBarrier, keeps the compute
// programs it makes until TearDown, and offers helpers that build uint buffers and read them back.
// Tests compare the recorded bits with the work they have just issued, so the order of bind,
// dispatch and check matters in them.
class GfxDeviceGLESComputeTests : public GfxDeviceGLESTests
{
protected:
    // Compute shaders, storage buffers, image stores and indirect draws entered core OpenGL ES
    // with 3.1, and the kernels here declare that shader version.
    int Level() const override { return kGLLevelES31; }

    void SetUp() override
    {
        GfxDeviceGLESTests::SetUp();
        // A skip or fatal failure in the base's SetUp only returns from that function, so it has
        // to be asked about here before the layer and device are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (m_ES2 || (GetGraphicsCaps().shaderCaps & kShaderCapsCompute) == 0)
            GTEST_SKIP() << "the context has no compute shaders";
        // The list is static and outlives each fixture, so barriers from the previous test would
        // otherwise be counted in this one.
        s_BarrierBits.clear();
        // The driver's entry is fetched before it is replaced. Fetched afterwards, it would be the
        // recorder itself, and the first barrier would recurse without end.
        s_RealMemoryBarrier = reinterpret_cast<void (*)(GLbitfield)>(m_Layer->GetEntryPoint(kGL_glMemoryBarrier));
        m_Layer->SetEntryPoint(kGL_glMemoryBarrier, reinterpret_cast<void*>(&RecordMemoryBarrier));
    }

    void TearDown() override
    {
        // The programs go while the device still exists, before the base's TearDown. When SetUp
        // skipped, Program was never called, so the list is empty and m_Device is not touched.
        for (ComputeProgram*& program : m_Programs)
            m_Device->DestroyComputeProgram(program);
        GfxDeviceGLESTests::TearDown();
    }

    ComputeProgram* Program(const char* text)
    {
        // The source goes over as bytes with an explicit length that leaves out the terminating
        // zero.
        ComputeProgram* program =
            m_Device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(text), int(strlen(text)));
        // A null result is recorded as well, so in the broken program's test TearDown passes a
        // null to DestroyComputeProgram.
        m_Programs.push_back(program);
        return program;
    }

    // Makes a buffer of 4-byte elements with no initial data. Its new compute ID travels in the
    // description, and the tests get it back through GetDesc() for binding. The flags become the
    // buffer's target; callers add bits to the default 4 for a counter or for indirect arguments.
    GfxBuffer* ComputeBufferOf(uint32_t bytes, uint32_t flags = 4)
    {
        GfxBufferDesc desc;
        desc.size = bytes;
        desc.target = flags;
        desc.stride = 4;
        desc.computeBufferID = m_Device->CreateComputeBufferID();
        GfxBuffer* buffer = m_Device->CreateBuffer(desc, nullptr);
        m_Buffers.push_back(buffer);
        return buffer;
    }

    std::vector<uint32_t> Read(GfxBuffer* buffer, int count)
    {
        // The fill is a value that no test expects, so a read that delivers nothing shows up as a
        // mismatch and not as plausible zeros.
        std::vector<uint32_t> values(size_t(count), 0xFFFFFFFFu);
        m_Device->GetBufferData(buffer, values.data(), 0, count * 4);
        return values;
    }

    std::vector<ComputeProgram*> m_Programs;
};

TEST_F(GfxDeviceGLESComputeTests, AProgramWritesABufferThatReadsBack)
{
    ComputeProgram* program = Program(kFillBuffer);
    ASSERT_NE(nullptr, program);
    // Two groups of 64 invocations write one uint each, hence 128 elements of 4 bytes.
    GfxBuffer* buffer = ComputeBufferOf(128 * 4);
    const uint32_t scale = 3;
    ComputeUniformDescription uniform;
    // The location is asked from the driver by name, because this test builds the description by
    // hand and the shader gives the uniform no explicit location.
    uniform.location = m_Layer->Entry<decltype(&glGetUniformLocation)>(kGL_glGetUniformLocation)(
        program->glProgram, "scale");
    uniform.baseType = 2;
    m_Device->SetComputeUniforms(program, uniform, 4, &scale);
    // The buffer goes to binding 0. The two -1 values stand where the counter test passes its
    // counter's binding and offset, so no counter is bound here. The last two flags say whether
    // the kernel reads and writes the buffer.
    m_Device->BindComputeBuffer(buffer->GetDesc().computeBufferID, 0, -1, -1, false, true);
    m_Device->DispatchComputeProgram(program, 2, 1, 1);
    const std::vector<uint32_t> values = Read(buffer, 128);
    for (uint32_t i = 0; i < 128; ++i)
        ASSERT_EQ(i * 3 + 1, values[i]) << i;
    // The read after the GPU write needed the buffer-update barrier, issued at once.
    ASSERT_FALSE(s_BarrierBits.empty());
    // Only the last recorded barrier is compared, since the read back is the last device call
    // before this check.
    EXPECT_EQ(0x200u, s_BarrierBits.back());
}

// A write, then two dispatches reading it: the first read waits behind one shader-storage
// barrier, the second needs none.
TEST_F(GfxDeviceGLESComputeTests, BarriersAreIssuedOnlyBeforeTheFirstReadThatNeedsThem)
{
    ComputeProgram* fill = Program(kFillBuffer);
    ComputeProgram* read = Program(kReadBuffer);
    ASSERT_NE(nullptr, fill);
    ASSERT_NE(nullptr, read);
    GfxBuffer* source = ComputeBufferOf(64 * 4);
    GfxBuffer* sums = ComputeBufferOf(64 * 4);
    const ComputeBufferID sourceID = source->GetDesc().computeBufferID, sumsID = sums->GetDesc().computeBufferID;
    const uint32_t scale = 2;
    ComputeUniformDescription uniform;
    uniform.location =
        m_Layer->Entry<decltype(&glGetUniformLocation)>(kGL_glGetUniformLocation)(fill->glProgram, "scale");
    uniform.baseType = 2;
    m_Device->SetComputeUniforms(fill, uniform, 4, &scale);

    // Declared as written only, so the dispatch has no earlier write to wait for.
    m_Device->BindComputeBuffer(sourceID, 0, -1, -1, false, true);
    m_Device->DispatchComputeProgram(fill, 1, 1, 1);
    // The write by itself issues nothing. The device only has to remember it until something uses
    // the buffer.
    EXPECT_TRUE(s_BarrierBits.empty());

    // The same buffer is bound again, now as read. This declared use is what lets the next
    // dispatch see that it depends on the fill.
    m_Device->BindComputeBuffer(sourceID, 0, -1, -1, true, false);
    m_Device->BindComputeBuffer(sumsID, 1, -1, -1, false, true);
    m_Device->DispatchComputeProgram(read, 1, 1, 1);
    ASSERT_EQ(1u, s_BarrierBits.size());
    EXPECT_EQ(0x2000u, s_BarrierBits[0]);

    // The count is taken after the first read, so the comparison below covers just the second bind
    // and dispatch.
    const uint64_t calls = m_Layer->CallCount(kGL_glMemoryBarrier);
    m_Device->BindComputeBuffer(sourceID, 0, -1, -1, true, false);
    m_Device->DispatchComputeProgram(read, 1, 1, 1);
    EXPECT_EQ(calls, m_Layer->CallCount(kGL_glMemoryBarrier));

    // Each element has passed through both kernels: element 10 is 10 * 2 + 1 = 21 after the fill
    // and 26 after the sum.
    const std::vector<uint32_t> values = Read(sums, 64);
    for (uint32_t i = 0; i < 64; ++i)
        ASSERT_EQ(i * 2 + 1 + 5, values[i]) << i;
}

TEST_F(GfxDeviceGLESComputeTests, AProgramWritesAnImageThatReadsBack)
{
    ComputeProgram* program = Program(kFillImage);
    ASSERT_NE(nullptr, program);
    RenderSurfaceBase* surface = MakeColorSurface(kSize, kSize, 1);
    m_Device->BindImageTexture(surface->textureID, 0);
    // With 4 by 4 texels to a group, kSize / 4 groups each way cover the whole surface.
    m_Device->DispatchComputeProgram(program, kSize / 4, kSize / 4, 1);
    // Drawing from the image afterwards waits for its stores.
    m_Device->BindImageTexture(surface->textureID, 0);
    // A second use of the image after its stores is what calls for the barrier. This single group
    // writes the same values into the same corner texels again, so the pixels checked below do not
    // depend on it.
    m_Device->DispatchComputeProgram(program, 1, 1, 1);
    // Checked before BindTarget and Pixel, so a barrier issued for drawing to or reading the
    // surface cannot enter the count.
    ASSERT_EQ(1u, s_BarrierBits.size());
    EXPECT_EQ(0x20u, s_BarrierBits[0]);
    BindTarget(surface);
    const int probes[][2] = {{0, 0}, {15, 0}, {0, 15}, {7, 9}, {15, 15}};
    for (const auto& p : probes)
    {
        // Pixel returns red in the top byte, then green, blue and alpha. At (7, 9) red should be 7
        // * 17 = 119 and green 9 * 17 = 153, with 1 allowed for rounding; the low 16 bits are the
        // full blue and alpha.
        const uint32_t pixel = Pixel(p[0], p[1]);
        EXPECT_NEAR(p[0] * 17, int(pixel >> 24), 1) << p[0] << "," << p[1];
        EXPECT_NEAR(p[1] * 17, int((pixel >> 16) & 0xFF), 1) << p[0] << "," << p[1];
        EXPECT_EQ(0xFFFFu, pixel & 0xFFFF) << p[0] << "," << p[1];
    }
}

// An sRGB texture is bound as an image through a linear view; deleting the texture deletes the
// view too, which would otherwise keep the texture's storage alive.
TEST_F(GfxDeviceGLESComputeTests, DeletingATextureDeletesItsLinearImageView)
{
    constexpr int kSRGBA8 = 4;
    // The format is given by its index in the engine's table. This assertion stops the test if the
    // index no longer means sRGB, as it would then pass or fail for the wrong reason.
    ASSERT_EQ(GLenum(GL_SRGB8_ALPHA8), m_Layer->GetEnumTables().Format(kSRGBA8).internalFormat);
    if (!GetGraphicsCaps().gles.hasTextureViews || (GetGraphicsCaps().formatUsage[kSRGBA8] & kUsageSample) == 0)
        GTEST_SKIP() << "no texture views";
    const std::vector<uint8_t> texels(size_t(kSize * kSize * 4), 0x80);
    const TextureID texture = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(texture, kTexDim2D, texels.data(), int(texels.size()), kSize, kSize, kSRGBA8, 1, 0, 0);
    m_Device->BindImageTexture(texture, 0);
    // The record belongs to the device and is looked up by ID. The view's name is copied out of it
    // below, because the record must not be read once the texture is deleted.
    const TextureGLES* record = m_Device->FindTexture(texture);
    ASSERT_NE(nullptr, record);
    const GLuint view = record->linearView;
    ASSERT_NE(0u, view);
    // Checking that the name is a live texture first gives the check after the deletion its
    // meaning: a name that was never a texture would also report false there.
    EXPECT_TRUE(glIsTexture(view));
    m_Device->DeleteTexture(texture);
    EXPECT_FALSE(glIsTexture(view));
    // Neither making the view nor deleting the two textures may leave a GL error behind.
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// A kernel's textures are bound through the device's unit records: a draw's binding afterwards
// lands on the unit it names and is not skipped as already bound.
TEST_F(GfxDeviceGLESComputeTests, AKernelsTexturesLeaveTheDrawsBindingsRight)
{
    // One texel is enough, since the test compares texture names on units and never samples. The
    // first texture is the draw's, the second the kernel's, and the third is new to both.
    const uint8_t texel[4] = {1, 2, 3, 4};
    TextureID textures[3];
    for (TextureID& texture : textures)
    {
        texture = m_Device->CreateTextureID();
        m_Device->UploadTexture2D(texture, kTexDim2D, texel, 4, 1, 1, 8, 1, 0, 0);
    }
    // Turns the engine's ID into the driver's name, the only form in which glGetIntegerv reports a
    // binding.
    auto nameOf = [&](TextureID texture) { return GLint(m_Device->FindTexture(texture)->name); };
    // Gives the unit the kernel's texture goes to and the index of the texture drawn after it on
    // unit 0.
    struct Case
    {
        int kernelUnit;
        int drawnAgain;
    };
    // The kernel's texture over the draw's on its unit; the kernel's on another unit, then a new one drawn.
    const Case cases[] = {{0, 0}, {3, 2}};
    // In the first case the kernel replaces texture 0 on unit 0, and texture 0 is then set again:
    // a stale record would call it already bound and skip it. In the second case the kernel binds
    // on unit 3, and texture 2 must still land on unit 0 even if unit 3 was left active.
    for (const Case& c : cases)
    {
        GfxTextureParam drawn;
        drawn.texture = textures[0];
        m_Device->SetTextures(0, 1, &drawn);
        ComputeShaderKernel kernel;
        kernel.textures.resize(1);
        // The kernel's entry names the unit and the state's entry at the same index names the
        // texture, so the two lists are sized alike.
        kernel.textures[0].bindPoint = c.kernelUnit;
        ComputeKernelState state;
        state.textures.resize(1);
        state.textures[0].texture = textures[1];
        // The lists only point at the local kernel and state, which have to live until
        // UpdateComputeResources returns.
        ComputeResourceLists lists;
        lists.kernel = &kernel;
        lists.state = &state;
        m_Device->UpdateComputeResources(lists);
        drawn.texture = textures[c.drawnAgain];
        m_Device->SetTextures(0, 1, &drawn);
        // The driver is asked directly, so the check does not depend on the device's own records,
        // which are what is being tested.
        glActiveTexture(GL_TEXTURE0);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(nameOf(textures[c.drawnAgain]), bound) << c.kernelUnit;
        glActiveTexture(GLenum(GL_TEXTURE0 + c.kernelUnit));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        // On unit 0 the later draw has replaced the kernel's texture; on unit 3 nothing has, so
        // the kernel's is still there.
        EXPECT_EQ(nameOf(c.kernelUnit == 0 ? textures[c.drawnAgain] : textures[1]), bound) << c.kernelUnit;
        // The raw glActiveTexture calls above changed the active unit without the device knowing.
        // Its records are dropped so that the next case does not start from a wrong one.
        m_Device->InvalidateState();
    }
    for (const TextureID texture : textures)
        m_Device->DeleteTexture(texture);
}

// A resolve into a texture that image stores wrote waits behind one framebuffer barrier.
TEST_F(GfxDeviceGLESComputeTests, AResolveIntoATextureImageStoresWroteWaitsForThem)
{
    ComputeProgram* program = Program(kFillImage);
    ASSERT_NE(nullptr, program);
    RenderSurfaceBase* source = MakeColorSurface(kSize, kSize, 1);
    RenderSurfaceBase* destination = MakeColorSurface(kSize, kSize, 1);
    m_Device->BindImageTexture(destination->textureID, 0);
    m_Device->DispatchComputeProgram(program, kSize / 4, kSize / 4, 1);
    // The stores are still pending here, which shows that the barrier counted below comes from the
    // resolve and not from the dispatch.
    ASSERT_TRUE(s_BarrierBits.empty());
    // The destination is written through a framebuffer, so the wait is for framebuffer access and
    // not for image access.
    m_Device->ResolveColorSurface(source, destination);
    ASSERT_EQ(1u, s_BarrierBits.size());
    EXPECT_EQ(uint32_t(GL_FRAMEBUFFER_BARRIER_BIT), s_BarrierBits[0]);
    // Nothing was stored since.
    m_Device->ResolveColorSurface(source, destination);
    EXPECT_EQ(1u, s_BarrierBits.size());
}

// The counter starts at the value set, counts every invocation in the shared counter buffer and
// copies out into another buffer.
TEST_F(GfxDeviceGLESComputeTests, AtomicCountersCount)
{
    ComputeProgram* program = Program(kCountInvocations);
    ASSERT_NE(nullptr, program);
    // The extra bit 0x20 is set on the buffer whose counter this test sets, binds and copies.
    GfxBuffer* counted = ComputeBufferOf(128 * 4, 4 | 0x20);
    GfxBuffer* count = ComputeBufferOf(16, 4);
    m_Device->SetBufferCounterValue(counted, 10);
    // Binding 0 and offset 0 for the counter match the layout of hits in the shader. The counter
    // and the storage block may both use binding 0, as the two kinds have separate binding points.
    m_Device->BindComputeBuffer(counted->GetDesc().computeBufferID, 0, 0, 0, false, true);
    m_Device->DispatchComputeProgram(program, 2, 1, 1);
    // The last argument is a byte offset, so the count lands in the second word, read as index 1
    // below. From 10, two groups of 64 bring it to 138.
    m_Device->CopyComputeBufferCount(counted, count, 4);
    EXPECT_EQ(10u + 128u, Read(count, 2)[1]);
    std::vector<uint32_t> values = Read(counted, 128);
    // Invocations run in no fixed order, so the values are sorted first. They must then run from
    // 10 to 137 without a gap or a repeat, which shows that no increment was lost or handed out
    // twice.
    std::sort(values.begin(), values.end());
    for (uint32_t i = 0; i < 128; ++i)
        ASSERT_EQ(10 + i, values[i]) << i;
}

// A draw with an image as random-write target: the fragment stores land in the image.
TEST_F(GfxDeviceGLESComputeTests, RandomWriteTargetsAreBoundForDraws)
{
    ScopedLogCapture logs;
    // Index 8 is the first one refused and index 7, used below, is accepted. A refused target
    // leaves a warning and is not kept, so the device still reports none.
    m_Device->SetRandomWriteTargetTexture(8, TextureID(11));
    ASSERT_EQ(1u, logs.Count());
    EXPECT_EQ("Random write target index out of bounds", logs.Logs()[0].message);
    EXPECT_EQ(uint32_t(kLogModeWarning), logs.Logs()[0].mode);
    EXPECT_FALSE(m_Device->HasRandomWriteTargets());
    RenderSurfaceBase* image = MakeColorSurface(kSize, kSize, 1);
    m_Device->SetRandomWriteTargetTexture(7, image->textureID);
    EXPECT_TRUE(m_Device->HasRandomWriteTargets());
    // Counted after the target is set, so the difference below is what the draws themselves bind:
    // one image for the first draw, none once the targets are cleared.
    const uint64_t binds = m_Layer->CallCount(kGL_glBindImageTexture);
    MakeProgram();
    SetColor(1, 0, 0, 1);
    DrawTriangle(-1, 1, 0);
    EXPECT_EQ(binds + 1, m_Layer->CallCount(kGL_glBindImageTexture));
    m_Device->ClearRandomWriteTargets();
    EXPECT_FALSE(m_Device->HasRandomWriteTargets());
    DrawTriangle(-1, 1, 0);
    EXPECT_EQ(binds + 1, m_Layer->CallCount(kGL_glBindImageTexture));
}

// The element count is the byte size divided by 4. Too many elements are cut to the described size
// and still set, with a message; too few set nothing. The kernel copies the uniform into a buffer,
// so the value that survived both calls can be read back.
TEST_F(GfxDeviceGLESComputeTests, UniformSizesAreCheckedAgainstTheDescription)
{
    ComputeProgram* program = Program("#version 310 es\nlayout(local_size_x = 1) in;\n"
                                      "layout(std430, binding = 0) buffer Out { vec4 v; };\n"
                                      "uniform vec4 value;\nvoid main() { v = value; }\n");
    ASSERT_NE(nullptr, program);
    GfxBuffer* buffer = ComputeBufferOf(16);
    ComputeUniformDescription uniform;
    uniform.location =
        m_Layer->Entry<decltype(&glGetUniformLocation)>(kGL_glGetUniformLocation)(program->glProgram, "value");
    uniform.columns = 4;
    const float five[5] = {1, 2, 3, 4, 5};
    ScopedLogCapture logs;
    // 20 bytes are five elements for a vec4: the first four go in and the fifth is dropped.
    m_Device->SetComputeUniforms(program, uniform, 20, five);
    ASSERT_EQ(1u, logs.Count());
    EXPECT_EQ("ComputeShader: Trying to set uniform with 5 elements whereas only 4 were expected. The excess data is "
              "being discarded.",
        logs.Logs()[0].message);
    // The nines differ from the values already set, so even a partial write would show in the
    // first element read back.
    const float three[3] = {9, 9, 9};
    m_Device->SetComputeUniforms(program, uniform, 12, three);
    ASSERT_EQ(2u, logs.Count());
    EXPECT_EQ(uint32_t(kLogModeError), logs.Logs()[1].mode);
    EXPECT_EQ("ComputeShader: Trying to set uniform with 3 elements whereas 4 were expected. Could not set uniform.",
        logs.Logs()[1].message);
    m_Device->BindComputeBuffer(buffer->GetDesc().computeBufferID, 0, -1, -1, false, true);
    m_Device->DispatchComputeProgram(program, 1, 1, 1);
    float out[4] = {};
    m_Device->GetBufferData(buffer, out, 0, 16);
    // The 1 and the 4 come from the first call, which shows that it was applied and that the
    // refused call changed nothing.
    EXPECT_EQ(1.0f, out[0]);
    EXPECT_EQ(4.0f, out[3]);
}

// Constant buffers go up only when their dirty bit is set, and a dispatch reads them at their
// binding.
TEST_F(GfxDeviceGLESComputeTests, ConstantBuffersFeedTheDispatch)
{
    ComputeProgram* program = Program("#version 310 es\nlayout(local_size_x = 64) in;\n"
                                      "layout(std140, binding = 2) uniform Params { uint scale; uint bias; };\n"
                                      "layout(std430, binding = 0) buffer Out { uint values[]; };\n"
                                      "void main() { values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * scale + bias; }\n");
    ASSERT_NE(nullptr, program);
    GfxBuffer* buffer = ComputeBufferOf(64 * 4);
    // Sizes and offsets are in bytes: 16 and 32 bytes make the twelve words of data, and the
    // second buffer starts at byte 16, which is word 4.
    const uint32_t sizes[2] = {16, 32};
    void* handles[2] = {};
    m_Device->CreateComputeConstantBuffers(2, sizes, handles);
    ASSERT_NE(nullptr, handles[0]);
    ASSERT_NE(nullptr, handles[1]);
    EXPECT_NE(handles[0], handles[1]);
    // The second buffer lies after the first in the values; the kernel reads only the first.
    uint32_t data[12] = {3, 7, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9};
    const uint32_t offsets[2] = {0, 16};
    // Binding 2 is where the shader declares Params. The kernel has no block for the second
    // buffer, which gets -1.
    const int bindings[2] = {2, -1};
    // Bit i of the mask marks buffer i as changed. The lambda sees data by reference, so an edit
    // between runs reaches the device only if the mask allows it. The storage buffer is bound
    // again for each run, and the result is read back at once.
    auto run = [&](uint32_t mask) {
        m_Device->UpdateComputeConstantBuffers(2, handles, mask, reinterpret_cast<const uint8_t*>(data), sizes, offsets,
            bindings);
        m_Device->BindComputeBuffer(buffer->GetDesc().computeBufferID, 0, -1, -1, false, true);
        m_Device->DispatchComputeProgram(program, 1, 1, 1);
        return Read(buffer, 64);
    };
    // Mask 3 uploads both buffers. With scale 3 and bias 7, element 0 is 7 and element 63 is 63 *
    // 3 + 7 = 196.
    std::vector<uint32_t> values = run(3);
    EXPECT_EQ(7u, values[0]);
    EXPECT_EQ(63u * 3 + 7, values[63]);
    // Changed values without the dirty bit stay on the CPU.
    data[0] = 5;
    // No bit is set, so the kernel still multiplies by 3 and element 63 stays 196. The next run
    // sets bit 0, and the new scale gives 63 * 5 + 7 = 322.
    values = run(0);
    EXPECT_EQ(63u * 3 + 7, values[63]);
    values = run(1);
    EXPECT_EQ(63u * 5 + 7, values[63]);
    m_Device->DestroyComputeConstantBuffers(2, handles);
    EXPECT_EQ(nullptr, handles[0]);
    EXPECT_EQ(nullptr, handles[1]);
}

TEST_F(GfxDeviceGLESComputeTests, ABrokenProgramIsRefused)
{
    ScopedLogCapture logs;
    // The undeclared name makes the compile fail, and the caller sees this as a null program. The
    // messages are captured but not compared, since a compiler's wording differs between drivers.
    EXPECT_EQ(nullptr, Program("#version 310 es\nlayout(local_size_x = 1) in;\nvoid main() { nonsense; }\n"));
}

// A drawing program's storage blocks are its buffer parameters at their bindings (a binding no
// block takes stays unnamed), each with the counter named after it; its images are random-write
// parameters at the units they name.
TEST_F(GfxDeviceGLESComputeTests, StorageBlocksCountersAndImagesOfADrawingProgramAreParameters)
{
    // The counter sits at binding 1, offset 4, while its block sits at binding 0, so a result that
    // mixed up the two bindings or lost the offset would not match.
    MakeProgram("#version 310 es\n" GLES_TEST_FLAT_VERTEX_STAGE
                "#ifdef FRAGMENT\n"
                "precision highp float;\n"
                "layout(binding = 1, offset = 4) uniform atomic_uint _Hits_counter;\n"
                "layout(std430, binding = 0) buffer _Hits { uint hits[]; };\n"
                "layout(std430, binding = 2) buffer _Other { uint other[]; };\n"
                "layout(rgba8, binding = 3) writeonly uniform highp image2D _Target;\n"
                "out vec4 fragColor;\n"
                "void main() {\n"
                "  uint n = atomicCounterIncrement(_Hits_counter);\n"
                "  hits[n] = other[n];\n"
                "  imageStore(_Target, ivec2(0), vec4(1.0));\n"
                "  fragColor = vec4(1.0);\n"
                "}\n"
                "#endif\n");
    // The list is indexed by binding, so two blocks at 0 and 2 give three entries, the middle one
    // a filler.
    const auto& buffers = m_Output.parameters.GetBufferParams();
    ASSERT_EQ(3u, buffers.size());
    const struct
    {
        int nameID;
        int binding;
        int counterBinding;
        int counterOffset;
    } expected[] = {
        {ShaderLab::FastPropertyName("_Hits").index, 0, 1, 4},
        {-1, -1, -1, 0},
        {ShaderLab::FastPropertyName("_Other").index, 2, -1, 0},
    };
    for (size_t i = 0; i < buffers.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].nameID, buffers[i].nameID);
        EXPECT_EQ(expected[i].binding, buffers[i].index);
        // The first word carries the counter's binding, -1 when the block has no counter, and the
        // second its byte offset.
        EXPECT_EQ(expected[i].counterBinding, buffers[i].words[0]);
        EXPECT_EQ(expected[i].counterOffset, buffers[i].words[1]);
    }
    const auto& images = m_Output.parameters.GetUAVParams();
    ASSERT_EQ(1u, images.size());
    EXPECT_EQ(ShaderLab::FastPropertyName("_Target").index, images[0].nameID);
    EXPECT_EQ(3, images[0].index);
    EXPECT_EQ(0, images[0].secondIndex);
    // Counters, blocks and images must not be listed a second time as plain values.
    EXPECT_TRUE(m_Output.parameters.GetValueParams().empty());
}
}

namespace
{
// The flat colour at the corners of the engine's test triangle, placed by the vertex index alone.
const char* const kVertexIndexTriangle = "#version 310 es\n"
                                         "#ifdef VERTEX\n"
                                         "void main() {\n"
                                         "  vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(-1.0, 1.0), vec2(0.0, -1.0));\n"
                                         "  gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0);\n"
                                         "}\n"
                                         "#endif\n"
                                         "#ifdef FRAGMENT\n"
                                         "uniform vec4 _Color;\n"
                                         "uniform float _Scale;\n"
                                         "out vec4 fragColor;\n"
                                         "void main() { fragColor = _Color * _Scale; }\n"
                                         "#endif\n";

// Writes a draw-arrays command (three vertices, one instance) at word 4 of its buffer.
const char* const kWriteDrawArguments = "#version 310 es\n"
                                        "layout(local_size_x = 1) in;\n"
                                        "layout(std430, binding = 0) buffer Args { uint words[]; };\n"
                                        "void main() { words[4] = 3u; words[5] = 1u; words[6] = 0u; words[7] = 0u; }\n";
}

// Each indirect form draws the triangle with the counts it finds at its byte offset (a zero
// command lies at offset 0); an unknown argument buffer draws nothing.
TEST_F(GfxDeviceGLESComputeTests, IndirectDrawsTakeTheirCountsFromTheArgumentBufferAtTheOffset)
{
    ASSERT_TRUE(GetGraphicsCaps().gles.hasDrawIndirect);
    // Words 0-3 zero; a draw-arrays command at byte 16, a draw-elements command from index 3 at
    // byte 32.
    const uint32_t words[16] = {0, 0, 0, 0, 3, 1, 0, 0, 3, 1, 3, 0, 0, 0, 0, 0};
    // Byte 16 is word 4: 3 vertices, 1 instance, first vertex 0. Byte 32 is word 8: 3 indices, 1
    // instance, first index 3, base vertex 0. Starting at index 3 passes over the degenerate
    // triangle, so a draw that ignored the field would leave the target black.
    GfxBufferDesc argumentsDesc;
    argumentsDesc.size = sizeof(words);
    argumentsDesc.target = 4 | BufferGLES::ComputeRecord::kIndirectArguments;
    argumentsDesc.stride = 4;
    argumentsDesc.computeBufferID = m_Device->CreateComputeBufferID();
    GfxBuffer* arguments = m_Device->CreateBuffer(argumentsDesc, words);
    m_Buffers.push_back(arguments);
    const ComputeBufferID argumentsID = argumentsDesc.computeBufferID;

    // The same three corners as in kVertexIndexTriangle, so all four forms can be checked at the
    // same pixels.
    const float vertices[9] = {-1.0f, -1.0f, 0.0f, -1.0f, 1.0f, 0.0f, 0.0f, -1.0f, 0.0f};
    GfxBufferDesc vertexDesc;
    vertexDesc.size = sizeof(vertices);
    vertexDesc.stride = 12;
    GfxBuffer* vertexBuffer = m_Device->CreateBuffer(vertexDesc, vertices);
    m_Buffers.push_back(vertexBuffer);
    // A degenerate triangle, then the triangle.
    const uint16_t indices[6] = {2, 2, 2, 0, 1, 2};
    GfxBufferDesc indexDesc;
    indexDesc.size = sizeof(indices);
    indexDesc.target = kGfxBufferTargetIndex;
    indexDesc.stride = 2;
    GfxBuffer* indexBuffer = m_Device->CreateBuffer(indexDesc, indices);
    m_Buffers.push_back(indexBuffer);
    VertexChannelsLayout layout;
    layout.channels[0] = VertexChannelInfo {0, 0, 0, 3};
    VertexDeclaration* declaration = m_Device->GetVertexDeclaration(layout);
    const VertexStreamSource stream {vertexBuffer, 12};

    // Each draw receives both offsets and uses the one for its form, as a draw-arrays command has
    // four words and a draw-elements command five. The null geometry forms have no vertex buffer
    // and need the program that finds its corners from gl_VertexID.
    struct Case
    {
        const char* name;
        const char* program;
        std::function<void(ComputeBufferID, uint32_t arraysOffset, uint32_t elementsOffset)> draw;
    };
    const Case cases[] = {
        {"buffers", nullptr,
            [&](ComputeBufferID id, uint32_t arraysOffset, uint32_t) {
                m_Device->DrawBuffersIndirect(nullptr, 0, &stream, 1, declaration, 1, id, arraysOffset);
            }},
        {"indexed buffers", nullptr,
            [&](ComputeBufferID id, uint32_t, uint32_t elementsOffset) {
                m_Device->DrawBuffersIndirect(indexBuffer, 0, &stream, 1, declaration, 1, id, elementsOffset);
            }},
        {"null geometry", kVertexIndexTriangle,
            [&](ComputeBufferID id, uint32_t arraysOffset, uint32_t) { m_Device->DrawNullGeometryIndirect(0, id, arraysOffset); }},
        {"indexed null geometry", kVertexIndexTriangle,
            [&](ComputeBufferID id, uint32_t, uint32_t elementsOffset) {
                m_Device->DrawIndexedNullGeometryIndirect(0, indexBuffer, id, elementsOffset);
            }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeProgram(c.program);
        SetColor(0, 1, 0, 1);
        // The zero command at offset 0, then an unknown buffer: nothing is drawn.
        ClearTarget(0, 0, 0, 1);
        c.draw(argumentsID, 0, 0);
        // An ID this test never created. The offsets are the valid ones, so only the missing
        // buffer can keep the draw from happening.
        c.draw(ComputeBufferID(argumentsID.m_ID + 100), 16, 32);
        EXPECT_EQ(0x000000FFu, Pixel(1, 1));
        // The commands at their offsets cover the triangle and nothing right of it.
        c.draw(argumentsID, 16, 32);
        EXPECT_EQ(0x00FF00FFu, Pixel(1, 1));
        EXPECT_EQ(0x000000FFu, Pixel(kSize - 2, kSize - 2));
        // Each case makes its own program, so this one is released before MakeProgram sets
        // m_Program again.
        m_Device->DestroyGpuProgram(m_Program);
        m_Program = nullptr;
    }

    // The indexed null geometry without a buffer of counts draws from its first index on.
    MakeProgram(kVertexIndexTriangle);
    SetColor(0, 0, 1, 1);
    ClearTarget(0, 0, 0, 1);
    // The last argument counts indices, not bytes. From 0 the indices are 2, 2, 2, a triangle
    // without area that covers nothing; from 3 they are 0, 1, 2.
    m_Device->DrawIndexedNullGeometry(0, indexBuffer, 3, 1, 0);
    EXPECT_EQ(0x000000FFu, Pixel(1, 1));
    m_Device->DrawIndexedNullGeometry(0, indexBuffer, 3, 1, 3);
    EXPECT_EQ(0x0000FFFFu, Pixel(1, 1));
}

// Writes dispatch group counts (four groups) at word 4 of its buffer.
const char* const kWriteGroupCounts = "#version 310 es\n"
                                      "layout(local_size_x = 1) in;\n"
                                      "layout(std430, binding = 0) buffer Args { uint words[]; };\n"
                                      "void main() { words[4] = 4u; words[5] = 1u; words[6] = 1u; }\n";

// Group counts a kernel wrote are read behind a command barrier; a later dispatch needs none.
TEST_F(GfxDeviceGLESComputeTests, ADispatchFromGroupCountsAKernelWroteWaitsForTheCommandBarrier)
{
    ComputeProgram* writer = Program(kWriteGroupCounts);
    ComputeProgram* fill = Program(kFillBuffer);
    ASSERT_NE(nullptr, writer);
    ASSERT_NE(nullptr, fill);
    GfxBuffer* arguments = ComputeBufferOf(64, 4 | BufferGLES::ComputeRecord::kIndirectArguments);
    const ComputeBufferID argumentsID = arguments->GetDesc().computeBufferID;
    m_Device->BindComputeBuffer(argumentsID, 0, -1, -1, false, true);
    m_Device->DispatchComputeProgram(writer, 1, 1, 1);
    // The writer asks for 4 groups of 64 invocations, so the fill needs 256 elements. A smaller
    // count read from the arguments would leave the later elements wrong.
    GfxBuffer* values = ComputeBufferOf(256 * 4);
    const uint32_t scale = 2;
    ComputeUniformDescription uniform;
    uniform.location = m_Layer->Entry<decltype(&glGetUniformLocation)>(kGL_glGetUniformLocation)(fill->glProgram, "scale");
    uniform.baseType = 2;
    m_Device->SetComputeUniforms(fill, uniform, 4, &scale);
    // The values take binding 0 from the arguments, which from here on are used only as the source
    // of group counts.
    m_Device->BindComputeBuffer(values->GetDesc().computeBufferID, 0, -1, -1, false, true);
    // Cleared right before the indirect dispatch, so that the first entry below is its own.
    s_BarrierBits.clear();
    m_Device->DispatchComputeProgramIndirect(fill, argumentsID, 16);
    ASSERT_FALSE(s_BarrierBits.empty());
    EXPECT_EQ(0x40u, s_BarrierBits[0]);
    s_BarrierBits.clear();
    m_Device->DispatchComputeProgramIndirect(fill, argumentsID, 16);
    // Other barriers are allowed here, as the kernel writes the same buffer again; only the
    // command bit must be absent.
    for (uint32_t bits : s_BarrierBits)
        EXPECT_EQ(0u, bits & 0x40u);
    const std::vector<uint32_t> filled = Read(values, 256);
    for (uint32_t i = 0; i < 256; ++i)
        ASSERT_EQ(i * 2 + 1, filled[i]) << i;
}

// Counts a kernel wrote are read behind a command barrier; a later draw from them needs none.
TEST_F(GfxDeviceGLESComputeTests, ADrawFromArgumentsAKernelWroteWaitsForTheCommandBarrier)
{
    ComputeProgram* kernel = Program(kWriteDrawArguments);
    ASSERT_NE(nullptr, kernel);
    GfxBuffer* arguments = ComputeBufferOf(64, 4 | BufferGLES::ComputeRecord::kIndirectArguments);
    const ComputeBufferID argumentsID = arguments->GetDesc().computeBufferID;
    m_Device->BindComputeBuffer(argumentsID, 0, -1, -1, false, true);
    m_Device->DispatchComputeProgram(kernel, 1, 1, 1);
    MakeProgram(kVertexIndexTriangle);
    SetColor(0, 1, 0, 1);
    ClearTarget(0, 0, 0, 1);
    // Cleared after the program is made and the target cleared, so just the draw's own barriers
    // are counted.
    s_BarrierBits.clear();
    m_Device->DrawNullGeometryIndirect(0, argumentsID, 16);
    ASSERT_EQ(1u, s_BarrierBits.size());
    // The bit is tested by mask, since one call may carry other bits too. The green pixel below
    // shows that the draw really used the counts the kernel wrote.
    EXPECT_EQ(0x40u, s_BarrierBits[0] & 0x40u);
    EXPECT_EQ(0x00FF00FFu, Pixel(1, 1));
    s_BarrierBits.clear();
    m_Device->DrawNullGeometryIndirect(0, argumentsID, 16);
    // This program stores nothing, so unlike the repeated dispatch above, the second draw must
    // issue no barrier of any kind.
    EXPECT_TRUE(s_BarrierBits.empty());
}
