/*
 * Checks how compute shaders pick a variant, store values, textures and buffers, and dispatch, by
 * reading what a recording device was asked to do. The fixture sets up the object system, graphics
 * caps and device afresh for each test and takes them down afterwards. Some tests build a
 * one-kernel variant by hand and make it active with a made-up program address. Others fill in the
 * stored form and let first use compile it through the device. Program pointers are compared but
 * not dereferenced, so no GPU work takes place.
 */
#include "Runtime/Shaders/ShaderLab/ComputeShader.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabTesting.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Each override appends its arguments to a list, so a test can check both the order and the number
// of calls. The lists are not cleared between calls, so a second dispatch adds to what the first
// left.
class ComputeRecordingDevice : public GfxDevice
{
public:
    // The tests use 11 as the platform number of the variants this device should find, so the two
    // must agree.
    ComputeRecordingDevice()
        : GfxDevice(11) {}
    void PrepareComputeDispatch(ComputeProgram* program) override { prepared.push_back(program); }
    // Only the mask is kept. The contents of constant buffers are checked through the shader's own
    // GetConstantBufferData.
    void UpdateComputeConstantBuffers(int, void**, uint32_t dirtyMask, const uint8_t*, const uint32_t*, const uint32_t*, const int*) override
    {
        uploadedMasks.push_back(dirtyMask);
    }
    void DispatchComputeProgram(ComputeProgram* program, int x, int y, int z) override { dispatches.push_back({program, x, y, z}); }
    void CopyComputeBufferCount(GfxBuffer* source, GfxBuffer* destination, uint32_t offset) override
    {
        copies.push_back({source, destination, offset});
    }
    void SetBufferCounterValue(GfxBuffer* buffer, uint32_t value) override { counters.push_back({buffer, value}); }
    ComputeProgram* CreateComputeProgram(const uint8_t* source, int size) override
    {
        // The text is recorded before the result is chosen because the returned address comes from
        // the count: the first program is 0x2001, the second 0x2002. A failed compile is counted
        // too, so it still uses up a number. The explicit size means the source needs no
        // terminating zero.
        compiled.emplace_back(reinterpret_cast<const char*>(source), size_t(size));
        // A program text of "broken" fails to compile.
        return compiled.back() == "broken" ? nullptr : reinterpret_cast<ComputeProgram*>(uintptr_t(0x2000 + compiled.size()));
    }
    void DestroyComputeProgram(ComputeProgram*& program) override
    {
        // Recorded before the caller's pointer is reset, otherwise the list would hold null.
        destroyed.push_back(program);
        program = nullptr;
    }
    void UpdateComputeResources(const ComputeResourceLists& lists) override
    {
        // Adds one entry per buffer slot, with 0 for an empty slot. For a kernel with a single
        // slot, entry n therefore belongs to dispatch n.
        for (const ComputeBuffer* buffer : lists.state->buffers)
            boundIDs.push_back(buffer != nullptr ? buffer->GetID().m_ID : 0u);
    }
    std::vector<std::string> compiled;
    std::vector<ComputeProgram*> destroyed;
    std::vector<uint32_t> boundIDs;
    void SetComputeUniforms(ComputeProgram* program, const ComputeUniformDescription& description, int size, const void*) override
    {
        uniforms.push_back({program, description.location, size});
    }

    struct DispatchCall
    {
        ComputeProgram* program;
        int x, y, z;
    };
    struct CopyCall
    {
        GfxBuffer *source, *destination;
        uint32_t offset;
    };
    struct UniformCall
    {
        ComputeProgram* program;
        int location, size;
    };
    std::vector<ComputeProgram*> prepared;
    std::vector<uint32_t> uploadedMasks;
    std::vector<DispatchCall> dispatches;
    std::vector<CopyCall> copies;
    std::vector<std::pair<GfxBuffer*, uint32_t>> counters;
    std::vector<UniformCall> uniforms;
};

