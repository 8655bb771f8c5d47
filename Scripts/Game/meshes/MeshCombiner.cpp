#include "Scripts/Game/meshes/MeshCombiner.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Platform/ScriptRuntime/RuntimeState.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/ScriptText.h"

namespace Cobblecart
{
using ZizavEngine::GameObject;
using ZizavEngine::MeshFilter;
using ObjectList = System::Collections::Generic::List<GameObject*>;
using GroupList = System::Collections::Generic::List<ObjectList*>;
using FilterList = System::Collections::Generic::List<MeshFilter*>;
using DepthList = System::Collections::Generic::List<std::int32_t>;

namespace
{
bool CombinerContains(ObjectList* list, GameObject* object)
{
    for (std::int32_t i = 0; i < list->Count(); ++i)
        if ((*list)[i] == object)
            return true;
    return false;
}

// The list without the element at the index: the runtime's list has no removal.
template<class T>
System::Collections::Generic::List<T>* CombinerWithout(System::Collections::Generic::List<T>* list, std::int32_t index)
{
    auto* kept = plat::do2rur::New<System::Collections::Generic::List<T>>();
    for (std::int32_t i = 0; i < list->Count(); ++i)
        if (i != index)
            kept->Add((*list)[i]);
    return kept;
}

std::int32_t CombinerVertices(MeshFilter* filter)
{
    ZizavEngine::Mesh* mesh = filter->get_sharedMesh();
    return IsAlive(mesh) ? mesh->get_vertexCount() : 0;
}
}

MeshCombiner* MeshCombiner::Ensure()
{
    if (MeshCombiner* kept = GenericSingleton<MeshCombiner>::GetStoredInstance(); IsAlive(kept))
        return kept;
    auto* holder = plat::do2rur::New<GameObject>(System::String::New(kObjectName));
    return AddComponentTo<MeshCombiner>(holder);
}

void MeshCombiner::Awake()
{
    if (MeshCombiner* kept = GenericSingleton<MeshCombiner>::GetStoredInstance(); IsAlive(kept) && kept != this)
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    GenericSingleton<MeshCombiner>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    if (!s_Subscribed)
    {
        // A static handler: it finds the live combiner itself and works only while it is enabled.
        ZizavEngine::SceneManagement::SceneManager::add_sceneLoaded(
            ZizavEngine::SceneManagement::SceneManager::SceneLoadedAction::Bind<&MeshCombiner::OnSceneLoaded>());
        s_Subscribed = true;
    }
    CombineScene();
}

void MeshCombiner::OnSceneLoaded(ZizavEngine::SceneManagement::Scene, ZizavEngine::SceneManagement::LoadSceneMode)
{
    MeshCombiner* combiner = GenericSingleton<MeshCombiner>::GetStoredInstance();
    if (s_Listening && IsAlive(combiner))
        combiner->CombineScene();
}

void MeshCombiner::CombineScene()
{
    ++s_Passes;
    GroupList* roots = GroupRootsByDepth();
    for (std::int32_t g = 0; g < roots->Count(); ++g)
    {
        auto* children = plat::do2rur::New<ObjectList>();
        ObjectList* group = (*roots)[g];
        for (std::int32_t r = 0; r < group->Count(); ++r)
        {
            ObjectList* found = CollectTaggedChildren((*group)[r]);
            for (std::int32_t i = 0; i < found->Count(); ++i)
                children->Add((*found)[i]);
        }
        GroupList* byMaterial = GroupByMaterial(children);
        for (std::int32_t m = 0; m < byMaterial->Count(); ++m)
            CombineGroup((*byMaterial)[m]);
    }
    GroupList* bands = GroupBandsByDepth();
    for (std::int32_t b = 0; b < bands->Count(); ++b)
    {
        GroupList* byMaterial = GroupByMaterial((*bands)[b]);
        for (std::int32_t m = 0; m < byMaterial->Count(); ++m)
            CombineGroup((*byMaterial)[m]);
    }
    StartCoroutine(RunNextFrame());
}

std::int32_t MeshCombiner::DepthKeyOf(GameObject* object)
{
    return static_cast<std::int32_t>(std::trunc(object->get_transform()->get_position().z * 100.0f));
}

std::string MeshCombiner::DepthGroupName(GameObject* object, std::int32_t key)
{
    const std::string name = Utf8(object->get_name());
    if (key < 0)
        return name;
    std::string text = DepthNameFormat;
    text.replace(text.find("{0}"), 3, name);
    text.replace(text.find("{1}"), 3, std::to_string(key));
    return text;
}

GroupList* MeshCombiner::GroupRootsByDepth()
{
    auto* groups = plat::do2rur::New<GroupList>();
    sortedDepths = plat::do2rur::New<DepthList>();
    sortedDepths->Add(0);
    plat::do2rur::Array<GameObject*>* objects = GameObject::FindGameObjectsWithTag(System::String::New(CombineRootTag));
    if (objects == nullptr || objects->Length() == 0)
        return groups;
    std::vector<std::string> names;
    std::vector<std::string> nameOf(static_cast<std::size_t>(objects->Length()));
    for (std::int32_t i = 0; i < objects->Length(); ++i)
    {
        const std::int32_t key = DepthKeyOf((*objects)[i]);
        bool present = false;
        std::int32_t before = sortedDepths->Count();
        for (std::int32_t d = 0; d < sortedDepths->Count(); ++d)
        {
            present = present || (*sortedDepths)[d] == key;
            if (before == sortedDepths->Count() && (*sortedDepths)[d] > key)
                before = d;
        }
        if (!present)
        {
            auto* inserted = plat::do2rur::New<DepthList>();
            for (std::int32_t d = 0; d < sortedDepths->Count(); ++d)
            {
                if (d == before)
                    inserted->Add(key);
                inserted->Add((*sortedDepths)[d]);
            }
            if (before == sortedDepths->Count())
                inserted->Add(key);
            sortedDepths = inserted;
        }
        nameOf[static_cast<std::size_t>(i)] = DepthGroupName((*objects)[i], key);
        if (std::find(names.begin(), names.end(), nameOf[static_cast<std::size_t>(i)]) == names.end())
            names.push_back(nameOf[static_cast<std::size_t>(i)]);
    }
    for (const std::string& name : names)
    {
        auto* group = plat::do2rur::New<ObjectList>();
        for (std::int32_t i = 0; i < objects->Length(); ++i)
            if (nameOf[static_cast<std::size_t>(i)] == name)
                group->Add((*objects)[i]);
        groups->Add(group);
    }
    return groups;
}

ObjectList* MeshCombiner::CollectTaggedChildren(GameObject* root)
{
    auto* found = plat::do2rur::New<ObjectList>();
    ZizavEngine::Transform* transform = root->get_transform();
    for (std::int32_t i = 0; i < transform->get_childCount(); ++i)
    {
        GameObject* child = transform->GetChild(i)->get_gameObject();
        if (child->CompareTag(System::String::New(CombineChildTag)) && GetComponentOf<ZizavEngine::Renderer>(child) != nullptr)
            found->Add(child);
        ObjectList* below = CollectTaggedChildren(child);
        for (std::int32_t j = 0; j < below->Count(); ++j)
            found->Add((*below)[j]);
    }
    return found;
}

std::string MeshCombiner::MaterialKeyOf(GameObject* object)
{
    ZizavEngine::Renderer* renderer = GetComponentOf<ZizavEngine::Renderer>(object);
    ZizavEngine::Material* material = renderer != nullptr ? renderer->get_sharedMaterial() : nullptr;
    if (!IsAlive(material))
        return std::string();
    std::string key = Utf8(material->get_name());
    if (ZizavEngine::Texture* texture = material->get_mainTexture(); IsAlive(texture))
        key += std::string(MaterialKeySeparator) + Utf8(texture->get_name());
    return key;
}

GroupList* MeshCombiner::GroupByMaterial(ObjectList* objects)
{
    auto* groups = plat::do2rur::New<GroupList>();
    std::vector<std::string> keys;
    for (std::int32_t i = 0; i < objects->Count(); ++i)
    {
        GameObject* object = (*objects)[i];
        if (GetComponentOf<ZizavEngine::Renderer>(object) == nullptr)
            continue;
        const std::string key = MaterialKeyOf(object);
        auto at = std::find(keys.begin(), keys.end(), key);
        if (at == keys.end())
        {
            keys.push_back(key);
            groups->Add(plat::do2rur::New<ObjectList>());
            at = keys.end() - 1;
        }
        ObjectList* group = (*groups)[static_cast<std::int32_t>(at - keys.begin())];
        if (!CombinerContains(group, object))
            group->Add(object);
    }
    return groups;
}

void MeshCombiner::CombineGroup(ObjectList* members)
{
    if (members->Count() == 0)
        return;
    float depth = 0.0f;
    auto* filters = plat::do2rur::New<FilterList>();
    for (std::int32_t i = 0; i < members->Count(); ++i)
    {
        const float z = (*members)[i]->get_transform()->get_position().z;
        depth = i == 0 ? z : (depth + z) * 0.5f;
        MeshFilter* filter = GetComponentOf<MeshFilter>((*members)[i]);
        // A mesh larger than a combined mesh may be is left as it is.
        if (filter != nullptr && CombinerVertices(filter) <= kVertexLimit)
            filters->Add(filter);
    }
    while (filters->Count() > 0)
    {
        auto* batch = plat::do2rur::New<FilterList>();
        std::int32_t total = 0;
        while (filters->Count() > 0 && total + CombinerVertices((*filters)[0]) <= kVertexLimit)
        {
            MeshFilter* fitting = TakeFitting(filters, kVertexLimit + 1 - total);
            if (fitting == nullptr)
                break;
            bool present = false;
            for (std::int32_t i = 0; i < batch->Count(); ++i)
                present = present || (*batch)[i] == fitting;
            if (!present)
                batch->Add(fitting);
            for (std::int32_t i = 0; i < filters->Count(); ++i)
                if ((*filters)[i] == fitting)
                {
                    filters = CombinerWithout(filters, i);
                    break;
                }
            total += CombinerVertices(fitting);
        }
        CombineBatch(batch, depth);
    }
}

MeshFilter* MeshCombiner::TakeFitting(FilterList* filters, std::int32_t limit)
{
    for (std::int32_t i = 0; i < filters->Count(); ++i)
        if (CombinerVertices((*filters)[i]) <= limit)
            return (*filters)[i];
    return nullptr;
}

void MeshCombiner::CombineBatch(FilterList* batch, float depth)
{
    if (batch->Count() == 0)
        return;
    auto* entries = plat::do2rur::NewArray<ZizavEngine::CombineInstance>(batch->Count());
    for (std::int32_t i = 0; i < batch->Count(); ++i)
    {
        MeshFilter* filter = (*batch)[i];
        ZizavEngine::Transform* transform = filter->get_transform();
        const ZizavEngine::Vector3 at = transform->get_position();
        transform->set_position(ZizavEngine::Vector3 {at.x, at.y, at.z - depth});
        (*entries)[i].set_mesh(filter->get_sharedMesh());
        (*entries)[i].set_transform(transform->get_localToWorldMatrix());
        if (ZizavEngine::Renderer* renderer = GetComponentOf<ZizavEngine::Renderer>(filter->get_gameObject()))
            renderer->set_enabled(false);
    }
    GameObject* first = (*batch)[0]->get_gameObject();
    ZizavEngine::Renderer* firstRenderer = GetComponentOf<ZizavEngine::Renderer>(first);
    ZizavEngine::Material* material = firstRenderer != nullptr ? firstRenderer->get_sharedMaterial() : nullptr;
    const std::string name = std::string(CombinedObjectPrefix) + (IsAlive(material) ? Utf8(material->get_name()) : std::string());
    auto* combined = plat::do2rur::New<GameObject>(System::String::New(name.c_str()));
    combined->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, 0.0f, depth});
    MeshFilter* filter = AddComponentTo<MeshFilter>(combined);
    auto* renderer = AddComponentTo<ZizavEngine::MeshRenderer>(combined);
    renderer->set_sharedMaterial(material);
    auto* mesh = plat::do2rur::New<ZizavEngine::Mesh>();
    mesh->set_name(System::String::New(CombinedMeshName));
    mesh->CombineMeshes(entries, true, true);
    filter->set_sharedMesh(mesh);
    // Members with a collider stay for the physics, moved and hidden.
    for (std::int32_t i = 0; i < batch->Count(); ++i)
        if (GameObject* member = (*batch)[i]->get_gameObject(); GetComponentOf<KeepComponentType>(member) == nullptr)
            ZizavEngine::Object::Destroy(member);
}

