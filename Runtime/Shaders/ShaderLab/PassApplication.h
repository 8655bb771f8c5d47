#pragma once

#include "Runtime/Shaders/ShaderKeywordSet.h"

class GpuProgramParameters;
class Shader;
class ShaderPropertySheet;
struct ShaderGlobalState;

namespace ShaderLab
{
class GrabCache;
class Pass;

// Applies a pass for drawing: the render state (constants, or the named properties of the
// material's sheet, else the global one; kept per state key of those values, made anew on every
// application when it reads a property the shader does not declare) and the programs chosen by
// the keywords, with their parameter values from the sheet, reach the current device. A variant
// the device cannot run gives way to the next best one, or to the error shader's programs (the
// shader is then queued for revalidation or for the error shader). Answers the vertex channels
// the vertex program reads, -1 without one. A grab pass draws nothing: it publishes the cache's
// prepared grab when a cache is given, else grabs at once, and answers -1. `stages`, when given,
// receives the parameters of the six stages' chosen programs (null for a stage without one).
// `state`: the render pass state whose keywords join the material's (a job's own copy); null for
// the process's.
int ApplyPass(Pass& pass, const ShaderPropertySheet& materialSheet, const ShaderKeywordSet& keywords, Shader* shader, GrabCache* grabCache = nullptr,
    const GpuProgramParameters* stages[6] = nullptr, const ShaderGlobalState* state = nullptr);

// The same with the device states of a state key the caller computed (a material's, over its
// shader's state properties).
int ApplyPassWithStateKey(Pass& pass, int stateKey, const ShaderPropertySheet& materialSheet, const ShaderKeywordSet& keywords, Shader* shader,
    GrabCache* grabCache = nullptr, const GpuProgramParameters* stages[6] = nullptr, const ShaderGlobalState* state = nullptr);

// The same with exactly these keywords choosing the programs; the global ones play no part. A
// state key, when given, picks the device states (the warm-up takes key 0, the pass's own).
int ApplyPassWithKeywords(Pass& pass, const ShaderPropertySheet& materialSheet, const ShaderKeywordSet& keywords, Shader* shader,
    GrabCache* grabCache = nullptr, const GpuProgramParameters* stages[6] = nullptr, const int* stateKey = nullptr);

// The keywords every pass is applied with, besides the material's.
ShaderKeywordSet& GetGlobalShaderKeywords();
}