// A texture of a given device ID whose binding can be suppressed.
class BindableTexture : public Texture
{
    DECLARE_OBJECT_CLASS(BindableTexture, Texture)
public:
    BindableTexture(MemLabelId label, ObjectCreationMode mode)
        : Texture(label, mode) {}
    void ApplySettings() override {}
    bool IsBindingSuppressed() const override { return suppressed; }
    void SetID(uint32_t id) { m_TexID = TextureID(id); }
    bool suppressed = false;
};
// The class body only declares this static member, so it needs one definition here to link.
RuntimeTypeInfo BindableTexture::s_RuntimeTypeInfo;

class ComputeShaderTests : public testing::Test
{
protected:
    void SetUp() override
    {
        // Shutting down first drops whatever an earlier user of the object system left behind.
        // ComputeShader's base NamedObject and BindableTexture's base Texture are registered ahead
        // of them, and all of it comes before the runtime types are initialized.
        Object::ShutdownObjectSystem();
        Object::InitializeObjectSystem();
        EditorExtension::RegisterClass();
        NamedObject::RegisterClass();
        ComputeShader::RegisterClass();
        Texture::RegisterClass();
        RegisterObjectClass<BindableTexture>(5403, "BindableTexture");
        InitializeRuntimeTypes();
        // The caps are global and edited in place below, so they are copied first and put back in
        // TearDown. Otherwise one test's level or cleared compute bit would leak into the next.
        saved = GetGraphicsCaps();
        // This level is what a search for the current platform uses: a variant of version 3
        // matches exactly, and without one the search goes down from 3.
        GetGraphicsCaps().gles.level = 3;
        GetGraphicsCaps().shaderCaps |= kShaderCapsCompute;
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        // The live objects are collected before the first is deleted, so the search is not running
        // while objects disappear. The device is still set during deletion, so destructors that
        // call it do not meet null.
        dynamic_array<Object*> live(kMemTempAlloc);
        Object::FindObjectsOfType(TypeOf<Object>(), live);
        for (Object* object : live)
            DeleteObjectLocked(object);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = saved;
        Object::ShutdownObjectSystem();
    }

    // The test does not own the object; TearDown deletes it along with the others that are still
    // alive.
    ComputeShader& NewShader() { return *CreateObjectOfType<ComputeShader>(); }
    BindableTexture& NewTexture(uint32_t id)
    {
        BindableTexture& texture = *CreateObjectOfType<BindableTexture>();
        texture.SetID(id);
        return texture;
    }

    // One kernel reading constant buffer "Globals" (a float at 0, a vector at 16 and a loose value
    // "Count"), texture "Input" and read-write "Output"; the program is a stand-in address.
    ComputeShader& MakeShader(ComputeShader& shader)
    {
        // The reference points into the shader's own list. Another FindVariant call before
        // SetActiveVariant could append to that list and move the variant being filled.
        ComputeShaderVariant& variant = shader.FindVariant(ComputeShader::kPlatformCurrent, 0);
        ComputeShaderConstantBuffer globals;
        globals.nameID = kGlobals;
        globals.byteSize = 32;
        // The fields are name, offset, rows, array size and columns. The tint's four columns at
        // offset 16 fill bytes 16 to 31, which ends exactly at the buffer's 32 bytes.
        globals.params = {{kScale, 0, 0, 0, 1}, {kTint, 16, 0, 0, 4}};
        variant.constantBuffers = {globals};
        ComputeShaderKernel kernel;
        kernel.constantBuffers = {{kGlobals, 0}};
        kernel.textures = {{kInput, 0}};
        // The same name is listed as a buffer and as a read-write resource, so one SetBuffer call
        // has to fill both slots.
        kernel.buffers = {{kOutput, 0}};
        kernel.readWrite = {{kOutput, 1}};
        kernel.looseParams = {{kCount, 7}};
        variant.kernels = {kernel};
        // Programs are passed in kernel order, one per kernel. Supplying one here makes the
        // variant active without compiling anything.
        shader.SetActiveVariant(variant, {program});
        return shader;
    }

