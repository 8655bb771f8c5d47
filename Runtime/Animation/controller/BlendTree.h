#pragma once

// Blend trees: the current parameter values turn a state's motion into a list of weighted
// leaves (clip, weight, timing data) and a blend duration.

#include "Runtime/Animation/controller/ControllerConstant.h"

#include <cstdint>

namespace vuzuriz::animation
{
// Where parameters are read: the controller's table and its values.
struct ParameterSource
{
    const ValueArrayConstant* constant = nullptr;
    const ValueArray* values = nullptr;
};

// A float parameter by ID; false when absent or of another kind.
bool GetFloatParameter(const ParameterSource& source, uint32_t id, float& value);
bool GetBoolParameter(const ParameterSource& source, uint32_t id, bool& value);

// The length in seconds of each clip of the controller's flat list (0 for a missing clip).
struct ClipLengths
{
    const float* lengths = nullptr;
    uint32_t count = 0;

    float Get(uint32_t clipID) const { return clipID < count && lengths != nullptr ? lengths[clipID] : 0.0f; }
};

struct BlendTreeLeaf
{
    float weight = 0;
    int32_t clipID = 0;
    float reciprocalDuration = 1;
    bool mirror = false;
    float cycleOffset = 0;
    // The leaf's ordinal among all leaves of the tree: the clip mixer input it drives.
    int32_t leafIndex = 0;
};

// The leaves with positive weight, ended by a leaf whose clip ID is -1, and the duration.
struct BlendTreeOutput
{
    uint32_t capacity = 0;
    float duration = 0;
    BlendTreeLeaf* leaves = nullptr;
};

// One entry per node of the largest tree.
struct BlendTreeWorkspace
{
    uint32_t nodeCount = 0;
    float* nodeWeights = nullptr;
    float* childWeights = nullptr;
    Vector2f* pairs = nullptr;
};

void CreateBlendTreeScratch(uint32_t nodeCount, memory::Allocator& allocator, BlendTreeOutput& output, BlendTreeWorkspace& workspace);

void EvaluateBlendTree(const BlendTreeConstant& tree, const ParameterSource& parameters, BlendTreeOutput& output, BlendTreeWorkspace& workspace, const ClipLengths& clips);

// The child weights of a 1D or 2D node at (x, y), by its blend type.
void ComputeBlendWeights(const BlendTreeNodeConstant& node, const BlendTreeWorkspace& workspace, float* childWeights, float x, float y);
void Blend1dWeights(const Blend1dDataConstant& data, float* weights, float x);
void SimpleDirectionalWeights(const Blend2dDataConstant& data, float* weights, float x, float y);
void FreeformDirectionalWeights(const Blend2dDataConstant& data, float* weights, Vector2f* pairs, float x, float y);
void FreeformCartesianWeights(const Blend2dDataConstant& data, float* weights, Vector2f* pairs, float x, float y);
}
