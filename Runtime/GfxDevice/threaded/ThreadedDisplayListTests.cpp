// Display lists of the device client: a recorded pass's values are made anew from the sheet of
// each call, exactly where the recording wrote them, through the ring and replayed at once.
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace threaded_display_list_tests
{
namespace
{
constexpr uint32_t kRing = 64 * 1024;

int Name(const char* name)
{
    return ShaderLab::FastPropertyName(name).index;
}

// Writes down the values block of every program it is given.
class ValuesDevice : public GfxThreadableDevice
{
public:
    ValuesDevice()
        : GfxThreadableDevice(4) {}

    void SetShadersThreadable(GpuProgram* const programs[], const GpuProgramParameters* const parameters[],
        const uint8_t* const buffers[]) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (int stage = 0; stage < 6; ++stage)
        {
            if (programs[stage] == nullptr || parameters[stage] == nullptr || buffers[stage] == nullptr)
                continue;
            m_Blocks.emplace_back(buffers[stage], buffers[stage] + parameters[stage]->GetValuesSize());
        }
    }
    std::vector<std::vector<uint8_t>> Blocks()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Blocks;
    }

private:
    std::mutex m_Mutex;
    std::vector<std::vector<uint8_t>> m_Blocks;
};

// A program reading a float, a colour, an array of four colours, a matrix, a texture and a buffer.
struct Program
{
    GpuProgram program;
    GpuProgramParameters parameters;

    Program()
    {
        parameters.AddValueParam("_Scale", 0, 0, kShaderParamFloat, 1, -1, -1, nullptr);
        parameters.AddValueParam("_Color", 16, 0, kShaderParamFloat, 4, -1, -1, nullptr);
        parameters.AddValueParam("_Colors", 32, 4, kShaderParamFloat, 4, -1, -1, nullptr);
        parameters.AddMatrixParamFlagged("_Transform", 96, 0, kShaderParamFloat, 4, 4, -1, -1, nullptr);
        parameters.AddTextureParam("_MainTex", 0, 0, kTexDim2D, 0, nullptr);
        parameters.AddBufferParam("_Data", 3, nullptr, 0, 0);
        parameters.MakeReady();
    }
    void Set(GfxDevice& device, const ShaderPropertySheet& sheet)
    {
        GpuProgram* programs[6] = {nullptr, &program};
        const GpuProgramParameters* stageParameters[6] = {nullptr, &parameters};
        device.SetShadersMainThread(programs, stageParameters, sheet, 0);
    }
    // What the program reads with the sheet, drawn without a list: the block the device gets
    // (the reservation's tail is zeros).
    std::vector<uint8_t> Unrecorded(const ShaderPropertySheet& sheet) const
    {
        std::vector<uint8_t> values;
        parameters.PrepareValues(sheet, values);
        values.resize(parameters.GetValuesSize(), 0);
        return values;
    }
};

