// The Metal device's second half over the stand-in: samplers and texture bindings, programs
// and their constants, constant buffers, pipeline and depth-stencil caches, draws through test
// programs' twins, compute, copies and read-back.
#include "Platform/Metal/MetalDevice.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalCaps.h"
#include "Runtime/GfxDevice/metal/MetalDynamicVBO.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"
#include "Runtime/GfxDevice/metal/MetalTextureBinding.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Collects what the device prints to the console. It is a global because the hook is a plain
// function that gets no context of its own. SetUp empties it, and a test empties it again before
// looking for a certain message.
std::string s_DrawConsole;

int KeepDrawConsole(int, const char* format, va_list args)
{
    // Output longer than 1023 characters is cut off by vsnprintf, which keeps the last byte for
    // the terminator.
    char line[1024];
    vsnprintf(line, sizeof(line), format, args);
    s_DrawConsole += line;
    return 0;
}

// Gives each test its own Metal device and a GfxDeviceMetal over it, driven directly without a
// player. The graphics caps, the scratch buffer's device, the frame counters and the console hook
// are shared by the whole process, so SetUp prepares them before the device is constructed.
// TearDown resets all but the counters, which go on from test to test.
class MetalDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetGraphicsCaps().Reset();
        InitializeMetalCaps(GetGraphicsCaps(), *m_Metal, MetalCapsInputs());
        // Added on top of what the caps were initialised with, so the compute test does not depend
        // on those inputs.
        GetGraphicsCaps().shaderCaps |= kShaderCapsCompute;
        MetalScratchBuffer::SetDevice(m_Metal);
        // The loop only runs while the counter is below 100; after an earlier test it is there
        // already. Marking the current number completed then leaves no frame pending when the
        // device is made.
        while (MetalFrameCounters::FrameNumber() < 100)
            MetalFrameCounters::NextFrame();
        MetalFrameCounters::SetCompleted(MetalFrameCounters::FrameNumber());
        s_DrawConsole.clear();
        SetConsoleHook(&KeepDrawConsole);
        m_Device = std::make_unique<GfxDeviceMetal>(m_Metal);
    }
    void TearDown() override
    {
        // The device goes first, while the hook and the scratch buffer's device are still set. The
        // usage errors are taken after that, so a misuse during destruction fails the test as
        // well.
        m_Device.reset();
        SetConsoleHook(nullptr);
        MetalScratchBuffer::SetDevice(nullptr);
        EXPECT_EQ(std::vector<std::string>(), m_Metal->TakeUsageErrors());
        GetGraphicsCaps().Reset();
    }

    // Starts a new frame and marks that very frame completed, so nothing used so far counts as
    // still in flight.
    static void NextFrameAllDone()
    {
        MetalFrameCounters::NextFrame();
        MetalFrameCounters::SetCompleted(MetalFrameCounters::FrameNumber());
    }
    // The program blob: the source's offset, the entry name, then the source.
    static std::string Blob(const std::string& entry, const std::string& source)
    {
        std::string blob(4, '\0');
        // The name starts at byte 4 and ends with a zero byte. For "testFlatVertex", 14
        // characters, the source starts at 4 + 14 + 1 = 19.
        const uint32_t offset = uint32_t(4 + entry.size() + 1);
        memcpy(&blob[0], &offset, 4);
        blob += entry;
        blob.push_back('\0');
        return blob + source;
    }
    // Wraps the source in a blob and has the device compile it; the callers pass 23 for a vertex
    // and 24 for a fragment program. The caller destroys the program and keeps the output, whose
    // parameters are handed over again with the program when a draw is set up.
    GpuProgram* Program(int type, const std::string& entry, const std::string& source, CreateGpuProgramOutput& output)
    {
        GpuProgramSource code;
        code.text = Blob(entry, source);
        return m_Device->CreateGpuProgram(type, code, output);
    }

    // Declared before the device that uses it, so it is also destroyed after it.
    std::shared_ptr<plat::MTLDevice> m_Metal = std::make_shared<plat::MTLDevice>();
    std::unique_ptr<GfxDeviceMetal> m_Device;
};

// Positions as given; the fragment colour is the first float4 of its constant buffer 0.
void RegisterTestTwins()
{
    // A twin is the C++ function run in place of a Metal function of the same name, so the name
    // here has to equal the entry in the blob. With w set to 1 the positions in the buffers are
    // used directly as clip coordinates.
    plat::RegisterMTLVertexTwin("testFlatVertex", [](const plat::MTLTwinVertexIn& in, const plat::MTLTwinResources&, plat::MTLTwinVarying& out) {
        out.position[0] = in.attributes[0][0];
        out.position[1] = in.attributes[0][1];
        out.position[2] = in.attributes[0][2];
        out.position[3] = 1.0f;
    });
    plat::RegisterMTLFragmentTwin("testFlatFragment", [](const plat::MTLTwinVarying&, const plat::MTLTwinResources& resources, float color[4]) {
        // With nothing bound at index 0 the twin returns false and leaves the colour alone, so a
        // missing binding does not pass as a drawn black.
        const uint8_t* constants = resources.Buffer(0);
        if (constants == nullptr)
            return false;
        memcpy(color, constants, 16);
        return true;
    });
}

// The body is empty because the twin supplies the pixels. What counts in the text is the entry
// name and the POSITION0 declaration, from which the device learns that channel 0 is read from
// attribute 0.
const char kFlatVertexSource[] =
    "struct In { float3 POSITION0 [[ attribute(0) ]] ; };\nvertex Out testFlatVertex(In input [[ stage_in ]]) {}\n";
const char kFlatFragmentSource[] =
    "struct Globals { float4 _Color; };\nfragment half4 testFlatFragment(constant Globals& g [[ buffer(0) ]]) {}\n";

// Follows a binding through three layers: sampler states cached by key, binds skipped when the
// slot already holds the same thing, and the remembered binds replayed when a new encoder starts.
TEST_F(MetalDrawTest, SamplersAreMadeOncePerKeyAndRepeatedBindsAreSkipped)
{
    MetalTextureBindings& bindings = m_Device->GetTextureBindings();
    struct Case
    {
        uint8_t filter, wrapU, wrapV, wrapW, anisotropy;
        const char* label;
        uint32_t minFilter, mipFilter, sAddress, maxAnisotropy;
    };
    // The label is built from the filter and the three wrap modes. Anisotropy is limited to 1 to
    // 16, so 0 becomes 1 and 32 becomes 16. Filter 2 differs from filter 1 in the mip filter only.
    // In the first row wrap mode 0 turns into address mode 2, in the second 1 turns into 0.
    const Case cases[] = {
        {1, 0, 0, 0, 0, "Sampler_flt1_wrap000", 1, 1, 2, 1},
        {0, 1, 1, 1, 0, "Sampler_flt0_wrap111", 0, 1, 0, 1},
        {2, 2, 3, 1, 32, "Sampler_flt2_wrap231", 1, 2, 3, 16},
    };
    for (const Case& c : cases)
    {
        MetalSamplerKey key;
        key.filter = c.filter;
        key.wrapU = c.wrapU;
        key.wrapV = c.wrapV;
        key.wrapW = c.wrapW;
        key.anisotropy = c.anisotropy;
        std::shared_ptr<plat::MTLSamplerState> state = GetMetalSamplerState(bindings, *m_Metal, key);
        ASSERT_NE(nullptr, state);
        EXPECT_EQ(c.label, state->label);
        EXPECT_EQ(c.minFilter, state->descriptor.minFilter) << c.label;
        EXPECT_EQ(c.mipFilter, state->descriptor.mipFilter) << c.label;
        EXPECT_EQ(c.sAddress, state->descriptor.sAddressMode) << c.label;
        EXPECT_EQ(c.maxAnisotropy, state->descriptor.maxAnisotropy) << c.label;
        EXPECT_EQ(state, GetMetalSamplerState(bindings, *m_Metal, key)) << "one state per key";
    }
    // Six requests in the loop made three objects, one for each key. The count also shows that
    // constructing the device made none.
    EXPECT_EQ(3u, m_Metal->Counts().samplers);

    const TextureID texture = m_Device->CreateTextureID();
    const uint8_t texels[16] = {};
    m_Device->UploadTexture2D(texture, kTexDim2D, texels, 16, 2, 2, kTexFormatRGBA32, 1, 0, 0);
    GfxSamplerSettings bilinear;
    bilinear.wrapU = bilinear.wrapV = bilinear.wrapW = 0;
    m_Device->SetTextureParams(texture, bilinear);
    // There is no encoder to bind on until a pass is open, and this one is only current until
    // FinishRendering. The call counts are taken now so that whatever opening the pass bound is
    // left out.
    m_Device->EnsureRenderPass();
    plat::MTLRenderCommandEncoder& encoder = *m_Device->CurrentRenderEncoder();
    const size_t textureCalls = encoder.TextureCalls(), samplerCalls = encoder.SamplerCalls();
    EXPECT_FALSE(BindMetalTexture(bindings, *m_Metal, 2, 0, 0, TextureID(), &encoder, nullptr)) << "ID 0 binds nothing";
    // The first argument after the device, 2, selects the fragment stage, as the state read below
    // shows. The two identical binds may cost one texture call and one sampler call together.
    ASSERT_TRUE(BindMetalTexture(bindings, *m_Metal, 2, 0, 0, texture, &encoder, nullptr));
    ASSERT_TRUE(BindMetalTexture(bindings, *m_Metal, 2, 0, 0, texture, &encoder, nullptr));
    EXPECT_EQ(textureCalls + 1, encoder.TextureCalls()) << "the repeated bind is skipped";
    EXPECT_EQ(samplerCalls + 1, encoder.SamplerCalls());
    EXPECT_EQ(GetMetalTexture(texture), encoder.State().fragment.textures[0]);
    // An ID without a texture binds the 4 x 4 transparent black default with a clamped point sampler.
    ASSERT_TRUE(BindMetalTexture(bindings, *m_Metal, 2, 1, 1, TextureID(999), &encoder, nullptr));
    const std::shared_ptr<plat::MTLTexture>& fallback = encoder.State().fragment.textures[1];
    ASSERT_NE(nullptr, fallback);
    EXPECT_EQ(4u, fallback->Width());
    EXPECT_EQ(uint32_t(plat::kMTLPixelFormatRGBA8Unorm), fallback->PixelFormat());
    // Filter 0 and wrap 1 in all directions, the same key as the second row of the table.
    EXPECT_EQ("Sampler_flt0_wrap111", encoder.State().fragment.samplers[1]->label);
    // A new encoder gets every remembered binding again, and a sampler in all 16 slots.
    m_Device->FinishRendering();
    m_Device->EnsureRenderPass();
    plat::MTLRenderCommandEncoder& next = *m_Device->CurrentRenderEncoder();
    EXPECT_EQ(GetMetalTexture(texture), next.State().fragment.textures[0]);
    // Both stages are checked, although the test itself bound textures to the fragment stage only.
    for (size_t slot = 0; slot < 16; ++slot)
    {
        EXPECT_NE(nullptr, next.State().fragment.samplers[slot]) << slot;
        EXPECT_NE(nullptr, next.State().vertex.samplers[slot]) << slot;
    }
    m_Device->FinishRendering();
    m_Device->DeleteTexture(texture);
}

