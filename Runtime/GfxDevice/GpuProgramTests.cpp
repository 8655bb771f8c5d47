/*
 * Checks the byte stream that GpuProgramParameters builds from a property sheet, and then the
 * rules for program types, shader levels, GLSL names and program requests between threads. The
 * stream tests follow one path: add parameters, call MakeReady, fill a ShaderPropertySheet, let
 * PrepareValues or PrepareOverridingValues write a buffer, and read it back at fixed offsets with
 * WordAt and FloatAt. Some tests set process-wide state (the current device, the graphics caps,
 * the default texture function) and clear it at their end, because later tests in the same process
 * would otherwise see it.
 */
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include "Runtime/Jobs/LockFreeQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Reads four bytes in native byte order. The offset is not checked, so offset + 4 must lie within
// the buffer.
uint32_t WordAt(const std::vector<uint8_t>& buffer, size_t offset)
{
    uint32_t word = 0;
    // Copied rather than read through a cast pointer, because a byte vector gives no right to
    // access its contents as a uint32_t.
    memcpy(&word, buffer.data() + offset, 4);
    return word;
}

float FloatAt(const std::vector<uint8_t>& buffer, size_t offset)
{
    float value = 0;
    memcpy(&value, buffer.data() + offset, 4);
    return value;
}

TEST(GpuProgramParameters, MissingArrayElementsAreZeroFilled)
{
    GpuProgramParameters parameters;
    std::vector<int> names;
    parameters.AddValueParam("_Weights", 0, 4, kShaderParamFloat, 1, -1, -1, &names);
    parameters.AddTextureParam("_MainTex", 2, 2, kTexDim2D, 0, &names);
    parameters.MakeReady();
    EXPECT_EQ(2u, names.size());
    // (4 + 4 * 4) + end word, one texture, and the fixed tail.
    EXPECT_EQ(24u + 16u + 12u, parameters.GetValuesSize());

    ShaderPropertySheet sheet;
    const float two[2] = {0.5f, 0.75f};
    // Two of the four declared elements are set, so the writer has to supply the other two itself.
    sheet.SetFloats(names[0], two, 2);
    sheet.SetTextureProperty(names[1], TextureID(17), kTexDim2D);
    std::vector<uint8_t> buffer;
    parameters.PrepareValues(sheet, buffer);
    // A record's header holds the element count in its upper half and the parameter's position in
    // its lower half: 4 << 16 | 0 is 0x00040000. The elements follow at 4, 8, 12 and 16, and the
    // end word closes the list at 20.
    EXPECT_EQ(0x00040000u, WordAt(buffer, 0));
    EXPECT_EQ(0.5f, FloatAt(buffer, 4));
    EXPECT_EQ(0.75f, FloatAt(buffer, 8));
    EXPECT_EQ(0u, WordAt(buffer, 12));
    EXPECT_EQ(0u, WordAt(buffer, 16));
    EXPECT_EQ(GpuProgramParameters::kEndWord, WordAt(buffer, 20));
    // The texture part starts with its count at 24, and one 16-byte binding fills 28 to 43. The
    // two tail words at 44 and 48 bring the total to 52. In the size sum above, the 12 is this
    // count plus the tail.
    EXPECT_EQ(1u, WordAt(buffer, 24));
    GfxTextureParam binding;
    memcpy(&binding, buffer.data() + 28, sizeof(binding));
    EXPECT_EQ(17u, binding.texture.m_ID);
    EXPECT_EQ(2, binding.textureUnit);
    EXPECT_EQ(0xFFFFFFFFu, WordAt(buffer, 44));
    EXPECT_EQ(0u, WordAt(buffer, 48));
    EXPECT_EQ(52u, buffer.size());
}

// Stand-in default textures: 100 + dimension, 200 for the multisampled one.
TextureID FakeDefaultTexture(int dimension, bool multisampled)
{
    // The multisampled ID leaves the dimension out, so a test that sees 200 knows which kind of
    // default was chosen but not for which dimension.
    return TextureID(uint32_t(multisampled ? 200 : 100 + dimension));
}

