#include "Tools/DataGen/writing/StereoShaderVariants.h"

#include <cstring>
#include <stdexcept>

namespace
{
// The eye of this copy of the instance (even left, odd right).
constexpr const char* kEye = "(gl_InstanceID & 1)";

// Both eyes' values, laid out as the device's stereo block (1088 bytes, std140).
constexpr const char* kStereoBlock = "layout(std140) uniform ZizavStereoGlobals\n"
                                     "{\n"
                                     "    highp mat4 zizav_StereoMatrixP[2];\n"
                                     "    highp mat4 zizav_StereoMatrixV[2];\n"
                                     "    highp mat4 zizav_StereoMatrixInvV[2];\n"
                                     "    highp mat4 zizav_StereoMatrixVP[2];\n"
                                     "    highp mat4 zizav_StereoCameraProjection[2];\n"
                                     "    highp mat4 zizav_StereoCameraInvProjection[2];\n"
                                     "    highp mat4 zizav_StereoWorldToCamera[2];\n"
                                     "    highp mat4 zizav_StereoCameraToWorld[2];\n"
                                     "    highp vec4 zizav_StereoWorldSpaceCameraPos[2];\n"
                                     "    highp vec4 zizav_StereoScaleOffset[2];\n"
                                     "};\n";

size_t LineAfter(const std::string& text, size_t at)
{
    const size_t end = text.find('\n', at);
    return end == std::string::npos ? text.size() : end + 1;
}

bool IsShaderWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsShaderSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsShaderBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Whether `word` stands at `at` as a word of its own within [begin, end): no word character
// right before it (at `begin` there is none) nor right after it (nor at `end`).
bool IsWordAt(const std::string& text, size_t at, const char* word, size_t begin, size_t end)
{
    const size_t length = std::strlen(word);
    if (end - at < length || text.compare(at, length, word) != 0)
        return false;
    if (at > begin && IsShaderWordChar(text[at - 1]))
        return false;
    return at + length == end || !IsShaderWordChar(text[at + length]);
}

size_t SkipShaderSpace(const std::string& text, size_t at, size_t end)
{
    while (at < end && IsShaderSpace(text[at]))
        ++at;
    return at;
}

size_t SkipShaderBlanks(const std::string& text, size_t at)
{
    while (at < text.size() && IsShaderBlank(text[at]))
        ++at;
    return at;
}

bool HasTextAt(const std::string& text, size_t at, const char* part, size_t end)
{
    const size_t length = std::strlen(part);
    return end - at >= length && text.compare(at, length, part) == 0;
}

// Where "void main()" (or "void main(void)"), blanks allowed between its parts, and its opening
// brace end when they start at `at` within [begin, end); npos where they do not.
size_t MainHeaderEnd(const std::string& text, size_t at, size_t begin, size_t end)
{
    if (!HasTextAt(text, at, "void", end) || (at > begin && IsShaderWordChar(text[at - 1])))
        return std::string::npos;
    size_t next = at + 4;
    if (next >= end || !IsShaderSpace(text[next]))
        return std::string::npos;
    next = SkipShaderSpace(text, next, end);
    if (!HasTextAt(text, next, "main", end))
        return std::string::npos;
    next = SkipShaderSpace(text, next + 4, end);
    if (!HasTextAt(text, next, "(", end))
        return std::string::npos;
    next = SkipShaderSpace(text, next + 1, end);
    if (HasTextAt(text, next, "void", end))
    {
        const size_t afterVoid = SkipShaderSpace(text, next + 4, end);
        if (HasTextAt(text, afterVoid, ")", end))
            next = afterVoid;
    }
    if (!HasTextAt(text, next, ")", end))
        return std::string::npos;
    next = SkipShaderSpace(text, next + 1, end);
    return HasTextAt(text, next, "{", end) ? next + 1 : std::string::npos;
}

// The text with every `word` standing as a word of its own replaced.
std::string ReplaceWord(const std::string& text, const char* word, const std::string& replacement)
{
    std::string replaced;
    replaced.reserve(text.size());
    const size_t length = std::strlen(word);
    for (size_t at = 0; at < text.size();)
    {
        if (IsWordAt(text, at, word, 0, text.size()))
        {
            replaced += replacement;
            at += length;
        }
        else
            replaced += text[at++];
    }
    return replaced;
}

// The text without its lines that declare the mono view or view-projection matrix
// ("uniform <precision> mat4 zizav_MatrixV;" or "zizav_MatrixVP", blanks around its parts); the
// last line is kept as it is.
std::string WithoutMonoMatrixDeclarations(const std::string& text)
{
    // Where the declaration whose line break is at `at` ends (at the next line break); npos
    // where that line declares something else.
    const auto declarationEnd = [&text](size_t at) -> size_t {
        size_t next = SkipShaderBlanks(text, at + 1);
        if (!HasTextAt(text, next, "uniform", text.size()))
            return std::string::npos;
        next += 7;
        const size_t qualifier = SkipShaderBlanks(text, next);
        if (qualifier == next)
            return std::string::npos;
        next = qualifier;
        while (next < text.size() && IsShaderWordChar(text[next]))
            ++next;
        if (next == qualifier)
            return std::string::npos;
        const size_t type = SkipShaderBlanks(text, next);
        if (type == next || !HasTextAt(text, type, "mat4", text.size()))
            return std::string::npos;
        next = SkipShaderBlanks(text, type + 4);
        if (next == type + 4 || !HasTextAt(text, next, "zizav_MatrixV", text.size()))
            return std::string::npos;
        next += 13;
        if (HasTextAt(text, next, "P", text.size()))
            ++next;
        next = SkipShaderBlanks(text, next);
        if (!HasTextAt(text, next, ";", text.size()))
            return std::string::npos;
        next = SkipShaderBlanks(text, next + 1);
        return HasTextAt(text, next, "\n", text.size()) ? next : std::string::npos;
    };
    std::string kept;
    kept.reserve(text.size());
    for (size_t at = 0; at < text.size();)
    {
        const size_t end = text[at] == '\n' ? declarationEnd(at) : std::string::npos;
        if (end != std::string::npos)
            at = end;
        else
            kept += text[at++];
    }
    return kept;
}

// The positions of the opening and closing braces of each "void main()" in [begin, end).
std::vector<std::pair<size_t, size_t>> MainBodies(const std::string& text, size_t begin, size_t end)
{
    std::vector<std::pair<size_t, size_t>> bodies;
    for (size_t from = begin; from < end;)
    {
        size_t header = std::string::npos, at = from;
        for (; at < end; ++at)
            if ((header = MainHeaderEnd(text, at, from, end)) != std::string::npos)
                break;
        if (header == std::string::npos)
            break;
        from = header;
        const size_t open = header - 1;
        int depth = 0;
        size_t close = std::string::npos;
        for (size_t i = open; i < end; ++i)
        {
            if (text[i] == '{')
                ++depth;
            else if (text[i] == '}' && --depth == 0)
            {
                close = i;
                break;
            }
        }
        if (close == std::string::npos)
            throw std::runtime_error("stereo variant: unbalanced braces in main");
        bodies.emplace_back(open, close);
    }
    return bodies;
}
}