// The sheet the recording reads.
ShaderPropertySheet FirstSheet()
{
    ShaderPropertySheet sheet;
    const float scale = 2.0f;
    const float color[4] = {1, 0, 0, 1};
    const float colors[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    float transform[16] = {};
    for (int i = 0; i < 16; ++i)
        transform[i] = float(100 + i);
    sheet.SetFloats(Name("_Scale"), &scale, 1);
    sheet.SetFloats(Name("_Color"), color, 4);
    sheet.SetArray(Name("_Colors"), ShaderPropertySheet::kKindVector, colors, 4);
    sheet.SetMatrix(Name("_Transform"), transform);
    sheet.SetTextureProperty(Name("_MainTex"), TextureID(21), kTexDim2D);
    sheet.SetBuffer(Name("_Data"), 7);
    return sheet;
}

// A per-object sheet of other values, laid out otherwise (other properties first, other order),
// whose colour array holds only two of the four colours.
ShaderPropertySheet SecondSheet()
{
    ShaderPropertySheet sheet;
    const float other[4] = {9, 9, 9, 9};
    const float color[4] = {0, 0.5f, 1, 1};
    const float colors[8] = {-1, -2, -3, -4, -5, -6, -7, -8};
    const float scale = 0.25f;
    float transform[16] = {};
    for (int i = 0; i < 16; ++i)
        transform[i] = float(-i);
    sheet.SetFloats(Name("_Other"), other, 4);
    sheet.SetBuffer(Name("_Data"), 9);
    sheet.SetTextureProperty(Name("_OtherTex"), TextureID(40), kTexDim2D);
    sheet.SetTextureProperty(Name("_MainTex"), TextureID(33), kTexDim2D);
    sheet.SetMatrix(Name("_Transform"), transform);
    sheet.SetArray(Name("_Colors"), ShaderPropertySheet::kKindVector, colors, 2);
    sheet.SetFloats(Name("_Color"), color, 4);
    sheet.SetFloats(Name("_Scale"), &scale, 1);
    return sheet;
}

std::vector<float> FloatsAt(const std::vector<uint8_t>& block, size_t offset, size_t count)
{
    std::vector<float> out(count);
    memcpy(out.data(), block.data() + offset, count * 4);
    return out;
}

// Where an entry of the values block starts: after the header words of the entries before it.
// Scalar 1 element, colour 1, colours 4, then the matrix.
constexpr size_t kScaleAt = 4;
constexpr size_t kColorAt = kScaleAt + 4 + 4;
constexpr size_t kColorsAt = kColorAt + 16 + 4;
constexpr size_t kTransformAt = kColorsAt + 64 + 4;
}

TEST(ThreadedDisplayListTests, ACallFillsEachRecordedValueFromTheSheetItIsCalledWith)
{
    const ShaderPropertySheet first = FirstSheet();
    const ShaderPropertySheet second = SecondSheet();
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded);
        ValuesDevice device;
        Program program;
        ASSERT_NE(program.Unrecorded(first), program.Unrecorded(second));
        {
            GfxDeviceClient client(&device, threaded, kRing);
            client.StartWorkerThread();
            ASSERT_TRUE(client.BeginRecording());
            program.Set(client, first);
            GfxDisplayList* list = nullptr;
            ASSERT_TRUE(client.EndRecording(&list));
            ASSERT_NE(nullptr, list);
            list->Call(&second);
            list->Call(&first);
            list->Call(&second);
            // Without a sheet: the values of the recording.
            list->Call();
            list->Release();
            client.FinishRenderingAndWait();
        }
        const std::vector<std::vector<uint8_t>> expected = {program.Unrecorded(first), program.Unrecorded(second),
            program.Unrecorded(first), program.Unrecorded(second), program.Unrecorded(first)};
        EXPECT_EQ(expected, device.Blocks());
        // The missing colours of the second sheet read as the default vector.
        const std::vector<std::vector<uint8_t>> blocks = device.Blocks();
        ASSERT_EQ(5u, blocks.size());
        EXPECT_EQ((std::vector<float> {-1, -2, -3, -4, -5, -6, -7, -8, 0, 0, 0, 0, 0, 0, 0, 0}),
            FloatsAt(blocks[1], kColorsAt, 16));
    }
}