// Each vertex input's semantic names its channel and its attribute the slot it is read from;
// what the device has no channel or slot for is passed over, a number too large for any integer
// as well.
TEST(MetalAttributeSemantics, InputsNameTheirChannelsAndOthersArePassedOver)
{
    struct Case
    {
        const char* source;
        uint32_t mask;
        int8_t attributes[8];
    };
    // The mask has one bit for each channel found. In the second row NORMAL0 is channel 1, COLOR0
    // channel 2 and TEXCOORD3 channel 6, so it is 2 + 4 + 64 = 0x46. In the third TANGENT0 is
    // channel 7 and TEXCOORD1 channel 4, giving 0x90. A slot written as 012 is read as decimal 12,
    // not as octal.
    const Case cases[] = {
        {"float3 POSITION0 [[ attribute(0) ]];", 0x1u, {0, -1, -1, -1, -1, -1, -1, -1}},
        {"float3 NORMAL0[[attribute(2)]]; float4 COLOR0 \t[[\n attribute(5) ]]; float2 TEXCOORD3 [[ attribute(7) ]];", 0x46u,
            {-1, 2, 5, -1, -1, -1, 7, -1}},
        {"float4 TANGENT0 [[ attribute(30) ]]; float2 TEXCOORD1 [[ attribute(012) ]];", 0x90u, {-1, -1, -1, -1, 12, -1, -1, 30}},
        // A channel named twice takes the later attribute.
        {"POSITION0 [[ attribute(1) ]] POSITION0 [[ attribute(4) ]]", 0x1u, {4, -1, -1, -1, -1, -1, -1, -1}},
        // No channel: an index the semantic lacks, two digits, a slot from 31 up, blanks inside
        // the parentheses, a lone bracket, or a number past any integer.
        {"TEXCOORD4 [[ attribute(1) ]] NORMAL1 [[ attribute(1) ]] TEXCOORD10 [[ attribute(1) ]]", 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},
        {"POSITION0 [[ attribute(31) ]] COLOR0 [[ attribute( 1) ]] NORMAL0 [ attribute(1) ]", 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},
        {"POSITION0 [[ attribute(99999999999999999999) ]]", 0u, {-1, -1, -1, -1, -1, -1, -1, -1}},
        // Inside a longer name, and after a declaration that breaks off.
        {"XTEXCOORD0 [[ attribute(3) ]] COLOR0 [[ attributeCOLOR0 [[ attribute(6) ]]", 0xcu, {-1, -1, 6, 3, -1, -1, -1, -1}},
    };
    // The last row holds two limits of the scan. A semantic is found inside a longer word, so
    // XTEXCOORD0 sets channel 3, and a COLOR0 declaration that breaks off does not hide the
    // complete one after it.
    for (const Case& c : cases)
    {
        // Both outputs start with their nothing-found values, and a channel that the source does
        // not name has to come back as -1 with its bit clear.
        int8_t attributes[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        uint32_t mask = 0;
        ReadMetalAttributeSemantics(c.source, attributes, mask);
        EXPECT_EQ(c.mask, mask) << c.source;
        for (int channel = 0; channel < 8; ++channel)
            EXPECT_EQ(c.attributes[channel], attributes[channel]) << c.source << " channel " << channel;
    }
}

// Creation does not return null for a bad blob: it gives a program that reports itself
// unsupported, and that program has to be destroyed like a good one.
TEST_F(MetalDrawTest, ProgramBlobsCompileTheirEntryAndBadOnesAreRefused)
{
    CreateGpuProgramOutput output;
    GpuProgram* good = Program(23, "testFlatVertex", kFlatVertexSource, output);
    ASSERT_NE(nullptr, good);
    EXPECT_TRUE(good->IsSupported());
    // A cast to a reference throws if the program is of another class, so the test stops here
    // instead of reading members of the wrong type.
    GpuProgramMetal& metal = dynamic_cast<GpuProgramMetal&>(*good);
    EXPECT_EQ(1, metal.GetKind());
    EXPECT_EQ(0, metal.channelToAttribute[0]) << "POSITION0 is attribute 0";
    EXPECT_EQ(1u, output.channelMask);
    // A remapped key compiles once more, with the defines ahead of the source.
    const size_t libraries = m_Metal->Counts().libraries;
    // Two requests for one pair of remap keys may add a single library; the second is answered
    // from what the first compiled.
    ASSERT_NE(nullptr, metal.GetFunction(0x01234567, 3));
    ASSERT_NE(nullptr, metal.GetFunction(0x01234567, 3));
    EXPECT_EQ(libraries + 1, m_Metal->Counts().libraries);
    // Each key holds eight hexadecimal digits, written out from the lowest up: 0x01234567 becomes
    // 7,6,5,4,3,2,1,0, and 3 becomes a 3 followed by seven zeros.
    EXPECT_EQ("#define XLT_REMAP_I {7,6,5,4,3,2,1,0}\n#define XLT_REMAP_O {3,0,0,0,0,0,0,0}", MetalRemapDefines(0x01234567, 3));
    m_Device->DestroyGpuProgram(good);

    struct Bad
    {
        const char* name;
        std::string blob;
        bool message;
    };
    // Only the leading offset is overwritten, with a value 10 bytes beyond the blob's end; name
    // and source stay intact.
    std::string pastEnd = Blob("testFlatVertex", kFlatVertexSource);
    const uint32_t far = uint32_t(pastEnd.size() + 10);
    memcpy(&pastEnd[0], &far, 4);
    std::string unterminated = Blob("testFlatVertex", kFlatVertexSource);
    // With the source said to start at byte 6, the name has bytes 4 and 5 alone, "te", and no zero
    // byte ends it before the source begins.
    const uint32_t early = 6;
    memcpy(&unterminated[0], &early, 4);
    // The first three blobs are malformed before any compiling. The fourth is well formed and has
    // a source that compiles, but no function of the name asked for, and it is the one whose
    // console message is checked. The last one fails in the compiler.
    const Bad bad[] = {
        {"source offset past the end", pastEnd, false},
        {"entry name running into the source", unterminated, false},
        {"too short", std::string(3, '\0'), false},
        {"entry point missing", Blob("noSuchEntry", kFlatVertexSource), true},
        {"compile error", Blob("testFlatVertex", std::string("#error broken\n") + kFlatVertexSource), false},
    };
    for (const Bad& b : bad)
    {
        // Emptied for each blob so that a message found below belongs to the one just tried.
        s_DrawConsole.clear();
        GpuProgramSource code;
        code.text = b.blob;
        CreateGpuProgramOutput refused;
        GpuProgram* program = m_Device->CreateGpuProgram(23, code, refused);
        ASSERT_NE(nullptr, program) << b.name;
        EXPECT_FALSE(program->IsSupported()) << b.name;
        if (b.message)
        {
            EXPECT_NE(std::string::npos, s_DrawConsole.find("Metal: Failed to get shader entry point 'noSuchEntry'\n")) << b.name;
        }
        m_Device->DestroyGpuProgram(program);
    }
}

TEST_F(MetalDrawTest, ConstantsConvertToTheirParameterTypes)
{
    struct Case
    {
        int type;
        std::vector<float> values;
        std::vector<uint8_t> bytes;
    };
    // Lays out 32-bit integers as the bytes they have in memory. The rows that spell out their
    // bytes are in little-endian order.
    auto words = [](std::initializer_list<int32_t> list) {
        std::vector<uint8_t> out(list.size() * 4);
        memcpy(out.data(), list.begin(), out.size());
        return out;
    };
    // Bool takes one byte and asks for non-zero, so 0.5 is 1 and not cut to 0. Integers are cut
    // toward zero: 2.9 gives 2 and -2.9 gives -2. Type 7 is converted as an integer too. As
    // halves, 1.0 is 0x3C00 and -2.0 is 0xC000. The short 65535 keeps all 16 bits, and 1.5 as a
    // float is 0x3FC00000.
    const Case cases[] = {
        {kShaderParamBool, {0.5f, 0.0f, -3.0f}, {1, 0, 1}},
        {kShaderParamInt, {2.9f, -2.9f}, words({2, -2})},
        {7, {5.0f}, words({5})},
        {kShaderParamHalf, {1.0f, -2.0f}, {0x00, 0x3C, 0x00, 0xC0}},
        {kShaderParamShort, {65535.0f, 3.0f}, {0xFF, 0xFF, 0x03, 0x00}},
        {kShaderParamFloat, {1.5f}, {0x00, 0x00, 0xC0, 0x3F}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes, ConvertMetalConstants(c.type, c.values.data(), int(c.values.size()))) << "type " << c.type;
    // A long array has to be converted to its end: 600 values give 2400 bytes, and the last value
    // starts at 599 * 4 = 2396.
    const std::vector<float> many(600, 7.0f);
    const std::vector<uint8_t> converted = ConvertMetalConstants(kShaderParamInt, many.data(), 600);
    ASSERT_EQ(2400u, converted.size());
    int32_t last = 0;
    memcpy(&last, &converted[2396], 4);
    EXPECT_EQ(7, last);
}

// Follows one group of buffers through its copies. Until a bind, writes go into the current copy.
// After one, a write that changes something moves the group to a new copy, so that draws already
// recorded keep the values they were bound with.
TEST_F(MetalDrawTest, ConstantBuffersAreLaidOutByGroupAndCopiedOnceBound)
{
    MetalConstantBuffers& buffers = m_Device->GetConstantBuffers();
    m_Device->EnsureRenderPass();
    // Starts from an empty list, so the entries added below have the indexes 0 to 4 that the
    // checks rely on.
    buffers.ClearEntries();
    const int drawInfo = ShaderLab::FastPropertyName("ZizavDrawCallInfo").index;
    struct Entry
    {
        int name;
        uint32_t size;
        bool kindOne;
        int group;
        uint32_t offset;
    };
    // The draw call info goes to group 2, an entry of kind one to group 1 and the rest to group 0,
    // where they share a layout. There, 100 bytes are rounded up and the next entry starts at 128.
    // That one ends at 192, where the last starts, and its end at 240 is rounded up to a layout of
    // 256.
    const Entry entries[] = {
        {101, 100, false, 0, 0},
        {102, 16, true, 1, 0},
        {drawInfo, 16, false, 2, 0},
        {103, 64, false, 0, 128},
        {101, 48, false, 0, 192},
    };
    // The last two arguments are the stage and the index in it; the bind below is looked for in
    // the fragment stage at index 3.
    for (const Entry& e : entries)
        buffers.AddEntry(e.name, e.size, e.kindOne, 2, 3);
    ASSERT_EQ(5u, buffers.Entries().size()) << "the same name with another size is an entry of its own";
    const float first[16] = {1, 2, 3, 4};
    ASSERT_TRUE(buffers.Write(buffers.Find(103, 64), 0, first, sizeof(first)));
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(entries[i].group, buffers.Entries()[i].group) << i;
        // Offsets are compared for group 0 alone, the only one that more than one entry shares.
        if (entries[i].group == 0)
        {
            EXPECT_EQ(entries[i].offset, buffers.Entries()[i].offset) << i;
        }
    }
    EXPECT_EQ(buffers.Find(drawInfo, 16), buffers.DrawCallInfoEntry());
    EXPECT_EQ(256u, buffers.GetGroup(0).layoutSize);
    const int entry = buffers.Find(103, 64);
    // Written twice before a bind: one copy.
    const uint8_t* copy = buffers.EntryBytes(entry);
    const float second[16] = {5, 6, 7, 8};
    buffers.Write(entry, 0, second, sizeof(second));
    EXPECT_EQ(copy, buffers.EntryBytes(entry));
    // From here on the current copy belongs to recorded work and may not be written again.
    buffers.BindAll();
    plat::MTLRenderCommandEncoder& encoder = *m_Device->CurrentRenderEncoder();
    EXPECT_NE(nullptr, encoder.State().fragment.buffers[3].buffer) << "bound at the stage's index";
    // The same 64 bytes after the bind change nothing; other values go to a new copy and the
    // bound one keeps what the recorded draws read.
    EXPECT_FALSE(buffers.Write(entry, 0, second, sizeof(second)));
    EXPECT_EQ(copy, buffers.EntryBytes(entry));
    const float third[16] = {9};
    ASSERT_TRUE(buffers.Write(entry, 0, third, sizeof(third)));
    const uint8_t* moved = buffers.EntryBytes(entry);
    EXPECT_NE(copy, moved);
    float kept = 0;
    memcpy(&kept, copy, 4);
    EXPECT_EQ(5.0f, kept);
    // Reads the second float of the new copy. It is 0 from the new values and not the 6 that stood
    // there, so the entry was replaced in full.
    memcpy(&kept, moved + 4, 4);
    EXPECT_EQ(0.0f, kept);
    // 65 or more equal bytes are not compared: a copy.
    buffers.BindAll();
    // The buffer is filled with the entry's present content, so the write below changes no byte
    // and still has to count as one. The copy is of the whole group: 103's address moves although
    // 101 was written.
    std::vector<uint8_t> large(100, 0);
    memcpy(large.data(), buffers.EntryBytes(buffers.Find(101, 100)), 100);
    ASSERT_TRUE(buffers.Write(buffers.Find(101, 100), 0, large.data(), 100));
    EXPECT_NE(moved, buffers.EntryBytes(entry));
    // After a commit the next copy takes new memory, even where the block had room.
    buffers.BindAll();
    const size_t block = buffers.GetGroup(0).memory.offset;
    // Makes the next check mean something: another copy would fit into this block, so a change of
    // block can only come from the commit and not from lack of space.
    ASSERT_GT(buffers.GetGroup(0).memory.size, buffers.GetGroup(0).versionOffset + 2 * buffers.GetGroup(0).layoutSize) << "room for a copy";
    m_Device->FinishRendering();
    m_Device->EnsureRenderPass();
    ASSERT_TRUE(buffers.Write(entry, 0, first, sizeof(first)));
    EXPECT_NE(block, buffers.GetGroup(0).memory.offset);
    // The new memory is used from its start, so the first copy in it is at offset 0.
    EXPECT_EQ(0u, buffers.GetGroup(0).versionOffset);
    m_Device->FinishRendering();
}

// Draws the same red strip over a blue clear in two frames, counts the cached states, and then
// reads parts of the target back from the CPU side.
TEST_F(MetalDrawTest, TestProgramsDrawThroughCachedStatesAndReadBackTheirRectangles)
{
    RegisterTestTwins();
    CreateGpuProgramOutput vertexOutput, fragmentOutput;
    // Describes the fragment program's 16-byte constant buffer by hand. The name and size have to
    // equal those given to UpdateConstantBuffer below, because buffers are found by the two
    // together.
    fragmentOutput.parameters.AddConstantBuffer("TestGlobals", 16, 0, 0);
    fragmentOutput.parameters.MakeReady();
    GpuProgram* vertex = Program(23, "testFlatVertex", kFlatVertexSource, vertexOutput);
    GpuProgram* fragment = Program(24, "testFlatFragment", kFlatFragmentSource, fragmentOutput);
    ASSERT_TRUE(vertex->IsSupported());
    ASSERT_TRUE(fragment->IsSupported());
    RenderSurfaceHandle color(m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 1, 1, kTexDim2D, 0, 0));
    RenderSurfaceHandle depth(m_Device->CreateRenderDepthSurface(TextureID(), 8, 8, 1, 1, kTexDim2D, 2, 0));
    // A strip over the left half of the target.
    const float positions[12] = {-1, -1, 0.5f, -1, 1, 0.5f, 0, -1, 0.5f, 0, 1, 0.5f};
    GfxBufferDesc desc;
    desc.size = sizeof(positions);
    GfxBuffer* buffer = m_Device->CreateBuffer(desc, positions);
    VertexChannelsLayout layout;
    // One channel of three floats at the start of each vertex. The buffer holds 12 floats, so with
    // a stride of 12 bytes there are 48 / 12 = 4 vertices, the count given to the draw.
    layout.channels[0] = VertexChannelInfo {0, 0, 0, 3};
    VertexDeclaration* declaration = m_Device->GetVertexDeclaration(layout);
    const int name = ShaderLab::FastPropertyName("TestGlobals").index;
    GfxDepthState depthState;
    depthState.depthFunc = 8;
    // Taken after the programs are made and before the first draw, so the difference at the end is
    // what the two draws needed.
    const size_t pipelines = m_Metal->Counts().renderPipelines;
    // Both frames set equal targets, programs, blend state and vertex layout, though each asks for
    // its state objects anew. The second draw therefore has to find the first one's pipeline.
    for (int frame = 0; frame < 2; ++frame)
    {
        RenderTargetSetup setup;
        setup.color[0] = color.object;
        setup.depth = depth.object;
        setup.colorCount = 1;
        setup.colorLoadAction[0] = kLoadActionClear;
        setup.depthLoadAction = kLoadActionClear;
        m_Device->SetRenderTargets(setup);
        m_Device->Clear(kClearColor | kClearDepth, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
        GpuProgram* programs[6] = {nullptr, vertex, fragment};
        const GpuProgramParameters* parameters[6] = {nullptr, &vertexOutput.parameters, &fragmentOutput.parameters};
        m_Device->SetShadersThreadable(programs, parameters, nullptr);
        m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendState()));
        m_Device->SetDepthState(m_Device->CreateDepthState(depthState));
        m_Device->SetRasterState(m_Device->CreateRasterState(GfxRasterState()));
        const float red[4] = {1, 0, 0, 1};
        // The values have to be in place before the draw, which takes its colour from this buffer:
        // the fragment twin copies these four floats to each texel it covers.
        m_Device->UpdateConstantBuffer(name, 16, red, 0);
        VertexStreamSource stream {buffer, 12};
        DrawBuffersRange range;
        range.topology = 1;
        range.vertexCount = 4;
        m_Device->DrawBuffers(nullptr, 2, &stream, 1, &range, 1, declaration, 1, 0);
        m_Device->FinishRendering();
        NextFrameAllDone();
    }
    EXPECT_EQ(pipelines + 1, m_Metal->Counts().renderPipelines) << "one pipeline for the key of both frames";
    EXPECT_EQ(1u, m_Device->PipelineCacheSize());
    EXPECT_EQ(1u, m_Device->DepthStencilCacheSize());
    // One draw a frame. The clears came first in their passes and went into the load actions, so
    // they add none.
    EXPECT_EQ(2u, m_Metal->ExecutedDrawCount());

    // Read back through the device: rows count from the bottom, the image's from its top.
    struct Rect
    {
        int x, y, width, height;
        uint8_t first[4];
    };
    // The strip covers columns 0 to 3. The first rectangle starts in it, the second lies wholly in
    // the blue half, and the third spans the edge, with column 3 red and column 4 blue.
    const Rect rects[] = {
        {0, 0, 8, 8, {255, 0, 0, 255}},
        {4, 0, 4, 2, {0, 0, 255, 255}},
        {3, 5, 2, 3, {255, 0, 0, 255}},
    };
    RenderTargetSetup setup;
    setup.color[0] = color.object;
    setup.depth = depth.object;
    setup.colorCount = 1;
    m_Device->SetRenderTargets(setup);
    for (const Rect& r : rects)
    {
        std::vector<uint8_t> pixels(size_t(r.width * r.height * 4), 0xEE);
        ImageReference image(r.width, r.height, r.width * 4, kTexFormatRGBA32, pixels.data());
        ASSERT_TRUE(m_Device->ReadbackImage(image, r.x, r.y, r.width, r.height, 0, 0)) << r.x << "," << r.y;
        EXPECT_EQ(0, memcmp(pixels.data(), r.first, 4)) << r.x << "," << r.y << ": " << int(pixels[0]) << " " << int(pixels[2]);
        for (int py = 0; py < r.height; ++py)
            for (int px = 0; px < r.width; ++px)
            {
                const bool left = r.x + px < 4;
                EXPECT_EQ(left ? 255 : 0, pixels[size_t((py * r.width + px) * 4)]) << r.x + px << "," << r.y + py;
                EXPECT_EQ(left ? 0 : 255, pixels[size_t((py * r.width + px) * 4 + 2)]) << r.x + px << "," << r.y + py;
            }
    }
    {
        ScopedLogCapture capture;
        std::vector<uint8_t> pixels(64 * 4);
        ImageReference image(8, 8, 32, kTexFormatRGBA32, pixels.data());
        // The region is as large as the target but starts at column 2, so it would end at 2 + 8 =
        // 10 of 8. It has to be refused and not cut to fit, with one error.
        EXPECT_FALSE(m_Device->ReadbackImage(image, 2, 0, 8, 8, 0, 0));
        ASSERT_EQ(1u, capture.Errors().size());
        EXPECT_EQ("Reading pixels out of bounds of the current active render texture", capture.Errors()[0]);
    }
    m_Device->FinishRendering();
    m_Device->DeleteBuffer(buffer);
    m_Device->ReleaseRenderSurface(color);
    m_Device->ReleaseRenderSurface(depth);
    m_Device->DestroyGpuProgram(vertex);
    m_Device->DestroyGpuProgram(fragment);
    EXPECT_EQ(0u, m_Device->PipelineCacheSize()) << "destroying a program drops its pipelines";
}

