#include "Runtime/Player/GraphicsBindings.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/effects/GraphicsBlit.h"
#include "Runtime/Camera/effects/ImageEffects.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/drawing/ImmediateMode.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"

#include <cmath>
#include <utility>

using Scripting::OptionalOf;

namespace
{
struct ScriptVector2
{
    float x, y;
};

void Graphics_Blit(ScriptingObjectPtr source, ScriptingObjectPtr destination)
{
    BlitTexture(ShaderLab::GetGlobalShaderKeywords(), OptionalOf<Texture>(source), OptionalOf<RenderTexture>(destination), 0, Vector2f(1, 1),
        Vector2f(0, 0), false);
}

void Graphics_INTERNAL_CALL_Internal_BlitMaterial(ScriptingObjectPtr source, ScriptingObjectPtr destination, ScriptingObjectPtr material, int32_t pass, bool setRenderTarget, const void* scale, const void* offset)
{
    Material* blitMaterial = OptionalOf<Material>(material);
    if (blitMaterial == nullptr)
        Scripting::RaiseArgumentException("material is null");
    const ScriptVector2& s = Scripting::ValueFrom<ScriptVector2>(scale);
    const ScriptVector2& o = Scripting::ValueFrom<ScriptVector2>(offset);
    BlitWithMaterial(ShaderLab::GetGlobalShaderKeywords(), OptionalOf<Texture>(source), OptionalOf<RenderTexture>(destination), 0, *blitMaterial,
        pass, setRenderTarget ? kBlitSetRenderTarget : 0u, -1, Vector2f(s.x, s.y), Vector2f(o.x, o.y));
}

void GL_Begin(int32_t mode)
{
    if (ScriptingExceptionPtr exception = GLBegin(mode))
        scripting_raise_exception(exception);
}

void GL_End()
{
    GLEnd();
}

void GL_Vertex3(float x, float y, float z)
{
    GetGfxDevice().ImmediateVertex(x, y, z);
}

void GL_TexCoord3(float x, float y, float z)
{
    GetGfxDevice().ImmediateTexCoordAll(x, y, z);
}

void GL_PushMatrix()
{
    GLPushMatrix();
}

void GL_PopMatrix()
{
    GLPopMatrix();
}

void GL_LoadOrtho()
{
    GLLoadOrtho();
}

// Whole pixels: the edges are rounded, the size is what lies between them.
void GL_Viewport_Injected(const void* rect)
{
    const Rectf r = Scripting::ValueFrom<Rectf>(rect);
    const int left = int(std::floor(r.x + 0.5f));
    const int bottom = int(std::floor(r.y + 0.5f));
    const int right = int(r.x + r.width + 0.5f);
    const int top = int(r.y + r.height + 0.5f);
    GetGfxDevice().SetViewport(RectInt {left, bottom, right - left, top - bottom});
}

int32_t Graphics_Internal_GetMaxDrawMeshInstanceCount()
{
    return 1023;
}

// Gizmos are an editor feature: the player takes the calls and draws nothing (each through the
// type its script wrapper calls it with).
template<class... Arguments>
void Gizmos_Ignored(Arguments...)
{
}

void Graphics_INTERNAL_CALL_Internal_DrawMeshNow2(ScriptingObjectPtr mesh, int32_t subMeshIndex, const void* matrix)
{
    Mesh& drawn = Scripting::ScriptingObjectToNativeOrRaise<Mesh>(mesh);
    DrawMeshNowDefault(drawn, subMeshIndex, Scripting::ValueFrom<Matrix4x4f>(matrix));
}

void RunScriptImageEffect(Object* owner, RenderTexture* source, RenderTexture* destination)
{
    static_cast<NuboBehaviour*>(owner)->RenderImage(source, destination);
}

Camera* CameraOf(NuboBehaviour& behaviour)
{
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
}

void AddScriptImageEffect(NuboBehaviour& behaviour, bool transformsToLDR, int kind)
{
    if (Camera* camera = CameraOf(behaviour))
        AddImageEffect(camera->GetImageEffects(), ImageEffectEntry {&behaviour, &RunScriptImageEffect, transformsToLDR, kind});
}

void RemoveScriptImageEffect(NuboBehaviour& behaviour)
{
    if (Camera* camera = CameraOf(behaviour))
        RemoveImageEffect(camera->GetImageEffects(), ImageEffectEntry {&behaviour, &RunScriptImageEffect, false, kImageEffectFinal});
}
}