// Ties the global default texture function to a scope. A failed ASSERT returns from the test
// early, and the destructor still clears the function then.
struct DefaultTexturesInstalled
{
    DefaultTexturesInstalled() { SetDefaultTextureFunc(&FakeDefaultTexture); }
    ~DefaultTexturesInstalled() { SetDefaultTextureFunc(nullptr); }
};

TEST(GpuProgramParameters, TextureBindingsFallBackToTheDefaultOnMissingTexturesAndMultisampleMismatches)
{
    const std::string toPlain = "A multisampled texture being bound to a non-multisampled sampler. Disabling in order "
                                "to avoid undefined behavior. Please use Texture2DMS in the shader.";
    const std::string toMultisampled = "A non-multisampled texture being bound to a multisampled sampler. Disabling "
                                       "in order to avoid undefined behavior. Please enable the bindMS flag on the "
                                       "texture.";
    struct Case
    {
        uint32_t texture;
        bool textureMultisampled;
        int dimension;
        bool samplerMultisampled;
        uint32_t bound;
        const std::string* error;
    };
    // The first two rows match and keep texture 17. The next two have no texture and take the
    // default silently. The last two mismatch: the default follows the sampler's multisampling,
    // not the texture's, so a multisampled 17 on a plain 2D sampler gives 100 + kTexDim2D and a
    // plain 17 on a multisampled sampler gives 200, each with its own error.
    const Case cases[] = {
        {17, false, kTexDim2D, false, 17, nullptr},
        {17, true, kTexDim2D, true, 17, nullptr},
        {0, false, kTexDimCube, false, 100 + kTexDimCube, nullptr},
        {0, true, kTexDim2D, true, 200, nullptr},
        {17, true, kTexDim2D, false, 100 + kTexDim2D, &toPlain},
        {17, false, kTexDim2D, true, 200, &toMultisampled},
    };
    DefaultTexturesInstalled defaults;
    for (const Case& c : cases)
    {
        // Created anew for each case, so the error count below belongs to that case alone.
        ScopedLogCapture log;
        GfxTextureParam out;
        // The unit (3) and the sampler unit (5) differ so that swapping them would show.
        EXPECT_TRUE(ShaderLab::ResolveTextureBinding(
            TextureID(c.texture), c.textureMultisampled, c.dimension, 3, 5, c.samplerMultisampled, out));
        EXPECT_EQ(c.bound, out.texture.m_ID) << c.texture << " " << c.textureMultisampled;
        EXPECT_EQ(3, out.textureUnit);
        EXPECT_EQ(5, out.samplerUnit);
        EXPECT_EQ(c.dimension, out.dimension);
        const std::vector<std::string> errors = log.Errors();
        // An ASSERT, because errors[0] below must not be read from an empty list.
        ASSERT_EQ(c.error != nullptr ? 1u : 0u, errors.size());
        if (c.error != nullptr)
        {
            EXPECT_EQ(*c.error, errors[0]);
        }
    }

    // In the values buffer: a sampler nobody set a texture for samples the default of its own
    // dimension; a multisampled sampler given an ordinary texture samples the default instead.
    GpuProgramParameters parameters;
    std::vector<int> names;
    parameters.AddTextureParam("_AuditUnsetCube", 0, -1, kTexDimCube, 0, &names);
    parameters.AddTextureParam("_AuditMultisampled", 1, -1, kTexDim2D, 1, &names, true);
    parameters.MakeReady();
    ShaderPropertySheet sheet;
    // Only the second sampler gets a texture, and a plain one, so the first tests the missing
    // texture and the second the mismatch.
    sheet.SetTextureProperty(names[1], TextureID(17), kTexDim2D);
    std::vector<uint8_t> buffer;
    ScopedLogCapture log;
    parameters.PrepareValues(sheet, buffer);
    // The two bindings sit between their count and the 8-byte tail.
    GfxTextureParam bindings[2];
    // Keeps the unsigned subtraction below from wrapping around on a buffer that is too short.
    ASSERT_GE(buffer.size(), 4 + sizeof(bindings) + 8);
    // Counted back from the end: 8 bytes of tail, two bindings of 16 bytes, then the 4-byte count.
    // The position therefore does not depend on what the value lists in front of it take up.
    const size_t countAt = buffer.size() - 8 - sizeof(bindings) - 4;
    ASSERT_EQ(2u, WordAt(buffer, countAt));
    memcpy(bindings, buffer.data() + countAt + 4, sizeof(bindings));
    EXPECT_EQ(100u + kTexDimCube, bindings[0].texture.m_ID);
    EXPECT_EQ(kTexDimCube, bindings[0].dimension);
    EXPECT_EQ(200u, bindings[1].texture.m_ID);
    // Exactly one error: the mismatch is reported, while the cube sampler without a texture is
    // not.
    EXPECT_EQ(std::vector<std::string> {toMultisampled}, log.Errors());
}