// Runs a kernel and reads its buffer back, dispatches again while a render pass is open, tries
// kernels that are too wide or lack their entry, and ends with a plain texture copy.
TEST_F(MetalDrawTest, ComputeDispatchesRunAndBuffersAndTexturesAreCopied)
{
    plat::RegisterMTLComputeTwin("computeMain", [](const plat::MTLComputeThread& thread, const plat::MTLTwinResources& resources) {
        // The buffer's hidden counter comes first.
        uint32_t* out = reinterpret_cast<uint32_t*>(resources.Buffer(0));
        // Thread n writes word n + 1, which ends at byte (n + 2) * 4. In a buffer of 64 bytes the
        // last thread allowed is 14, writing word 15.
        if (out != nullptr && (thread.position[0] + 2) * 4 <= resources.BufferSize(0))
            out[1 + thread.position[0]] = thread.position[0] * 3 + 1;
    });
    std::string code = "kernel void computeMain(device uint* out [[buffer(0)]]) {}\n";
    const uint32_t threads[3] = {4, 1, 1};
    // A compute program's code is its source followed by three 32-bit numbers, the threads in a
    // group along each axis.
    code.append(reinterpret_cast<const char*>(threads), 12);
    ComputeProgram* program = m_Device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(code.data()), int(code.size()));
    ASSERT_NE(nullptr, program);
    GfxBufferDesc desc;
    desc.size = 16 * 4;
    desc.target = kGfxBufferTargetStructured;
    BufferMetal* buffer = static_cast<BufferMetal*>(m_Device->CreateBuffer(desc, nullptr));
    ASSERT_NE(0u, buffer->computeID);
    // The order matters: prepare, begin, bind the buffers, then dispatch. The buffer is bound
    // through its compute ID, which is why that must not be 0.
    m_Device->PrepareComputeDispatch(program);
    ASSERT_TRUE(m_Device->BeginComputeDispatch());
    m_Device->BindComputeBuffer(buffer->computeID, 0, true);
    // Three groups of 4 threads are 12 threads, so values 0 to 11 are written, from 1 up to 11 * 3
    // + 1 = 34, and value 12 keeps its zero.
    m_Device->DispatchComputeProgram(program, 3, 1, 1);
    std::vector<uint32_t> values(16, 0);
    // No FinishRendering comes before this, so the read itself has to see the dispatch done. It
    // starts after the counter: values[0] is word 1 of what the kernel wrote.
    m_Device->GetBufferData(buffer, values.data(), 0, 16 * 4);
    for (uint32_t i = 0; i < 12; ++i)
        EXPECT_EQ(i * 3 + 1, values[i]) << i;
    EXPECT_EQ(0u, values[12]);

    // A dispatch without its own preparation, while a pass is open, ends that pass for its
    // compute encoder rather than opening one beside it.
    RenderSurfaceHandle color(m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0));
    RenderTargetSetup setup;
    setup.color[0] = color.object;
    setup.colorCount = 1;
    m_Device->SetRenderTargets(setup);
    // Opens the pass that the following dispatch has to end.
    m_Device->Clear(kClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    ASSERT_NE(nullptr, m_Device->CurrentRenderEncoder());
    m_Device->DispatchComputeProgram(program, 2, 1, 1);
    EXPECT_EQ(nullptr, m_Device->CurrentRenderEncoder());
    EXPECT_EQ(std::vector<std::string>(), m_Metal->TakeUsageErrors());
    m_Device->ReleaseRenderSurface(color);
    m_Device->DeleteBuffer(buffer);

    // A thread group above the device's maximum is warned about, and the program still made.
    s_DrawConsole.clear();
    std::string wide = "kernel void computeMain() {}\n";
    // 8 * 8 * 16 = 1024 threads, twice the 512 that the device reports as its maximum.
    const uint32_t large[3] = {8, 8, 16};
    wide.append(reinterpret_cast<const char*>(large), 12);
    ComputeProgram* big = m_Device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(wide.data()), int(wide.size()));
    EXPECT_NE(nullptr, big);
    EXPECT_NE(std::string::npos,
        s_DrawConsole.find("Metal: Compute shader has 1024 threads in a threadgroup which is more than the supported max of 512 in this device\n"));
    std::string noEntry = "kernel void other() {}\n";
    noEntry.append(reinterpret_cast<const char*>(threads), 12);
    // Unlike a vertex or fragment program, a compute program without its entry is not made at all,
    // and null is returned.
    EXPECT_EQ(nullptr, m_Device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(noEntry.data()), int(noEntry.size())));
    EXPECT_NE(std::string::npos, s_DrawConsole.find("Metal: Failed to get shader entry point\n"));
    m_Device->DestroyComputeProgram(program);
    m_Device->DestroyComputeProgram(big);
    // Destroying takes the caller's pointer by reference and clears it.
    EXPECT_EQ(nullptr, program);

    // Textures of one format copy through a blit encoder.
    const TextureID source = m_Device->CreateTextureID(), destination = m_Device->CreateTextureID();
    std::vector<uint8_t> texels(4 * 4 * 4);
    // Products above 255 wrap around, but since 7 is odd all 64 bytes differ, and a copy shifted
    // by even one byte would not compare equal.
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = uint8_t(i * 7);
    m_Device->UploadTexture2D(source, kTexDim2D, texels.data(), int(texels.size()), 4, 4, kTexFormatRGBA32, 1, 0, 0);
    // Null data makes the texture without content, a destination for the copy.
    m_Device->UploadTexture2D(destination, kTexDim2D, nullptr, 0, 4, 4, kTexFormatRGBA32, 1, 0, 0);
    m_Device->CopyTexture(source, destination);
    m_Device->FinishRendering();
    std::shared_ptr<plat::MTLTexture> copied = GetMetalTexture(destination);
    ASSERT_NE(nullptr, copied);
    EXPECT_EQ(texels, std::vector<uint8_t>(copied->Bytes(), copied->Bytes() + texels.size()));
    m_Device->DeleteTexture(source);
    m_Device->DeleteTexture(destination);
}
}

