#include "Tools/DataGen/StereoShaderVariants.h"

#include <cstring>
#include <regex>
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

// The positions of the opening and closing braces of each "void main()" in [begin, end).
std::vector<std::pair<size_t, size_t>> MainBodies(const std::string& text, size_t begin, size_t end)
{
    static const std::regex kMain(R"(\bvoid\s+main\s*\(\s*(void\s*)?\)\s*\{)");
    std::vector<std::pair<size_t, size_t>> bodies;
    auto from = text.cbegin() + std::ptrdiff_t(begin);
    const auto to = text.cbegin() + std::ptrdiff_t(end);
    for (std::smatch match; std::regex_search(from, to, match, kMain); from = match.suffix().first)
    {
        const size_t open = size_t(match[0].second - text.cbegin()) - 1;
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
    static const std::regex kMonoDeclaration(R"(\n[ \t]*uniform[ \t]+\w+[ \t]+mat4[ \t]+zizav_MatrixVP?[ \t]*;[ \t]*(?=\n))");
    vertex = std::regex_replace(vertex, kMonoDeclaration, "");
    vertex = std::regex_replace(vertex, std::regex(R"(\bgl_InstanceID\b)"), "(gl_InstanceID >> 1)");
    vertex = std::regex_replace(vertex, std::regex(R"(\bzizav_MatrixVP\b)"), std::string("zizav_StereoMatrixVP[") + kEye + "]");
    vertex = std::regex_replace(vertex, std::regex(R"(\bzizav_MatrixV\b)"), std::string("zizav_StereoMatrixV[") + kEye + "]");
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
        if (std::regex_search(vertex.cbegin() + std::ptrdiff_t(body->first), vertex.cbegin() + std::ptrdiff_t(body->second),
                std::regex(R"(\breturn\b)")))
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
