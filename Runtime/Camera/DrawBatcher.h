#pragma once

#include "Runtime/Camera/PerDrawValueTarget.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/GfxDevice/InstancingProps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class GfxDevice;
class GpuProgramParameters;
class Material;
struct ShaderKeywordSet;
namespace ShaderLab
{
class GrabCache;
}

// Option bits of a pass set-up.
enum DrawBatcherOptions : uint32_t
{
    kDrawBatcherInstancing = 2,
    kDrawBatcherProceduralInstancing = 4,
};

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
    void Begin(GfxDevice& device, ShaderKeywordSet& keywords, const RenderNodeQueue& nodes, bool dynamicBatching, bool instancingRequested);
    // Sets a pass of the material up for the following Add calls. A pass without an instanced
    // variant the device can draw is set up plainly.
    void ApplyPass(Material& material, int subShaderIndex, int passIndex, uint32_t options, bool noBatching, ShaderLab::GrabCache* grabs);
    // Draws or queues one node with the current pass; nothing when the pass cannot draw.
    void Add(const RenderNodeItem& item);
    // Submits the open batch.
    void Flush();
    // Sets a pass up without instancing and draws one node alone; custom mode 1 uses the node's
    // custom-data callback when it has one. The open batch is not touched.
    void DrawSingle(Material& material, int subShaderIndex, int passIndex, ShaderLab::GrabCache* grabs, const RenderNodeItem& item, int customMode);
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

    int SetPass(const ShaderPropertySheet* properties, const GpuProgramParameters* stages[6]);
    void ApplyPerDrawSheet();
    void Submit(const RenderNodeItem* items, int count);
    int QueueOf(const RenderNodeItem& item) const;

    GfxDevice* m_Device = nullptr;
    ShaderKeywordSet* m_Keywords = nullptr;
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
    ShaderLab::GrabCache* m_Grabs = nullptr;
    const ShaderPropertySheet* m_PassProperties = nullptr;
    bool m_Instancing = false;
    bool m_InstancingAsked = false;
    InstancingProps m_InstancingProps;
    int m_Draws = 0;
};
