/*
 * Runs a frame through a script-side render pipeline and holds the native storage that pipeline
 * records into. A render builds a context on the stack, hands its address to the script render
 * loop along with the camera wrappers, and lets the context's destructor give back what was
 * recorded. The pipeline asset is resolved afresh from the graphics settings on each query, so
 * nothing here caches it. The blit material is the one object shared between contexts.
 */
#include "Runtime/Camera/commands/ScriptableRenderContext.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Graphics/CameraIntermediateRendererMap.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"

#include <new>

namespace
{
constexpr const char* kPipelineAssembly = "ZizavEngine.CoreModule.dll";
constexpr const char* kPipelineNamespace = "ZizavEngine.Experimental.Rendering";
constexpr uint32_t kContextBlitMaterialHideFlags = 61;

// Kept as a handle and resolved at each use; whenever it resolves to null, the next context to be
// constructed tries to create the material again.
PPtr<Material> s_BlitMaterial;

// Indexed by DefaultMaterialKind, so the order must follow that enum: kind 4 picks
// "GetDefaultUIMaterial".
constexpr const char* kDefaultMaterialMethods[] = {"GetDefaultMaterial", "GetDefaultParticleMaterial", "GetDefaultLineMaterial",
    "GetDefaultTerrainMaterial", "GetDefaultUIMaterial", "GetDefaultUIOverdrawMaterial", "GetDefaultUIETC1SupportedMaterial", "GetDefault2DMaterial"};

// The graphics settings' pipeline asset when it resolves to a live object.
Object* ResolvePipelineAsset()
{
    GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr)
        return nullptr;
    return PPtr<Object>::FromInstanceID(settings->GetCustomRenderPipeline().GetInstanceID());
}

void EnsureBlitMaterial()
{
    if (static_cast<Material*>(s_BlitMaterial) != nullptr)
        return;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(EngineString("Hidden/BlitCopyWithDepth")) : nullptr;
    if (shader == nullptr)
    {
        // A missing mapper and a missing shader both end here. The handle stays null and the
        // context is still usable, so callers of GetScriptableRenderLoopBlitMaterial must expect
        // null.
        LogString("Unable to use Blit. Shader is not yet initialized!", 0, "", __LINE__, kLogModeError);
        return;
    }
    s_BlitMaterial = Material::CreateMaterial(shader, kContextBlitMaterialHideFlags);
}
}

ScriptableRenderContext::ScriptableRenderContext()
    : m_Pages("ScriptableRenderContext", kMemTempJobAlloc)
    , m_SmallEntries(kMemTempJobAlloc)
    , m_TempRTPairs(kMemTempJobAlloc)
    , m_Flags {false, false}
    , m_TempArrays {dynamic_array<uint32_t>(kMemTempAlloc), dynamic_array<uint32_t>(kMemTempAlloc)}
    , m_LargeRecords(kMemTempJobAlloc)
    , m_CommandBuffers(kMemTempJobAlloc)
    , m_CullResults(kMemTempJobAlloc)
    , m_Words {0, 0}
    , m_Callback(nullptr)
    , m_UserData(nullptr)
{
    m_Cursor = PageAllocatorCursor(m_Pages);
    m_SmallEntries.reserve(128);
    EnsureBlitMaterial();
}

ScriptableRenderContext::~ScriptableRenderContext()
{
    // The results go first: their destructor waits for culling jobs that may still be writing into
    // them.
    for (CullingResults* results : m_CullResults)
    {
        results->~CullingResults();
        ZIZAV_FREE(kMemTempJobAlloc, results);
    }
    for (RenderingCommandBuffer* buffer : m_CommandBuffers)
    {
        // Cleanup has to precede Release, which may drop the last reference. A buffer added twice
        // holds two references and passes through here twice.
        buffer->CleanupAfterExecute();
        buffer->Release();
    }
    RenderingCommandBuffer::ReleaseTempRTPairs(m_TempRTPairs);
    for (LargeRecord* record : m_LargeRecords)
    {
        // The record's items array owns memory of its own, so the destructor must run before the
        // raw block is freed.
        record->~LargeRecord();
        ZIZAV_FREE(kMemTempJobAlloc, record);
    }
    m_Pages.FreeAllPages();
}

void ScriptableRenderContext::AddCommandBuffer(RenderingCommandBuffer& buffer)
{
    buffer.AddRef();
    m_CommandBuffers.push_back(&buffer);
}

CullingResults& ScriptableRenderContext::AddCullResults()
{
    // Placement new into labelled memory, hence the explicit destructor call and matching free in
    // the context's destructor. The list stores pointers, so a returned reference stays valid when
    // later calls make the list grow.
    CullingResults* results = new (ZIZAV_MALLOC(kMemTempJobAlloc, sizeof(CullingResults))) CullingResults();
    m_CullResults.push_back(results);
    return *results;
}