TEST(ThreadedDisplayListTests, ACallSendsOneBlockPerKindOfValueWhateverTheListHolds)
{
    ValuesDevice device;
    Program program;
    GfxDeviceClient client(&device, false);
    ASSERT_TRUE(client.BeginRecording());
    // Much more recorded than patched.
    for (int i = 0; i < 50; ++i)
        client.SetWorldMatrix(Matrix4x4f(Matrix4x4f::IdentityTag {}));
    program.Set(client, FirstSheet());
    GfxDisplayList* recorded = nullptr;
    ASSERT_TRUE(client.EndRecording(&recorded));
    ThreadedDisplayList& list = static_cast<ThreadedDisplayList&>(*recorded);
    const GfxPatchInfo& patches = list.GetPatches();
    EXPECT_EQ(1u, patches.values.size());
    EXPECT_EQ(2u, patches.vectors.size());
    EXPECT_EQ(1u, patches.matrices.size());
    EXPECT_EQ(1u, patches.textures.size());
    EXPECT_EQ(1u, patches.buffers.size());
    // Element totals: one float, five vectors (a colour and an array of four), one matrix.
    EXPECT_EQ(1, patches.counters[GfxPatchInfo::kValues]);
    EXPECT_EQ(5, patches.counters[GfxPatchInfo::kVectors]);
    EXPECT_EQ(1, patches.counters[GfxPatchInfo::kMatrices]);
    constexpr size_t kValuesSize = 1 * 4 + 5 * 16 + 1 * 64 + 16 + 4;
    EXPECT_EQ(kValuesSize, list.GetPatchValuesSize());
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 0, kMemGfxDevice);
    const ShaderPropertySheet second = SecondSheet();
    list.WritePatchValues(stream, &second);
    EXPECT_EQ(kValuesSize, stream.GetCurrentSize());
    recorded->Release();

    // A list that sets no programs has nothing to fill in.
    ASSERT_TRUE(client.BeginRecording());
    client.SetWorldMatrix(Matrix4x4f(Matrix4x4f::IdentityTag {}));
    GfxDisplayList* plain = nullptr;
    ASSERT_TRUE(client.EndRecording(&plain));
    EXPECT_EQ(0u, static_cast<ThreadedDisplayList*>(plain)->GetPatchValuesSize());
    ThreadedStreamBuffer empty(ThreadedStreamBuffer::kModeGrowable, 0, kMemGfxDevice);
    static_cast<ThreadedDisplayList*>(plain)->WritePatchValues(empty, &second);
    EXPECT_EQ(0u, empty.GetCurrentSize());
    plain->Release();
}

