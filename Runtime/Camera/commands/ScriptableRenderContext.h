#pragma once

#include "Runtime/Allocator/PageAllocator.h"
#include "Runtime/Camera/commands/RenderingCommandBuffer.h"
#include "Runtime/Shaders/ShaderLab/PassState.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Camera;
class Material;
struct CullingResults;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;
struct DeviceStencilState;

// The per-render storage a script render pipeline records into: one lives on the stack of each
// render entry. The small entries and large records are left for pipeline commands to define.
class ScriptableRenderContext
{
public:
    using RenderCallback = void (*)(void* userData);

    struct SmallEntry
    {
        uint32_t words[4];
    };
    struct LargeRecord
    {
        uint32_t words[16];
        dynamic_array<uint32_t> items;
    };

    ScriptableRenderContext();
    ~ScriptableRenderContext();
    ScriptableRenderContext(const ScriptableRenderContext&) = delete;
    ScriptableRenderContext& operator=(const ScriptableRenderContext&) = delete;

    // Takes a reference for the life of the context.
    void AddCommandBuffer(RenderingCommandBuffer& buffer);
    // The context destroys the record with itself; allocated under kMemTempJobAlloc.
    CullingResults& AddCullResults();
    CullingResults* GetLastCullResults() const { return m_CullResults.empty() ? nullptr : m_CullResults.back(); }
    dynamic_array<TempRTPair>& GetTempRTPairs() { return m_TempRTPairs; }
    const dynamic_array<SmallEntry>& GetSmallEntries() const { return m_SmallEntries; }
    PageAllocator& GetPageAllocator() { return m_Pages; }

    void SetCallback(RenderCallback callback, void* userData)
    {
        m_Callback = callback;
        m_UserData = userData;
    }
    RenderCallback GetCallback() const { return m_Callback; }
    void* GetUserData() const { return m_UserData; }

private:
    PageAllocator m_Pages;
    PageAllocatorCursor m_Cursor;
    dynamic_array<SmallEntry> m_SmallEntries;
    dynamic_array<TempRTPair> m_TempRTPairs;
    bool m_Flags[2];
    dynamic_array<uint32_t> m_TempArrays[2];
    dynamic_array<LargeRecord*> m_LargeRecords;
    dynamic_array<RenderingCommandBuffer*> m_CommandBuffers;
    dynamic_array<CullingResults*> m_CullResults;
    uint32_t m_Words[2];
    RenderCallback m_Callback;
    void* m_UserData;
};

// The default materials a pipeline asset may supply, by the script method that answers each.
enum DefaultMaterialKind
{
    kDefaultMaterial = 0,
    kDefaultParticleMaterial = 1,
    kDefaultLineMaterial = 2,
    kDefaultTerrainMaterial = 3,
    kDefaultUIMaterial = 4,
    kDefaultUIOverdrawMaterial = 5,
    kDefaultUIETC1SupportedMaterial = 6,
    kDefault2DMaterial = 7,
};

// True when the script runtime runs and the graphics settings' pipeline asset is a live object.
bool IsScriptableRenderPipelineActive();
// Renders the cameras through the script pipeline, then drops every camera's queued
// intermediate renderers.
void RenderWithScriptableRenderPipeline(const dynamic_array<Camera*>& cameras, ScriptableRenderContext::RenderCallback callback, void* userData);
// Calls the pipeline's render loop with the cameras' wrappers and the context's address; the
// context's last culling results, or null.
CullingResults* InvokeRenderPipeline(const dynamic_array<Camera*>& cameras, ScriptableRenderContext& context, ScriptableRenderContext::RenderCallback callback,
    void* userData);
// The pipeline asset's answer for the kind; null without a pipeline, method or material.
Material* GetDefaultMaterialFromRenderPipeline(int kind);
// The shared blit material the first context with its shader made; null until then.
Material* GetScriptableRenderLoopBlitMaterial();

// A pipeline's override of the device states of a shader pass.
struct RenderStateBlock
{
    enum Mask
    {
        kBlend = 1,
        kRaster = 2,
        kDepth = 4,
        kStencil = 8,
    };

    const DeviceBlendState* blendState = nullptr;
    const DeviceDepthState* depthState = nullptr;
    const DeviceRasterState* rasterState = nullptr;
    const DeviceStencilState* stencilState = nullptr;
    int stencilReference = 0;
    int mask = 0;
};

// The states a pass is about to set.
using PassDeviceStates = ShaderLab::PassDeviceStates;

void ApplyRenderStateBlock(const RenderStateBlock& block, PassDeviceStates& states, int& stencilRef);