bool IsScriptableRenderPipelineActive()
{
    return IsScriptingRuntimeAvailable() && ResolvePipelineAsset() != nullptr;
}

void RenderWithScriptableRenderPipeline(const dynamic_array<Camera*>& cameras, ScriptableRenderContext::RenderCallback callback, void* userData)
{
    ScriptableRenderContext context;
    InvokeRenderPipeline(cameras, context, callback, userData);
    // Must follow the render, because culling a camera reads its queued renderers from this map.
    // It also runs when the invocation returned early.
    ClearAllCameraIntermediateRenderers(GetCameraIntermediateRendererMap());
}

CullingResults* InvokeRenderPipeline(const dynamic_array<Camera*>& cameras, ScriptableRenderContext& context, ScriptableRenderContext::RenderCallback callback,
    void* userData)
{
    if (!IsScriptingRuntimeAvailable())
        return nullptr;
    Object* asset = ResolvePipelineAsset();
    ScriptingObjectPtr assetObject = asset != nullptr ? asset->GetCachedScriptingObject() : nullptr;
    // Set before the call so that the callback can be read from the context during the render
    // loop. Without a script runtime the context is left untouched.
    context.SetCallback(callback, userData);
    ScriptCall call(kPipelineAssembly, kPipelineNamespace, "RenderPipelineManager", "DoRenderLoop_Internal");
    if (call.Method() == nullptr)
        return nullptr;
    // Arguments are pushed in the order the script method takes them: asset, cameras, context
    // address. A null asset is still passed on.
    call.AddObject(assetObject);
    ScriptingClassPtr cameraClass = FindClass(kPipelineAssembly, "ZizavEngine", "Camera");
    // Wrapper i stands for cameras[i], so the script sees the cameras in the caller's order; no
    // cameras gives an array of length zero.
    ScriptingArrayPtr wrappers = scripting_array_new(cameraClass, sizeof(void*), cameras.size());
    for (size_t i = 0; i < cameras.size(); ++i)
        scripting_array_set_ref(wrappers, i, Scripting::ScriptingWrapperFor(cameras[i]));
    call.AddArray(wrappers);
    call.AddIntPtr(&context);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
    // The context owns these results, so the pointer must not be used after the context is
    // destroyed.
    return context.GetLastCullResults();
}

Material* GetDefaultMaterialFromRenderPipeline(int kind)
{
    // The bound comes from the table's size: with eight names, 7 is the last valid kind, and 8 or
    // -1 gives null.
    if (kind < 0 || kind >= static_cast<int>(sizeof kDefaultMaterialMethods / sizeof kDefaultMaterialMethods[0]))
        return nullptr;
    if (!IsScriptingRuntimeAvailable())
        return nullptr;
    Object* asset = ResolvePipelineAsset();
    if (asset == nullptr)
        return nullptr;
    ScriptingObjectPtr assetObject = asset->GetCachedScriptingObject();
    if (assetObject == nullptr)
        return nullptr;
    // Looked up on the class of the asset object itself, since each pipeline asset may bring its
    // own type.
    ScriptingMethodPtr method = FindMethodByName(scripting_object_get_class(assetObject), kDefaultMaterialMethods[kind]);
    if (method == nullptr)
        return nullptr;
    ScriptCall call(assetObject, method);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = call.Invoke(&exception);
    Object* native = result != nullptr ? Scripting::GetCachedPtrFromScriptingWrapper(result) : nullptr;
    // The type is checked before the cast, so an answer that is some other kind of object becomes
    // null.
    return native != nullptr && native->Is<Material>() ? static_cast<Material*>(native) : nullptr;
}

Material* GetScriptableRenderLoopBlitMaterial()
{
    return s_BlitMaterial;
}

// Copies pointers, not state contents, so the block's states must outlive their use through the
// pass. A masked field replaces the pass's even when it is null. Mask 6 is raster (2) plus depth
// (4): those two change, while blend, stencil and stencilRef keep the pass's values.
void ApplyRenderStateBlock(const RenderStateBlock& block, PassDeviceStates& states, int& stencilRef)
{
    if (block.mask & RenderStateBlock::kBlend)
        states.blend = block.blendState;
    if (block.mask & RenderStateBlock::kDepth)
        states.depth = block.depthState;
    if (block.mask & RenderStateBlock::kRaster)
        states.raster = block.rasterState;
    if (block.mask & RenderStateBlock::kStencil)
    {
        states.stencil = block.stencilState;
        stencilRef = block.stencilReference;
    }
}
