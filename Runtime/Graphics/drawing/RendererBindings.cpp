// The native side of the script renderers: materials (instanced on first read), property
// blocks copied in and out, bounds, the enabled, shadow and probe settings, sorting by layer and
// order, the skinned renderer's mesh and bones, and the scene's ambient light.
#include "Runtime/Graphics/drawing/RendererBindings.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/renderer/RendererMaterialBindings.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Transform/Transform.h"
#include "Platform/ScriptRuntime/Layout.h"

#include <cstring>
#include <vector>

using Scripting::OptionalOf;
using Scripting::ScriptingObjectToNativeOrRaise;

namespace
{
// The managed MaterialPropertyBlock's field that holds its engine sheet.
ShaderPropertySheet* RendererBlockSheet(ScriptingObjectPtr block)
{
    if (block == nullptr)
        return nullptr;
    const ScriptingFieldPtr field = scripting_class_get_field_from_name(scripting_object_get_class(block), "m_Ptr");
    if (field == nullptr)
        return nullptr;
    return *reinterpret_cast<ShaderPropertySheet**>(reinterpret_cast<uint8_t*>(block) + scripting_field_get_offset(field));
}

ScriptingObjectPtr Renderer_GetMaterial(ScriptingObjectPtr self)
{
    return Scripting::ScriptingWrapperFor(RendererGetMaterial(ScriptingObjectToNativeOrRaise<Renderer>(self)));
}

ScriptingObjectPtr Renderer_GetSharedMaterial(ScriptingObjectPtr self)
{
    return Scripting::ScriptingWrapperFor(RendererGetSharedMaterial(ScriptingObjectToNativeOrRaise<Renderer>(self)));
}

void Renderer_SetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Renderer& renderer = ScriptingObjectToNativeOrRaise<Renderer>(self);
    RendererSetMaterial(renderer, OptionalOf<Material>(material));
}

ScriptingArrayPtr Renderer_GetSharedMaterialArray(ScriptingObjectPtr self)
{
    const Renderer& renderer = ScriptingObjectToNativeOrRaise<Renderer>(self);
    const dynamic_array<int32_t> slots = RendererGetSharedMaterialArray(renderer);
    ScriptingClassPtr materialClass = FindClass("ZizavEngine.CoreModule.dll", "ZizavEngine", "Material");
    if (materialClass == nullptr)
        Scripting::RaiseInvalidOperationException("The script class Material is not registered.");
    ScriptingArrayPtr array = scripting_array_new(materialClass, static_cast<int32_t>(plat::do2rur::layout::kReferenceSize), slots.size());
    for (size_t i = 0; i < slots.size(); ++i)
        scripting_array_set_ref(array, i, Scripting::ScriptingWrapperFor(PPtr<Material>::FromInstanceID(slots[i])));
    return array;
}

void Renderer_SetMaterialArrayImpl(ScriptingObjectPtr self, ScriptingArrayPtr materials)
{
    Renderer& renderer = ScriptingObjectToNativeOrRaise<Renderer>(self);
    const size_t count = scripting_array_length_safe(materials);
    std::vector<Material*> natives(count);
    for (size_t i = 0; i < count; ++i)
        natives[i] = OptionalOf<Material>(scripting_array_get_ref(materials, i));
    RendererSetMaterialArray(renderer, natives.data(), static_cast<int>(count));
}

void Renderer_SetPropertyBlock(ScriptingObjectPtr self, ScriptingObjectPtr block)
{
    Renderer& renderer = ScriptingObjectToNativeOrRaise<Renderer>(self);
    ShaderPropertySheet* source = RendererBlockSheet(block);
    if (source == nullptr)
    {
        renderer.ClearPropertyBlock();
        return;
    }
    // Setting the same values every frame costs one hash.
    source->ComputeHash();
    const ShaderPropertySheet* current = renderer.GetPropertyBlock();
    if (current != nullptr && current->GetHash() == source->GetHash())
        return;
    ShaderPropertySheet& own = renderer.GetPropertyBlockWritable();
    own.CopyFrom(*source);
    own.ComputeHash();
}