    // These IDs are chosen by hand instead of coming from the property name table. They must
    // differ from each other, and 999 must stay unused because a test takes it as the unknown
    // name.
    static constexpr int kGlobals = 100, kScale = 101, kTint = 102, kInput = 103, kOutput = 104, kCount = 105;
    // Lies below the addresses CreateComputeProgram returns, so a program set by hand cannot be
    // mistaken for a compiled one.
    ComputeProgram* program = reinterpret_cast<ComputeProgram*>(uintptr_t(0x1000));
    GraphicsCaps saved;
    ComputeRecordingDevice device;
};

TEST_F(ComputeShaderTests, TheNearestLowerVersionOfTheSameFamilyStandsInAndAMissingPlatformIsMadeEmpty)
{
    ComputeShader& shader = NewShader();
    // The flag marks the variants made here, so a variant that FindVariant adds later can be told
    // apart by its false default.
    for (int version : {1, 2, 4, 6})
        shader.FindVariant(11, version).resolved = true;
    // The device's level 3 finds 2: 4 is above it, 6 is a desktop version.
    ComputeShaderVariant& found = shader.FindVariant(ComputeShader::kPlatformCurrent, 0);
    // Read before the next FindVariant call, which may append and leave this reference dangling.
    EXPECT_EQ(11, found.platform);
    EXPECT_EQ(2, found.apiVersion);
    // Asked by platform, only the exact version is taken.
    ComputeShaderVariant& exact = shader.FindVariant(11, 3);
    EXPECT_FALSE(exact.resolved);
    EXPECT_EQ(3, exact.apiVersion);
    ComputeShaderVariant& metal = shader.FindVariant(16, 0);
    EXPECT_EQ(16, metal.platform);
    EXPECT_TRUE(metal.kernels.empty());
    // Outside the OpenGL family the version does not matter: asking for 5 returns the variant made
    // for 0. Equal addresses also show that nothing was added.
    EXPECT_EQ(&metal, &shader.FindVariant(16, 5));
}