namespace
{
// The same clear as in the player's test, here without a player: the first clear of the pass is a
// load action, the second has to appear as one recorded draw.
TEST_F(MetalDrawTest, AnInPassClearDrawsTheClearShadersQuad)
{
    RenderSurfaceHandle color(m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0));
    RenderTargetSetup setup;
    setup.color[0] = color.object;
    setup.colorCount = 1;
    m_Device->SetRenderTargets(setup);
    m_Device->Clear(kClearColor, ColorRGBAf(0.2f, 0.2f, 0.2f, 0.2f), 1.0f, 0);
    const size_t draws = m_Metal->ExecutedDrawCount();
    m_Device->Clear(kClearColor, ColorRGBAf(0.0f, 0.5f, 1.0f, 1.0f), 1.0f, 0);
    ASSERT_NE(nullptr, m_Device->CurrentRenderEncoder());
    EXPECT_EQ(1u, m_Device->CurrentRenderEncoder()->Draws().size()) << s_DrawConsole;
    m_Device->FinishRendering();
    // Draws are executed when the work is finished, not when they are recorded, so the count is
    // compared after FinishRendering.
    EXPECT_EQ(draws + 1, m_Metal->ExecutedDrawCount());
    const uint8_t* bytes = color.object->metalTexture->Bytes();
    const bool bgra = color.object->metalTexture->PixelFormat() == plat::kMTLPixelFormatBGRA8Unorm;
    // The first byte is blue in a BGRA texture, cleared to 1.0, and red in an RGBA one, cleared to
    // 0. Green is the second byte in both orders, with 0.5 stored as 128.
    EXPECT_EQ(bgra ? 255 : 0, bytes[0]);
    EXPECT_EQ(128, bytes[1]);
    m_Device->ReleaseRenderSurface(color);
}
}

