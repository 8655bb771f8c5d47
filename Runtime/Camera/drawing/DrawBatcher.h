#pragma once

#include "Runtime/Camera/drawing/PerDrawValueTarget.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/GfxDevice/InstancingProps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class GfxDevice;
class GpuProgramParameters;
class Material;
class Shader;
struct ShaderGlobalState;
namespace ShaderLab
{
class GrabCache;
class Pass;
}

// Option bits of a pass set-up.
enum DrawBatcherOptions : uint32_t
{
    kDrawBatcherInstancing = 2,
    kDrawBatcherProceduralInstancing = 4,
};

// What an instanced batch keeps to judge whether the next draw may join it. flags: bit 0 the
// batching mode counts, bits 2-3 the mode, bit 4 the last per-instance block fitted the layout.
struct InstancedBatchState
{
    uint8_t flags = 0;
    // The material state the batch draws with (its own values, or null for the material's).
    const void* materialState = nullptr;
    // The shader's instancing slot; -1 for none.
    int instancingSlot = -1;
    const InstancingProps* layout = nullptr;
    const ShaderPropertySheet* lastBlock = nullptr;
};
inline constexpr uint8_t kInstancedBatchBlockFits = 0x10;

// One draw offered to an instanced batch.
struct InstancedBatchDraw
{
    const void* materialState = nullptr;
    // Its per-instance property block; null for none (which fits any layout).
    const ShaderPropertySheet* block = nullptr;
};

// Why the draw cannot join the batch, 0 when it can: 1 the batching modes differ (batch flags
// bit 0 set and its bits 2-3 against bits 1-2 of drawFlags), 12 a shader without instancing slot,
// 13 a property block that does not fit the layout (or follows one that did not). The same
// material state joins at once; a new block is judged and remembered in the batch.
int GetInstancingBatchBreakCause(InstancedBatchState& batch, const InstancedBatchDraw& draw, uint32_t drawFlags);

// Draws render nodes with one pass set up at a time: consecutive nodes that can be drawn
// together go as one list to the first node's multi-draw callback (dynamic batching or
// instancing); the others alone through their single-draw callback. One per job. The per-object
// value setters write through it: the device's built-ins and the per-draw sheet, the pending
// batch submitted before a value changes.
class DrawBatcher final : public PerDrawValueTarget
{
public:
    DrawBatcher();
    DrawBatcher(const DrawBatcher&) = delete;
    DrawBatcher& operator=(const DrawBatcher&) = delete;

    // Instancing only when asked for and the device supports it.
    void Begin(GfxDevice& device, const RenderNodeQueue& nodes, bool dynamicBatching, bool instancingRequested);
    // Sets a pass of the material up for the following Add calls, with the render pass state's
    // keywords (the job's own copy, whose instancing keywords it sets). A pass without an
    // instanced variant the device can draw is set up plainly.
    void ApplyPass(ShaderGlobalState& state, Material& material, int subShaderIndex, int passIndex, uint32_t options, bool noBatching, ShaderLab::GrabCache* grabs);
    // The same for a pass of any shader with the material's values (a shadow caster another
    // sub-shader or shader holds): instanced when asked, the material allows it and the pass has
    // an instanced variant.
    void ApplyPassOf(ShaderGlobalState& state, Material& material, ShaderLab::Pass& pass, Shader* shader, uint32_t options, bool noBatching);
    // Draws or queues one node with the current pass; nothing when the pass cannot draw.
    void Add(const RenderNodeItem& item);
    // Submits the open batch.
    void Flush();
    // Sets a pass up without instancing and draws one node alone; custom mode 1 uses the node's
    // custom-data callback when it has one. The open batch is not touched.
    void DrawSingle(ShaderGlobalState& state, Material& material, int subShaderIndex, int passIndex, ShaderLab::GrabCache* grabs, const RenderNodeItem& item, int customMode);
    // The same with a pass of any shader and the material's values.
    void DrawSingle(ShaderGlobalState& state, Material& material, ShaderLab::Pass& pass, Shader* shader, const RenderNodeItem& item, int customMode);
    // Whether a node with the options word may join the pass set up last.
    bool IsInstancingCompatible(uint32_t options) const;