void Renderer_GetPropertyBlock(ScriptingObjectPtr self, ScriptingObjectPtr block)
{
    const Renderer& renderer = ScriptingObjectToNativeOrRaise<Renderer>(self);
    ShaderPropertySheet* destination = RendererBlockSheet(block);
    if (destination == nullptr)
        Scripting::RaiseNullException("dest property block is null");
    if (const ShaderPropertySheet* own = renderer.GetPropertyBlock())
        destination->CopyFrom(*own);
    else
        destination->Clear();
}

void Renderer_get_bounds_Injected(ScriptingObjectPtr self, void* out)
{
    AABB bounds;
    RendererGetBounds(ScriptingObjectToNativeOrRaise<Renderer>(self), bounds);
    const Vector3f& extent = bounds.m_Extent;
    if (extent.x == 0.0f && extent.y == 0.0f && extent.z == 0.0f)
        bounds.m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    std::memcpy(Scripting::Required(out), &bounds, sizeof(bounds));
}

bool Renderer_get_enabled(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Renderer>(self).GetEnabled();
}

void Renderer_set_enabled(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<Renderer>(self).SetEnabled(value);
}

void Renderer_set_shadowCastingMode(ScriptingObjectPtr self, int32_t mode)
{
    ScriptingObjectToNativeOrRaise<Renderer>(self).SetCastShadows(mode & 3);
}

bool Renderer_get_receiveShadows(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Renderer>(self).GetReceiveShadows();
}

void Renderer_set_receiveShadows(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<Renderer>(self).SetReceiveShadows(value);
}

int32_t Renderer_get_lightProbeUsage(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(ScriptingObjectToNativeOrRaise<Renderer>(self).GetLightProbeUsage());
}

void Renderer_set_lightProbeUsage(ScriptingObjectPtr self, int32_t usage)
{
    ScriptingObjectToNativeOrRaise<Renderer>(self).SetLightProbeUsage(static_cast<uint32_t>(usage));
}

int32_t Renderer_get_sortingLayerID(ScriptingObjectPtr self)
{
    const Renderer& renderer = ScriptingObjectToNativeOrRaise<Renderer>(self);
    const TagManager* tags = GetTagManagerPtr();
    return tags != nullptr ? static_cast<int32_t>(tags->SortingLayerIDFromValue(renderer.GetSortingLayerValue())) : 0;
}

void Renderer_set_sortingLayerID(ScriptingObjectPtr self, int32_t id)
{
    ScriptingObjectToNativeOrRaise<Renderer>(self).SetSortingLayerID(id);
}

ScriptingStringPtr Renderer_get_sortingLayerName(ScriptingObjectPtr self)
{
    return scripting_string_new(ScriptingObjectToNativeOrRaise<Renderer>(self).GetSortingLayerName().c_str());
}

void Renderer_set_sortingLayerName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Renderer& renderer = ScriptingObjectToNativeOrRaise<Renderer>(self);
    const TagManager* tags = GetTagManagerPtr();
    const EngineString text = scripting_string_to_engine_string(name);
    // A name no layer bears names the default layer.
    renderer.SetSortingLayerID(tags != nullptr ? static_cast<int32_t>(tags->SortingLayerIDFromName(text.c_str())) : 0);
}

int32_t Renderer_get_sortingOrder(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Renderer>(self).GetSortingOrder();
}

void Renderer_set_sortingOrder(ScriptingObjectPtr self, int32_t order)
{
    ScriptingObjectToNativeOrRaise<Renderer>(self).SetSortingOrder(order);
}

void SkinnedMeshRenderer_set_sharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    SkinnedMeshRenderer& renderer = ScriptingObjectToNativeOrRaise<SkinnedMeshRenderer>(self);
    renderer.SetMesh(OptionalOf<Mesh>(mesh));
}

void SkinnedMeshRenderer_set_bones(ScriptingObjectPtr self, ScriptingArrayPtr bones)
{
    SkinnedMeshRenderer& renderer = ScriptingObjectToNativeOrRaise<SkinnedMeshRenderer>(self);
    const size_t count = scripting_array_length_safe(bones);
    std::vector<const Transform*> transforms(count);
    for (size_t i = 0; i < count; ++i)
        transforms[i] = OptionalOf<Transform>(scripting_array_get_ref(bones, i));
    renderer.SetBones(transforms.data(), static_cast<uint32_t>(count));
}

