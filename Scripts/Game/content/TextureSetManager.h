#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Game/common/CachedBehaviour.h"

// The game's large shared textures and their material sets: it swaps every slot's texture for
// one small placeholder and back (to save memory over heavy scene changes), keeps the skins'
// alternative materials with cached copies, and reaches the per-object copies registered with it.
namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

namespace ZizavEngine
{
class Material;
class Renderer;
class Texture;
}

namespace Cobblecart
{
class TextureSetManager : public CachedBehaviour
{
    DO2RUR_CLASS(TextureSetManager, CachedBehaviour)
public:
    using MaterialList = System::Collections::Generic::List<ZizavEngine::Material*>;
    static constexpr std::int32_t kSetCount = 7;

    DO2RUR_FIELD(Public, ZizavEngine::Texture*, placeholderTexture)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, cover)
    DO2RUR_FIELD(Public, MaterialList*, set0)
    DO2RUR_FIELD(Public, MaterialList*, set1)
    DO2RUR_FIELD(Public, MaterialList*, set2)
    DO2RUR_FIELD(Public, MaterialList*, set3)
    DO2RUR_FIELD(Public, MaterialList*, set4)
    DO2RUR_FIELD(Public, MaterialList*, set5)
    DO2RUR_FIELD(Public, MaterialList*, set6)
    // The skins' copies by key, as two parallel lists (a null copy is cached too).
    DO2RUR_FIELD(Private, System::Collections::Generic::List<System::String*>*, variantKeys)
    DO2RUR_FIELD(Private, MaterialList*, variantCache)
    // The registered copies per texture slot.
    DO2RUR_FIELD(Private, plat::do2rur::Array<MaterialList*>*, instances)
    DO2RUR_FIELD(Private, plat::do2rur::Array<System::String*>*, texturePaths)

    void Ctor();
    DO2RUR_METHOD(Ctor)

    static TextureSetManager* get_Instance();
    static bool get_HasInstance();
    static TextureSetManager* PeekPrefab();

    MaterialList* get_Set0() { return set0; }
    MaterialList* get_Set1() { return set1; }
    MaterialList* get_Set2() { return set2; }
    MaterialList* get_Set3() { return set3; }
    MaterialList* get_Set4() { return set4; }
    MaterialList* get_Set5() { return set5; }
    MaterialList* get_Set6() { return set6; }
    // Set 0 … 6, else null.
    MaterialList* SetList(std::int32_t set);

    ZizavEngine::Material* FindVariant(ZizavEngine::Material* material, std::int32_t set);
    std::int32_t SetIndexOf(ZizavEngine::Material* material);
    static System::String* VariantKey(ZizavEngine::Material* material, std::int32_t set);
    ZizavEngine::Material* CreateVariant(ZizavEngine::Material* material, std::int32_t set);
    ZizavEngine::Material* GetVariant(ZizavEngine::Material* material, std::int32_t set);
    std::int32_t SlotOf(ZizavEngine::Material* material);
    void Register(ZizavEngine::Material* material);
    void Unregister(ZizavEngine::Material* material);
    // The copies registered under a slot, or null.
    MaterialList* RegisteredIn(std::int32_t slot);

    void ReleaseTextures() { ApplyTextureState(true); }
    void RestoreTextures() { ApplyTextureState(false); }
    plat::do2rur::Iterator RestoreRoutine(bool restore);
    plat::do2rur::Iterator ReleaseRoutine(bool release);
    void ApplyTextureState(bool release);
    void SwapTextures(bool release);
    DO2RUR_END

private:
    static inline TextureSetManager* s_Instance = nullptr;
};

// A per-object copy of a material, registered with the texture sets so that swaps reach it.
class MaterialInstance : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(MaterialInstance, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Material*, baseMaterial)
    DO2RUR_FIELD(Public, System::String*, colorProperty)
    DO2RUR_FIELD(Public, ZizavEngine::Color, color)
    DO2RUR_FIELD(Private, ZizavEngine::Renderer*, targetRenderer)
    DO2RUR_FIELD(Private, ZizavEngine::Material*, material)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start() { Setup(); }
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Setup();
    void ApplyColor();
    ZizavEngine::Material* get_Material() { return material; }
    DO2RUR_END
};

// One binding of a material to the texture its reference loads.
class TextureBinding : public System::Object
{
    DO2RUR_CLASS(TextureBinding, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Material*, material)
    DO2RUR_FIELD(Public, System::String*, texturePath)
    DO2RUR_END
};

// Assigns its textures to their materials once the scene loader is ready, then goes.
class DeferredTextureBinder : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(DeferredTextureBinder, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<TextureBinding*>*, bindings)

    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Bind();
    DO2RUR_END

private:
    static void HandleReady(System::Object* target);
};
}