// A texture property that never held a texture has no dimension: its sampler takes the default
// texture of the sampler's own dimension, else of the dimension the property expects.
TEST(GpuProgramParameters, AnUnboundPropertyWithoutADimensionSamplesTheSamplersDefault)
{
    struct Case
    {
        int sampler;
        int expected;
        uint32_t bound;
    };
    // In the first row the sampler's cube wins over the property's expected dimension of 1. In the
    // last row the sampler has no dimension (-1), so the expected one decides.
    const Case cases[] = {
        {kTexDimCube, 1, 100 + kTexDimCube},
        {kTexDim3D, kTexDim3D, 100 + kTexDim3D},
        {-1, kTexDim2D, 100 + kTexDim2D},
    };
    DefaultTexturesInstalled defaults;
    for (const Case& c : cases)
    {
        GpuProgramParameters parameters;
        std::vector<int> names;
        parameters.AddTextureParam("_AuditUnbound", 0, -1, c.sampler, 0, &names);
        parameters.MakeReady();
        ShaderPropertySheet sheet;
        ShaderPropertySheet::TextureBindingRecord definition;
        definition.expectedDimension = c.expected;
        sheet.AddTexture(names[0], &definition);
        // Checks the precondition of the test: with a dimension already stored in the sheet, the
        // fallback would not be exercised.
        ASSERT_EQ(0, sheet.GetTexture(names[0])->dimension);
        // A negative location makes the lookup go by name; the call writes back where the sheet
        // held the texture.
        int location = -1;
        GfxTextureParam out;
        EXPECT_TRUE(ResolveTextureParameter(parameters.GetTextureParams()[0], sheet, location, out)) << c.sampler;
        EXPECT_EQ(c.bound, out.texture.m_ID) << c.sampler;
    }
}

TEST(GpuProgramParameters, ValuesAreGroupedScalarsVectorsMatrices)
{
    GpuProgramParameters parameters;
    // Added in the order matrix, vector, scalar and with rising locations, so neither the order of
    // adding nor the location could produce the order expected below.
    parameters.AddMatrixParam("_Custom", 0, 0, kShaderParamFloat, 4, 4, -1, -1, 1, nullptr);
    parameters.AddValueParam("_Tint", 64, 0, kShaderParamFloat, 4, -1, -1, nullptr);
    parameters.AddValueParam("_Cutoff", 80, 0, kShaderParamFloat, 1, -1, -1, nullptr);
    parameters.MakeReady();
    const auto& values = parameters.GetValueParams();
    ASSERT_EQ(3u, values.size());
    EXPECT_STREQ("_Cutoff", ShaderLab::GetPropertyName(values[0].nameID));
    EXPECT_STREQ("_Tint", ShaderLab::GetPropertyName(values[1].nameID));
    EXPECT_STREQ("_Custom", ShaderLab::GetPropertyName(values[2].nameID));
    EXPECT_EQ(1, parameters.GetGroupCounts()[0]);
    EXPECT_EQ(1, parameters.GetGroupCounts()[1]);
    EXPECT_EQ(1, parameters.GetGroupCounts()[2]);
    // Each record is a 4-byte header plus its data: 4 + 4 for the scalar, 4 + 16 for the vector, 4
    // + 64 for the matrix. Then come the end word (4), and the texture count with the tail (12),
    // 112 bytes in all.
    EXPECT_EQ(8u + 20u + 68u + 4u + 12u, parameters.GetValuesSize());
}