void SkinnedMeshRenderer_set_updateWhenOffscreen(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<SkinnedMeshRenderer>(self).SetUpdateWhenOffscreen(value);
}

void RenderSettings_set_ambientLight_Injected(const void* value)
{
    ColorRGBAf colour;
    std::memcpy(&colour, Scripting::Required(value), sizeof(colour));
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetAmbientSkyColorAndUpdate(colour);
}
}

void RegisterRendererInternalCalls()
{
#define RENDERER_ICALL(Name, Function) scripting_add_internal_call(Name, reinterpret_cast<const void*>(&Function))
    RENDERER_ICALL("ZizavEngine.Renderer::GetMaterial", Renderer_GetMaterial);
    RENDERER_ICALL("ZizavEngine.Renderer::GetSharedMaterial", Renderer_GetSharedMaterial);
    RENDERER_ICALL("ZizavEngine.Renderer::SetMaterial", Renderer_SetMaterial);
    RENDERER_ICALL("ZizavEngine.Renderer::GetSharedMaterialArray", Renderer_GetSharedMaterialArray);
    RENDERER_ICALL("ZizavEngine.Renderer::SetMaterialArrayImpl", Renderer_SetMaterialArrayImpl);
    RENDERER_ICALL("ZizavEngine.Renderer::SetPropertyBlock", Renderer_SetPropertyBlock);
    RENDERER_ICALL("ZizavEngine.Renderer::GetPropertyBlock", Renderer_GetPropertyBlock);
    RENDERER_ICALL("ZizavEngine.Renderer::get_bounds_Injected", Renderer_get_bounds_Injected);
    RENDERER_ICALL("ZizavEngine.Renderer::get_enabled", Renderer_get_enabled);
    RENDERER_ICALL("ZizavEngine.Renderer::set_enabled", Renderer_set_enabled);
    RENDERER_ICALL("ZizavEngine.Renderer::set_shadowCastingMode", Renderer_set_shadowCastingMode);
    RENDERER_ICALL("ZizavEngine.Renderer::get_receiveShadows", Renderer_get_receiveShadows);
    RENDERER_ICALL("ZizavEngine.Renderer::set_receiveShadows", Renderer_set_receiveShadows);
    RENDERER_ICALL("ZizavEngine.Renderer::get_lightProbeUsage", Renderer_get_lightProbeUsage);
    RENDERER_ICALL("ZizavEngine.Renderer::set_lightProbeUsage", Renderer_set_lightProbeUsage);
    RENDERER_ICALL("ZizavEngine.Renderer::get_sortingLayerName", Renderer_get_sortingLayerName);
    RENDERER_ICALL("ZizavEngine.Renderer::set_sortingLayerName", Renderer_set_sortingLayerName);
    RENDERER_ICALL("ZizavEngine.Renderer::get_sortingLayerID", Renderer_get_sortingLayerID);
    RENDERER_ICALL("ZizavEngine.Renderer::set_sortingLayerID", Renderer_set_sortingLayerID);
    RENDERER_ICALL("ZizavEngine.Renderer::get_sortingOrder", Renderer_get_sortingOrder);
    RENDERER_ICALL("ZizavEngine.Renderer::set_sortingOrder", Renderer_set_sortingOrder);
    RENDERER_ICALL("ZizavEngine.SkinnedMeshRenderer::set_sharedMesh", SkinnedMeshRenderer_set_sharedMesh);
    RENDERER_ICALL("ZizavEngine.SkinnedMeshRenderer::set_bones", SkinnedMeshRenderer_set_bones);
    RENDERER_ICALL("ZizavEngine.SkinnedMeshRenderer::set_updateWhenOffscreen", SkinnedMeshRenderer_set_updateWhenOffscreen);
    RENDERER_ICALL("ZizavEngine.RenderSettings::set_ambientLight_Injected", RenderSettings_set_ambientLight_Injected);
#undef RENDERER_ICALL
}
