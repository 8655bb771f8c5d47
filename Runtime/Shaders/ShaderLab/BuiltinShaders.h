#pragma once

#include <cstdint>

class Shader;

// The shaders among the built-in resources: the file they are read from (as the persistent
// manager names it) and their local identifiers in it.
inline constexpr const char* kBuiltinResourcesPath = "library/zizav default resources";
inline constexpr const char* kErrorShaderResource = "Internal-ErrorShader.shader";
inline constexpr const char* kClearShaderResource = "Internal-Clear.shader";
inline constexpr const char* kColoredShaderResource = "Internal-Colored.shader";
inline constexpr const char* kFontShaderResource = "Font.shader";

struct BuiltinShaderResource
{
    const char* name;
    int64_t localID;
};
inline constexpr BuiltinShaderResource kBuiltinShaderResources[] = {
    {kErrorShaderResource, 17}, {kClearShaderResource, 68}, {kColoredShaderResource, 69}, {kFontShaderResource, 10101}};

// The built-in shader resource of that name, loaded when needed; null when the built-in
// resources do not hold it.
Shader* GetBuiltinShaderResource(const char* name);