TEST(GpuProgramParameters, TheFirstBuiltinMatricesOnlyFillTheirSlots)
{
    GpuProgramParameters parameters;
    std::vector<int> names;
    parameters.AddMatrixParam("glstate_matrix_projection", 16, 0, kShaderParamFloat, 4, 4, -1, -1, 1, &names);
    parameters.AddMatrixParam("zizav_MatrixVP", 80, 0, kShaderParamFloat, 4, 4, -1, -1, 1, &names);
    // Built-in names are resolved but not put in the list, which takes plain ids only.
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(16, parameters.GetBuiltinMatrixSlot(0).location);
    // The parameter was added with flag 1; the slot holds that bit and a second one, hence 3.
    EXPECT_EQ(3, parameters.GetBuiltinMatrixSlot(0).flags);
    EXPECT_EQ(80, parameters.GetBuiltinMatrixSlot(3).location);
    // Two matrices were added and both have a slot, but just one of them also became a value
    // parameter.
    ASSERT_EQ(1u, parameters.GetValueParams().size());
}

TEST(GpuProgramParameters, OverridingValuesWriteOnlyWhatTheSheetHolds)
{
    GpuProgramParameters parameters;
    std::vector<int> names;
    parameters.AddValueParam("_A", 0, 0, kShaderParamFloat, 1, -1, -1, &names);
    parameters.AddValueParam("_B", 4, 0, kShaderParamFloat, 1, -1, -1, &names);
    const int cb = parameters.AddConstantBuffer("Skipped", 16, 2);
    parameters.AddValueParam("_C", 0, 0, kShaderParamFloat, 1, cb, -1, &names);
    parameters.MakeReady();
    ShaderPropertySheet sheet;
    const float b = 3.0f;
    sheet.SetFloats(names[1], &b, 1);
    std::vector<uint8_t> buffer;
    parameters.PrepareOverridingValues(sheet, buffer);
    // `_A` is absent from the sheet and leaves no record at all, unlike in PrepareValues, where it
    // would be written as zero. `_B` keeps its own position, so its header is 1 << 16 | 1.
    EXPECT_EQ(0x00010001u, WordAt(buffer, 0));
    EXPECT_EQ(3.0f, FloatAt(buffer, 4));
    EXPECT_EQ(GpuProgramParameters::kEndWord, WordAt(buffer, 8));
    // The constant buffer of bind kind 2 contributes no values, yet its list is still closed by an
    // end word. The texture count of 0 at 16 and the tail at 20 and 24 follow.
    EXPECT_EQ(GpuProgramParameters::kEndWord, WordAt(buffer, 12));
    EXPECT_EQ(0u, WordAt(buffer, 16));
    EXPECT_EQ(0xFFFFFFFFu, WordAt(buffer, 20));
    EXPECT_EQ(0u, WordAt(buffer, 24));
}

