#pragma once

#include "Runtime/GfxDevice/GpuProgram.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GLESCallLayer;
class UniformBufferListGLES;
struct DeviceStateGLES;

// The leading run of blank space, comments and preprocessor lines of a GLSL text, and the rest.
void SplitShaderHeader(const std::string& text, std::string& header, std::string& rest);
// The fragment text the device compiles: on ES levels a default float precision goes after the
// header when the text names none.
std::string PrepareFragmentText(const std::string& text, int level, bool highpFragment);
// The vertex text the device compiles: where vertex textures are missing on an NVIDIA driver,
// the extension line that names external images is removed (those drivers reject it).
std::string PrepareVertexText(const std::string& text, bool hasVertexTextures, bool isNvidia);

// The run-time instancing array size's stand-in, written over in place by the size.
inline constexpr const char* kInstancingArraySizePlaceholder = "ZIZAV_RUNTIME_INSTANCING_ARRAY_SIZE";
// Where the stand-in is used in each of the five stage texts: every occurrence after the first
// two (those define it). The size is then written at those positions, as decimal text padded
// with blanks to the stand-in's 35 characters; false (texts unchanged) when no stage has it.
bool SubstituteInstancingArraySize(std::string (&stages)[5], std::vector<uint32_t> (&positions)[5], int size);
// The union of the clip-distance masks the cross-compiler's names in a vertex text carry.
uint32_t CollectClipDistanceMask(const std::string& vertexText);

// The built-in matrices the device uploads itself before each draw, by the object-matrix
// indices: world, inverse world, view, inverse view, projection, view-projection.
constexpr int kGlslBuiltinMatrixCount = 6;

// A shader pass's GLSL text compiled and linked into GL programs, with its parameters discovered
// and a cache of the uniform values last set, so unchanged values cost no GL call. A text that
// sizes its instancing arrays at run time keeps one program per array size (its variants, made
// when a draw first asks for the size); variant 0 is made with the caps' size.
class GlslGpuProgramGLES : public GpuProgram
{
public:
    static constexpr int kImplementationGLSL = 6;
    // The current-variant word's bit that makes the next draw bind the program.
    static constexpr uint32_t kBindPendingBit = 0x80000000u;

    // Splits the text into its VERTEX, FRAGMENT, GEOMETRY, HULL and DOMAIN blocks (the text outside
    // them is common to all), compiles, links and discovers the parameters into the output. A text
    // that fails leaves the program unsupported.
    // The program binds through the device's state where one is given (with its patch size and
    // clip distances).
    GlslGpuProgramGLES(GLESCallLayer& layer, const GpuProgramSource& source, CreateGpuProgramOutput& output,
        DeviceStateGLES* state = nullptr);
    ~GlslGpuProgramGLES() override;

    // The current variant's GL program (0 without variants).
    uint32_t GetGLProgram() const;
    uint32_t GetChannelMask() const { return m_ChannelMask; }
    // The clip distances the vertex stage writes (0 where the context has none).
    uint32_t GetClipDistanceMask() const { return m_ClipDistanceMask; }
    const GpuProgramParameters& GetParameters() const { return m_Parameters; }
    size_t GetVariantCount() const { return m_Variants.size(); }
    uint32_t GetVariantKey(size_t index) const { return m_Variants[index].key; }
    uint32_t GetVariantProgram(size_t index) const { return m_Variants[index].program; }
    uint32_t GetCurrentVariantKey() const;
    // Whether the stage (vertex, fragment, geometry, hull, domain) has text.
    bool HasStage(int stage) const { return m_StagePresent[stage]; }
    // GL_TESS_CONTROL_OUTPUT_VERTICES where there is a hull stage.
    int GetPatchSize() const { return m_PatchSize; }
    // The device's topology code the geometry stage takes, -1 without one.
    int GetGeometryInputTopology() const { return m_GeometryInputTopology; }