void RegisterGraphicsInternalCalls()
{
    scripting_add_internal_call("ZizavEngine.Graphics::Blit", reinterpret_cast<const void*>(&Graphics_Blit));
    scripting_add_internal_call(
        "ZizavEngine.Graphics::INTERNAL_CALL_Internal_BlitMaterial", reinterpret_cast<const void*>(&Graphics_INTERNAL_CALL_Internal_BlitMaterial));
    scripting_add_internal_call("ZizavEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2(ZizavEngine.Mesh,System.Int32,ZizavEngine.Matrix4x4&)",
        reinterpret_cast<const void*>(&Graphics_INTERNAL_CALL_Internal_DrawMeshNow2));
    scripting_add_internal_call("ZizavEngine.Graphics::Internal_GetMaxDrawMeshInstanceCount", reinterpret_cast<const void*>(&Graphics_Internal_GetMaxDrawMeshInstanceCount));
    const std::pair<const char*, const void*> gizmos[] = {
        {"ZizavEngine.Gizmos::INTERNAL_CALL_DrawLine", reinterpret_cast<const void*>(&Gizmos_Ignored<const void*, const void*>)},
        {"ZizavEngine.Gizmos::INTERNAL_CALL_DrawWireSphere", reinterpret_cast<const void*>(&Gizmos_Ignored<const void*, float>)},
        {"ZizavEngine.Gizmos::INTERNAL_CALL_DrawSphere", reinterpret_cast<const void*>(&Gizmos_Ignored<const void*, float>)},
        {"ZizavEngine.Gizmos::INTERNAL_CALL_DrawWireCube", reinterpret_cast<const void*>(&Gizmos_Ignored<const void*, const void*>)},
        {"ZizavEngine.Gizmos::INTERNAL_CALL_DrawCube", reinterpret_cast<const void*>(&Gizmos_Ignored<const void*, const void*>)},
        {"ZizavEngine.Gizmos::INTERNAL_CALL_DrawIcon", reinterpret_cast<const void*>(&Gizmos_Ignored<const void*, ScriptingStringPtr, bool>)},
        {"ZizavEngine.Gizmos::INTERNAL_set_color", reinterpret_cast<const void*>(&Gizmos_Ignored<const void*>)},
        {"ZizavEngine.Gizmos::INTERNAL_set_matrix", reinterpret_cast<const void*>(&Gizmos_Ignored<const void*>)},
    };
    for (const auto& [name, function] : gizmos)
        scripting_add_internal_call(name, function);
    const std::pair<const char*, const void*> gl[] = {
        {"ZizavEngine.GL::Viewport_Injected(ZizavEngine.Rect&)", reinterpret_cast<const void*>(&GL_Viewport_Injected)},
        {"ZizavEngine.GL::Begin(System.Int32)", reinterpret_cast<const void*>(&GL_Begin)},
        {"ZizavEngine.GL::End()", reinterpret_cast<const void*>(&GL_End)},
        {"ZizavEngine.GL::Vertex3(System.Single,System.Single,System.Single)", reinterpret_cast<const void*>(&GL_Vertex3)},
        {"ZizavEngine.GL::TexCoord3(System.Single,System.Single,System.Single)", reinterpret_cast<const void*>(&GL_TexCoord3)},
        {"ZizavEngine.GL::PushMatrix()", reinterpret_cast<const void*>(&GL_PushMatrix)},
        {"ZizavEngine.GL::PopMatrix()", reinterpret_cast<const void*>(&GL_PopMatrix)},
        {"ZizavEngine.GL::LoadOrtho()", reinterpret_cast<const void*>(&GL_LoadOrtho)},
    };
    for (const auto& [name, function] : gl)
        scripting_add_internal_call(name, function);
    SetNuboImageEffectHooks({&AddScriptImageEffect, &RemoveScriptImageEffect});
    // The render manager hands its "OnRenderObject" list over before any behaviour joins.
    GetRenderManager();
}
