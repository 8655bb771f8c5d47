#pragma once

#include <cstdint>
#include <vector>

class Shader;

struct AuthoredShader
{
    Shader* shader;
    int64_t localID;
};

// The engine's shaders with their GLSL programs for OpenGL ES 2 and 3, ready to be written
// into the built-in resources; the caller destroys them.
std::vector<AuthoredShader> MakeBuiltinShaders();

// The embedded text of a file of Content/Shaders; null when there is none.
const char* FindShaderSource(const char* fileName);