namespace
{
// Covers the functions that describe a window's back buffer as render surfaces: an ID for the
// drawable's texture, surface records with their sample counts and load actions, and placeholders
// that have no texture.
TEST_F(MetalDrawTest, TheShellsBackBufferHelpersDescribeTheirSurfaces)
{
    // The helpers take no device, so the global one is pointed at the test's own for the length of
    // the test. It has to be put back before TearDown destroys that device, or the global would be
    // left dangling.
    GfxDevice* saved = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    SetGfxDevice(m_Device.get());
    TextureID holder;
    std::shared_ptr<plat::MTLTexture> texture = m_Metal->NewTexture(plat::MTLTextureDescriptor::Texture2D(plat::kMTLPixelFormatBGRA8Unorm, 4, 4, false));
    const TextureID id = RegisterMetalSurfaceTexture(holder, texture);
    ASSERT_TRUE(id.IsValid());
    EXPECT_EQ(id, holder);
    EXPECT_EQ(texture, GetMetalTexture(id));
    EXPECT_EQ(id, RegisterMetalSurfaceTexture(holder, texture)) << "a holder with an ID keeps it";

    struct Case
    {
        const char* name;
        uint32_t flags;
        int samples;
        int expectedSamples;
        uint8_t load, store;
    };
    // Sample counts become ones that the device can use: 0 gives 1, 3 gives 4 and 8 comes down to
    // 4, while 2 stays. A memoryless surface has no content outside its pass, so it neither loads
    // nor stores.
    const Case cases[] = {
        {"plain", 0, 0, 1, kLoadActionLoad, kStoreActionStore},
        {"multisampled", 0, 8, 4, kLoadActionLoad, kStoreActionStore},
        {"three samples", 0, 3, 4, kLoadActionLoad, kStoreActionStore},
        {"memoryless", kMetalSurfaceMemoryless, 2, 2, kLoadActionDontCare, kStoreActionDontCare},
    };
    for (const Case& c : cases)
    {
        MetalBackbufferDescription description;
        description.width = 20;
        description.height = 10;
        description.samples = c.samples;
        description.last = 1;
        // A null first argument makes a new record; passing an existing one, as further down,
        // describes that record again. The record is freed with DeallocRenderSurface.
        RenderSurfaceBase* surface = SetupMetalBackbufferSurface(nullptr, true, kTexDim2D, id, c.flags, description);
        ASSERT_NE(nullptr, surface) << c.name;
        EXPECT_EQ(20, surface->width) << c.name;
        EXPECT_EQ(c.expectedSamples, surface->samples) << c.name;
        EXPECT_EQ(id, surface->textureID) << c.name;
        EXPECT_TRUE(surface->backBuffer) << c.name;
        // Where the platform does not allow memoryless textures, the actions expected of that case
        // do not apply and are not compared.
        if (MetalAllowsMemoryless() || c.flags == 0)
        {
            EXPECT_EQ(c.load, surface->loadAction) << c.name;
            EXPECT_EQ(c.store, surface->storeAction) << c.name;
        }
        // The same record made a placeholder: no texture, one sample, flag 0x40.
        SetupMetalBackbufferSurface(surface, false, kTexDim3D, id, kMetalSurfacePlaceholder, description);
        // The call passes a 3D dimension, a texture ID and the case's sample count, and a
        // placeholder takes over none of them.
        EXPECT_EQ(uint32_t(kMetalSurfacePlaceholder), surface->flags) << c.name;
        EXPECT_EQ(1, surface->samples);
        EXPECT_FALSE(surface->color);
        EXPECT_EQ(kTexDim2D, surface->dim);
        EXPECT_FALSE(surface->textureID.IsValid());
        EXPECT_EQ(0u, GetMetalSurfaceColorFormat(*surface));
        m_Device->DeallocRenderSurface(surface);
    }
    RenderSurfaceBase* placeholder = SetupMetalPlaceholderSurface(true, MetalBackbufferDescription());
    ASSERT_NE(nullptr, placeholder);
    EXPECT_EQ(uint32_t(kMetalSurfacePlaceholder), placeholder->flags);
    m_Device->DeallocRenderSurface(placeholder);
    m_Device->DeleteTexture(id);
    SetGfxDevice(saved);
}
}