TEST(ThreadedDisplayListTests, AValueOfAnotherKindOrSizeIsRefused)
{
    // Called with a sheet holding the colour as a matrix and six colours for four places: the
    // colour keeps the default, only four colours are taken and the matrix after them is intact.
    {
        ValuesDevice device;
        Program program;
        GfxDeviceClient client(&device, false);
        ASSERT_TRUE(client.BeginRecording());
        program.Set(client, FirstSheet());
        GfxDisplayList* list = nullptr;
        ASSERT_TRUE(client.EndRecording(&list));
        ShaderPropertySheet odd;
        float matrix[16] = {};
        for (int i = 0; i < 16; ++i)
            matrix[i] = float(50 + i);
        odd.SetMatrix(Name("_Color"), matrix);
        float six[24] = {};
        for (int i = 0; i < 24; ++i)
            six[i] = float(i);
        odd.SetArray(Name("_Colors"), ShaderPropertySheet::kKindVector, six, 6);
        list->Call(&odd);
        list->Release();
        const std::vector<std::vector<uint8_t>> blocks = device.Blocks();
        ASSERT_EQ(2u, blocks.size());
        EXPECT_EQ((std::vector<float> {0, 0, 0, 0}), FloatsAt(blocks[1], kColorAt, 4));
        EXPECT_EQ(FloatsAt(program.Unrecorded(odd), kColorsAt, 16), FloatsAt(blocks[1], kColorsAt, 16));
        EXPECT_EQ(std::vector<float>(six, six + 16), FloatsAt(blocks[1], kColorsAt, 16));
        // Absent from the call's sheet, the matrix reads as the identity.
        EXPECT_EQ((std::vector<float> {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
            FloatsAt(blocks[1], kTransformAt, 16));
    }
    // Recorded from a sheet that holds the colour as a matrix, the list could not fill it in: the
    // recording takes effect once and gives no list.
    {
        ValuesDevice device;
        Program program;
        GfxDeviceClient client(&device, false);
        ShaderPropertySheet asMatrix;
        const float matrix[16] = {1, 2, 3, 4};
        asMatrix.SetMatrix(Name("_Color"), matrix);
        ASSERT_TRUE(client.BeginRecording());
        program.Set(client, asMatrix);
        GfxDisplayList* list = reinterpret_cast<GfxDisplayList*>(&device);
        EXPECT_FALSE(client.EndRecording(&list));
        EXPECT_EQ(nullptr, list);
        EXPECT_EQ(1u, device.Blocks().size());
    }
    // A texture that nothing binds leaves no place in the values a call could fill.
    {
        ValuesDevice device;
        Program program;
        GfxDeviceClient client(&device, false);
        ShaderPropertySheet none;
        GpuProgramParameters::TextureParameter texture = program.parameters.GetTextureParams()[0];
        GfxTextureParam binding;
        int location = -1;
        const bool bindable = ResolveTextureParameter(texture, none, location, binding);
        ASSERT_TRUE(client.BeginRecording());
        program.Set(client, none);
        GfxDisplayList* list = nullptr;
        EXPECT_EQ(bindable, client.EndRecording(&list));
        EXPECT_EQ(bindable, list != nullptr);
        if (list != nullptr)
            list->Release();
    }
}

TEST(ThreadedDisplayListTests, ACallReadsOnlyItsOwnSheetAndTheRecordedArraySize)
{
    // Recorded with two of the four colours; called with a sheet laid out the same way that holds
    // four at the recorded place, and a scale and a buffer only the global sheet holds.
    ShaderPropertySheet recorded;
    ShaderPropertySheet called;
    const float color[4] = {1, 0, 0, 1};
    const float two[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const float four[16] = {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12, -13, -14, -15, -16};
    const float scale = 2.0f;
    recorded.SetFloats(Name("_Scale"), &scale, 1);
    recorded.SetFloats(Name("_Color"), color, 4);
    recorded.SetArray(Name("_Colors"), ShaderPropertySheet::kKindVector, two, 2);
    recorded.SetTextureProperty(Name("_MainTex"), TextureID(21), kTexDim2D);
    recorded.SetBuffer(Name("_Data"), 7);
    called.SetTextureProperty(Name("_MainTex"), TextureID(21), kTexDim2D);
    called.SetFloats(Name("_Other"), &scale, 1);
    called.SetFloats(Name("_Color"), color, 4);
    called.SetArray(Name("_Colors"), ShaderPropertySheet::kKindVector, four, 4);
    ASSERT_EQ(recorded.FindPropertyIndex(Name("_Colors"), ShaderPropertySheet::kKindVector),
        called.FindPropertyIndex(Name("_Colors"), ShaderPropertySheet::kKindVector));
    ShaderPropertySheet& global = GetGlobalShaderProperties();
    const float globalScale = 5.0f;
    global.SetFloats(Name("_Scale"), &globalScale, 1);
    global.SetBuffer(Name("_Data"), 11);

    ValuesDevice device;
    Program program;
    {
        GfxDeviceClient client(&device, false);
        ASSERT_TRUE(client.BeginRecording());
        program.Set(client, recorded);
        GfxDisplayList* list = nullptr;
        ASSERT_TRUE(client.EndRecording(&list));
        ASSERT_NE(nullptr, list);
        list->Call(&called);
        list->Release();
    }
    global.Clear();
    const std::vector<std::vector<uint8_t>> blocks = device.Blocks();
    ASSERT_EQ(2u, blocks.size());
    EXPECT_EQ((std::vector<float> {0}), FloatsAt(blocks[1], kScaleAt, 1));
    EXPECT_EQ((std::vector<float> {-1, -2, -3, -4, -5, -6, -7, -8, 0, 0, 0, 0, 0, 0, 0, 0}),
        FloatsAt(blocks[1], kColorsAt, 16));
    // The buffer handle: where the recording's block holds the recorded 7, past the values.
    size_t at = 0;
    for (size_t i = kTransformAt + 64; i + 4 <= blocks[0].size(); i += 4)
    {
        uint32_t word = 0;
        memcpy(&word, blocks[0].data() + i, 4);
        if (word == 7u)
            at = i;
    }
    ASSERT_NE(0u, at);
    uint32_t handle = 1;
    memcpy(&handle, blocks[1].data() + at, 4);
    EXPECT_EQ(0u, handle);
}

TEST(ThreadedDisplayListTests, ABuiltinTextureEntryIsCopiedAsItIs)
{
    ValuesDevice device;
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    const int32_t entries[2][6] = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    memcpy(builtins.textures[3], entries, sizeof(entries));
    GfxPatch entry;
    entry.nameID = int32_t(ShaderLab::kBuiltinTagTexture | 3u);
    entry.count = 3;
    int32_t values[3] = {-1, -1, -1};
    const ShaderPropertySheet sheet;
    EXPECT_EQ(12u, DisplayListPatch::EvaluateValues(entry, reinterpret_cast<uint8_t*>(values), device, sheet));
    EXPECT_EQ((std::vector<int32_t> {1, 2, 3}), std::vector<int32_t>(values, values + 3));
    // A vector reads on into the next entry, as the values writer reads the block.
    entry.count = 2;
    int32_t vectors[8] = {};
    EXPECT_EQ(32u, DisplayListPatch::EvaluateVectors(entry, reinterpret_cast<uint8_t*>(vectors), device, sheet));
    EXPECT_EQ((std::vector<int32_t> {1, 2, 3, 4, 5, 6, 7, 8}), std::vector<int32_t>(vectors, vectors + 8));
}

TEST(ThreadedDisplayListTests, ABuiltinMatrixIsBroughtUpToDateBeforeItIsCopied)
{
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded);
        ValuesDevice device;
        GpuProgram program;
        GpuProgramParameters parameters;
        parameters.AddMatrixParamFlagged("zizav_MatrixVP", 0, 0, kShaderParamFloat, 4, 4, -1, -1, nullptr);
        parameters.MakeReady();
        ASSERT_EQ(1u, parameters.GetValueParams().size());
        GpuProgram* programs[6] = {nullptr, &program};
        const GpuProgramParameters* stageParameters[6] = {nullptr, &parameters};
        Matrix4x4f expected;
        {
            GfxDeviceClient client(&device, threaded, kRing);
            client.StartWorkerThread();
            const ShaderPropertySheet sheet;
            ASSERT_TRUE(client.BeginRecording());
            client.SetShadersMainThread(programs, stageParameters, sheet, 0);
            GfxDisplayList* list = nullptr;
            ASSERT_TRUE(client.EndRecording(&list));
            ASSERT_NE(nullptr, list);
            // A later camera: the view, then the projection, which leaves the stored
            // view-projection behind.
            Matrix4x4f view(Matrix4x4f::IdentityTag {});
            view.Get(0, 3) = 5.0f;
            Matrix4x4f projection(Matrix4x4f::IdentityTag {});
            projection.Get(0, 0) = 3.0f;
            projection.Get(1, 1) = 2.0f;
            client.SetViewMatrix(view);
            client.SetProjectionMatrix(projection);
            const BuiltinShaderParamValues& builtins = client.GetBuiltinParamValues();
            expected = builtins.matrices[kShaderMatProj] * builtins.matrices[kShaderMatView];
            ASSERT_NE(0, memcmp(expected.GetPtr(), builtins.matrices[kShaderMatViewProj].GetPtr(), 64));
            list->Call(&sheet);
            list->Release();
            client.FinishRenderingAndWait();
        }
        const std::vector<std::vector<uint8_t>> blocks = device.Blocks();
        ASSERT_EQ(2u, blocks.size());
        EXPECT_EQ(std::vector<float>(expected.GetPtr(), expected.GetPtr() + 16), FloatsAt(blocks[1], 4, 16));
    }
}

TEST(ThreadedDisplayListTests, ShaderStagesAndTheDeviceWordFollowTheLevelAndTheListsCalled)
{
    ValuesDevice device;
    GfxDeviceClient client(&device, false);
    GpuProgram vertex, fragment, glsl;
    glsl.SetType(6);
    const ShaderPropertySheet sheet;
    GpuProgram* both[6] = {nullptr, &vertex, &fragment};
    GpuProgram* vertexOnly[6] = {nullptr, &vertex};
    GpuProgram* combined[6] = {nullptr, &glsl};
    const GpuProgramParameters* none[6] = {};
    client.SetShadersMainThread(both, none, sheet, 0);
    EXPECT_TRUE(client.IsShaderActive(1));
    EXPECT_TRUE(client.IsShaderActive(2));
    ASSERT_TRUE(client.BeginRecording());
    // The recording answers with the enclosing level's programs until it sets its own.
    EXPECT_TRUE(client.IsShaderActive(2));
    client.SetShadersMainThread(vertexOnly, none, sheet, 0);
    EXPECT_TRUE(client.IsShaderActive(1));
    EXPECT_FALSE(client.IsShaderActive(2));
    client.SetSecondDeviceWord(5);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client.EndRecording(&list));
    EXPECT_FALSE(client.IsShaderActive(2));
    EXPECT_EQ(5, client.GetSecondDeviceWord());

    // A combined program is both stages at once.
    client.SetShadersMainThread(combined, none, sheet, 0);
    client.SetSecondDeviceWord(1);
    EXPECT_TRUE(client.IsShaderActive(1));
    EXPECT_TRUE(client.IsShaderActive(2));
    EXPECT_FALSE(client.IsShaderActive(0));
    list->Call(&sheet);
    EXPECT_TRUE(client.IsShaderActive(1));
    EXPECT_FALSE(client.IsShaderActive(2));
    EXPECT_EQ(5, client.GetSecondDeviceWord());
    list->Release();

    // A recording that sets no programs leaves them alone when called.
    client.SetShadersMainThread(both, none, sheet, 0);
    ASSERT_TRUE(client.BeginRecording());
    GfxDisplayList* plain = nullptr;
    ASSERT_TRUE(client.EndRecording(&plain));
    client.SetShadersMainThread(vertexOnly, none, sheet, 0);
    plain->Call(&sheet);
    EXPECT_FALSE(client.IsShaderActive(2));
    plain->Release();
}

