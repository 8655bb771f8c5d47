/*
 * Reads and writes a renderer's material slots, which hold instance IDs, with 0 for an empty slot.
 * Asking for the renderer's own material puts a copy into the slot, so later shared reads return
 * that copy too.
 */
#include "Runtime/Graphics/renderer/RendererMaterialBindings.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Shaders/ShaderLab/Material.h"

Material* Renderer::GetInstantiatedMaterial(int index)
{
    Material* instance = nullptr;
    if (index < GetMaterialCount())
    {
        Material* shared = PPtr<Material>::FromInstanceID(GetMaterial(index));
        instance = Material::InstantiateForRenderer(shared, *this, false);
        // Getting the same material back means that it is already this renderer's own, so the slot
        // needs no change.
        if (instance == shared)
            return instance;
    }
    else
        instance = Material::InstantiateForRenderer(nullptr, *this, false);
    // The slot must exist before it is written: index 1 on a renderer without slots grows the
    // count to 2.
    if (GetMaterialCount() < index + 1)
        SetMaterialCount(index + 1);
    SetMaterial(instance->GetInstanceID(), index);
    return instance;
}

Material* RendererGetMaterial(Renderer& renderer)
{
    return renderer.GetInstantiatedMaterial(0);
}

Material* RendererGetSharedMaterial(Renderer& renderer)
{
    if (renderer.GetMaterialCount() == 0)
        return nullptr;
    return PPtr<Material>::FromInstanceID(renderer.GetMaterial(0));
}

void RendererSetMaterial(Renderer& renderer, Material* material)
{
    // Skipped with two or more slots, since setting the count to 1 would drop the others.
    if (renderer.GetMaterialCount() <= 1)
        renderer.SetMaterialCount(1);
    renderer.SetMaterial(material != nullptr ? material->GetInstanceID() : 0, 0);
}

dynamic_array<int32_t> RendererGetSharedMaterialArray(const Renderer& renderer)
{
    dynamic_array<int32_t> materials(kMemTempAlloc);
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
        materials.push_back(renderer.GetMaterial(i));
    return materials;
}

void RendererSetMaterialArray(Renderer& renderer, Material* const* materials, int count)
{
    renderer.SetMaterialCount(count);
    for (int i = 0; i < count; ++i)
        renderer.SetMaterial(materials[i] != nullptr ? materials[i]->GetInstanceID() : 0, i);
}

void RendererGetBounds(Renderer& renderer, AABB& bounds)
{
    bounds = renderer.GetWorldAABB();
}
