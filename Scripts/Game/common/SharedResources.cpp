/*
 * Keeps one manager that outlives scenes and serves material copies from two stores. Variants are
 * made by GetMaterialVariant and remembered in three lists read by the same index, with sources
 * and variants held by weak handle; dead entries are swept out during the lookup. Copies made
 * elsewhere are registered with TrackMaterial, held strongly, and destroyed by ReleaseMaterial or
 * OnDestroy. get_Instance creates the manager on demand, and Awake must have made the three lists
 * before a variant is looked up.
 */
#include "Scripts/Game/common/SharedResources.h"

#include <string>

#include "Content/Manifest/levels/Objectives.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
using HandleList = System::Collections::Generic::List<std::int32_t>;

namespace
{
std::int32_t WeakHandle(ZizavEngine::Material* material)
{
    return static_cast<std::int32_t>(do2rur_gchandle_new_weakref(reinterpret_cast<Do2rurObject*>(material), 0));
}

// The material a weak handle holds while the material lives; null once it is destroyed.
ZizavEngine::Material* LiveTarget(std::int32_t handle)
{
    auto* material = reinterpret_cast<ZizavEngine::Material*>(do2rur_gchandle_get_target(static_cast<std::uint32_t>(handle)));
    // A destroyed material can still be reachable as an object, so a target that is not null is
    // tested as well.
    return IsAlive(material) ? material : nullptr;
}
}

void SharedResources::Awake()
{
    GenericSingleton<SharedResources>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    // Awake can run more than once, as get_Instance and GetMaterialVariant also call it; new lists
    // over filled ones would lose handles that still have to be freed.
    if (variants == nullptr)
    {
        variantSources = plat::do2rur::New<HandleList>();
        variantCodes = plat::do2rur::New<HandleList>();
        variants = plat::do2rur::New<HandleList>();
    }
}

void SharedResources::OnDestroy()
{
    // The copies others made go with the manager that keeps them.
    for (std::int32_t i = 0; trackedMaterials != nullptr && i < trackedMaterials->Count(); ++i)
        if (IsAlive((*trackedMaterials)[i]))
            ZizavEngine::Object::Destroy((*trackedMaterials)[i]);
    if (trackedMaterials != nullptr)
        trackedMaterials->Clear();
    if (variants == nullptr)
        return;
    for (std::int32_t i = 0; i < variants->Count(); ++i)
    {
        do2rur_gchandle_free(static_cast<std::uint32_t>((*variantSources)[i]));
        do2rur_gchandle_free(static_cast<std::uint32_t>((*variants)[i]));
    }
    // Emptied as well as freed, so that no later call reads or frees a handle released above.
    variantSources->Clear();
    variantCodes->Clear();
    variants->Clear();
}

void SharedResources::TrackMaterial(ZizavEngine::Material* material)
{
    // A second entry for one material would stay behind after ReleaseMaterial, which removes the
    // first match and stops.
    if (!IsAlive(material) || IsTracked(material))
        return;
    if (trackedMaterials == nullptr)
        trackedMaterials = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::Material*>>();
    trackedMaterials->Add(material);
}

bool SharedResources::IsTracked(ZizavEngine::Material* material)
{
    for (std::int32_t i = 0; trackedMaterials != nullptr && i < trackedMaterials->Count(); ++i)
        if ((*trackedMaterials)[i] == material)
            return true;
    return false;
}

void SharedResources::ReleaseMaterial(ZizavEngine::Material* material)
{
    for (std::int32_t i = 0; trackedMaterials != nullptr && i < trackedMaterials->Count(); ++i)
        if ((*trackedMaterials)[i] == material)
        {
            // The last copy takes its place: the order of the copies means nothing.
            const std::int32_t last = trackedMaterials->Count() - 1;
            (*trackedMaterials)[i] = (*trackedMaterials)[last];
            (*trackedMaterials->_items)[last] = nullptr;
            // Size and version are kept by hand since the slots are written directly: with A, B, C
            // tracked, releasing A leaves C, B and a size of 2, and the new version tells running
            // enumerators of the change.
            --trackedMaterials->_size;
            ++trackedMaterials->_version;
            if (IsAlive(material))
                ZizavEngine::Object::Destroy(material);
            return;
        }
}

bool SharedResources::get_Exists()
{
    return GenericSingleton<SharedResources>::IsInstantiated();
}

SharedResources* SharedResources::get_Instance()
{
    if (SharedResources* live = GenericSingleton<SharedResources>::GetStoredInstance())
        return live;
    auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(Manifest::Objectives::kSharedResourcesResource)));
    ZizavEngine::GameObject* made = IsAlive(prefab) ? plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab)) : nullptr;
    // Without its prefab the manager is made bare, so that callers still get their variants.
    if (!IsAlive(made))
        made = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Manifest::Objectives::kSharedResourcesResource));
    SharedResources* manager = GetOrAddComponent<SharedResources>(made);
    // If the new component has not registered itself by now, Awake is run by hand so that its
    // lists exist before it is returned.
    if (GenericSingleton<SharedResources>::GetStoredInstance() != manager)
        manager->Awake();
    return manager;
}

ZizavEngine::Material* SharedResources::GetMaterialVariant(ZizavEngine::Material* material, std::int32_t code)
{
    if (!IsAlive(material))
        return nullptr;
    if (variants == nullptr)
        Awake();
    // Entries whose material or variant has gone are dropped on the way.
    ZizavEngine::Material* found = nullptr;
    bool dropped = false;
    // The scan goes on after a match, so each call sweeps the whole cache.
    for (std::int32_t i = 0; i < variants->Count(); ++i)
    {
        ZizavEngine::Material* source = LiveTarget((*variantSources)[i]);
        // A variant whose source is gone counts as gone too, since no request can match it again.
        ZizavEngine::Material* variant = source != nullptr ? LiveTarget((*variants)[i]) : nullptr;
        if (variant == nullptr)
        {
            do2rur_gchandle_free(static_cast<std::uint32_t>((*variantSources)[i]));
            do2rur_gchandle_free(static_cast<std::uint32_t>((*variants)[i]));
            (*variantSources)[i] = 0;
            dropped = true;
        }
        else if (found == nullptr && source == material && (*variantCodes)[i] == code)
            found = variant;
    }
    // The three lists are rebuilt together to stay aligned: sources 5, 0, 9 with codes 1, 2, 1
    // become 5, 9 and 1, 1, the 0 marking the entry whose handles were freed.
    if (dropped)
    {
        auto* sources = plat::do2rur::New<HandleList>();
        auto* codes = plat::do2rur::New<HandleList>();
        auto* kept = plat::do2rur::New<HandleList>();
        for (std::int32_t i = 0; i < variants->Count(); ++i)
            if ((*variantSources)[i] != 0)
            {
                sources->Add((*variantSources)[i]);
                codes->Add((*variantCodes)[i]);
                kept->Add((*variants)[i]);
            }
        variantSources = sources;
        variantCodes = codes;
        variants = kept;
    }
    // Returned only after the rebuild; leaving earlier would keep freed handles in the lists.
    if (found != nullptr)
        return found;
    auto* variant = plat::do2rur::New<ZizavEngine::Material>(material);
    // A material named Icon with code 3 gives Icon, the suffix, then 3.
    const std::string name = material->get_name()->ToUtf8() + Manifest::Objectives::kVariantSuffix + std::to_string(code);
    variant->set_name(System::String::New(name.c_str()));
    variantSources->Add(WeakHandle(material));
    variantCodes->Add(code);
    variants->Add(WeakHandle(variant));
    return variant;
}
}