    // The next draw binds the program again (it was made current by the device).
    void MarkBindPending() { m_CurrentVariant |= kBindPendingBit; }
    // Selects (or makes) the variant for the instancing array size, binds it when needed and
    // uploads the cached values changed since its last upload. True when another GL program was
    // made current than the one before.
    bool BindForDraw(uint32_t stamp, int instancingArraySize = 0);
    // Reads a value list (the layout of GpuProgramParameters::PrepareValues) into the cache;
    // returns the position after its end word.
    const uint8_t* ApplyValueList(const uint8_t* position, uint32_t stamp);
    // Reads one constant buffer's value list into the uniform buffer at `index` of the list, each
    // value at its block offset in the std140 layout; returns the position after its end word, or
    // null when the list names a value the buffer does not have.
    static const uint8_t* ApplyConstantBufferValues(const uint8_t* position,
        const GpuProgramParameters::ConstantBuffer& buffer, UniformBufferListGLES& list, int index);
    // Keeps the name and labels every variant's program with it.
    void SetName(const char* name);
    const std::string& GetName() const { return m_Name; }

    struct BuiltinMatrix
    {
        int location = -1;
        // Declared as an array of four vec4 (uploaded with glUniform4fv).
        bool vectorized = false;
    };
    // Of the current variant.
    BuiltinMatrix GetBuiltinMatrix(int index) const;

private:
    struct CacheEntry
    {
        uint32_t offset;
        uint32_t words;
        uint32_t stamp;
        int type;
        int rows;
        int columns;
        int count;
        bool vectorized;
    };
    struct Variant
    {
        uint32_t key = 0;
        uint32_t program = 0;
        uint32_t uploadStamp = 0;
        // One per value parameter, in the parameter list's order.
        std::vector<int32_t> locations;
        int32_t builtinLocations[kGlslBuiltinMatrixCount] = {-1, -1, -1, -1, -1, -1};
    };
    // Active-uniform indices in variant 0's program, by which later variants find their locations.
    struct UniformIndexTable
    {
        std::vector<int32_t> values;
        int32_t builtins[kGlslBuiltinMatrixCount] = {-1, -1, -1, -1, -1, -1};
        std::vector<int32_t> samplers;
    };

    bool BuildFirstVariant(const std::string& text);
    // Compiles and links the stage texts into a program; 0 on failure.
    uint32_t CompileVariant(const std::string (&stages)[5], uint32_t& channelMask);
    bool BindAttributes(uint32_t program, const std::string& vertexText, uint32_t& channelMask);
    void DiscoverGlslParameters(CreateGpuProgramOutput& output);
    // The storage blocks, each in the list at its binding, with the counters named after them.
    struct PendingCounter;
    void DiscoverStorageBlocks(std::vector<PendingCounter>& counters);
    bool HasStageTemplates() const { return !m_StageTemplates[0].empty() || !m_StageTemplates[1].empty(); }
    void BuildUniformCache();
    // Makes the variant of an array size from the templates; its index, or -1.
    int MakeVariant(uint32_t key);
    void BuildUniformIndexTable();
    void MapVariantLocations(Variant& variant);
    void BindProgram(uint32_t program);
    void UploadChangedUniforms(const Variant& variant);
    Variant& CurrentVariant() { return m_Variants[m_CurrentVariant & ~kBindPendingBit]; }
    const Variant& CurrentVariant() const { return m_Variants[m_CurrentVariant & ~kBindPendingBit]; }

    GLESCallLayer& m_Layer;
    DeviceStateGLES* m_DeviceState = nullptr;
    // Sorted by key; variant 0 (key 0) first.
    std::vector<Variant> m_Variants;
    uint32_t m_CurrentVariant = kBindPendingBit;
    // The stage texts with the placeholder, and where it stands, when the text sizes its arrays.
    std::string m_StageTemplates[5];
    std::vector<uint32_t> m_PlaceholderPositions[5];
    bool m_StagePresent[5] = {};
    int m_PatchSize = 0;
    int m_GeometryInputTopology = -1;
    uint32_t m_ClipDistanceMask = 0;
    uint32_t m_ChannelMask = 0;
    std::string m_Name;
    std::string m_DebugName;
    bool m_KeepsDebugName = false;
    GpuProgramParameters m_Parameters;
    std::vector<CacheEntry> m_Cache;
    std::vector<uint32_t> m_Values;
    std::unique_ptr<UniformIndexTable> m_UniformIndices;
    // Whether each built-in matrix is declared as four vec4.
    bool m_BuiltinVectorized[kGlslBuiltinMatrixCount] = {};
};