GroupList* MeshCombiner::GroupBandsByDepth()
{
    auto* bands = plat::do2rur::New<GroupList>();
    plat::do2rur::Array<GameObject*>* objects = GameObject::FindGameObjectsWithTag(System::String::New(CombineBandTag));
    if (objects == nullptr || objects->Length() == 0 || sortedDepths == nullptr)
        return bands;
    std::vector<bool> assigned(static_cast<std::size_t>(objects->Length()), false);
    for (std::int32_t b = 0; b < sortedDepths->Count(); ++b)
    {
        auto* band = plat::do2rur::New<ObjectList>();
        for (std::int32_t i = 0; i < objects->Length(); ++i)
        {
            const std::int32_t key = DepthKeyOf((*objects)[i]);
            if (assigned[static_cast<std::size_t>(i)] || key >= (*sortedDepths)[b])
                continue;
            // Members stay in descending key order; equal keys keep their arrival order.
            std::int32_t at = band->Count();
            for (std::int32_t m = 0; m < band->Count(); ++m)
                if (DepthKeyOf((*band)[m]) < key)
                {
                    at = m;
                    break;
                }
            auto* placed = plat::do2rur::New<ObjectList>();
            for (std::int32_t m = 0; m < band->Count(); ++m)
            {
                if (m == at)
                    placed->Add((*objects)[i]);
                placed->Add((*band)[m]);
            }
            if (at == band->Count())
                placed->Add((*objects)[i]);
            band = placed;
            assigned[static_cast<std::size_t>(i)] = true;
        }
        if (band->Count() > 0)
            bands->Add(band);
    }
    return bands;
}

plat::do2rur::Iterator MeshCombiner::RunNextFrame()
{
    co_yield nullptr;
    ReleaseMemory();
}

void MeshCombiner::ReleaseMemory()
{
    ZizavEngine::Resources::UnloadUnusedAssets();
    plat::do2rur::CollectNow();
    ++s_Releases;
}
}
