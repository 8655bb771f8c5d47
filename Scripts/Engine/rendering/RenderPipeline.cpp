/*
 * Keeps one render pipeline alive between frames and hands it each frame's cameras.
 * DoRenderLoop_Internal calls PrepareRenderPipeline, which compares the asset with the one used
 * last and makes a pipeline when none is usable, then calls Render on the result. The state is two
 * static object pointers, the asset and its pipeline. They are stored as plain System::Object and
 * cast to their interfaces at each use.
 */
#include "Scripts/Engine/rendering/RenderPipeline.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/rendering/Camera.h"

namespace ZizavEngine::Experimental::Rendering
{
// Static data, which the collector scans.
System::Object* RenderPipelineManager::s_CurrentPipelineAsset = nullptr;
System::Object* RenderPipelineManager::currentPipeline = nullptr;

namespace
{

// A null object or one without the interface gives null, so callers need just one null check.
IRenderPipelineAsset* AsAsset(System::Object* object)
{
    return dynamic_cast<IRenderPipelineAsset*>(object);
}

IRenderPipeline* AsPipeline(System::Object* object)
{
    return dynamic_cast<IRenderPipeline*>(object);
}
}

System::Object* RenderPipelineManager::get_currentPipeline()
{
    return currentPipeline;
}

// Leaves the asset alone. A pipeline set here stays in use until it is disposed, replaced or
// cleaned up.
void RenderPipelineManager::set_currentPipeline(System::Object* pipeline)
{
    currentPipeline = pipeline;
}

void RenderPipelineManager::CleanupRenderPipeline()
{
    // The asset destroys its instances first, while both statics still hold the old objects. With
    // no asset the cast gives null and only the clearing happens.
    if (IRenderPipelineAsset* asset = AsAsset(s_CurrentPipelineAsset))
        asset->DestroyCreatedInstances();
    s_CurrentPipelineAsset = nullptr;
    currentPipeline = nullptr;
}

void RenderPipelineManager::PrepareRenderPipeline(System::Object* pipelineAsset)
{
    // Assets are compared by pointer, so an unchanged asset keeps its pipeline from frame to
    // frame.
    if (pipelineAsset != s_CurrentPipelineAsset)
    {
        // The old asset's pipeline must go before the new asset is stored, or the check below
        // would find it still usable and keep it.
        if (s_CurrentPipelineAsset != nullptr)
            CleanupRenderPipeline();
        s_CurrentPipelineAsset = pipelineAsset;
    }
    IRenderPipelineAsset* asset = AsAsset(s_CurrentPipelineAsset);
    if (asset == nullptr)
        return;
    IRenderPipeline* pipeline = AsPipeline(currentPipeline);
    // The null test comes first because get_disposed is called through the cast pointer. A
    // disposed pipeline is replaced under the same asset.
    if (pipeline == nullptr || pipeline->get_disposed())
        currentPipeline = asset->CreatePipeline();
}

void RenderPipelineManager::DoRenderLoop_Internal(System::Object* pipelineAsset, plat::do2rur::Array<Camera*>* cameras, System::IntPtr loopPtr)
{
    PrepareRenderPipeline(pipelineAsset);
    // Read only after the prepare step, which may have replaced the pipeline. If CreatePipeline
    // gave null or an object without the interface, the frame is skipped and the next one tries
    // again.
    IRenderPipeline* pipeline = AsPipeline(currentPipeline);
    if (pipeline == nullptr)
        return;
    ScriptableRenderContext context;
    context.Ctor(loopPtr);
    pipeline->Render(context, cameras);
}

void RegisterRenderPipelineScriptClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<ScriptableRenderContext>().Reg<IRenderPipeline>().Reg<IRenderPipelineAsset>().Reg<RenderPipelineManager>();
}
}

DO2RUR_DEFINE(ZizavEngine::Experimental::Rendering::ScriptableRenderContext, "ZizavEngine.CoreModule.dll", "ZizavEngine.Experimental.Rendering",
    "ScriptableRenderContext")
DO2RUR_DEFINE(ZizavEngine::Experimental::Rendering::IRenderPipeline, "ZizavEngine.CoreModule.dll", "ZizavEngine.Experimental.Rendering", "IRenderPipeline")
DO2RUR_DEFINE(ZizavEngine::Experimental::Rendering::IRenderPipelineAsset, "ZizavEngine.CoreModule.dll", "ZizavEngine.Experimental.Rendering",
    "IRenderPipelineAsset")
DO2RUR_DEFINE(ZizavEngine::Experimental::Rendering::RenderPipelineManager, "ZizavEngine.CoreModule.dll", "ZizavEngine.Experimental.Rendering",
    "RenderPipelineManager")