TEST(GpuProgramParameters, BuiltinValuesComeFromTheDeviceNotFromTheSheets)
{
    GpuProgramParameters parameters;
    parameters.AddValueParam("_Time", 0, 0, kShaderParamFloat, 4, -1, -1, nullptr);
    parameters.AddValueParam("zizav_LightColor0", 16, 8, kShaderParamFloat, 4, -1, -1, nullptr);
    parameters.MakeReady();
    const int time = ShaderLab::GetPropertyID("_Time");
    const int light = ShaderLab::GetPropertyID("zizav_LightColor0");
    ASSERT_TRUE(ShaderLab::IsBuiltinPropertyId(time));
    ShaderPropertySheet sheet;
    // A value the device does not hold, so a read from the sheet would be noticed.
    const float fromSheet[4] = {9, 9, 9, 9};
    sheet.SetFloats(time, fromSheet, 4);

    GfxThreadableDevice device(11);
    SetGfxDevice(&device);
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // A built-in id carries its table index in the masked bits. An array takes consecutive entries
    // from that index on, which is how the eight lights are filled below.
    const int timeIndex = int(uint32_t(time) & ShaderLab::kBuiltinIndexMask);
    const int lightIndex = int(uint32_t(light) & ShaderLab::kBuiltinIndexMask);
    values.vectors[timeIndex] = BuiltinShaderParamValues::Vector {0.05f, 1, 2, 3};
    for (int i = 0; i < 8; ++i)
        values.vectors[lightIndex + i] = BuiltinShaderParamValues::Vector {float(i), 0, 0, 1};
    std::vector<uint8_t> buffer;
    parameters.PrepareValues(sheet, buffer);
    // The device is a local of this test, so the global pointer must be cleared before it goes out
    // of scope.
    SetGfxDevice(nullptr);

    // Both are vectors, in the order they were added: the time first.
    EXPECT_EQ(0x00010000u, WordAt(buffer, 0));
    EXPECT_EQ(0.05f, FloatAt(buffer, 4));
    EXPECT_EQ(3.0f, FloatAt(buffer, 16));
    // The time's record takes 20 bytes (header and four floats), so the light header is at 20: 8
    // elements at position 1. Light i starts at 24 + 16 * i, the last one at 136.
    EXPECT_EQ(0x00080001u, WordAt(buffer, 20));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(float(i), FloatAt(buffer, 24 + 16 * size_t(i))) << i;

    // Without a device they read as zeros, never as a sheet's values.
    parameters.PrepareValues(sheet, buffer);
    EXPECT_EQ(0.0f, FloatAt(buffer, 4));
    DestroyBuiltinParamNameTables();
}

// A per-draw sheet names the built-ins that changed for the next draws; their values are the
// device's, and built-ins it does not name are left alone.
TEST(GpuProgramParameters, OverridingValuesTakeTheBuiltinsTheSheetNamesFromTheDevice)
{
    GpuProgramParameters parameters;
    parameters.AddValueParam("zizav_SHAr", 0, 0, kShaderParamFloat, 4, -1, -1, nullptr);
    parameters.AddValueParam("zizav_SHAg", 16, 0, kShaderParamFloat, 4, -1, -1, nullptr);
    parameters.MakeReady();
    const int shAr = ShaderLab::GetPropertyID("zizav_SHAr");
    ASSERT_TRUE(ShaderLab::IsBuiltinPropertyId(shAr));
    ShaderPropertySheet sheet;
    const float fromSheet[4] = {9, 9, 9, 9};
    // The sheet's entry serves only to name the built-in; its nines must not reach the buffer.
    sheet.SetVector(shAr, fromSheet, ShaderPropertySheet::kFlagForceAdd);

    GfxThreadableDevice device(11);
    SetGfxDevice(&device);
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    values.vectors[int(uint32_t(shAr) & ShaderLab::kBuiltinIndexMask)] = BuiltinShaderParamValues::Vector {0.25f, 1, 2, 3};
    std::vector<uint8_t> buffer;
    parameters.PrepareOverridingValues(sheet, buffer);
    SetGfxDevice(nullptr);

    EXPECT_EQ(0x00010000u, WordAt(buffer, 0));
    EXPECT_EQ(0.25f, FloatAt(buffer, 4));
    EXPECT_EQ(3.0f, FloatAt(buffer, 16));
    // The end word directly after the first record shows that `zizav_SHAg`, which the sheet does
    // not name, was left out.
    EXPECT_EQ(GpuProgramParameters::kEndWord, WordAt(buffer, 20));
    DestroyBuiltinParamNameTables();
}

