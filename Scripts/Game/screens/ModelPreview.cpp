/*
 * Shows one copy of a prefab at a time under its own object and restyles it for the preview.
 * ShowModel clears the last copy, places the new one, then sets its layers and materials;
 * ClearModel can also be called alone to empty the preview.
 */
#include "Scripts/Game/screens/ModelPreview.h"

#include "Content/Manifest/menus/ModelPreview.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/HierarchyUtil.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
ZizavEngine::GameObject* ModelPreview::ShowModel(ZizavEngine::GameObject* prefab)
{
    ClearModel();
    model = ZizavEngine::Object::Instantiate(prefab);
    ZizavEngine::Transform* at = model->get_transform();
    // Parented before the local values are set, so the copy sits exactly on the preview whatever
    // pose the prefab had.
    at->set_parent(get_transform());
    at->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f});
    at->set_localRotation(ZizavEngine::QuaternionMath::get_identity());
    at->set_localScale(ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f});
    HierarchyUtil::SetLayerRecursive(model, get_gameObject()->get_layer(), true);
    HierarchyUtil::SetSortingOrderRecursive(model, 1, true);
    HierarchyUtil::SetSortingLayerRecursive(model, System::String::New(Manifest::ModelPreview::PreviewSortingLayer), true);
    // Each renderer draws its own copy of its material, tinted, as its shared one.
    plat::do2rur::Array<ZizavEngine::Component*>* renderers = model->GetComponentsInChildren(TypeOfClass<ZizavEngine::Renderer>(), true);
    for (std::int32_t i = 0; i < renderers->Length(); ++i)
    {
        auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[i]);
        // Renderers without a material are passed over.
        ZizavEngine::Material* material = IsAlive(renderer) ? renderer->get_material() : nullptr;
        if (!IsAlive(material))
            continue;
        material->set_shader(previewShader);
        material->set_color(previewColor);
        renderer->set_sharedMaterial(material);
    }
    return model;
}

void ModelPreview::ClearModel()
{
    if (IsAlive(model))
        ZizavEngine::Object::Destroy(model);
    // Cleared even if the copy was already destroyed elsewhere, so a second call does nothing.
    model = nullptr;
}
}