std::vector<std::vector<const char*>> WithStereoInstancingVariants(const std::vector<std::vector<const char*>>& variants)
{
    std::vector<std::vector<const char*>> all = variants;
    for (std::vector<const char*> variant : variants)
    {
        variant.push_back(kStereoInstancingKeyword);
        all.push_back(std::move(variant));
    }
    return all;
}

bool IsStereoInstancingVariant(const std::vector<const char*>& keywords)
{
    for (const char* keyword : keywords)
        if (std::strcmp(keyword, kStereoInstancingKeyword) == 0)
            return true;
    return false;
}

std::string StereoInstancingProgramText(const std::string& es3)
{
    const size_t vertexLine = es3.find("#ifdef VERTEX\n");
    const size_t fragmentLine = es3.find("#ifdef FRAGMENT\n");
    if (vertexLine == std::string::npos || fragmentLine == std::string::npos || fragmentLine < vertexLine)
        throw std::runtime_error("stereo variant: the text needs a vertex block before its fragment block");
    std::string vertex = es3.substr(vertexLine, fragmentLine - vertexLine);
    std::string fragment = es3.substr(fragmentLine);

    // The eye's matrices instead of the mono ones; an instance is drawn once per eye.
    vertex = WithoutMonoMatrixDeclarations(vertex);
    vertex = ReplaceWord(vertex, "gl_InstanceID", "(gl_InstanceID >> 1)");
    vertex = ReplaceWord(vertex, "zizav_MatrixVP", std::string("zizav_StereoMatrixVP[") + kEye + "]");
    vertex = ReplaceWord(vertex, "zizav_MatrixV", std::string("zizav_StereoMatrixV[") + kEye + "]");
    const std::vector<std::pair<size_t, size_t>> vertexMains = MainBodies(vertex, 0, vertex.size());
    if (vertexMains.empty())
        throw std::runtime_error("stereo variant: the vertex block has no main");
    const std::string scaleOffset = std::string("zizav_StereoScaleOffset[") + kEye + "]";
    // The eye's half of the viewport: its clip-space x scaled and shifted as a viewport would.
    const std::string place = "    zizav_StereoEyeClip = gl_Position.xw;\n"
                              "    gl_Position.x = gl_Position.x * " +
                              scaleOffset + ".x + gl_Position.w * (" + scaleOffset + ".x + 2.0 * " + scaleOffset + ".z - 1.0);\n";
    for (auto body = vertexMains.rbegin(); body != vertexMains.rend(); ++body)
    {
        bool returns = false;
        for (size_t at = body->first; at < body->second && !returns; ++at)
            returns = IsWordAt(vertex, at, "return", body->first, body->second);
        if (returns)
            throw std::runtime_error("stereo variant: a vertex main that returns early");
        vertex.insert(body->second, place);
    }
    vertex.insert(LineAfter(vertex, 0), std::string(kStereoBlock) + "out highp vec2 zizav_StereoEyeClip;\n");

    // What lies outside the eye's own viewport is not drawn.
    const std::vector<std::pair<size_t, size_t>> fragmentMains = MainBodies(fragment, 0, fragment.size());
    if (fragmentMains.empty())
        throw std::runtime_error("stereo variant: the fragment block has no main");
    for (auto body = fragmentMains.rbegin(); body != fragmentMains.rend(); ++body)
        fragment.insert(body->first + 1, "\n    if (abs(zizav_StereoEyeClip.x) > zizav_StereoEyeClip.y)\n        discard;");
    fragment.insert(LineAfter(fragment, 0), "in highp vec2 zizav_StereoEyeClip;\n");
    return es3.substr(0, vertexLine) + vertex + fragment;
}
