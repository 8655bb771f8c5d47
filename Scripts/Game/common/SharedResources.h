#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"

// The persistent manager of materials the game shares: each material's variants by code, made
// on first request and handed out again while both the material and its variant live. The cache
// holds them weakly: a level's own material and its variant go with the level's other assets.
// It is made from its resource prefab the first time it is asked for.
namespace ZizavEngine
{
class Material;
}

namespace Cobblecart
{
class SharedResources : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SharedResources, ZizavEngine::NuboBehaviour)
public:
    // Index-aligned: an icon's normal, alternative and grey materials, by kind.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Material*>*, normalMaterials)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Material*>*, altMaterials)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Material*>*, greyMaterials)
    // Shared materials by number (the collected looks of level objects among them).
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Material*>*, sharedMaterials)
    // Index-aligned: the source material, the code and the variant made for them; the materials
    // by weak handle, so that the cache keeps neither alive.
    DO2RUR_FIELD(Private, System::Collections::Generic::List<std::int32_t>*, variantSources)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<std::int32_t>*, variantCodes)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<std::int32_t>*, variants)
    // Runtime copies of materials made by others, destroyed when released or with the manager.
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ZizavEngine::Material*>*, trackedMaterials)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    static SharedResources* get_Instance();
    static bool get_Exists();
    // The cached variant of the material for the code; null for a null material.
    ZizavEngine::Material* GetMaterialVariant(ZizavEngine::Material* material, std::int32_t code);
    plat::do2rur::Array<ZizavEngine::Material*>* get_NormalMaterials() { return normalMaterials; }
    plat::do2rur::Array<ZizavEngine::Material*>* get_AltMaterials() { return altMaterials; }
    plat::do2rur::Array<ZizavEngine::Material*>* get_GreyMaterials() { return greyMaterials; }
    plat::do2rur::Array<ZizavEngine::Material*>* GetSharedMaterials() { return sharedMaterials; }
    std::int32_t get_VariantCount() { return variants != nullptr ? variants->Count() : 0; }
    // Registers a runtime copy of a material; a copy tracked twice is kept once.
    void TrackMaterial(ZizavEngine::Material* material);
    // Destroys the copy and forgets it; a material it does not track is left alone.
    void ReleaseMaterial(ZizavEngine::Material* material);
    bool IsTracked(ZizavEngine::Material* material);
    std::int32_t get_TrackedCount() { return trackedMaterials != nullptr ? trackedMaterials->Count() : 0; }
    DO2RUR_END
};
}