namespace
{
// Draws a chunk that occupies only part of a scratch page, then checks that a new frame drops the
// right chunk records.
TEST_F(MetalDrawTest, DynamicChunksDrawFromTheirRegionOfTheScratchPage)
{
    RegisterTestTwins();
    CreateGpuProgramOutput vertexOutput, fragmentOutput;
    fragmentOutput.parameters.AddConstantBuffer("TestGlobals", 16, 0, 0);
    fragmentOutput.parameters.MakeReady();
    GpuProgram* vertex = Program(23, "testFlatVertex", kFlatVertexSource, vertexOutput);
    GpuProgram* fragment = Program(24, "testFlatFragment", kFlatFragmentSource, fragmentOutput);
    GpuProgram* programs[6] = {nullptr, vertex, fragment};
    const GpuProgramParameters* parameters[6] = {nullptr, &vertexOutput.parameters, &fragmentOutput.parameters};
    m_Device->EnsureRenderPass();
    m_Device->SetShadersThreadable(programs, parameters, nullptr);
    MetalDynamicVBO vbo(*m_Device, m_Device->GetScratchRing());
    // A chunk of 36-byte vertices whose region starts 360 bytes into its page.
    DynamicVBOChunkHandle handle;
    // Records are kept in two lists, chosen by whether the frame number is even or odd. Frame 6
    // uses list 0, and creating index 3 in it grows the list to 4 records.
    handle.chunkIndex = 3;
    handle.frame = 6;
    EXPECT_EQ(nullptr, vbo.GetChunkRecord(handle, false)) << "only a create grows the records";
    MetalDynamicVBO::ChunkRecord* record = vbo.GetChunkRecord(handle, true);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(4u, vbo.RecordCount(0));
    record->desc.vertexStride = 36;
    MetalScratchAllocation page;
    // The page holds 720 / 36 = 20 vertices, and the chunk takes its second half, from vertex 10
    // on.
    ASSERT_NE(nullptr, m_Device->GetScratchRing().Allocate(720, &page, 36));
    record->vertices = page;
    record->vertices.offset = page.offset + 360;
    record->vertices.size = 360;
    VertexChannelsLayout layout;
    layout.channels[0] = VertexChannelInfo {0, 0, 0, 3};
    DrawBuffersRange range;
    range.topology = 0;
    range.vertexCount = 3;
    vbo.DrawChunkRanges(handle, 1, 1, m_Device->GetVertexDeclaration(layout), &range, 1, 36, 2);
    ASSERT_EQ(1u, m_Device->CurrentRenderEncoder()->Draws().size());
    const plat::MTLDrawRecord& draw = m_Device->CurrentRenderEncoder()->Draws()[0];
    EXPECT_FALSE(draw.indexed) << "a chunk without index memory draws without indices";
    // The region's start is given as a vertex number, 10 past the page's own first vertex, and not
    // as a buffer offset. That works only if the byte offset is a multiple of the 36-byte stride.
    EXPECT_EQ(uint32_t((page.offset + 360) / 36), draw.vertexStart);
    EXPECT_EQ(page.buffer, draw.state.vertex.buffers[0].buffer);
    EXPECT_EQ(0u, draw.state.vertex.buffers[0].offset) << "the page is bound whole; the range is rebased";
    m_Device->FinishRendering();
    // A new frame empties its parity's records and the render thread's, not the other parity.
    DynamicVBOChunkHandle other = handle;
    // An odd frame number puts this record into list 1, which the new frame 6 below has to leave
    // alone.
    other.frame = 7;
    ASSERT_NE(nullptr, vbo.GetChunkRecord(other, true));
    vbo.NewFrame(6);
    EXPECT_EQ(0u, vbo.RecordCount(0));
    EXPECT_EQ(4u, vbo.RecordCount(1));
    m_Device->DestroyGpuProgram(vertex);
    m_Device->DestroyGpuProgram(fragment);
}
}

namespace
{
// Between two pixel formats a copy is drawn, so each texel keeps its colour in the other
// channel order; every level reached is drawn into the same level.
TEST_F(MetalDrawTest, CopiesBetweenPixelFormatsKeepTheColoursOfEachLevel)
{
    struct Case
    {
        const char* name;
        bool whole;
        std::vector<uint32_t> levels;
    };
    // The second case names element 0 and level 1 on both sides, so the first level must stay as
    // it was made.
    const Case cases[] = {
        {"whole texture", true, {0, 1}},
        {"one element's second level", false, {1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TextureID source = m_Device->CreateTextureID(), destination = m_Device->CreateTextureID();
        // Level 0 has 16 texels and level 1 has 4, together 80 bytes. The values run from 10 to 10
        // + 79 * 3 = 247 without wrapping, so no two are equal and none is 0.
        std::vector<uint8_t> texels((4 * 4 + 2 * 2) * 4);
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = uint8_t(10 + i * 3);
        m_Device->UploadTexture2D(source, kTexDim2D, texels.data(), int(texels.size()), 4, 4, kTexFormatRGBA32, 2, 0, 0);
        m_Device->UploadTexture2D(destination, kTexDim2D, nullptr, 0, 4, 4, kTexFormatBGRA32, 2, 0, 0);
        // With equal formats a plain blit would do, and the drawn copy would not be tested.
        ASSERT_NE(GetMetalTexture(source)->PixelFormat(), GetMetalTexture(destination)->PixelFormat());
        if (c.whole)
            m_Device->CopyTexture(source, destination);
        else
            m_Device->CopyTextureElement(source, 0, 1, 0, destination, 0, 1, 0);
        m_Device->FinishRendering();
        const plat::MTLTexture& copied = *GetMetalTexture(destination);
        for (uint32_t level : c.levels)
        {
            const uint8_t* from = texels.data() + (level == 0 ? 0 : 4 * 4 * 4);
            // The source array is packed, so level 1 starts at byte 64 there. The destination is
            // asked for its own offset instead.
            const uint8_t* to = copied.Bytes() + copied.ImageOffset(level, 0);
            for (uint32_t t = 0; t < copied.LevelWidth(level) * copied.LevelHeight(level); ++t)
            {
                const uint8_t* rgba = from + t * 4;
                const uint8_t* bgra = to + t * 4;
                EXPECT_EQ((std::vector<uint8_t> {rgba[2], rgba[1], rgba[0], rgba[3]}), (std::vector<uint8_t> {bgra[0], bgra[1], bgra[2], bgra[3]}))
                    << "level " << level << " texel " << t;
            }
        }
        if (!c.whole)
        {
            // The smallest source value is 10, so a 0 shows that nothing arrived here.
            EXPECT_EQ(0, copied.Bytes()[0]) << "level 0 is not drawn into";
        }
        m_Device->DeleteTexture(source);
        m_Device->DeleteTexture(destination);
    }
}

// A record described again from the same surface keeps the flags set on it; from another
// surface it takes that one's. An alias's identifier names the surface's textures.
TEST_F(MetalDrawTest, RedescribedSurfacesKeepTheirOwnFlagsAndAliasesNameTheirTextures)
{
    // Four samples give the surface two textures, the multisampled one and the one it is resolved
    // into. The alias at the end has to name both.
    RenderSurfaceHandle source(m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 4, 4, 4, 1, kTexDim2D, 0, 0));
    ASSERT_NE(nullptr, source.object->metalTexture);
    ASSERT_NE(nullptr, source.object->metalResolve);
    struct Case
    {
        const char* name;
        int width;
        uint32_t expected;
    };
    // The record's size decides whether it counts as the same surface. At width 4 it matches the
    // source and keeps its flags, 4; at width 8 it does not and takes the source's, 0.
    const Case cases[] = {{"same surface", 4, 4u}, {"another size", 8, 0u}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderSurfaceBase record = *source.object;
        record.width = c.width;
        // Set after the record is copied, so it differs from the source's flags and the result
        // shows which of the two won.
        record.metalFlags = 4;
        m_Device->CopyRenderSurfaceDesc(&record, source.object);
        EXPECT_EQ(c.expected, record.metalFlags);
        EXPECT_EQ(source.object->metalTexture, record.metalTexture);
        // The size comes from the source in both cases, also where the record had been given 8.
        EXPECT_EQ(4, record.width);
    }

    const TextureID aliasID = m_Device->CreateTextureID();
    RenderSurfaceHandle alias(m_Device->CreateRenderSurfaceAlias(aliasID, source.object));
    MetalTextureRecord named;
    ASSERT_TRUE(FindMetalTextureRecord(aliasID, named));
    EXPECT_EQ(source.object->metalTexture, named.texture);
    EXPECT_EQ(source.object->metalResolve, named.resolved);
    // The alias is released before the surface whose textures it names.
    m_Device->ReleaseRenderSurface(alias);
    m_Device->ReleaseRenderSurface(source);
}

// A compressed texture's levels below a block's height copy as far as the level reaches:
// nothing is asked of the blit outside either texture, and every made level arrives.
TEST_F(MetalDrawTest, CompressedLevelsShorterThanABlockCopyWithinThemselves)
{
    struct Case
    {
        const char* name;
        bool whole;
        int level;
    };
    // The level of -1 is never used, since a whole copy names no level.
    const Case cases[] = {{"whole texture", true, -1}, {"second level of an element", false, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TextureID source = m_Device->CreateTextureID(), destination = m_Device->CreateTextureID();
        // ETC2 RGB, 16 x 4 in 4 x 4 blocks of 8 bytes: levels 16 x 4, 8 x 2 and 4 x 1 are made.
        const int etc2RGB = 45;
        // The three levels made take 4, 2 and 1 blocks, or 32 + 16 + 8 = 56 bytes. No byte is 0,
        // so a block that did not arrive cannot be mistaken for one that did.
        std::vector<uint8_t> blocks(80);
        for (size_t i = 0; i < blocks.size(); ++i)
            blocks[i] = uint8_t(1 + i);
        m_Device->UploadTexture2D(source, kTexDim2D, blocks.data(), int(blocks.size()), 16, 4, etc2RGB, 5, 0, 0);
        m_Device->UploadTexture2D(destination, kTexDim2D, nullptr, 0, 16, 4, etc2RGB, 5, 0, 0);
        const plat::MTLTexture& from = *GetMetalTexture(source);
        // Five levels are asked for and three are made: the fourth would be 2 x 1, narrower than a
        // block.
        ASSERT_EQ(3u, from.MipmapLevelCount());
        if (c.whole)
            m_Device->CopyTexture(source, destination);
        else
            m_Device->CopyTextureElement(source, 0, c.level, 0, destination, 0, c.level, 0);
        m_Device->FinishRendering();
        // Taken inside the loop so that a region reaching outside a texture is reported under the
        // name of its case. Level 1 is the critical one, 2 rows high where a block has 4.
        EXPECT_EQ(std::vector<std::string>(), m_Metal->TakeUsageErrors());
        const plat::MTLTexture& to = *GetMetalTexture(destination);
        for (uint32_t level = 0; level < 3; ++level)
        {
            if (!c.whole && int(level) != c.level)
                continue;
            // Both textures have the same format and size, so the source's offset and length hold
            // for the destination too.
            const size_t at = from.ImageOffset(level, 0), size = from.LevelBytesPerImage(level);
            EXPECT_EQ(std::vector<uint8_t>(from.Bytes() + at, from.Bytes() + at + size),
                std::vector<uint8_t>(to.Bytes() + at, to.Bytes() + at + size))
                << "level " << level;
        }
        m_Device->DeleteTexture(source);
        m_Device->DeleteTexture(destination);
    }
}

TEST_F(MetalDrawTest, NamesLabelTexturesAndRegionsCopyWhereTheyAreGiven)
{
    RenderSurfaceHandle color(m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 4, 4, 4, 1, kTexDim2D, 0, 0));
    m_Device->SetRenderSurfaceName(color.object, "Target");
    // The suffixes keep a surface's two textures apart in a debugger: the multisampled one and the
    // one that it is resolved into.
    EXPECT_EQ("Target MSAA", color.object->metalTexture->label);
    ASSERT_NE(nullptr, color.object->metalResolve);
    EXPECT_EQ("Target MSAA resolved", color.object->metalResolve->label);
    m_Device->ReleaseRenderSurface(color);

    const TextureID source = m_Device->CreateTextureID(), destination = m_Device->CreateTextureID();
    std::vector<uint8_t> texels(8 * 8 * 4);
    // All four bytes of a texel hold its index, 0 to 63, so one byte is enough to tell where a
    // copied texel came from.
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = uint8_t(i / 4);
    m_Device->UploadTexture2D(source, kTexDim2D, texels.data(), int(texels.size()), 8, 8, kTexFormatRGBA32, 1, 0, 0);
    m_Device->UploadTexture2D(destination, kTexDim2D, nullptr, 0, 8, 8, kTexFormatRGBA32, 1, 0, 0);
    m_Device->SetTextureName(source, "Picture");
    EXPECT_EQ("Picture", GetMetalTexture(source)->label);
    // The 2 x 3 region at (5, 1) to (0, 4).
    m_Device->CopyTextureRegion(source, 0, 0, 5, 1, 2, 3, 0, destination, 0, 0, 0, 4, 0);
    m_Device->FinishRendering();
    const plat::MTLTexture& copied = *GetMetalTexture(destination);
    // Destination texel (0, 4) has to hold 1 * 8 + 5 = 13, the index of source texel (5, 1). The
    // region's last texel, at (1, 6), holds 3 * 8 + 6 = 30.
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 2; ++x)
            EXPECT_EQ(uint8_t((1 + y) * 8 + 5 + x), copied.Bytes()[((4 + y) * 8 + x) * 4]) << x << "," << y;
    EXPECT_EQ(0, copied.Bytes()[(3 * 8) * 4]) << "outside the region";
    m_Device->DeleteTexture(source);
    m_Device->DeleteTexture(destination);
}
}

