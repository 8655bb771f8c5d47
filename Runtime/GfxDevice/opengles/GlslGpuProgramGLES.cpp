/*
 * Builds a GL program from one combined GLSL text, finds which uniforms, blocks, images and
 * samplers it reads, and feeds it values at draw time. The constructor splits and compiles the
 * text, makes that program current and runs discovery into m_Parameters; the uniform cache is then
 * laid out in the order of the value parameters. ApplyValueList writes changed values into that
 * cache under a stamp. BindForDraw picks or compiles the variant for an instancing array size,
 * makes it current and uploads what is newer than that variant's last upload. Variants share
 * cached values but have their own locations and stamps.
 */
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/GfxDevice/opengles/UniformBufferListGLES.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

// GLSL_CALL(glUniform1i) asks m_Layer for the entry kGL_glUniform1i, typed as the real GL
// function, so the arguments written after it are checked against the GL signature. It names
// m_Layer and therefore works only inside members; the free functions here spell the same call out
// with their layer argument.
#define GLSL_CALL(name) m_Layer.Entry<decltype(&::name)>(kGL_##name)

namespace
{
// The call layer's object-label kind of programs.
constexpr int kLabelProgram = 2;

// Pairs a vertex input's name in the shader text with its bit number in the channel mask. Two
// spellings of one input share a number: _glesNormal and in_NORMAL0 both give bit 1.
struct AttributeName
{
    const char* name;
    int channel;
};

// The order matters: BindAttributes walks the table from the top and hands out locations to the
// names it finds, so moving a row changes the locations of other inputs.
const AttributeName kAttributeNames[] = {{"_glesVertex", 0}, {"in_POSITION0", 0}, {"_glesInternalTessPos", 0},
    {"in_INTERNALTESSPOS0", 0}, {"_glesNormal", 1}, {"in_NORMAL0", 1}, {"_glesColor", 2}, {"in_COLOR0", 2},
    {"_glesMultiTexCoord0", 3}, {"in_TEXCOORD0", 3}, {"_glesMultiTexCoord1", 4}, {"in_TEXCOORD1", 4},
    {"_glesMultiTexCoord2", 5}, {"in_TEXCOORD2", 5}, {"_glesMultiTexCoord3", 6}, {"in_TEXCOORD3", 6},
    {"_glesTANGENT", 7}, {"in_TANGENT0", 7}};

// Text of nothing but blanks comes back empty, which the build takes as a stage that is absent.
std::string Trimmed(const std::string& text)
{
    const char* blanks = " \t\n\r";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Stops on the line break, not behind it; the whitespace loop in SplitShaderHeader then steps over
// it. Without a break it answers text.size().
size_t SkipLine(const std::string& text, size_t at)
{
    while (at < text.size() && text[at] != '\n' && text[at] != '\r')
        ++at;
    return at;
}

// Expects `at` to stand on the two opening characters. The search starts behind them, so the star
// of the opening cannot also serve as the star of the close. An unclosed comment runs to the end
// of the text.
size_t SkipBlockComment(const std::string& text, size_t at)
{
    const size_t end = text.find("*/", at + 2);
    return end == std::string::npos ? text.size() : end + 2;
}

// Value type, rows and columns of a uniform type; false for types that are not values.
bool ValueShape(GLenum type, int& valueType, int& rows, int& columns)
{
    // Scalars and vectors are one row, so only the matrix cases overwrite this. For a type that is
    // no value, valueType and columns keep what the caller put in them.
    rows = 1;
    switch (type)
    {
    case GL_FLOAT: valueType = kShaderParamFloat, columns = 1; return true;
    case GL_FLOAT_VEC2: valueType = kShaderParamFloat, columns = 2; return true;
    case GL_FLOAT_VEC3: valueType = kShaderParamFloat, columns = 3; return true;
    case GL_FLOAT_VEC4: valueType = kShaderParamFloat, columns = 4; return true;
    case GL_INT: valueType = kShaderParamInt, columns = 1; return true;
    case GL_INT_VEC2: valueType = kShaderParamInt, columns = 2; return true;
    case GL_INT_VEC3: valueType = kShaderParamInt, columns = 3; return true;
    case GL_INT_VEC4: valueType = kShaderParamInt, columns = 4; return true;
    case GL_BOOL: valueType = kShaderParamBool, columns = 1; return true;
    case GL_BOOL_VEC2: valueType = kShaderParamBool, columns = 2; return true;
    case GL_BOOL_VEC3: valueType = kShaderParamBool, columns = 3; return true;
    case GL_BOOL_VEC4: valueType = kShaderParamBool, columns = 4; return true;
    case GL_UNSIGNED_INT: valueType = kShaderParamUInt, columns = 1; return true;
    case GL_UNSIGNED_INT_VEC2: valueType = kShaderParamUInt, columns = 2; return true;
    case GL_UNSIGNED_INT_VEC3: valueType = kShaderParamUInt, columns = 3; return true;
    case GL_UNSIGNED_INT_VEC4: valueType = kShaderParamUInt, columns = 4; return true;
    // GL names matrices by columns, then rows.
    case GL_FLOAT_MAT2: valueType = kShaderParamFloat, rows = 2, columns = 2; return true;
    case GL_FLOAT_MAT3: valueType = kShaderParamFloat, rows = 3, columns = 3; return true;
    case GL_FLOAT_MAT4: valueType = kShaderParamFloat, rows = 4, columns = 4; return true;
    // 2x3 means 2 columns of 3 rows, hence rows = 3 and columns = 2; the square cases hide this
    // swap.
    case GL_FLOAT_MAT2x3: valueType = kShaderParamFloat, rows = 3, columns = 2; return true;
    case GL_FLOAT_MAT2x4: valueType = kShaderParamFloat, rows = 4, columns = 2; return true;
    case GL_FLOAT_MAT3x2: valueType = kShaderParamFloat, rows = 2, columns = 3; return true;
    case GL_FLOAT_MAT3x4: valueType = kShaderParamFloat, rows = 4, columns = 3; return true;
    case GL_FLOAT_MAT4x2: valueType = kShaderParamFloat, rows = 2, columns = 4; return true;
    case GL_FLOAT_MAT4x3: valueType = kShaderParamFloat, rows = 3, columns = 4; return true;
    default: return false;
    }
}

// Property values arrive as floats, while integer uniforms need integer bits; the answer is the
// 32-bit pattern to store for the type. Floats and halves keep their bits, so 1.0 stays
// 0x3F800000. As an int, 2.7 becomes 2 and -1.5 becomes -1; bools go the int way too.
uint32_t ConvertWord(float value, int type)
{
    uint32_t word = 0;
    if (type == kShaderParamFloat || type == kShaderParamHalf)
        memcpy(&word, &value, 4);
    else if (type == kShaderParamUInt)
        word = value <= 0.0f ? 0u : uint32_t(value);
    else
    {
        const int32_t integer = int32_t(value);
        memcpy(&word, &integer, 4);
    }
    return word;
}
}

// Finds the first character that is neither whitespace, comment nor preprocessor line and cuts
// there. For "#version 300 es", a line break and "in vec3 p;", the header is the first line with
// its break and the rest starts at "in". Text made only of such lines leaves the rest empty.
void SplitShaderHeader(const std::string& text, std::string& header, std::string& rest)
{
    size_t at = 0;
    while (at < text.size())
    {
        while (at < text.size() && isspace(static_cast<unsigned char>(text[at])))
            ++at;
        if (at >= text.size())
            break;
        if (text.compare(at, 2, "//") == 0)
            at = SkipLine(text, at);
        else if (text[at] == '#')
        {
            // A block comment inside a preprocessor line ends the line's skipping at its end.
            size_t cursor = at;
            while (cursor < text.size() && text[cursor] != '\n' && text[cursor] != '\r')
            {
                if (text.compare(cursor, 2, "/*") == 0)
                    break;
                ++cursor;
            }
            at = cursor < text.size() && text.compare(cursor, 2, "/*") == 0 ? SkipBlockComment(text, cursor) : cursor;
        }
        else if (text.compare(at, 2, "/*") == 0)
            at = SkipBlockComment(text, at);
        else
            break;
    }
    // Header and rest joined give back the text unchanged, so a caller can put a line between them
    // without losing anything.
    header = text.substr(0, at);
    rest = text.substr(at);
}

// Fragment shaders in GLSL ES have no default precision for float, so one is declared for texts
// that bring none. It goes behind the header because #version must come first and #extension lines
// must precede other code.
std::string PrepareFragmentText(const std::string& text, int level, bool highpFragment)
{
    // Outside levels 1 to 4, or when either precision statement already occurs somewhere in the
    // text, the text is returned as it came. The search is plain text, so a statement inside a
    // comment counts as well.
    if (level < 1 || level > 4 || text.find("precision highp float") != std::string::npos ||
        text.find("precision mediump float") != std::string::npos)
        return text;
    std::string header, rest;
    SplitShaderHeader(text, header, rest);
    return header + (highpFragment ? "precision highp float" : "precision mediump float") + ";\n" + rest;
}

// Drops the #extension line that names GL_OES_EGL_image_external from a vertex text, and does so
// only on an Nvidia context without vertex textures. In the other cases the text passes through
// unchanged.
std::string PrepareVertexText(const std::string& text, bool hasVertexTextures, bool isNvidia)
{
    if (hasVertexTextures || !isNvidia)
        return text;
    const size_t external = text.find("GL_OES_EGL_image_external");
    if (external == std::string::npos)
        return text;
    // Searches backwards from the extension's name, so the nearest directive before it is taken
    // and not an earlier one for some other extension.
    const size_t line = text.rfind("#extension", external);
    if (line == std::string::npos)
        return text;
    const size_t end = text.find('\n', line);
    std::string result = text;
    // The line break itself stays, which keeps the line numbers of compile errors in step with the
    // text.
    result.erase(line, end == std::string::npos ? std::string::npos : end - line);
    return result;
}

// Writes the instancing array size over the placeholder in the five stages and records where, so
// that MakeVariant can later write another size at the same places of the untouched templates.
// Answers true if the placeholder occurs at all, even when no position was recorded.
bool SubstituteInstancingArraySize(std::string (&stages)[5], std::vector<uint32_t> (&positions)[5], int size)
{
    const std::string placeholder = kInstancingArraySizePlaceholder;
    bool any = false;
    for (int stage = 0; stage < 5; ++stage)
    {
        // Positions left from an earlier call would point into another text.
        positions[stage].clear();
        int seen = 0;
        for (size_t at = stages[stage].find(placeholder); at != std::string::npos;
             at = stages[stage].find(placeholder, at + 1))
        {
            any = true;
            // The first two occurrences in each stage are left as they are; writing starts with
            // the third. The count restarts for every stage, so a stage with four occurrences
            // records two positions.
            if (++seen > 2)
                positions[stage].push_back(uint32_t(at));
        }
    }
    if (!any)
        return false;
    std::string digits = std::to_string(size);
    // Padding with blanks to the placeholder's length means a replacement never shifts the text
    // behind it, so positions found beforehand stay right while several are replaced. A size of 64
    // becomes "64" and then blanks.
    digits.resize(placeholder.size(), ' ');
    for (int stage = 0; stage < 5; ++stage)
        for (const uint32_t at : positions[stage])
            stages[stage].replace(at, digits.size(), digits);
    return true;
}

namespace
{
// One active uniform of a program: its name, array size and type.
struct ActiveUniform
{
    // The later naming steps edit this buffer in place: a struct prefix, a matrix prefix or "[0]"
    // is cut from it. Zeroed, so it is a valid empty string if GL writes nothing.
    char name[1024] = {};
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
};

// The name is the one GL reports: for an array it ends in "[0]", with size holding the element
// count. Such a name can be passed back to glGetUniformLocation, which MapVariantLocations relies
// on.
ActiveUniform QueryActiveUniform(GLESCallLayer& layer, uint32_t program, GLint index)
{
    ActiveUniform uniform;
    layer.Entry<decltype(&::glGetActiveUniform)>(kGL_glGetActiveUniform)(
        program, GLuint(index), sizeof(uniform.name), &uniform.length, &uniform.size, &uniform.type, uniform.name);
    return uniform;
}

// Uniform blocks take binding points in their own order; the device binds its constant buffer
// of the same name there. Answers the number of blocks.
GLint BindUniformBlocks(GLESCallLayer& layer, uint32_t program, GpuProgramParameters& parameters)
{
    // Stays 0 on a context without uniform buffers, which also tells LocateUniform not to ask for
    // block indices.
    GLint blockCount = 0;
    if (GetGraphicsCaps().gles.hasUniformBuffers)
        layer.Entry<decltype(&::glGetProgramiv)>(kGL_glGetProgramiv)(program, GL_ACTIVE_UNIFORM_BLOCKS, &blockCount);
    for (GLint block = 0; block < blockCount; ++block)
    {
        char blockName[1024] = {};
        GLsizei length = 0;
        GLint size = 0;
        layer.Entry<decltype(&::glGetActiveUniformBlockName)>(kGL_glGetActiveUniformBlockName)(
            program, GLuint(block), sizeof(blockName), &length, blockName);
        layer.Entry<decltype(&::glGetActiveUniformBlockiv)>(kGL_glGetActiveUniformBlockiv)(
            program, GLuint(block), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        // The binding point equals the block's index. Bindings are state of each program object,
        // so MapVariantLocations has to repeat this for every later variant.
        layer.Entry<decltype(&::glUniformBlockBinding)>(kGL_glUniformBlockBinding)(program, GLuint(block), GLuint(block));
        // Instancing blocks are filled by the instanced draws; every other block takes its values
        // from the property sheets, as plain uniforms do.
        const int kind = strncmp(blockName, "ZizavInstancing", 15) == 0 ? 1 : 0;
        parameters.AddConstantBuffer(blockName, size, kind, int(block));
    }
    return blockCount;
}

// A uniform's place: its location, or inside a block (which gives no location) its byte offset
// there with the block's index, or for an atomic counter its offset in its counter buffer with
// that buffer's index (`atomicIndex`, -1 for other uniforms). False when it has none of them.
bool LocateUniform(GLESCallLayer& layer, uint32_t program, GLint index, const char* name, GLint blockCount, bool compute,
    GLint& location, int& blockIndex, int& atomicIndex)
{
    // Needs the full name GL reported, so this must run before any step that shortens the name. A
    // location of 0 is valid; only negative ones mean there is none.
    location = layer.Entry<decltype(&::glGetUniformLocation)>(kGL_glGetUniformLocation)(program, name);
    blockIndex = -1;
    atomicIndex = -1;
    // With neither blocks nor compute support there is nothing else to look up, so a uniform
    // without a location ends here.
    if (location >= 0 || (blockCount <= 0 && !compute))
        return location >= 0;
    const GLuint uniform = GLuint(index);
    GLint inBlock = -1, offset = -1;
    layer.Entry<decltype(&::glGetActiveUniformsiv)>(kGL_glGetActiveUniformsiv)(program, 1, &uniform, GL_UNIFORM_OFFSET, &offset);
    if (blockCount > 0)
        layer.Entry<decltype(&::glGetActiveUniformsiv)>(kGL_glGetActiveUniformsiv)(program, 1, &uniform, GL_UNIFORM_BLOCK_INDEX, &inBlock);
    // From here on `location` holds a byte offset, not a GL location; blockIndex is what tells the
    // two apart. A block uniform at byte 32 of block 1 gives location 32 and blockIndex 1.
    if (inBlock >= 0 && inBlock < blockCount && offset >= 0)
    {
        blockIndex = inBlock;
        location = offset;
        return true;
    }
    if (!compute)
        return false;
    // This property is an index into the program's list of counter buffers, not a binding.
    // Discovery turns it into a binding through the list made by ResourceBindings.
    const GLenum property = GL_ATOMIC_COUNTER_BUFFER_INDEX;
    GLint buffer = -1;
    layer.Entry<decltype(&::glGetProgramResourceiv)>(kGL_glGetProgramResourceiv)(program, GL_UNIFORM, uniform, 1, &property, 1, nullptr, &buffer);
    if (buffer < 0 || offset < 0)
        return false;
    atomicIndex = buffer;
    location = offset;
    return true;
}

// The binding of each of the program's resources of an interface (atomic-counter buffers,
// storage blocks), in resource order.
std::vector<GLint> ResourceBindings(GLESCallLayer& layer, uint32_t program, GLenum interface)
{
    GLint count = 0;
    layer.Entry<decltype(&::glGetProgramInterfaceiv)>(kGL_glGetProgramInterfaceiv)(program, interface, GL_ACTIVE_RESOURCES, &count);
    // Starts at -1, so a resource whose query writes nothing reads as having no binding.
    std::vector<GLint> bindings(size_t(std::max(0, count)), -1);
    const GLenum property = GL_BUFFER_BINDING;
    for (GLint i = 0; i < count; ++i)
        layer.Entry<decltype(&::glGetProgramResourceiv)>(kGL_glGetProgramResourceiv)(program, interface, GLuint(i), 1, &property, 1, nullptr,
            &bindings[size_t(i)]);
    return bindings;
}

// A struct array of a uniform block as its members are found: the struct's start, element
// stride and element count; members keep their offsets in the block until recorded.
struct DiscoveredStruct
{
    // Block and nameID together identify a struct, so two blocks may each hold a struct array of
    // the same name.
    int block;
    std::string name;
    int nameID;
    // The lowest offset seen so far among the first element's members; it can still move down
    // while uniforms are being read.
    int offset;
    int stride;
    // Highest element index seen plus one, so "lights[3].color" raises it to 4.
    int count;
};

// Members wait here until all uniforms are read. Their final offset is taken from the struct's
// start, which is only settled once the last member has been seen.
struct DiscoveredMember
{
    // An index rather than a pointer, because the vector of structs reallocates as it grows.
    size_t structIndex;
    std::string name;
    int offset;
    int arraySize;
    int type;
    int rows;
    int columns;
    uint8_t flags;
};

void LogDiscoveryError(const std::string& message)
{
    LogString(message.c_str(), 0, "", __LINE__, kLogModeError);
}

// A struct member's uniform ("<struct>[i].<member>"): false when it is not recorded as a uniform
// (refused, logged, or an element after the first, which only counts); true otherwise, with
// `structIndex` the struct's place in `structs` and `name` the member's name for a member of
// the first element (-1 and the name untouched for a uniform of no struct).
bool TakeStructMember(GLESCallLayer& layer, uint32_t program, char* name, GLsizei& length, int blockIndex, GLint offset,
    std::vector<DiscoveredStruct>& structs, int& structIndex)
{
    structIndex = -1;
    std::string base, member, error;
    int element = 0;
    // Names that do not have the struct form go on to the ordinary handling, with structIndex
    // still -1.
    if (!ParseStructParameterName(name, base, member, element, error))
        return true;
    if (blockIndex < 0)
    {
        LogDiscoveryError(Format("GLSL: struct parameter '%s' resides outside of a uniform block.", name).c_str());
        return false;
    }
    if (!error.empty())
    {
        LogDiscoveryError(Format("GLSL: %s. Ignoring.", error.c_str()).c_str());
        return false;
    }
    const int nameID = ShaderLab::FastPropertyName(base.c_str()).index;
    auto found = std::find_if(structs.begin(), structs.end(),
        [&](const DiscoveredStruct& known) { return known.block == blockIndex && known.nameID == nameID; });
    // The later elements repeat the members of the first, so they only raise the count. They
    // depend on element 0 having been taken before; otherwise there is no struct to count for.
    if (element > 0)
    {
        if (found == structs.end())
            LogDiscoveryError(Format("GLSL: unexpected struct parameter '%s'.", name).c_str());
        else
            found->count = std::max(found->count, element + 1);
        return false;
    }
    // The stride is where the same member of the second element lies.
    const std::string next = base + "[1]." + member;
    // For "lights[0].color" this asks for "lights[1].color". If the first lies at byte 16 and the
    // second at byte 48, the stride is 32.
    const GLchar* names[1] = {next.c_str()};
    GLuint nextIndex = GL_INVALID_INDEX;
    layer.Entry<decltype(&::glGetUniformIndices)>(kGL_glGetUniformIndices)(program, 1, names, &nextIndex);
    // An array without an active second element gives nothing to measure from, so its member is
    // left out and the failure logged.
    if (nextIndex == GL_INVALID_INDEX)
    {
        LogDiscoveryError(Format("GLSL: Cannot determine the struct size for '%s'.", base.c_str()).c_str());
        return false;
    }
    GLint nextOffset = 0;
    layer.Entry<decltype(&::glGetActiveUniformsiv)>(kGL_glGetActiveUniformsiv)(program, 1, &nextIndex, GL_UNIFORM_OFFSET, &nextOffset);
    if (found == structs.end())
    {
        structs.push_back(DiscoveredStruct {blockIndex, base, nameID, offset, nextOffset - offset, 1});
        // push_back may have moved the storage, so the iterator is taken again before it is used
        // below.
        found = structs.end() - 1;
    }
    // Uniforms need not come in order of their offsets. With members reported at bytes 16 and then
    // 0, the start drops from 16 to 0; the stride is a difference and stays right.
    found->offset = std::min(found->offset, int(offset));
    structIndex = int(found - structs.begin());
    // Leaves room for the terminating zero in the 1024-byte buffer of ActiveUniform that `name`
    // points into. From here the name is only the member's, so the matrix and array steps that
    // follow see it like any plain uniform.
    const size_t kept = std::min(member.size(), size_t(1023));
    memcpy(name, member.data(), kept);
    name[kept] = '\0';
    length = GLsizei(kept);
    return true;
}

// Image uniforms, and whether one reads a buffer.
bool IsImageType(GLenum type, bool& buffer)
{
    // Set before the switch, so it is valid whichever way the function returns. Image kinds not
    // listed below count as no image.
    buffer = type == GL_IMAGE_BUFFER || type == GL_INT_IMAGE_BUFFER || type == GL_UNSIGNED_INT_IMAGE_BUFFER;
    switch (type)
    {
    case GL_IMAGE_2D:
    case GL_IMAGE_3D:
    case GL_IMAGE_CUBE:
    case GL_IMAGE_BUFFER:
    case GL_IMAGE_2D_ARRAY:
    case GL_INT_IMAGE_2D:
    case GL_INT_IMAGE_3D:
    case GL_INT_IMAGE_CUBE:
    case GL_INT_IMAGE_BUFFER:
    case GL_INT_IMAGE_2D_ARRAY:
    case GL_UNSIGNED_INT_IMAGE_2D:
    case GL_UNSIGNED_INT_IMAGE_3D:
    case GL_UNSIGNED_INT_IMAGE_CUBE:
    case GL_UNSIGNED_INT_IMAGE_BUFFER:
    case GL_UNSIGNED_INT_IMAGE_2D_ARRAY: return true;
    default: return false;
    }
}

// The cross-compiler's vectorized matrices: "hlslcc_mtx<N>x<M>" and the name, M vec4 a matrix.
// Leaves the plain name and a matrix's count in place and answers its rows and columns (0 for a
// name that is no such matrix); false, logged, for a malformed one.
bool UnpackVectorizedMatrix(char* name, GLsizei& length, GLint& size, GLenum type, int& vectorRows, int& vectorColumns)
{
    vectorRows = 0;
    vectorColumns = 0;
    if (strncmp(name, "hlslcc_mtx", 10) != 0)
        return true;
    // The packed form is an array of vec4, so another type under this prefix cannot be read as a
    // matrix.
    if (type != GL_FLOAT_VEC4)
    {
        LogString("GLSL: Invalid type in hlslcc vectorized matrix", 0, "", __LINE__, kLogModeError);
        return false;
    }
    // The ten-character prefix puts the digits at places 10 and 12 with the "x" between them. A
    // name too short to hold both gives 0, which the range check below refuses.
    vectorRows = length > 12 ? name[10] - '0' : 0;
    vectorColumns = length > 12 ? name[12] - '0' : 0;
    if (vectorRows < 2 || vectorRows > 4 || vectorColumns < 2 || vectorColumns > 4)
    {
        LogString("GLSL: Invalid matrix dimensions in shader!", 0, "", __LINE__, kLogModeError);
        return false;
    }
    // GL counts vec4 elements. "hlslcc_mtx4x4Foo[0]" with size 12 becomes three matrices named
    // "Foo[0]"; with size 4 it becomes one.
    size /= vectorColumns;
    memmove(name, name + 13, size_t(length - 13) + 1);
    length -= 13;
    // One matrix is still reported as a vec4 array, so its "[0]" is removed here, or it would
    // later pass as an array of one. With several matrices the suffix stays for TrimParameterName
    // to detect.
    if (length > 3 && size == 1 && name[length - 3] == '[')
    {
        name[length - 3] = '\0';
        length -= 3;
    }
    return true;
}

// An array's name without its "[0]"; a comparison sampler's without its prefix. False, logged,
// for an array of a shape the device does not take.
bool TrimParameterName(char* name, GLsizei length, GLint size, bool& isArray)
{
    isArray = false;
    IsArrayParameterName(name, size_t(length), size, &isArray);
    // Cuts the three characters of "[0]". The caller's length is passed by value and not updated,
    // which is why discovery measures the name again with strlen when it needs its length.
    if (isArray)
        name[length - 3] = '\0';
    else if (size > 1)
    {
        LogString(Format("GLSL: unsupported array parameter '%s'", name).c_str(), 0, "", __LINE__, kLogModeError);
        return false;
    }
    else if (strncmp(name, "hlslcc_zcmp", 11) == 0)
        memmove(name, name + 11, strlen(name + 11) + 1);
    return true;
}
}

// An atomic counter waiting for the storage block of its name.
struct GlslGpuProgramGLES::PendingCounter
{
    std::string name;
    int nameID;
    // -1 when the counter's buffer has no entry in the list of bindings.
    int binding;
    int offset;
};

// Every name with this prefix carries a number at its end, and the numbers are joined bit by bit:
// names ending in 3 and 4 give 7. Repeats of one name change nothing, and without any such name
// the mask is 0.
uint32_t CollectClipDistanceMask(const std::string& vertexText)
{
    static const std::string kName = "HLSLcc_ClipDistances_";
    uint32_t mask = 0;
    for (size_t at = vertexText.find(kName); at != std::string::npos; at = vertexText.find(kName, at + kName.size()))
        mask |= uint32_t(atoi(vertexText.c_str() + at + kName.size()));
    return mask;
}

// Runs the whole build in a fixed order: compile, make current, discover, lay out the cache, index
// the uniforms. Empty source text leaves the object without variants, in which state GetGLProgram
// answers 0 and BindForDraw false.
GlslGpuProgramGLES::GlslGpuProgramGLES(GLESCallLayer& layer, const GpuProgramSource& source,
    CreateGpuProgramOutput& output, DeviceStateGLES* state)
    : m_Layer(layer), m_DeviceState(state)
{
    m_Type = kImplementationGLSL;
    if (source.text.empty())
        return;
    m_Name = source.shaderName != nullptr ? source.shaderName : "<unknown>";
    // Set first and cleared only on the last line, so every early return below leaves the program
    // marked as unsupported.
    m_NotSupported = true;
    if (!BuildFirstVariant(source.text))
    {
        // BuildFirstVariant can fail after its program was linked and stored, so whatever the list
        // holds is deleted before it is cleared. An empty list is how the other members recognize
        // a program that was not built.
        for (Variant& variant : m_Variants)
        {
            int32_t program = int32_t(variant.program);
            m_Layer.DeleteProgram(program);
        }
        m_Variants.clear();
        ConsolePrintf("Note: Creation of internal variant of shader '%s' failed.\n", m_Name.c_str());
        return;
    }
    output.channelMask = m_ChannelMask;
    m_CurrentVariant = 0;
    // Discovery reads variant 0 as the current program; no clip distances are wanted yet.
    const bool tessellation = m_StagePresent[3] || m_StagePresent[4];
    if (m_DeviceState != nullptr)
        SetProgramGLES(*m_DeviceState, m_Layer, m_Variants[0].program, tessellation, m_PatchSize, 0);
    else
        m_Layer.UseProgram(m_Variants[0].program, tessellation);
    DiscoverGlslParameters(output);
    // Follows discovery, because cache entries are made from the value parameters and share their
    // indices.
    BuildUniformCache();
    // Programs that size their instancing arrays at run time find later variants' locations
    // through variant 0's uniform indices.
    if (HasStageTemplates())
        BuildUniformIndexTable();
    // The device makes each constant buffer the program reads.
    if (GfxDevice* device = GetUncheckedRealGfxDevice())
        for (const GpuProgramParameters::ConstantBuffer& block : m_Parameters.GetConstantBuffers())
            device->UpdateConstantBuffer(block.nameID, block.size, nullptr, 0);
    // The count is known only after discovery. The program and its parameters are kept; only the
    // mark as unsupported remains.
    if (int(m_Parameters.GetTextureParams().size()) > GetGraphicsCaps().maxTextureUnits)
    {
        ConsolePrintf("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n",
            m_Name.c_str());
        return;
    }
    m_NotSupported = false;
}

// A program is unbound before it is deleted. GL would otherwise keep it alive while it is in use,
// and the layer would go on holding a deleted name as its current program.
GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    for (Variant& variant : m_Variants)
    {
        if (m_Layer.CurrentProgram() == variant.program)
            m_Layer.UseProgram(0, false);
        int32_t program = int32_t(variant.program);
        m_Layer.DeleteProgram(program);
    }
}

uint32_t GlslGpuProgramGLES::GetGLProgram() const
{
    return m_Variants.empty() ? 0 : CurrentVariant().program;
}

uint32_t GlslGpuProgramGLES::GetCurrentVariantKey() const
{
    return m_Variants.empty() ? 0 : CurrentVariant().key;
}

// The location belongs to the current variant, while the vectorized flag is found once and shared
// by all of them. An index out of range, or a program without variants, gives a default
// BuiltinMatrix.
GlslGpuProgramGLES::BuiltinMatrix GlslGpuProgramGLES::GetBuiltinMatrix(int index) const
{
    if (m_Variants.empty() || index < 0 || index >= kGlslBuiltinMatrixCount)
        return BuiltinMatrix();
    return BuiltinMatrix {CurrentVariant().builtinLocations[index], m_BuiltinVectorized[index]};
}

// Splits the source into stages, keeps templates when the text uses the placeholder, compiles the
// first program and reads the properties that depend on the stages. Stage indices throughout are 0
// vertex, 1 fragment, 2 geometry, 3 hull and 4 domain.
bool GlslGpuProgramGLES::BuildFirstVariant(const std::string& text)
{
    // Each block is taken from what the one before left; the rest is common to every stage.
    static const char* const kStageNames[5] = {"VERTEX", "FRAGMENT", "GEOMETRY", "HULL", "DOMAIN"};
    std::string blocks[5], remainder = text;
    for (int stage = 0; stage < 5; ++stage)
    {
        std::string rest;
        ExtractDefineBlocks(blocks[stage], kStageNames[stage], remainder, &rest);
        remainder.swap(rest);
    }
    std::string stages[5];
    // Has to wait until all five blocks are taken out, as only then is the remainder the text
    // common to the stages. A block of two characters or fewer counts as no code and does not get
    // the common text, so it can trim to nothing and mark the stage as absent.
    for (int stage = 0; stage < 5; ++stage)
        stages[stage] = Trimmed(blocks[stage].size() > 2 ? remainder + blocks[stage] : blocks[stage]);

    const GraphicsCapsGLES& gl = GetGraphicsCaps().gles;
    // Copied before the substitution, since it writes into `stages`; the templates must still
    // carry the placeholder for later sizes. They are kept only if the placeholder was found.
    std::string templates[5] = {stages[0], stages[1], stages[2], stages[3], stages[4]};
    if (SubstituteInstancingArraySize(stages, m_PlaceholderPositions, gl.instancingArraySize))
        for (int stage = 0; stage < 5; ++stage)
            m_StageTemplates[stage].swap(templates[stage]);
    if (gl.hasClipDistance)
        m_ClipDistanceMask = CollectClipDistanceMask(stages[0]);
    // The first program is put in at index 0, and discovery and the uniform index table read it
    // from there.
    m_Variants.push_back(Variant());
    const uint32_t program = CompileVariant(stages, m_ChannelMask);
    if (program == 0)
        return false;
    // Stored before the checks below, so that a failure in them leaves the program where the
    // constructor deletes it.
    m_Variants[0].program = program;
    for (int stage = 0; stage < 5; ++stage)
        m_StagePresent[stage] = !stages[stage].empty();
    // The patch size comes from the linked hull stage. BindProgram passes it on with every bind.
    if (m_StagePresent[3])
        GLSL_CALL(glGetProgramiv)
    (program, GL_TESS_CONTROL_OUTPUT_VERTICES, &m_PatchSize);
    if (m_StagePresent[2])
    {
        GLint input = 0;
        GLSL_CALL(glGetProgramiv)
        (program, GL_GEOMETRY_INPUT_TYPE, &input);
        // Input kinds outside these five, such as the adjacency forms, fail the whole build.
        switch (input)
        {
        case GL_POINTS: m_GeometryInputTopology = 5; break;
        case GL_LINES: m_GeometryInputTopology = 3; break;
        case GL_LINE_STRIP: m_GeometryInputTopology = 4; break;
        case GL_TRIANGLES: m_GeometryInputTopology = 0; break;
        case GL_TRIANGLE_STRIP: m_GeometryInputTopology = 1; break;
        default:
            LogString("GLSL shader program has a geometry shader with unsupported primitive input type", 0, "",
                __LINE__, kLogModeError);
            return false;
        }
    }
    return true;
}

// Compiles and links one program from ready stage texts; 0 means failure. It changes no member, so
// the first build and MakeVariant share it, and the caller records the result. A vertex and a
// fragment stage are required, the other three are optional.
uint32_t GlslGpuProgramGLES::CompileVariant(const std::string (&stages)[5], uint32_t& channelMask)
{
    const GraphicsCapsGLES& gl = GetGraphicsCaps().gles;
    const std::string& vertexText = stages[0];
    if (vertexText.empty() || stages[1].empty())
        return 0;
    // A text search for the sampling calls, made before anything is compiled, so the log names the
    // cause rather than a compile error.
    if (!gl.hasVertexTextures && (vertexText.find("texture2D") != std::string::npos ||
                                     vertexText.find("tex2D") != std::string::npos))
    {
        LogString("GLES20: vprog textures are used, but not supported.\n", 0, "", __LINE__, kLogModeError);
        return 0;
    }
    // Attached in the program's order: vertex, fragment, geometry, hull, domain; the layer's stage
    // codes are 0 vertex, 4 fragment, 3 geometry, 1 hull and 2 domain.
    static const int kLayerStage[5] = {0, 4, 3, 1, 2};
    int32_t shaders[5] = {0, 0, 0, 0, 0};
    shaders[0] = int32_t(m_Layer.CompileShader(0, PrepareVertexText(vertexText, gl.hasVertexTextures, gl.isNvidia).c_str()));
    shaders[1] = int32_t(m_Layer.CompileShader(4, PrepareFragmentText(stages[1], gl.level, gl.hasHighpFragment).c_str()));
    for (int stage = 2; stage < 5; ++stage)
        if (!stages[stage].empty())
            shaders[stage] = int32_t(m_Layer.CompileShader(kLayerStage[stage], stages[stage].c_str()));
    // A stage the context cannot make (no such shader kind) fails the build like one that does
    // not compile.
    bool compiled = true;
    // Each present stage is checked even after an earlier one has failed, because `compiled` is
    // tested last in the condition. One pass thus looks at every broken stage.
    for (const int stage : {0, 1, 2, 3, 4})
        if (!stages[stage].empty())
            compiled = shaders[stage] != 0 && m_Layer.CheckShader(shaders[stage], 0) && compiled;
    auto deleteShaders = [&] {
        for (int32_t& shader : shaders)
            if (shader > 0)
                m_Layer.DeleteShader(shader);
    };
    if (!compiled)
    {
        deleteShaders();
        return 0;
    }
    int32_t program = int32_t(m_Layer.CreateProgram(shaders));
    // Attribute locations take effect at the next link, so this must stand between CreateProgram
    // and LinkProgram.
    const bool attributesOk = BindAttributes(uint32_t(program), vertexText, channelMask);
    m_Layer.LinkProgram(uint32_t(program));
    if (!gl.keepShadersAttached)
    {
        // With adrenoWorkaroundA the hull slot is passed as 0 in place of the shader's name.
        int32_t detached[5] = {shaders[0], shaders[1], shaders[2], gl.adrenoWorkaroundA ? 0 : shaders[3], shaders[4]};
        m_Layer.DetachShaders(uint32_t(program), detached);
    }
    // GL only flags a shader that is still attached and frees it when its program lets go, so this
    // can also run when keepShadersAttached skipped the detaching.
    deleteShaders();
    // Judged only here, after the shaders were released, so this failure has nothing but the
    // program to delete.
    if (!attributesOk)
    {
        m_Layer.DeleteProgram(program);
        return 0;
    }
    if (!m_Layer.CheckProgram(program))
        return 0;
    return uint32_t(program);
}

// Gives the inputs found in the vertex text consecutive locations in table order and collects
// their channels. A text with in_POSITION0, in_NORMAL0 and in_TEXCOORD0 gets locations 0, 1 and 2,
// and the mask 1 + 2 + 8 = 11.
bool GlslGpuProgramGLES::BindAttributes(uint32_t program, const std::string& vertexText, uint32_t& channelMask)
{
    const int maximum = GetGraphicsCaps().gles.maxVertexAttributes;
    int location = 0;
    channelMask = 0;
    for (const AttributeName& attribute : kAttributeNames)
    {
        if (vertexText.find(attribute.name) == std::string::npos)
            continue;
        // Tested only when another input was found, so a shader that uses exactly the maximum
        // passes.
        if (location >= maximum)
        {
            LogString(Format("Shader uses too many vertex attributes for this platform (max is %i)", maximum).c_str(), 0,
                "", __LINE__, kLogModeError);
            return false;
        }
        GLSL_CALL(glBindAttribLocation)
        (program, GLuint(location), attribute.name);
        ++location;
        // The bit is the channel and not the location; the two differ as soon as an input is left
        // out, as with in_TEXCOORD0 at location 2 but bit 3 above.
        channelMask |= 1u << attribute.channel;
    }
    return true;
}

// Walks the active uniforms of variant 0 and sorts each into counters, images, textures, struct
// members, builtin matrices or plain values. Variant 0 must be current, since sampler units are
// set on the way. Structs, their members and counters are gathered first and recorded after the
// walk, when their extent is known.
void GlslGpuProgramGLES::DiscoverGlslParameters(CreateGpuProgramOutput& output)
{
    const uint32_t program = m_Variants[0].program;
    const GLESEnumTables& tables = m_Layer.GetEnumTables();
    GLint count = 0;
    GLSL_CALL(glGetProgramiv)
    (program, GL_ACTIVE_UNIFORMS, &count);
    int textureUnit = 0;
    const GLint blockCount = BindUniformBlocks(m_Layer, program, m_Parameters);
    const bool compute = (GetGraphicsCaps().shaderCaps & kShaderCapsCompute) != 0;
    const std::vector<GLint> atomicBindings = compute ? ResourceBindings(m_Layer, program, GL_ATOMIC_COUNTER_BUFFER) : std::vector<GLint>();
    std::vector<PendingCounter> counters;
    std::vector<DiscoveredStruct> structs;
    std::vector<DiscoveredMember> members;
    for (GLint index = 0; index < count; ++index)
    {
        ActiveUniform uniform = QueryActiveUniform(m_Layer, program, index);
        char* name = uniform.name;
        GLsizei length = uniform.length;
        GLint size = uniform.size;
        const GLenum type = uniform.type;
        // GL's own built-in uniforms carry this prefix and are not set by the device.
        if (strncmp(name, "gl_", 3) == 0)
            continue;
        GLint location = -1;
        int blockIndex = -1;
        int atomicIndex = -1;
        // The following steps run in this order because each edits the name for the next: locate
        // by the full name, cut the struct part, cut the matrix prefix, then cut "[0]".
        if (!LocateUniform(m_Layer, program, index, name, blockCount, compute, location, blockIndex, atomicIndex))
            continue;
        int structIndex = -1;
        if (!TakeStructMember(m_Layer, program, name, length, blockIndex, location, structs, structIndex))
            continue;
        int vectorRows = 0, vectorColumns = 0;
        if (!UnpackVectorizedMatrix(name, length, size, type, vectorRows, vectorColumns))
            continue;
        bool isArray = false;
        if (!TrimParameterName(name, length, size, isArray))
            continue;

        if (type == GL_UNSIGNED_INT_ATOMIC_COUNTER)
        {
            // A counter belongs to the storage block it is named after ("<block>_counter").
            const size_t nameLength = strlen(name);
            // "_counter" has eight characters, so nine is the shortest name that leaves something
            // for the block: "Particles_counter" belongs to "Particles". Counters named otherwise
            // are passed over.
            if (atomicIndex >= 0 && nameLength >= 9 && strcmp(name + nameLength - 8, "_counter") == 0)
            {
                const std::string block(name, nameLength - 8);
                const int binding = size_t(atomicIndex) < atomicBindings.size() ? atomicBindings[size_t(atomicIndex)] : -1;
                counters.push_back(PendingCounter {block, ShaderLab::FastPropertyName(block.c_str()).index, binding, location});
            }
            continue;
        }
        bool bufferImage = false;
        if (IsImageType(type, bufferImage))
        {
            // An image uniform's unit is fixed by the shader, so it is read back here rather than
            // assigned as for samplers.
            GLint unit = 0;
            GLSL_CALL(glGetUniformiv)
            (program, location, &unit);
            m_Parameters.AddUAVParam(name, unit, bufferImage ? 0x40000000 : 0, nullptr);
            continue;
        }
        const int dimension = tables.DimensionOfSamplerType(type);
        if (dimension >= 0)
        {
            // Units are handed out in the order samplers are met: the first gets 0, the next 1.
            // The uniform is set once here and stays in the program object, so draws need only
            // bind textures to those units.
            GLSL_CALL(glUniform1i)
            (location, textureUnit);
            m_Parameters.AddTextureParam(name, textureUnit, -1, dimension, 0, nullptr,
                GLESEnumTables::IsMultisampleSampler(type));
            ++textureUnit;
            continue;
        }

        int valueType = 0, rows = 1, columns = 1;
        if (!ValueShape(type, valueType, rows, columns))
            continue;
        const char* baseName = name;
        const bool vectorized = vectorRows != 0;
        if (vectorized)
        {
            rows = vectorRows;
            columns = vectorColumns;
        }
        // 0 means not an array, which differs from an array of one element. BuildUniformCache
        // raises 0 to 1 when it needs a count.
        const int arraySize = isArray ? size : 0;
        // A block pads array elements (std140: a float or a vec3 takes 16 bytes), so the step
        // from one to the next is the block's, not the value's size; a vectorized matrix is M
        // of the block's vectors.
        int arrayStride = 0;
        if (isArray && blockIndex >= 0 && structIndex < 0)
        {
            const GLuint uniform = GLuint(index);
            GLint stride = 0;
            m_Layer.Entry<decltype(&::glGetActiveUniformsiv)>(kGL_glGetActiveUniformsiv)(program, 1, &uniform, GL_UNIFORM_ARRAY_STRIDE, &stride);
            // For "float a[4]" in a std140 block the stride is 16. For an array of vectorized 4x4
            // matrices GL reports the 16 bytes of one vec4, and times 4 columns this gives 64 from
            // matrix to matrix.
            arrayStride = std::max(0, int(stride)) * (vectorized ? columns : 1);
        }
        if (structIndex >= 0)
        {
            members.push_back(DiscoveredMember {size_t(structIndex), baseName, location, arraySize, valueType, rows, columns,
                uint8_t(rows > 1 ? (vectorized ? 5 : 1) : 0)});
            continue;
        }
        int builtin = -1;
        // A builtin matrix is recognized only outside blocks and only as 4x4. It gets no parameter
        // entry; its location is kept for GetBuiltinMatrix. Inside a block the same name is an
        // ordinary parameter.
        if (blockIndex < 0 && rows == 4 && columns == 4 && FindBuiltinMatrixInstanceParam(baseName, &builtin) && builtin >= 0 &&
            builtin < kGlslBuiltinMatrixCount)
        {
            m_Variants[0].builtinLocations[builtin] = location;
            m_BuiltinVectorized[builtin] = vectorized;
            continue;
        }
        // Bit 1 of the flags marks a matrix and bit 4 a vectorized one, hence 5 for both.
        // ApplyValueList tests the first, BuildUniformCache the second.
        if (rows > 1)
            m_Parameters.AddMatrixParam(baseName, location, arraySize, valueType, rows, columns, blockIndex, -1,
                uint8_t(vectorized ? 5 : 1), nullptr, arrayStride);
        else
            m_Parameters.AddValueParam(baseName, location, arraySize, valueType, columns, blockIndex, -1, nullptr, arrayStride);
    }
    // Each struct is the next of its block's list; its members lie at offsets from its start.
    std::vector<int> structPlaces(structs.size(), 0);
    std::vector<int> structsPerBlock(size_t(std::max(0, blockCount)), 0);
    for (size_t i = 0; i < structs.size(); ++i)
    {
        const DiscoveredStruct& found = structs[i];
        // Places count up separately in each block: structs found in blocks 0, 1 and 0 get places
        // 0, 0 and 1. The index is in range because LocateUniform accepts only blocks below
        // blockCount, and struct members outside a block are refused.
        structPlaces[i] = structsPerBlock[size_t(found.block)]++;
        m_Parameters.AddStructParam(found.block, structPlaces[i], found.name.c_str(), found.offset, found.count, found.stride);
    }
    for (const DiscoveredMember& member : members)
    {
        // The struct's start is now final, so offsets can be made relative: a member at byte 48 of
        // a struct starting at 32 is recorded at 16. Vectors and scalars take the same call, with
        // one row and no matrix flag.
        const DiscoveredStruct& owner = structs[member.structIndex];
        m_Parameters.AddMatrixParam(member.name.c_str(), member.offset - owner.offset, member.arraySize, member.type, member.rows,
            member.columns, owner.block, structPlaces[member.structIndex], member.flags, nullptr);
    }
    if (compute)
        DiscoverStorageBlocks(counters);
    m_Parameters.MakeReady();
    // Copied last, so the output receives the completed list.
    output.parameters = m_Parameters;
}

// Records the program's storage blocks as buffer parameters and joins each with the counter that
// bears its name. Counters that find a block are removed from the list; the rest are recorded at
// the end on their own.
void GlslGpuProgramGLES::DiscoverStorageBlocks(std::vector<PendingCounter>& counters)
{
    // Highest binding a program may name; a larger one from a driver is not laid out.
    constexpr GLint kMaxBinding = 255;
    const uint32_t program = m_Variants[0].program;
    const std::vector<GLint> bindings = ResourceBindings(m_Layer, program, GL_SHADER_STORAGE_BLOCK);
    struct Slot
    {
        std::string name;
        int binding = -1;
        int counterBinding = -1;
        int counterOffset = 0;
    };
    // Placed by binding, so that a buffer's place in the list is its binding.
    std::vector<Slot> slots;
    for (size_t i = 0; i < bindings.size(); ++i)
    {
        char blockName[1024] = {};
        GLsizei length = 0;
        GLSL_CALL(glGetProgramResourceName)
        (program, GL_SHADER_STORAGE_BLOCK, GLuint(i), sizeof(blockName), &length, blockName);
        Slot slot;
        slot.name = blockName;
        slot.binding = bindings[i];
        const int nameID = ShaderLab::FastPropertyName(blockName).index;
        const auto counter = std::find_if(counters.begin(), counters.end(), [&](const PendingCounter& pending) { return pending.nameID == nameID; });
        if (counter != counters.end())
        {
            slot.counterBinding = counter->binding;
            slot.counterOffset = counter->offset;
            // Done before the binding is checked, so the counter of a block that is not laid out
            // is dropped with it instead of showing up as a separate buffer.
            counters.erase(counter);
        }
        if (slot.binding < 0 || slot.binding > kMaxBinding)
            continue;
        // Grows the list up to this binding. Places in between keep the default slot with binding
        // -1, and a second block on the same binding replaces the first.
        if (slots.size() <= size_t(slot.binding))
            slots.resize(size_t(slot.binding) + 1);
        slots[size_t(slot.binding)] = slot;
    }
    // Gaps are added too, without a name, to keep the places equal to the bindings. Blocks on
    // bindings 0 and 2 give three entries, the middle one empty.
    for (const Slot& slot : slots)
        m_Parameters.AddBufferParam(slot.binding >= 0 ? slot.name.c_str() : nullptr, slot.binding, nullptr, slot.counterBinding,
            slot.counterOffset);
    // These must come after the slots, or they would push blocks off the places that match their
    // bindings.
    for (const PendingCounter& counter : counters)
        m_Parameters.AddBufferParam(counter.name.c_str(), -1, nullptr, counter.binding, counter.offset);
}

// Lays the value parameters end to end in m_Values, counted in 32-bit words. A vec4 followed by an
// array of two 4x4 matrices takes offsets 0 and 4 and 36 words in all. Entry i, value parameter i
// and location i of a variant always belong together.
void GlslGpuProgramGLES::BuildUniformCache()
{
    uint32_t offset = 0;
    m_Cache.clear();
    m_Variants[0].locations.clear();
    for (const GpuProgramParameters::ValueParameter& value : m_Parameters.GetValueParams())
    {
        const int count = std::max(1, value.arraySize);
        // Sizes are the tight ones without padding, so a 3x3 matrix takes 9 words even if its
        // uniform is made of vec4; the padding is added on upload.
        const uint32_t words = uint32_t(value.rows * value.columns * count);
        m_Cache.push_back(CacheEntry {offset, words, 0, value.type, value.rows, value.columns, count,
            (value.flags & 4) != 0});
        m_Variants[0].locations.push_back(value.location);
        offset += words;
    }
    // NaN never equals a value: the first set of anything is stored and uploaded.
    m_Values.assign(offset, 0x7FC00000u);
}

// Reads records up to the end word. A record starts with a header holding the parameter index in
// the low 16 bits and the element count in the high 16: 0x00020003 is two elements for parameter
// 3. The data follows as 64 bytes a matrix, 16 a vector or 4 a scalar. Values go only into the
// cache; BindForDraw uploads them. The answer is the position behind the end word.
const uint8_t* GlslGpuProgramGLES::ApplyValueList(const uint8_t* position, uint32_t stamp)
{
    const std::vector<GpuProgramParameters::ValueParameter>& values = m_Parameters.GetValueParams();
    // Staging for one record: 1024 words, or 64 matrices of 4x4. The copies below stop at what
    // fits.
    uint32_t words[16 * 64];
    while (true)
    {
        uint32_t header = 0;
        memcpy(&header, position, 4);
        position += 4;
        if (header == GpuProgramParameters::kEndWord)
            break;
        const size_t index = header & 0xFFFF;
        const uint32_t elements = header >> 16;
        // The element size comes from the parameter, so behind an unknown index the start of the
        // next record cannot be found, and reading ends.
        if (index >= values.size())
            break;
        const GpuProgramParameters::ValueParameter& value = values[index];
        const bool matrix = (value.flags & 1) != 0;
        const size_t elementSize = matrix ? 64 : value.columns > 1 ? 16
                                                                   : 4;
        const uint8_t* data = position;
        // Moves past all elements sent, also those beyond the declared size, and does so before
        // any `continue`, so the next header is found in every case.
        position += elementSize * elements;
        CacheEntry& entry = m_Cache[index];
        const uint32_t n = std::min<uint32_t>(elements, uint32_t(entry.count));
        uint32_t written = 0;
        if (matrix)
        {
            if (entry.rows == 4 && entry.columns == 4)
            {
                written = std::min<uint32_t>(n * 16, sizeof(words) / 4);
                memcpy(words, data, written * 4);
            }
            else if (entry.rows == 3 && entry.columns == 3)
            {
                // The data holds every matrix as 4x4, four floats a column. The first three of the
                // first three columns are kept, so floats 0 1 2, 4 5 6 and 8 9 10 become nine
                // consecutive words.
                for (uint32_t e = 0; e < n && written + 9 <= sizeof(words) / 4; ++e)
                    for (int column = 0; column < 3; ++column)
                        for (int row = 0; row < 3; ++row)
                            memcpy(&words[written++], data + e * 64 + (column * 4 + row) * 4, 4);
            }
            else
                continue;
        }
        else
        {
            const uint32_t columns = uint32_t(entry.columns);
            for (uint32_t e = 0; e < n && written + columns <= sizeof(words) / 4; ++e)
                for (uint32_t c = 0; c < columns; ++c)
                {
                    float component = 0.0f;
                    memcpy(&component, data + e * elementSize + c * 4, 4);
                    words[written++] = ConvertWord(component, entry.type);
                }
        }
        uint32_t* cached = m_Values.data() + entry.offset;
        written = std::min(written, entry.words);
        // Up to 16 words, the size of one 4x4 matrix, are compared bit by bit and an equal value
        // keeps its old stamp, so it is not uploaded again. Larger ones are stored and stamped
        // without comparing.
        if (written > 16 || memcmp(cached, words, written * 4) != 0)
        {
            memcpy(cached, words, written * 4);
            // UploadChangedUniforms sends only entries with a stamp above the variant's last one,
            // so stamps must rise from one draw to the next or a change is passed over.
            entry.stamp = stamp;
        }
    }
    return position;
}

// Reads the same record format as ApplyValueList but writes into a uniform block, without a cache
// or comparison. The parameter index counts within this buffer's own values, and each value is
// laid out in `bytes` and given to the list at its byte offset. Answers the position behind the
// end word, or null for an unknown parameter, whose length cannot be known.
const uint8_t* GlslGpuProgramGLES::ApplyConstantBufferValues(const uint8_t* position,
    const GpuProgramParameters::ConstantBuffer& buffer, UniformBufferListGLES& list, int index)
{
    // The largest value the stack holds; larger arrays convert on the heap.
    constexpr size_t kStackBytes = 2000;
    uint8_t stack[kStackBytes];
    std::vector<uint8_t> heap;
    while (true)
    {
        uint32_t header = 0;
        memcpy(&header, position, 4);
        position += 4;
        if (header == GpuProgramParameters::kEndWord)
            return position;
        const size_t parameter = header & 0xFFFF;
        const uint32_t elements = header >> 16;
        if (parameter >= buffer.values.size())
            return nullptr;
        const GpuProgramParameters::ValueParameter& value = buffer.values[parameter];
        const bool matrix = (value.flags & 1) != 0;
        const size_t elementSize = matrix ? 64 : value.columns > 1 ? 16
                                                                   : 4;
        const uint8_t* data = position;
        position += elementSize * elements;
        // At most the declared number of elements is written, so a longer record cannot run into
        // the value that follows in the block.
        const uint32_t n = std::min<uint32_t>(elements, uint32_t(std::max(1, value.arraySize)));
        if (n == 0)
            continue;
        const bool converted = value.type != kShaderParamFloat && value.type != kShaderParamHalf;
        // std140: array elements and matrix columns each take a 16-byte slot.
        size_t size = 0;
        if (matrix && value.rows == 4 && value.columns == 4)
            size = size_t(n) * 64;
        else if (matrix && value.rows == 3 && value.columns == 3)
            size = size_t(n) * 48;
        else if (matrix)
            continue;
        else
            size = n == 1 ? size_t(value.columns) * 4 : size_t(n) * 16;
        uint8_t* bytes = stack;
        // 31 matrices of 4x4 take 1984 bytes and stay on the stack; 32 take 2048 and go to the
        // heap. Either way the bytes start as zero, so the padding between elements is defined.
        if (size > kStackBytes)
        {
            heap.assign(size, 0);
            bytes = heap.data();
        }
        else
            memset(bytes, 0, size);
        // Only 4x4 and 3x3 matrices get this far. A 4x4 matrix has no padding, so the whole run is
        // copied at once.
        if (matrix && value.rows == 4)
            memcpy(bytes, data, size);
        else if (matrix)
        {
            for (uint32_t e = 0; e < n; ++e)
                for (int column = 0; column < 3; ++column)
                    memcpy(bytes + e * 48 + column * 16, data + e * 64 + column * 16, 12);
        }
        else
        {
            for (uint32_t e = 0; e < n; ++e)
                for (int c = 0; c < value.columns; ++c)
                {
                    uint32_t word = 0;
                    memcpy(&word, data + e * elementSize + size_t(c) * 4, 4);
                    if (converted)
                    {
                        float component = 0.0f;
                        memcpy(&component, &word, 4);
                        word = ConvertWord(component, value.type);
                    }
                    // A single value is written tight, so a vec3 writes 12 bytes and leaves alone
                    // a float that std140 may place right behind it. In an array each element
                    // starts a new slot: elements 0 and 1 of a vec3 array go to bytes 0 and 16.
                    memcpy(bytes + (n == 1 ? 0 : e * 16) + size_t(c) * 4, &word, 4);
                }
        }
        list.WriteValue(index, uint32_t(std::max(0, value.location)), bytes, uint32_t(size));
    }
}

// Translates variant 0's locations into active-uniform indices. A location means nothing in
// another program, but the index leads to the uniform's name, which MapVariantLocations looks up
// in the new one.
void GlslGpuProgramGLES::BuildUniformIndexTable()
{
    const uint32_t program = m_Variants[0].program;
    m_UniformIndices = std::make_unique<UniformIndexTable>();
    UniformIndexTable& table = *m_UniformIndices;
    const GLESEnumTables& tables = m_Layer.GetEnumTables();
    // Locations outside blocks by active-uniform index; samplers in the order they took units.
    std::map<GLint, int32_t> byLocation;
    GLint count = 0;
    GLSL_CALL(glGetProgramiv)
    (program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint index = 0; index < count; ++index)
    {
        const ActiveUniform uniform = QueryActiveUniform(m_Layer, program, index);
        const char* name = uniform.name;
        const GLenum type = uniform.type;
        if (strncmp(name, "gl_", 3) == 0)
            continue;
        const GLint location = GLSL_CALL(glGetUniformLocation)(program, name);
        // Uniforms inside blocks have no location and need no mapping, as their block's binding
        // covers them.
        if (location < 0)
            continue;
        byLocation[location] = int32_t(index);
        // The place in this list serves as the texture unit: MapVariantLocations gives samplers[2]
        // unit 2. The uniforms must therefore be walked in the same order as in discovery.
        if (tables.DimensionOfSamplerType(type) >= 0)
            table.samplers.push_back(int32_t(index));
    }
    auto indexOf = [&](int32_t location) {
        const auto found = byLocation.find(location);
        return found != byLocation.end() ? found->second : 0;
    };
    for (const int32_t location : m_Variants[0].locations)
        table.values.push_back(indexOf(location));
    // -1 marks a builtin matrix the program does not use and is carried over as it is.
    for (int i = 0; i < kGlslBuiltinMatrixCount; ++i)
        table.builtins[i] = m_Variants[0].builtinLocations[i] < 0 ? -1 : indexOf(m_Variants[0].builtinLocations[i]);
}

// Fills a new variant's bindings, locations and sampler units to match variant 0. Needs the
// variant's program to be current, which MakeVariant sees to, because glUniform1i acts on the
// current program.
void GlslGpuProgramGLES::MapVariantLocations(Variant& variant)
{
    const uint32_t first = m_Variants[0].program;
    if (GetGraphicsCaps().gles.hasUniformBuffers)
    {
        GLint blocks = 0;
        GLSL_CALL(glGetProgramiv)
        (variant.program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
        for (GLint block = 0; block < blocks; ++block)
            GLSL_CALL(glUniformBlockBinding)
        (variant.program, GLuint(block), GLuint(block));
    }
    // Goes from index to name in the first program and from name to location in the new one. A
    // uniform the new program lacks gives -1, which UploadChangedUniforms skips and glUniform1i
    // ignores.
    auto locationOf = [&](int32_t index) {
        const ActiveUniform uniform = QueryActiveUniform(m_Layer, first, index);
        return int32_t(GLSL_CALL(glGetUniformLocation)(variant.program, uniform.name));
    };
    // Locations are added in the order of the value parameters, so they line up with m_Cache.
    variant.locations.clear();
    const UniformIndexTable* table = m_UniformIndices.get();
    if (table == nullptr)
        return;
    for (const int32_t index : table->values)
        variant.locations.push_back(locationOf(index));
    for (int i = 0; i < kGlslBuiltinMatrixCount; ++i)
        variant.builtinLocations[i] = table->builtins[i] < 0 ? -1 : locationOf(table->builtins[i]);
    // The samplers keep their units (the new program is current here).
    for (size_t unit = 0; unit < table->samplers.size(); ++unit)
        GLSL_CALL(glUniform1i)
    (locationOf(table->samplers[unit]), GLint(unit));
}

// With a device state the patch size and clip-distance mask go along with the program; without one
// only the program and the tessellation flag reach the layer.
void GlslGpuProgramGLES::BindProgram(uint32_t program)
{
    const bool tessellation = m_StagePresent[3] || m_StagePresent[4];
    if (m_DeviceState != nullptr)
        SetProgramGLES(*m_DeviceState, m_Layer, program, tessellation, m_PatchSize, m_ClipDistanceMask);
    else
        m_Layer.UseProgram(program, tessellation);
}

// Compiles the stages for an array size that has no program yet and answers the new variant's
// index, or -1 with the list unchanged. The new program is current afterwards.
int GlslGpuProgramGLES::MakeVariant(uint32_t key)
{
    // The size goes over every recorded stand-in, padded to the stand-in's 35 characters, so the
    // positions hold for every size.
    std::string digits = std::to_string(key);
    digits.resize(strlen(kInstancingArraySizePlaceholder), ' ');
    std::string stages[5];
    for (int stage = 0; stage < 5; ++stage)
    {
        // Works on a copy, so the templates keep the placeholder for the next size.
        stages[stage] = m_StageTemplates[stage];
        for (const uint32_t at : m_PlaceholderPositions[stage])
            stages[stage].replace(at, digits.size(), digits);
    }
    // The mask found for this variant is not used; the one reported to the device comes from the
    // first build.
    uint32_t channels = 0;
    const uint32_t program = CompileVariant(stages, channels);
    if (program == 0)
        return -1;
    Variant variant;
    variant.key = key;
    variant.program = program;
    // Keeps the list sorted by key, as the binary search in BindForDraw requires. The insertion
    // moves later variants up by one, so an index held from before is stale and the caller must
    // take the one answered here. The first program must stay at index 0, where the mapping looks
    // for it.
    const auto at = std::lower_bound(m_Variants.begin(), m_Variants.end(), key,
        [](const Variant& v, uint32_t k) { return v.key < k; });
    const int index = int(at - m_Variants.begin());
    m_Variants.insert(at, std::move(variant));
    // Taken only after the insertion, which may move the list's storage.
    Variant& made = m_Variants[size_t(index)];
    BindProgram(made.program);
    MapVariantLocations(made);
    // SetName labels just the variants that exist when it is called, so a later one gets its label
    // here.
    if (m_KeepsDebugName)
        m_Layer.LabelObject(kLabelProgram, made.program, m_DebugName.c_str());
    return index;
}

// Makes the variant for this array size current, uploads the values changed since that variant's
// last draw and answers whether the layer's current program changed. The stamp given here is the
// mark the next call compares against.
bool GlslGpuProgramGLES::BindForDraw(uint32_t stamp, int instancingArraySize)
{
    if (m_Variants.empty())
        return false;
    // Negative sizes share key 0.
    const uint32_t key = uint32_t(std::max(instancingArraySize, 0));
    // Read before a variant is looked up, because MakeVariant binds its new program on the way.
    const uint32_t before = m_Layer.CurrentProgram();
    bool changed = false;
    if (CurrentVariant().key != key)
    {
        const auto found = std::lower_bound(m_Variants.begin(), m_Variants.end(), key,
            [](const Variant& v, uint32_t k) { return v.key < k; });
        if (found != m_Variants.end() && found->key == key)
        {
            // The top bit of m_CurrentVariant asks for a bind and the others are the index, so the
            // bit is carried over when the index is replaced.
            m_CurrentVariant = uint32_t(found - m_Variants.begin()) | (m_CurrentVariant & kBindPendingBit);
            changed = true;
        }
        else if (HasStageTemplates())
        {
            // If the compile fails, or there are no templates, the variant that was current stays
            // in use for this draw.
            const int made = MakeVariant(key);
            if (made >= 0)
            {
                m_CurrentVariant = uint32_t(made) | (m_CurrentVariant & kBindPendingBit);
                changed = true;
            }
        }
    }
    // The layer's cache may have been told of another program behind this one's back.
    if (changed || (m_CurrentVariant & kBindPendingBit) != 0 || m_Layer.CurrentProgram() != CurrentVariant().program)
    {
        BindProgram(CurrentVariant().program);
        m_CurrentVariant &= ~kBindPendingBit;
    }
    Variant& variant = CurrentVariant();
    // Must follow the bind, since the glUniform calls write to the current program.
    UploadChangedUniforms(variant);
    // Kept for each variant on its own, because uniform values live in the program object: what
    // one variant has received is still due for another.
    variant.uploadStamp = stamp;
    return m_Layer.CurrentProgram() != before;
}

// Labels the existing programs and remembers the name for variants made later. A null name changes
// nothing, so an earlier one stays.
void GlslGpuProgramGLES::SetName(const char* name)
{
    if (name == nullptr)
        return;
    m_DebugName = name;
    m_KeepsDebugName = true;
    for (const Variant& variant : m_Variants)
        m_Layer.LabelObject(kLabelProgram, variant.program, name);
}

// Sends the entries stamped after this variant's last upload, choosing the GL call by shape and
// type. Locations are the variant's own; the data is shared. The variant's program must be
// current.
void GlslGpuProgramGLES::UploadChangedUniforms(const Variant& variant)
{
    for (size_t i = 0; i < m_Cache.size() && i < variant.locations.size(); ++i)
    {
        const CacheEntry& entry = m_Cache[i];
        if (entry.stamp <= variant.uploadStamp)
            continue;
        const GLint location = variant.locations[i];
        // A variant may lack a uniform that the first program has.
        if (location < 0)
            continue;
        const uint32_t* data = m_Values.data() + entry.offset;
        const GLsizei count = GLsizei(entry.count);
        if (entry.vectorized)
        {
            // One vec4 a column: each column's rows, the rest of the vec4 zero.
            std::vector<GLfloat> columns(size_t(count * entry.columns * 4), 0.0f);
            const GLfloat* values = reinterpret_cast<const GLfloat*>(data);
            for (int column = 0; column < count * entry.columns; ++column)
                memcpy(&columns[size_t(column) * 4], values + column * entry.rows, size_t(entry.rows) * sizeof(GLfloat));
            GLSL_CALL(glUniform4fv)
            (location, count * entry.columns, columns.data());
            continue;
        }
        if (entry.rows == 4 && entry.columns == 4)
        {
            GLSL_CALL(glUniformMatrix4fv)
            (location, count, GL_FALSE, reinterpret_cast<const GLfloat*>(data));
            continue;
        }
        if (entry.rows == 3 && entry.columns == 3)
        {
            GLSL_CALL(glUniformMatrix3fv)
            (location, count, GL_FALSE, reinterpret_cast<const GLfloat*>(data));
            continue;
        }
        // Matrices of other shapes are not stored by ApplyValueList either, so only scalars and
        // vectors go on.
        if (entry.rows != 1)
            continue;
        // The cache holds raw words that ConvertWord has already brought into the uniform's type;
        // these are three views of the same words, and the type decides which one is read.
        const GLfloat* floats = reinterpret_cast<const GLfloat*>(data);
        const GLint* ints = reinterpret_cast<const GLint*>(data);
        const GLuint* uints = reinterpret_cast<const GLuint*>(data);
        if (entry.type == kShaderParamFloat || entry.type == kShaderParamHalf)
        {
            switch (entry.columns)
            {
            case 1:
                GLSL_CALL(glUniform1fv)
                (location, count, floats);
                break;
            case 2:
                GLSL_CALL(glUniform2fv)
                (location, count, floats);
                break;
            case 3:
                GLSL_CALL(glUniform3fv)
                (location, count, floats);
                break;
            default:
                GLSL_CALL(glUniform4fv)
                (location, count, floats);
                break;
            }
        }
        else if (entry.type == kShaderParamUInt)
        {
            switch (entry.columns)
            {
            case 1:
                GLSL_CALL(glUniform1uiv)
                (location, count, uints);
                break;
            case 2:
                GLSL_CALL(glUniform2uiv)
                (location, count, uints);
                break;
            case 3:
                GLSL_CALL(glUniform3uiv)
                (location, count, uints);
                break;
            default:
                GLSL_CALL(glUniform4uiv)
                (location, count, uints);
                break;
            }
        }
        else
        {
            // Ints and bools both come here, as GL lets the integer calls set bool uniforms, with
            // zero as false and anything else as true.
            switch (entry.columns)
            {
            case 1:
                GLSL_CALL(glUniform1iv)
                (location, count, ints);
                break;
            case 2:
                GLSL_CALL(glUniform2iv)
                (location, count, ints);
                break;
            case 3:
                GLSL_CALL(glUniform3iv)
                (location, count, ints);
                break;
            default:
                GLSL_CALL(glUniform4iv)
                (location, count, ints);
                break;
            }
        }
    }
}