TEST_F(ComputeShaderTests, ValuesGoIntoTheirConstantBufferOrToTheKernelsLooseParameters)
{
    ComputeShader& shader = NewShader();
    MakeShader(shader);
    // These 32 bytes written at offset 16 would end at byte 48 of a 32-byte buffer, so the write
    // has to stop after four floats.
    const float tint[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // A vector takes 16 bytes, however many are given.
    EXPECT_TRUE(shader.SetValue(kTint, tint, sizeof(tint)));
    // Bit n stands for constant buffer n, so a change to buffer 0 gives a mask of 1.
    EXPECT_EQ(1u, shader.GetDirtyMask());
    float stored[4] = {};
    std::memcpy(stored, shader.GetConstantBufferData(0).data() + 16, sizeof(stored));
    EXPECT_EQ(std::vector<float>(tint, tint + 4), std::vector<float>(stored, stored + 4));
    EXPECT_EQ(32u, shader.GetConstantBufferData(0).size());

    const int count = 9;
    // A loose value goes to the device as soon as it is set, with no dispatch needed, while a
    // constant buffer value waits for the next upload.
    EXPECT_TRUE(shader.SetValue(kCount, &count, sizeof(count)));
    ASSERT_EQ(1u, device.uniforms.size());
    EXPECT_EQ(7, device.uniforms[0].location);
    // A name nothing knows is ignored, and the call still succeeds.
    EXPECT_TRUE(shader.SetValue(999, &count, sizeof(count)));
    EXPECT_EQ(1u, device.uniforms.size());
}

TEST_F(ComputeShaderTests, ADispatchBindsTheKernelAndClearsTheDirtyBitsOfItsBuffers)
{
    ComputeShader& shader = NewShader();
    MakeShader(shader);
    const float scale = 2.0f;
    shader.SetValue(kScale, &scale, sizeof(scale));
    // The slots hold the pointer itself, so the buffer has to outlive the dispatch. Its address is
    // enough for the checks, and no device buffer is needed.
    ComputeBuffer output(0, nullptr);
    EXPECT_TRUE(shader.SetTexture(0, kInput, &NewTexture(5), 2));
    EXPECT_TRUE(shader.SetBuffer(0, kOutput, &output));
    const ComputeKernelState& state = shader.GetKernelState(0);
    EXPECT_EQ(5u, state.textures[0].texture.m_ID);
    EXPECT_EQ(2, state.textures[0].mip);
    EXPECT_EQ(&output, state.buffers[0]);
    EXPECT_EQ(&output, state.readWrite[0].buffer);
    EXPECT_EQ(0u, state.readWrite[0].flags & ComputeKernelState::kSlotHoldsTexture);

    EXPECT_TRUE(shader.Dispatch(0, 4, 2, 1));
    ASSERT_EQ(1u, device.dispatches.size());
    EXPECT_EQ(program, device.dispatches[0].program);
    EXPECT_EQ(4, device.dispatches[0].x);
    EXPECT_EQ(std::vector<uint32_t> {1u}, device.uploadedMasks);
    EXPECT_EQ(0u, shader.GetDirtyMask());
}

// A texture whose binding is suppressed leaves the slots as they were; null empties them.
TEST_F(ComputeShaderTests, ASuppressedTextureIsNotStoredAndNullClearsTheSlots)
{
    ComputeShader& shader = NewShader();
    MakeShader(shader);
    EXPECT_TRUE(shader.SetTexture(0, kInput, &NewTexture(5), 2));
    BindableTexture& hidden = NewTexture(9);
    hidden.suppressed = true;
    // True here means the call was accepted, not that the texture was stored: the slot keeps ID 5
    // and mip 2.
    EXPECT_TRUE(shader.SetTexture(0, kInput, &hidden, 1));
    EXPECT_EQ(5u, shader.GetKernelState(0).textures[0].texture.m_ID);
    EXPECT_EQ(2, shader.GetKernelState(0).textures[0].mip);
    EXPECT_TRUE(shader.SetTexture(0, kInput, nullptr, 0));
    EXPECT_EQ(0u, shader.GetKernelState(0).textures[0].texture.m_ID);
}

TEST_F(ComputeShaderTests, BadKernelsAndDevicesWithoutComputeAreRefusedWithTheirMessages)
{
    ComputeShader& shader = NewShader();
    MakeShader(shader);
    ComputeBuffer buffer(0, nullptr);
    ScopedLogCapture capture;
    EXPECT_FALSE(shader.SetBuffer(3, kOutput, &buffer));
    // A negative index is refused without a message, which is why the expected list below has no
    // entry for it.
    EXPECT_FALSE(shader.SetTexture(-1, kInput, &NewTexture(1), 0));
    EXPECT_FALSE(shader.Dispatch(1, 1, 1, 1));
    // The index stays in range but the kernel now has no program, which gives the "invalid"
    // message instead of the range one.
    shader.SetActiveVariant(*shader.GetActiveVariant(), {nullptr});
    EXPECT_FALSE(shader.Dispatch(0, 1, 1, 1));
    // The kernel is still invalid, yet the platform message is expected, so compute support is
    // checked first. The message is logged on each call, not just once.
    GetGraphicsCaps().shaderCaps &= ~uint32_t(kShaderCapsCompute);
    EXPECT_FALSE(shader.Dispatch(0, 1, 1, 1));
    EXPECT_FALSE(shader.Dispatch(0, 1, 1, 1));
    EXPECT_EQ((std::vector<std::string> {"Kernel index (3) out of range", "Kernel index (1) out of range", "Kernel at index (0) is invalid",
                  "Platform does not support compute shaders", "Platform does not support compute shaders"}),
        capture.Errors());
    for (const CapturedLog& entry : capture.Logs())
        EXPECT_EQ(shader.GetInstanceID(), entry.instanceID);
    EXPECT_TRUE(device.dispatches.empty());
}

TEST_F(ComputeShaderTests, CountersAreSetAndCopiedOnlyForCreatedBuffersWithACounter)
{
    GfxBufferDesc desc;
    desc.size = 64;
    GfxBuffer made(desc), other(desc);
    // Braces are needed because parentheses around GfxBufferDesc() would declare a function. A
    // buffer with a default description counts as not created.
    GfxBuffer empty {GfxBufferDesc()};
    ComputeBuffer counted(ComputeBuffer::kTypeCounter, &made), plain(0, &other), uncreated(ComputeBuffer::kTypeAppend, &empty);
    counted.SetCounterValue(7);
    plain.SetCounterValue(8);
    uncreated.SetCounterValue(9);
    ASSERT_EQ(1u, device.counters.size());
    EXPECT_EQ(7u, device.counters[0].second);

    ScopedLogCapture capture;
    // An offset that is not a multiple of 4 is reported but does not stop the copy, which reaches
    // the device with 6 unchanged.
    ComputeBuffer::CopyCount(&counted, &plain, 6);
    EXPECT_EQ(std::vector<std::string> {"dstOffsetBytes must be a multiple of 4"}, capture.Messages());
    ASSERT_EQ(1u, device.copies.size());
    EXPECT_EQ(6u, device.copies[0].offset);
    // Three calls that must be ignored: a source without a counter, a destination that is not
    // created, and a null source.
    ComputeBuffer::CopyCount(&plain, &counted, 4);
    ComputeBuffer::CopyCount(&counted, &uncreated, 4);
    ComputeBuffer::CopyCount(nullptr, &counted, 4);
    EXPECT_EQ(1u, device.copies.size());
}

// The asset's stored kernels become the current device's programs on first use: kernels are
// found by name, values and buffers bound by property name, and a wrapped buffer stays bound only
// for the dispatch it was set for. The stored form reads back whole.
TEST_F(ComputeShaderTests, AStoredShaderMakesItsProgramsOnFirstUseAndBindsBuffersByName)
{
    ComputeShader& shader = NewShader();
    shader.SetName("internalskinning.compute");
    ComputeShaderSerializedVariant variant;
    variant.platform = 11;
    variant.apiVersion = 3;
    for (const char* name : {"Fill", "Copy"})
    {
        ComputeShaderSerializedKernel kernel;
        kernel.name.assign(name);
        kernel.code.assign(std::string(name) == "Copy" ? "broken" : "void main() {}");
        ComputeShaderSerializedBinding source, count;
        source.name.assign("g_Source");
        source.bindPoint = 2;
        count.name.assign("g_Count");
        count.bindPoint = 0;
        kernel.buffers.push_back(source);
        kernel.values.push_back(count);
        variant.kernels.push_back(kernel);
    }
    shader.GetSerializedVariants().push_back(variant);

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(shader, bytes, 0);
    // Everything after this uses the shader that was read back, so it also shows that the stored
    // form is enough to compile, bind and dispatch.
    ComputeShader& read = NewShader();
    ReadObjectFromBytes(read, bytes, 0);
    ASSERT_EQ(1u, read.GetSerializedVariants().size());
    ASSERT_EQ(2u, read.GetSerializedVariants()[0].kernels.size());
    EXPECT_EQ(std::string("broken"), read.GetSerializedVariants()[0].kernels[1].code.c_str());
    EXPECT_EQ(2, read.GetSerializedVariants()[0].kernels[0].buffers[0].bindPoint);

    EXPECT_TRUE(device.compiled.empty());
    // Finding a kernel by name does not depend on its program: "Copy" is found at index 1 although
    // its text fails to compile.
    EXPECT_EQ(1, read.FindKernel("Copy"));
    EXPECT_EQ(0, read.FindKernel("Fill"));
    EXPECT_EQ(-1, read.FindKernel("Blur"));
    // Both kernels compiled once, on first use.
    EXPECT_EQ((std::vector<std::string> {"void main() {}", "broken"}), device.compiled);
    GfxBufferDesc desc;
    desc.size = 64;
    // The ID travels with the device buffer. SetBufferParam wraps that buffer, and 77 must come
    // out again in the bound IDs.
    desc.computeBufferID = ComputeBufferID(77);
    GfxBuffer buffer(desc);
    const uint32_t count = 5;
    EXPECT_TRUE(read.SetValueParam(0, ShaderLab::GetPropertyID("g_Count"), &count, 4));
    EXPECT_TRUE(read.SetBufferParam(0, ShaderLab::GetPropertyID("g_Source"), &buffer));
    EXPECT_TRUE(read.DispatchComputeShader(0, 2, 1, 1));
    ASSERT_EQ(1u, device.dispatches.size());
    EXPECT_EQ(2, device.dispatches[0].x);
    EXPECT_EQ(std::vector<uint32_t> {77u}, device.boundIDs);
    ASSERT_EQ(1u, device.uniforms.size());
    EXPECT_EQ(0, device.uniforms[0].location);
    // The next dispatch binds nothing it was not given again.
    EXPECT_TRUE(read.DispatchComputeShader(0, 1, 1, 1));
    EXPECT_EQ((std::vector<uint32_t> {77u, 0u}), device.boundIDs);
    // The kernel whose program failed is refused.
    ScopedLogCapture capture;
    EXPECT_FALSE(read.DispatchComputeShader(1, 1, 1, 1));
    EXPECT_EQ(std::vector<std::string> {"Kernel at index (1) is invalid"}, capture.Errors());
    // Dispatching the failed kernel does not try to compile it again, so the count stays at two.
    EXPECT_EQ(2u, device.compiled.size());
}
TEST_F(ComputeShaderTests, AStoredShaderSetAndDispatchedByInstanceIDPreparesItselfOnTheFirstParameter)
{
    // A loaded asset reached by a command buffer: nothing asked for a kernel by name before.
    ComputeShader& shader = NewShader();
    ComputeShaderSerializedVariant variant;
    variant.platform = 11;
    variant.apiVersion = 3;
    ComputeShaderSerializedKernel kernel;
    kernel.name.assign("Fill");
    kernel.code.assign("void main() {}");
    ComputeShaderSerializedBinding output, count;
    output.name.assign("g_Output");
    output.bindPoint = 1;
    count.name.assign("g_Count");
    count.bindPoint = 4;
    kernel.buffers.push_back(output);
    kernel.values.push_back(count);
    variant.kernels.push_back(kernel);
    shader.GetSerializedVariants().push_back(variant);

    const uint32_t value = 9;
    ScopedLogCapture capture;
    // SetValue takes no kernel index, so this first call has to prepare the shader before it can
    // know which kernels use the name. The value must not be lost on the way: it arrives at
    // location 4.
    EXPECT_TRUE(shader.SetValue(ShaderLab::GetPropertyID("g_Count"), &value, 4));
    EXPECT_EQ(std::vector<std::string> {"void main() {}"}, device.compiled);
    ASSERT_EQ(1u, device.uniforms.size());
    EXPECT_EQ(4, device.uniforms[0].location);
    GfxBufferDesc desc;
    desc.size = 64;
    GfxBuffer gfx(desc);
    // The caller owns this wrapper and gives it its ID directly, unlike SetBufferParam, where the
    // shader makes and keeps one until the next dispatch.
    ComputeBuffer buffer(0, &gfx, ComputeBufferID(31));
    EXPECT_TRUE(shader.SetBuffer(0, ShaderLab::GetPropertyID("g_Output"), &buffer));
    EXPECT_TRUE(shader.Dispatch(0, 3, 1, 1));
    ASSERT_EQ(1u, device.dispatches.size());
    EXPECT_EQ(3, device.dispatches[0].x);
    EXPECT_EQ(std::vector<uint32_t> {31u}, device.boundIDs);
    EXPECT_TRUE(capture.Errors().empty());
}
}