TEST(GpuProgramTypes, CreationAndUsabilityFollowTheRenderer)
{
    ScopedLogCapture logs;
    GfxThreadableDevice device(11);
    SetGfxDevice(&device);
    GetGraphicsCaps().Reset();
    // Makes type 4 the one program kind the caps list, which the usability table below relies on.
    GetGraphicsCaps().gles.programKinds[0] = 4;
    GetGraphicsCaps().gles.programKindCount = 1;
    GpuProgramSource source;
    CreateGpuProgramOutput output;
    EXPECT_EQ(nullptr, device.CreateGpuProgram(9, source, output));
    EXPECT_TRUE(logs.Logs().empty());
    EXPECT_EQ(nullptr, device.CreateGpuProgram(26, source, output));
    // One message after two failed creations: type 9 is refused silently, type 26 with a warning.
    ASSERT_EQ(1u, logs.Count());
    EXPECT_EQ(uint32_t(kLogModeWarning), logs.Logs()[0].mode);
    EXPECT_EQ("GpuProgram creation error: shader program type is unrecognised. You might have a precompiled shader asset "
              "from an old Zizav version.",
        logs.Logs()[0].message);
    // Type 4 is listed and usable; 5, 23, 14 and 12 are not listed and are skipped. 0 and 30 also
    // give 0 although the caps do not list them, so 0 does not prove that a type is listed.
    const int expected[][2] = {{4, 0}, {5, 1}, {23, 1}, {14, 1}, {12, 1}, {0, 0}, {30, 0}};
    for (const auto& e : expected)
        EXPECT_EQ(e[1], GetGpuProgramTypeUnusable(e[0])) << e[0];
    SetGfxDevice(nullptr);
    // Type 5 gave 1 a moment ago. With no current device the answer is 0, even though the caps
    // have not been reset yet.
    EXPECT_EQ(0, GetGpuProgramTypeUnusable(5));
    GetGraphicsCaps().Reset();
}

TEST(GpuProgramTypes, GraphicsShaderLevels)
{
    // No flags at all means 30, while the single flag 1 means 20. Adding 0x1000 to 0xFF7 raises 35
    // to 40; adding 0xC000 instead gives 45, without needing 0x1000. Going from 0x1FF7 to 0x201FFF
    // adds bits 0x8 and 0x200000 and stays at 40.
    const uint32_t cases[][2] = {{0, 30}, {0x3DFF7, 50}, {0x21, 25}, {0xE3, 30}, {0xFF7, 35}, {0xCFF7, 45},
        {0x1FF7, 40}, {0x201FFF, 40}, {0x23FFFF, 50}, {1, 20}};
    for (const auto& c : cases)
        EXPECT_EQ(int(c[1]), GetGraphicsShaderLevel(c[0])) << std::hex << c[0];
}

TEST(GlslText, StructParameterNames)
{
    struct Case
    {
        const char* name;
        bool result;
        const char* structName;
        const char* member;
        int index;
        const char* error;
    };
    // The result tells whether the name has the form of a struct parameter, not whether it was
    // parsed: both malformed names return true with an error text, so a caller has to look at the
    // error as well. An unreadable index is left as 0. An index of -1 in this table means that it
    // is not compared.
    const Case cases[] = {
        {"lights[2].color", true, "lights", "color", 2, ""},
        {"lights[0].color", true, "lights", "color", 0, ""},
        {"lights[x].color", true, "", "", 0, "array index of struct parameter 'lights[x].color' cannot be recognized"},
        {"a[1].b[2].c", true, "", "", -1, "struct parameter 'a[1].b[2].c' has nested arrays"},
        {"plain", false, "", "", -1, ""},
    };
    for (const Case& c : cases)
    {
        std::string structName, member, error;
        int index = -1;
        EXPECT_EQ(c.result, ParseStructParameterName(c.name, structName, member, index, error)) << c.name;
        EXPECT_EQ(c.structName, structName) << c.name;
        EXPECT_EQ(c.member, member) << c.name;
        EXPECT_EQ(c.error, error) << c.name;
        if (c.index >= 0)
        {
            EXPECT_EQ(c.index, index) << c.name;
        }
    }
}

