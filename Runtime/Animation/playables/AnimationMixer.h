#pragma once

// The weighted blend of animation inputs: inputs of weight 0 or still waiting on their delay
// are not evaluated, a single input of weight 1 passes straight through, and otherwise each
// input is evaluated into a temporary result and accumulated by its weight, the shortfall of
// the weights below 1 being made up with the default values.

#include "Runtime/Animation/playables/AnimationPlayable.h"

class AnimationMixerPlayable : public AnimationPlayable
{
public:
    explicit AnimationMixerPlayable(int inputCount = 0);
    ~AnimationMixerPlayable() override;

    ScriptingClassPtr GetScriptType() const override;
    bool IsOfType(ScriptingClassPtr klass) const override;
    void EvaluateRootMotion(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output) override;
    void EvaluatePose(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output) override;
    void AllocateBindings(const AnimationEvaluationConstant& constant) override;
    void DeallocateBindings() override;

private:
    enum class Pass
    {
        kRootMotion,
        kPose,
    };
    void Mix(Pass pass, const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output);

    vuzuriz::animation::ValueMask* m_Mask = nullptr;
};

// Which transforms a layer may write: elements of path hash and weight.
struct AnimationSkeletonMask
{
    struct Element
    {
        uint32_t pathHash;
        float weight;
    };
    uint32_t count;
    Element* elements;
};

// Layers stacked over each other in input order, each over the result of those before it:
// overriding by its weight or added on top, limited to the values its mask lets through.
class AnimationLayerMixerPlayable : public AnimationPlayable
{
public:
    struct Layer
    {
        AnimationSkeletonMask* skeletonMask = nullptr;
        uint32_t bodyMask[3] = {~0u, ~0u, ~0u};
        float weight = 0;
        bool additive = false;
    };

    explicit AnimationLayerMixerPlayable(int inputCount = 0);
    ~AnimationLayerMixerPlayable() override;

    ScriptingClassPtr GetScriptType() const override;
    bool IsOfType(ScriptingClassPtr klass) const override;
    bool SetInputCount(int count) override;
    void SetInputWeight(int index, float weight) override;
    int ConnectInput(Playable* source, int inputPort, int sourcePort) override;
    void OnDestroy() override;

    void EvaluateRootMotion(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output) override;
    void EvaluatePose(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output) override;
    void CollectEvents(float weight, std::vector<AnimationEventRecord>& events) override;
    // Each layer's kept output, which its evaluation reads and writes whole.
    void CollectFrameMemory(AnimationFrameMemory& memory) const override;
    void AllocateBindings(const AnimationEvaluationConstant& constant) override;
    void DeallocateBindings() override;

    // Indices at or beyond the layer count are ignored.
    void SetLayerWeight(int index, float weight);
    float GetLayerWeight(int index);
    void SetLayerAdditive(int index, bool additive);
    // Copies the body mask and the skeleton mask (none: every transform).
    void SetLayerMask(int index, const uint32_t bodyMask[3], const AnimationSkeletonMask* skeletonMask);
    // Unchecked.
    Layer& GetLayer(int index) { return m_Layers[index]; }
    const Layer& GetLayerConst(int index) const { return m_Layers[index]; }
    int GetLayerCount() const { return static_cast<int>(m_Layers.size()); }
    // Layer i's own result of the last evaluation, before it was blended with the others; null
    // before the bindings are allocated.
    AnimationEvaluationResult* GetLayerOutput(int index) const
    {
        return index >= 0 && size_t(index) < m_LayerOutputs.size() ? m_LayerOutputs[size_t(index)] : nullptr;
    }
    // Which values a layer may write, decided when the bindings are allocated; null before.
    const vuzuriz::animation::ValueMask* GetLayerValueMask(int index) const
    {
        return index >= 0 && size_t(index) < m_LayerMasks.size() ? m_LayerMasks[size_t(index)] : nullptr;
    }

private:
    void SyncLayerCount();
    void FreeSkeletonMasks();
    void Layered(bool pose, const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output);

    std::vector<AnimationEvaluationResult*> m_LayerOutputs;
    std::vector<vuzuriz::animation::ValueMask*> m_LayerMasks;
    // Per layer: its mask lets every value through.
    std::vector<uint8_t> m_LayerMaskFull;
    std::vector<uint8_t> m_LayerRootMotion;
    std::vector<Layer> m_Layers;
};

// Replays a pose captured from an earlier result: the values and which of them were written.
class AnimationPosePlayable : public AnimationPlayable
{
public:
    AnimationPosePlayable();
    ~AnimationPosePlayable() override;

    void EvaluateRootMotion(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output) override;
    void EvaluatePose(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output) override;
    // Captures the result it is handed when a capture was requested.
    void AfterEvaluation(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output) override;
    void AllocateBindings(const AnimationEvaluationConstant& constant) override;
    void DeallocateBindings() override;

    void RequestCapture() { m_CaptureRequested = true; }
    bool IsCaptureRequested() const { return m_CaptureRequested; }
    void SetCaptureMode(uint8_t mode) { m_CaptureMode = mode; }
    uint8_t GetCaptureMode() const { return m_CaptureMode; }

private:
    AnimationEvaluationResult* m_Pose = nullptr;
    bool m_CaptureRequested = false;
    uint8_t m_CaptureMode = 0;
};

// The blend of one state machine: input 0 the current state's mixer, 1 the next state's, 2 a
// pose node; while an interrupted transition plays from the frozen pose, inputs 0 and 2 trade
// places. Rewiring goes through the graph but does not ask for new bindings.
class AnimationStateMachineMixerPlayable : public AnimationMixerPlayable
{
public:
    AnimationStateMachineMixerPlayable();

    bool IsOfType(ScriptingClassPtr klass) const override;

    // The current state's mixer (input 0) or the next one's (input 1).
    AnimationMixerPlayable* GetStateMixer(bool current) const;
    AnimationPosePlayable* GetPoseNode() const;
    int GetPoseSlot() const { return m_PoseSlot; }
    void SetPoseSlot(int slot) { m_PoseSlot = slot; }
    bool IsInterrupted() const { return m_Interrupted; }

    // A transition completed or an interruption ended.
    void SwapStates();
    // Freezes the current blend in the pose node, which plays as input 0 from now on.
    void BeginInterruption(uint8_t captureMode, bool interrupted);
    // After the state machine's memory was copied from another instance.
    void SyncToMemory(bool interruptionActive, uint8_t captureMode);

    // Connects node's output port to target's input (-1: a new one); neither asks for new bindings.
    static void ConnectNode(AnimationPlayable& node, AnimationPlayable& target, int outputPort, int inputIndex);
    static void DisconnectNode(AnimationPlayable& node, int inputIndex);

private:
    int m_PoseSlot = 2;
    bool m_Interrupted = false;
};
