#pragma once

#include "Tools/DataGen/writing/ShaderPacker.h"

#include <string>
#include <vector>

// The Metal programs of the engine's shaders, written from their OpenGL ES 3 text: one program
// per stage and keyword variant, with the stage's uniforms laid out in a constant buffer the way
// the Metal shading language lays out its structs, textures and samplers at matching indices
// and the vertex inputs as attributes in declaration order.
struct MetalProgramText
{
    std::string source;
    // The chunk of the program (type 23 vertex, 24 fragment) with the program blob as its code.
    BinaryProgramDesc desc;
};

inline constexpr const char* kMetalEntryName = "xlatMtlMain";
// Defined for every Metal program: the shaders' light-probe proxy-volume sampling.
inline constexpr const char* kMetalProxyVolumeDefine = "ZIZAV_LIGHT_PROBE_PROXY_VOLUME";

// The text with the preprocessor's conditional blocks resolved for the given names (and those
// it defines itself); the "#version" line and comments are dropped.
std::string ResolveGLSLConditionals(const std::string& text, std::vector<std::string> defines);

// The program of one stage (0 vertex, 1 fragment) of a keyword variant. Throws
// std::runtime_error naming the declaration or construct it cannot write.
MetalProgramText WriteMetalProgram(const std::string& glsl, const std::vector<std::string>& keywords, int stage);

// The blob a Metal sub-program carries: the source offset, the entry name with its terminator,
// then the source.
std::string MetalProgramBlob(const std::string& entry, const std::string& source);