TEST(ThreadedDisplayListTests, AListCalledWhileAnotherIsRecordedLivesAsLongAsThatList)
{
    const ShaderPropertySheet first = FirstSheet();
    const ShaderPropertySheet second = SecondSheet();
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded);
        ValuesDevice device;
        Program program;
        {
            GfxDeviceClient client(&device, threaded, kRing);
            client.StartWorkerThread();
            ASSERT_TRUE(client.BeginRecording());
            program.Set(client, first);
            GfxDisplayList* inner = nullptr;
            ASSERT_TRUE(client.EndRecording(&inner));
            ASSERT_TRUE(client.BeginRecording());
            inner->Call(&second);
            GfxDisplayList* outer = nullptr;
            ASSERT_TRUE(client.EndRecording(&outer));
            inner->Release();
            // Each replay of the outer list replays the inner one with the values it was given.
            outer->Call(&first);
            outer->Call(&first);
            outer->Release();
            client.FinishRenderingAndWait();
        }
        const std::vector<uint8_t> values = program.Unrecorded(second);
        const std::vector<std::vector<uint8_t>> expected = {program.Unrecorded(first), values, values, values};
        EXPECT_EQ(expected, device.Blocks());
    }
}

TEST(ThreadedDisplayListTests, OnlyOneListIsRecordedAtATime)
{
    ValuesDevice device;
    GfxDeviceClient client(&device, false);
    ASSERT_TRUE(client.BeginRecording());
    EXPECT_FALSE(client.BeginRecording());
    GfxDisplayList* list = nullptr;
    EXPECT_TRUE(client.EndRecording(&list));
    ASSERT_NE(nullptr, list);
    list->Release();
    // Nothing is being recorded any more.
    EXPECT_FALSE(client.EndRecording(&list));
    EXPECT_EQ(nullptr, list);
}
}