TEST(GlslText, DefineBlocksMatchWholeMacrosAndKeepNestedIfs)
{
    const std::string source = "head\n#ifdef VERTEXLIGHT\nvl\n#endif\n#ifdef VERTEX\nv1\n#if X\nnested\n#endif\nv2\n"
                               "#endif\ntail\n";
    std::string blocks, rest;
    ExtractDefineBlocks(blocks, "VERTEX", source, &rest);
    // VERTEX must not match the longer VERTEXLIGHT, and the inner #endif must not end the block.
    // The extracted text runs from just after the macro name to just before the matching #endif,
    // so it begins with a newline.
    EXPECT_EQ("\nv1\n#if X\nnested\n#endif\nv2\n", blocks);
    // The newline after the removed #endif stays, which leaves an empty line before `tail`.
    EXPECT_EQ("head\n#ifdef VERTEXLIGHT\nvl\n#endif\n\ntail\n", rest);
    ExtractDefineBlocks(blocks, "FRAGMENT", source, &rest);
    // The same strings are passed again, so this also shows that the earlier block is replaced and
    // not appended to.
    EXPECT_EQ("", blocks);
    EXPECT_EQ(source, rest);
}

TEST(GlslText, ArrayParameterNames)
{
    bool isArray = false;
    // The suffix alone marks an array here, as the given array size is 0.
    EXPECT_TRUE(IsArrayParameterName("w[0]", 4, 0, &isArray));
    EXPECT_TRUE(isArray);
    // Nothing stands before the bracket, so the name is refused. The flag is still true from the
    // call above and has to be set back to false.
    EXPECT_FALSE(IsArrayParameterName("[0]", 3, 1, &isArray));
    EXPECT_FALSE(isArray);
    EXPECT_TRUE(IsArrayParameterName("w", 1, 2, &isArray));
}
}

namespace
{
// A device whose programs are plain GpuProgram objects. It keeps the source text it was given,
// which lets the test check that a request's source reached the owner thread intact.
class ProgramMakingDevice : public GfxThreadableDevice
{
public:
    ProgramMakingDevice()
        : GfxThreadableDevice(11) {}
    GpuProgram* CreateGpuProgram(int type, const GpuProgramSource& source, CreateGpuProgramOutput&) override
    {
        GpuProgram* program = new GpuProgram();
        program->SetType(type);
        lastSource = source.text;
        return program;
    }
    std::string lastSource;
};

TEST(GpuProgramRequests, TheOwnerThreadServesRequestsOfOtherThreads)
{
    AtomicNode* dummy = new AtomicNode();
    dummy->next = nullptr;
    LockFreeQueue queue(dummy);
    ProgramMakingDevice device;
    GpuProgram* result = nullptr;
    std::atomic<bool> queued {false};
    std::thread requester([&] {
        GpuProgramSource source;
        source.text = "void main() {}";
        CreateGpuProgramOutput output;
        // The source and output are locals of this thread; they outlive their use because the wait
        // below blocks until the request has been served.
        GpuProgramRequest* request = QueueGpuProgramRequest(queue, 4, source, output, &result);
        queued = true;
        WaitForGpuProgramRequest(request);
    });
    // The queue is drained just once. Draining before the push could find nothing, and the
    // requester would then wait forever and the join would never return.
    while (!queued.load())
        std::this_thread::yield();
    DrainGpuProgramRequests(queue, device);
    // The result is read only after the join, when the other thread can no longer be using it.
    requester.join();
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(4, result->GetType());
    EXPECT_EQ("void main() {}", device.lastSource);
    EXPECT_TRUE(queue.IsEmpty());
    device.DestroyGpuProgram(result);
    // Deletes the node the queue hands back rather than `dummy`, the one it was started with.
    delete queue.ReleaseDummy();
}
}