namespace
{
// Both ways of getting pixels from the target are tried. Each has to log one error that names the
// setting to change, and leave its destination unread into.
TEST_F(MetalDrawTest, ARestrictedTargetIsNeitherReadNorGrabbed)
{
    RenderSurfaceHandle color(m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0));
    RenderSurfaceHandle grab(m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0));
    // The restricted back buffer: a texture that can only be rendered to.
    plat::MTLTextureDescriptor descriptor = plat::MTLTextureDescriptor::Texture2D(color.object->metalTexture->PixelFormat(), 4, 4, false);
    // Without shader read among its usages the texture cannot be sampled. It takes the place of
    // the surface's own texture and has the same format, so the usage is the one thing that sets
    // it apart.
    descriptor.usage = plat::kMTLTextureUsageRenderTarget;
    color.object->metalTexture = m_Metal->NewTexture(descriptor);
    // Target and destination get different fills, so a single byte shows whether anything was
    // copied.
    std::memset(color.object->metalTexture->Bytes(), 0x55, color.object->metalTexture->Size());
    std::memset(grab.object->metalTexture->Bytes(), 0x22, grab.object->metalTexture->Size());
    RenderTargetSetup setup;
    setup.color[0] = color.object;
    setup.colorCount = 1;
    m_Device->SetRenderTargets(setup);
    {
        ScopedLogCapture capture;
        m_Device->GrabIntoRenderTexture(grab, RenderSurfaceHandle(), 0, 0, 4, 4);
        m_Device->FinishRendering();
        ASSERT_EQ(1u, capture.Errors().size());
        EXPECT_EQ("Metal: Cannot grab pixels into RenderTexture from restricted buffer. Uncheck 'Metal Restricted backbuffer Use' in "
                  "PlayerSettings.",
            capture.Errors()[0]);
    }
    EXPECT_EQ(0x22, grab.object->metalTexture->Bytes()[0]) << "the render texture is left as it was";
    {
        ScopedLogCapture capture;
        std::vector<uint8_t> pixels(4 * 4 * 4, 0xEE);
        ImageReference image(4, 4, 16, kTexFormatRGBA32, pixels.data());
        // The answer is not examined here; the logged error and the pixels are what the test goes
        // by.
        m_Device->ReadbackImage(image, 0, 0, 4, 4, 0, 0);
        ASSERT_EQ(1u, capture.Errors().size());
        EXPECT_EQ("Metal: Cannot read pixels from restricted buffer. Uncheck 'Metal Restricted backbuffer Use' in PlayerSettings.",
            capture.Errors()[0]);
        EXPECT_NE(0x55, pixels[0]) << "nothing was read";
    }
    m_Device->ReleaseRenderSurface(color);
    m_Device->ReleaseRenderSurface(grab);
}

// A target whose texture could not be made is not read, but its open pass still ends there:
// the next pass and the commit find no encoder left open.
TEST_F(MetalDrawTest, AReadBackWithNothingToReadStillEndsThePass)
{
    RenderSurfaceHandle empty(m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0));
    RenderSurfaceHandle other(m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0));
    RenderSurfaceHandle depth(m_Device->CreateRenderDepthSurface(TextureID(), 4, 4, 1, 1, kTexDim2D, 2, 0));
    // Leaves the surface record in place without a texture, as it would be after a failed
    // creation. The depth surface is then the pass's one attachment with a texture.
    empty.object->metalTexture.reset();
    RenderTargetSetup setup;
    setup.color[0] = empty.object;
    setup.depth = depth.object;
    setup.colorCount = 1;
    m_Device->SetRenderTargets(setup);
    m_Device->Clear(kClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // The pass has to be open before the read-back, or the check that it was ended would prove
    // nothing.
    ASSERT_NE(nullptr, m_Device->CurrentRenderEncoder());
    std::vector<uint8_t> pixels(4 * 4 * 4, 0xEE);
    ImageReference image(4, 4, 16, kTexFormatRGBA32, pixels.data());
    EXPECT_FALSE(m_Device->ReadbackImage(image, 0, 0, 4, 4, 0, 0));
    EXPECT_EQ(nullptr, m_Device->CurrentRenderEncoder()) << "the read-back ended the pass";
    EXPECT_EQ(0xEE, pixels[0]) << "nothing was read";
    // The same setup with the colour surface exchanged; the depth surface is used again by the new
    // pass.
    setup.color[0] = other.object;
    m_Device->SetRenderTargets(setup);
    m_Device->Clear(kClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    m_Device->FinishRendering();
    EXPECT_EQ(std::vector<std::string>(), m_Metal->TakeUsageErrors());
    // Green is the second byte in both RGBA and BGRA order, so the format need not be asked for.
    EXPECT_EQ(255, other.object->metalTexture->Bytes()[1]) << "the next pass ran its clear";
    m_Device->ReleaseRenderSurface(empty);
    m_Device->ReleaseRenderSurface(other);
    m_Device->ReleaseRenderSurface(depth);
}
}

