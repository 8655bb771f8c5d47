#pragma once

// Builds a controller constant blob from a plain description: the data tool's controllers and
// the tests' state machines are written this way instead of by hand-set offset pointers.

#include "Runtime/Animation/controller/ControllerConstant.h"

#include <string>
#include <vector>

namespace vuzuriz::animation
{
struct ConditionDesc
{
    uint32_t mode = kConditionIf;
    std::string parameter;
    float threshold = 0;
};

struct TransitionDesc
{
    // A state index, or kSelectorStateEncoding + selector index.
    uint32_t destination = 0;
    std::vector<ConditionDesc> conditions;
    float duration = 0;
    float offset = 0;
    float exitTime = 0.9f;
    bool hasExitTime = false;
    bool hasFixedDuration = false;
    int32_t interruptionSource = 0;
    bool orderedInterruption = true;
    bool canTransitionToSelf = false;
};

struct BlendNodeDesc
{
    uint32_t type = kBlend1D;
    std::string parameter;
    std::string parameterY;
    std::vector<uint32_t> children;
    std::vector<float> thresholds;
    std::vector<Vector2f> positions;
    std::vector<std::string> directParameters;
    bool normalized = false;
    // A leaf names a clip of the controller's list.
    uint32_t clip = kNoIndex;
    float duration = 1;
    float cycleOffset = 0;
    bool mirror = false;
};

struct StateDesc
{
    std::string name;
    float speed = 1;
    std::string speedParameter;
    std::string timeParameter;
    bool loop = true;
    bool writeDefaults = true;
    std::vector<TransitionDesc> transitions;
    // Per motion set, the blend tree's nodes (empty: no motion in that set).
    std::vector<std::vector<BlendNodeDesc>> motions;
};

struct SelectorDesc
{
    std::string name;
    bool isEntry = true;
    std::vector<std::pair<uint32_t, std::vector<ConditionDesc>>> transitions;
};

struct StateMachineDesc
{
    std::string name;
    std::vector<StateDesc> states;
    std::vector<TransitionDesc> anyStateTransitions;
    std::vector<SelectorDesc> selectors;
    uint32_t defaultState = 0;
    uint32_t motionSetCount = 1;
};

struct LayerDesc
{
    uint32_t stateMachine = 0;
    uint32_t motionSet = 0;
    float defaultWeight = 1;
    // The parts of the human pose the layer blends (bit 0 the root, 1 + n muscle n, then the
    // goals, hands and translations): the whole body unless narrowed.
    uint32_t bodyMask[3] = {~0u, ~0u, 0x7FFFFu};
};

struct ParameterDesc
{
    std::string name;
    uint32_t type = kFloatType;
    float defaultFloat = 0;
    int32_t defaultInt = 0;
    bool defaultBool = false;
};

struct ControllerDesc
{
    std::vector<LayerDesc> layers;
    std::vector<StateMachineDesc> stateMachines;
    std::vector<ParameterDesc> parameters;
};

// Hashes of state names: the name, its path "Machine.State" and the full path with the
// layer's machine name are the CRC-32 of those texts.
uint32_t StateNameID(const std::string& name);

ControllerConstant* BuildControllerConstant(const ControllerDesc& desc, memory::Allocator& allocator);
}