    // Properties the caller sets for the next draw.
    ShaderPropertySheet& GetPerDrawSheet() override { return m_PerDraw; }
    BuiltinShaderParamValues& GetBuiltins() override;
    bool HasPendingDraws() const override { return !m_Pending.empty(); }
    void FlushPendingDraws() override { Flush(); }
    bool DrawsInstanced() const override { return m_Instancing; }
    // The queue of the node that started the last batch or single draw.
    int GetCurrentQueue() const { return m_CurrentQueue; }
    // Device draws made through this batcher.
    int GetDrawCount() const { return m_Draws; }
    int GetPassChannels() const { return m_PassChannels; }
    bool IsInstancing() const { return m_Instancing; }

    // Sets the w of the built-in world-transform parameters: -1 for a mirrored matrix, else 1.
    static void SetMirroredSign(GfxDevice& device, bool mirrored);

private:
    struct BatchKey
    {
        RenderNodeSingleDraw single = nullptr;
        RenderNodeMultiDraw multi = nullptr;
        uint32_t words[2] = {0, 0};
        const ShaderPropertySheet* properties = nullptr;
        // Own sheets of equal values (by their hashes) draw alike.
        bool operator==(const BatchKey& other) const
        {
            const bool sameProperties = properties == other.properties ||
                                        (properties != nullptr && other.properties != nullptr && properties->GetHash() != 0 && properties->GetHash() == other.properties->GetHash());
            return single == other.single && multi == other.multi && words[0] == other.words[0] && words[1] == other.words[1] && sameProperties;
        }
    };
    enum PassFlags : uint8_t
    {
        kPassHasPositions = 1,
        kPassNoBatching = 2,
        kPassBatchingModeShift = 2,
    };

    // The pass the next set-ups apply: a pass of the material's shader, or `otherPass` of `otherShader`.
    void ChoosePass(Material& material, int subShaderIndex, int passIndex, ShaderLab::Pass* otherPass, Shader* otherShader, ShaderLab::GrabCache* grabs);
    int SetPass(const ShaderPropertySheet* properties, const GpuProgramParameters* stages[6]);
    void SetUpPass(Material& material, bool instancingUsable, uint32_t options, bool noBatching);
    void ApplyPerDrawSheet();
    // DrawSingle's steps once the pass is chosen.
    void DrawSingleWithChosenPass(ShaderGlobalState& state, const RenderNodeItem& item, int customMode);
    void Submit(const RenderNodeItem* items, int count);
    // The instanced batch the next draw starts, with the node's own block.
    void StartInstancedBatch(const ShaderPropertySheet* own);
    int QueueOf(const RenderNodeItem& item) const;

    GfxDevice* m_Device = nullptr;
    // The render pass state of the pass set up last.
    ShaderGlobalState* m_State = nullptr;
    const RenderNodeQueue* m_Nodes = nullptr;
    ShaderPropertySheet m_PerDraw;
    dynamic_array<RenderNodeItem> m_Pending;
    bool m_DynamicBatching = false;
    bool m_InstancingAllowed = false;
    BatchKey m_Key;
    int m_PassChannels = -1;
    uint8_t m_PassFlags = 0;
    int m_CurrentQueue = 0;
    // The pass set up last, so that a node's own properties can set it up again over its own.
    Material* m_Material = nullptr;
    int m_SubShaderIndex = 0;
    int m_PassIndex = 0;
    // Set up by ApplyPassOf: the pass itself and its shader.
    ShaderLab::Pass* m_OtherPass = nullptr;
    Shader* m_OtherShader = nullptr;
    ShaderLab::GrabCache* m_Grabs = nullptr;
    const ShaderPropertySheet* m_PassProperties = nullptr;
    bool m_Instancing = false;
    bool m_InstancingAsked = false;
    InstancingProps m_InstancingProps;
    InstancedBatchState m_InstancedBatch;
    int m_Draws = 0;
};