namespace
{
// Each pass brings a new encoder that knows nothing of the state sent to the last one. The second
// pass has to send everything again, while the second draw within a pass should send nothing
// twice.
TEST_F(MetalDrawTest, RasterStateIsSentOncePerEncoderAndKeepsTheBackfaceSettingsAcrossPasses)
{
    RegisterTestTwins();
    CreateGpuProgramOutput vertexOutput, fragmentOutput;
    fragmentOutput.parameters.AddConstantBuffer("TestGlobals", 16, 0, 0);
    fragmentOutput.parameters.MakeReady();
    GpuProgram* vertex = Program(23, "testFlatVertex", kFlatVertexSource, vertexOutput);
    GpuProgram* fragment = Program(24, "testFlatFragment", kFlatFragmentSource, fragmentOutput);
    GpuProgram* programs[6] = {nullptr, vertex, fragment};
    const GpuProgramParameters* parameters[6] = {nullptr, &vertexOutput.parameters, &fragmentOutput.parameters};
    const float positions[9] = {-1, -1, 0, -1, 1, 0, 1, -1, 0};
    GfxBufferDesc desc;
    desc.size = sizeof(positions);
    GfxBuffer* buffer = m_Device->CreateBuffer(desc, positions);
    VertexChannelsLayout layout;
    layout.channels[0] = VertexChannelInfo {0, 0, 0, 3};
    VertexDeclaration* declaration = m_Device->GetVertexDeclaration(layout);
    // The encoder is expected to get this bias as -2: its sign is turned around because depth is
    // stored reversed.
    GfxRasterState front;
    front.cullMode = 1;
    front.depthBias = 2;
    // Set once before the loop, so the second pass only sees it if the device remembers it across
    // encoders.
    m_Device->SetUserBackfaceMode(true);
    for (int pass = 0; pass < 2; ++pass)
    {
        m_Device->EnsureRenderPass();
        m_Device->SetShadersThreadable(programs, parameters, nullptr);
        m_Device->SetRasterState(m_Device->CreateRasterState(front));
        VertexStreamSource stream {buffer, 12};
        DrawBuffersRange range;
        range.vertexCount = 3;
        m_Device->DrawBuffers(nullptr, 2, &stream, 1, &range, 1, declaration, 1, 0);
        // The same draw again with nothing changed in between, for the count of pipeline calls
        // below.
        m_Device->DrawBuffers(nullptr, 2, &stream, 1, &range, 1, declaration, 1, 0);
        const plat::MTLRenderCommandEncoder& encoder = *m_Device->CurrentRenderEncoder();
        ASSERT_EQ(2u, encoder.Draws().size());
        EXPECT_EQ(1u, encoder.State().cullMode) << pass;
        EXPECT_EQ(1u, encoder.State().winding) << pass << ": the user backface mode flips the winding in every pass";
        EXPECT_EQ(-2.0f, encoder.State().depthBias);
        EXPECT_EQ(1u, encoder.PipelineStateCalls()) << "the second draw sends no pipeline again";
        m_Device->FinishRendering();
    }
    m_Device->SetUserBackfaceMode(false);
    m_Device->DeleteBuffer(buffer);
    m_Device->DestroyGpuProgram(vertex);
    m_Device->DestroyGpuProgram(fragment);
}

// One set of buffers is drawn with and without the device's indirect draws and in several stereo
// modes, all in a single pass.
TEST_F(MetalDrawTest, IndirectDrawsTakeTheIndexBuffersTypeStampTheirBuffersAndDrawEachEye)
{
    RegisterTestTwins();
    CreateGpuProgramOutput vertexOutput, fragmentOutput;
    fragmentOutput.parameters.AddConstantBuffer("TestGlobals", 16, 0, 0);
    fragmentOutput.parameters.MakeReady();
    GpuProgram* vertex = Program(23, "testFlatVertex", kFlatVertexSource, vertexOutput);
    GpuProgram* fragment = Program(24, "testFlatFragment", kFlatFragmentSource, fragmentOutput);
    RenderSurfaceHandle color(m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 1, 1, kTexDim2D, 0, 0));
    const float positions[9] = {-1, -1, 0.5f, -1, 1, 0.5f, 1, -1, 0.5f};
    GfxBufferDesc vertexDesc;
    vertexDesc.size = sizeof(positions);
    GfxBuffer* vertices = m_Device->CreateBuffer(vertexDesc, positions);
    const uint32_t indexData[3] = {0, 1, 2};
    GfxBufferDesc indexDesc;
    indexDesc.size = sizeof(indexData);
    // The stride of 4 marks the indices as 32-bit; the draw has to report that type without being
    // told.
    indexDesc.stride = 4;
    indexDesc.target = kGfxBufferTargetIndex;
    GfxBuffer* indices = m_Device->CreateBuffer(indexDesc, indexData);
    // Index count 3, two instances.
    const uint32_t words[5] = {3, 2, 0, 0, 0};
    GfxBufferDesc argumentDesc;
    argumentDesc.size = sizeof(words);
    argumentDesc.target = kGfxBufferTargetStructured;
    GfxBuffer* arguments = m_Device->CreateBuffer(argumentDesc, nullptr);
    // Fills the arguments through the device. The draw later refers to this buffer by its compute
    // ID and not by pointer.
    m_Device->UpdateBufferRange(arguments, words, sizeof(words), 0);
    VertexChannelsLayout layout;
    layout.channels[0] = VertexChannelInfo {0, 0, 0, 3};
    VertexDeclaration* declaration = m_Device->GetVertexDeclaration(layout);

    RenderTargetSetup setup;
    setup.color[0] = color.object;
    setup.colorCount = 1;
    setup.colorLoadAction[0] = kLoadActionClear;
    m_Device->SetRenderTargets(setup);
    m_Device->Clear(kClearColor, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    GpuProgram* programs[6] = {nullptr, vertex, fragment};
    const GpuProgramParameters* parameters[6] = {nullptr, &vertexOutput.parameters, &fragmentOutput.parameters};
    m_Device->SetShadersThreadable(programs, parameters, nullptr);

    struct Case
    {
        bool indirectCaps;
        int stereoMode, eyeMask;
        size_t draws;
    };
    // Outside stereo the eye mask has no effect and there is one draw. In modes 1 and 2 there is
    // one for each bit set in the mask: 3 gives two draws and 2 gives one.
    const Case cases[] = {
        {true, 0, 3, 1},
        {false, 0, 3, 1},
        {true, 1, 3, 2},
        {false, 1, 2, 1},
        {true, 2, 3, 2},
    };
    const ComputeBufferID argumentID {static_cast<BufferMetal*>(arguments)->computeID};
    for (const Case& test : cases)
    {
        GetGraphicsCaps().metal.hasIndirectDraws = test.indirectCaps;
        m_Device->SetSinglePassStereo(test.stereoMode);
        m_Device->SetSinglePassStereoEyeMask(test.eyeMask);
        // Each case gets a frame number of its own, so a stamp left by the case before cannot
        // satisfy the checks. Only the counters move on; the pass stays open.
        NextFrameAllDone();
        const int32_t frame = int32_t(MetalFrameCounters::FrameNumber());
        ASSERT_NE(nullptr, m_Device->CurrentRenderEncoder());
        // The encoder's list keeps growing through the cases, so each one is judged by what it
        // adds.
        const size_t before = m_Device->CurrentRenderEncoder()->Draws().size();
        VertexStreamSource stream {vertices, 12};
        m_Device->DrawBuffersIndirect(indices, 0, &stream, 1, declaration, 1, argumentID, 0);
        const std::vector<plat::MTLDrawRecord>& draws = m_Device->CurrentRenderEncoder()->Draws();
        ASSERT_EQ(before + test.draws, draws.size()) << test.indirectCaps << test.stereoMode << test.eyeMask;
        const plat::MTLDrawRecord& draw = draws.back();
        EXPECT_TRUE(draw.indexed);
        EXPECT_EQ(uint32_t(plat::kMTLIndexTypeUInt32), draw.indexType);
        // Without indirect draws the counts cannot be left to the GPU. They are read from the
        // argument buffer instead and show up in the draw itself as 3 indices and 2 instances.
        EXPECT_EQ(test.indirectCaps, draw.indirectBuffer != nullptr);
        if (!test.indirectCaps)
        {
            EXPECT_EQ(3u, draw.indexCount);
            EXPECT_EQ(2u, draw.instanceCount);
        }
        // A draw stamps the buffers it uses with the current frame, which is how the device can
        // tell when they were last in use. The argument buffer has to be stamped also where its
        // words were read in advance.
        EXPECT_EQ(frame, static_cast<BufferMetal*>(arguments)->storage.frame);
        EXPECT_EQ(frame, static_cast<BufferMetal*>(indices)->storage.frame);
        EXPECT_EQ(frame, static_cast<BufferMetal*>(vertices)->storage.frame);
    }
    m_Device->SetSinglePassStereo(0);
    m_Device->FinishRendering();
    m_Device->DeleteBuffer(vertices);
    m_Device->DeleteBuffer(indices);
    m_Device->DeleteBuffer(arguments);
    m_Device->ReleaseRenderSurface(color);
    m_Device->DestroyGpuProgram(vertex);
    m_Device->DestroyGpuProgram(fragment);
}
}
