#include "Scripts/Game/common/SharedResources.h"

#include <string>

#include "Content/Manifest/Objectives.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
using MaterialList = System::Collections::Generic::List<ZizavEngine::Material*>;

void SharedResources::Awake()
{
    GenericSingleton<SharedResources>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    if (variants == nullptr)
    {
        variantSources = plat::do2rur::New<MaterialList>();
        variantCodes = plat::do2rur::New<System::Collections::Generic::List<std::int32_t>>();
        variants = plat::do2rur::New<MaterialList>();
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
    for (std::int32_t i = 0; i < variants->Count(); ++i)
        if ((*variantSources)[i] == material && (*variantCodes)[i] == code && IsAlive((*variants)[i]))
            return (*variants)[i];
    auto* variant = plat::do2rur::New<ZizavEngine::Material>(material);
    const std::string name = material->get_name()->ToUtf8() + Manifest::Objectives::kVariantSuffix + std::to_string(code);
    variant->set_name(System::String::New(name.c_str()));
    variantSources->Add(material);
    variantCodes->Add(code);
    variants->Add(variant);
    return variant;
}
}
