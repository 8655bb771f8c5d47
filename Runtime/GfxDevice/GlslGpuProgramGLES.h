#pragma once

#include "Runtime/GfxDevice/GpuProgram.h"

#include <cstdint>
#include <string>
#include <vector>

class GLESCallLayer;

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

// A shader pass's GLSL text compiled and linked into one GL program, with its parameters
// discovered and a cache of the uniform values last set, so unchanged values cost no GL call.
class GlslGpuProgramGLES : public GpuProgram
{
public:
    static constexpr int kImplementationGLSL = 6;

    // Splits the text into its VERTEX and FRAGMENT blocks (the text outside them is common to
    // both), compiles, links and discovers the parameters into the output. A text that fails
    // leaves the program unsupported.
    GlslGpuProgramGLES(GLESCallLayer& layer, const GpuProgramSource& source, CreateGpuProgramOutput& output);
    ~GlslGpuProgramGLES() override;

    uint32_t GetGLProgram() const { return m_Program; }
    uint32_t GetChannelMask() const { return m_ChannelMask; }
    // The clip distances the vertex stage writes (0 where the context has none).
    uint32_t GetClipDistanceMask() const { return m_ClipDistanceMask; }
    const GpuProgramParameters& GetParameters() const { return m_Parameters; }

    // The next draw binds the program again (it was made current by the device).
    void MarkBindPending() { m_BindPending = true; }
    // Binds the program when needed and uploads the cached values changed since its last upload.
    void BindForDraw(uint32_t stamp);
    // Reads a value list (the layout of GpuProgramParameters::PrepareValues) into the cache;
    // returns the position after its end word.
    const uint8_t* ApplyValueList(const uint8_t* position, uint32_t stamp);

    struct BuiltinMatrix
    {
        int location = -1;
        // Declared as an array of four vec4 (uploaded with glUniform4fv).
        bool vectorized = false;
    };
    const BuiltinMatrix& GetBuiltinMatrix(int index) const { return m_Builtins[index]; }

private:
    struct CacheEntry
    {
        uint32_t offset;
        uint32_t words;
        uint32_t stamp;
        int location;
        int type;
        int rows;
        int columns;
        int count;
        bool vectorized;
    };

    bool Build(const std::string& text);
    bool BindAttributes(uint32_t program, const std::string& vertexText);
    void DiscoverParameters(CreateGpuProgramOutput& output);
    void BuildCache();
    void UploadChangedUniforms();

    GLESCallLayer& m_Layer;
    uint32_t m_Program = 0;
    uint32_t m_ClipDistanceMask = 0;
    uint32_t m_ChannelMask = 0;
    bool m_BindPending = true;
    uint32_t m_UploadStamp = 0;
    std::string m_Name;
    GpuProgramParameters m_Parameters;
    std::vector<CacheEntry> m_Cache;
    std::vector<uint32_t> m_Values;
    BuiltinMatrix m_Builtins[kGlslBuiltinMatrixCount];
};
