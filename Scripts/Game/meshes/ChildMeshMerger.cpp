/*
 * Bakes the meshes found under an object into one new mesh in world coordinates and gives it to
 * the object's own filter. The source meshes are only read, and the children's renderers stay as
 * they were; only the object's own is switched off.
 */
#include "Scripts/Game/meshes/ChildMeshMerger.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
void ChildMeshMerger::MergeChildren(ZizavEngine::Component* root)
{
    if (!IsAlive(root))
        plat::do2rur::RaiseNullReference();
    ZizavEngine::GameObject* holder = root->get_gameObject();
    // The false leaves out inactive children, so their meshes are not merged.
    plat::do2rur::Array<ZizavEngine::Component*>* filters = holder->GetComponentsInChildren(TypeOfClass<ZizavEngine::MeshFilter>(), false);
    const std::int32_t count = filters != nullptr ? filters->Length() : 0;
    auto* entries = plat::do2rur::NewArray<ZizavEngine::CombineInstance>(count);
    for (std::int32_t i = 0; i < count; ++i)
    {
        // Each entry carries its filter's local-to-world matrix, so pieces at different depths of
        // the hierarchy keep their places in the merged mesh.
        auto* filter = plat::do2rur::As<ZizavEngine::MeshFilter>((*filters)[i]);
        (*entries)[i].set_mesh(filter->get_sharedMesh());
        (*entries)[i].set_transform(filter->get_transform()->get_localToWorldMatrix());
        filter->get_gameObject()->set_isStatic(true);
    }
    // The root's own filter takes the merged mesh, read before it was replaced.
    auto* own = GetComponentOf<ZizavEngine::MeshFilter>(holder);
    // The object needs a filter of its own to hold the result.
    if (own == nullptr)
        plat::do2rur::RaiseNullReference();
    auto* mesh = plat::do2rur::New<ZizavEngine::Mesh>();
    mesh->set_name(System::String::New(ChildMergedMeshName));
    mesh->CombineMeshes(entries);
    own->set_sharedMesh(mesh);
    holder->SetActive(true);
    if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(holder))
        renderer->set_enabled(false);
    holder->set_isStatic(true);
}
}
