#pragma once

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"

namespace ZizavEngine
{
class Camera;
} // namespace ZizavEngine

namespace plat::do2rur
{
class AssemblyBuilder;
}

// ZizavEngine.Experimental.Rendering: the manager through which the engine hands a frame's
// cameras to a script render pipeline, and the render context handle it passes in.
namespace ZizavEngine::Experimental::Rendering
{
// The engine's render loop handle.
struct ScriptableRenderContext
{
    DO2RUR_STRUCT(ScriptableRenderContext)
    void Ctor(System::IntPtr ptr) { m_Ptr = ptr; }
    DO2RUR_METHOD(Ctor)
    DO2RUR_FIELD(Internal, System::IntPtr, m_Ptr)
    DO2RUR_END
};

class IRenderPipeline
{
    DO2RUR_INTERFACE(IRenderPipeline)
    virtual bool get_disposed() = 0;
    DO2RUR_METHOD(get_disposed)
    virtual void Render(ScriptableRenderContext renderContext, plat::do2rur::Array<Camera*>* cameras) = 0;
    DO2RUR_METHOD(Render)
    DO2RUR_END
};

// A pipeline asset: the script object the graphics settings name. CreatePipeline answers an
// object that implements IRenderPipeline.
class IRenderPipelineAsset
{
    DO2RUR_INTERFACE(IRenderPipelineAsset)
    virtual void DestroyCreatedInstances() = 0;
    DO2RUR_METHOD(DestroyCreatedInstances)
    virtual System::Object* CreatePipeline() = 0;
    DO2RUR_METHOD(CreatePipeline)
    DO2RUR_END
};

class RenderPipelineManager : public System::Object
{
    DO2RUR_CLASS(RenderPipelineManager, System::Object)
public:
    static System::Object* get_currentPipeline();
    DO2RUR_METHOD(get_currentPipeline)
    static void set_currentPipeline(System::Object* pipeline);
    DO2RUR_METHOD(set_currentPipeline)
    static void CleanupRenderPipeline();
    DO2RUR_METHOD(CleanupRenderPipeline)
    static void PrepareRenderPipeline(System::Object* pipelineAsset);
    DO2RUR_METHOD(PrepareRenderPipeline)
    // Called by the engine with the pipeline asset, the cameras and its render loop handle.
    static void DoRenderLoop_Internal(System::Object* pipelineAsset, plat::do2rur::Array<Camera*>* cameras, System::IntPtr loopPtr);
    DO2RUR_METHOD(DoRenderLoop_Internal)

    // The asset last prepared, and the pipeline made from it; both null at start.
    static System::Object* s_CurrentPipelineAsset;
    static System::Object* currentPipeline;
    DO2RUR_END
};

void RegisterRenderPipelineScriptClasses(plat::do2rur::AssemblyBuilder& a);
}
