/*
 * Switches materials between their real main textures and a placeholder, so that the real ones can
 * be unloaded and later brought back. One index, the slot, ties together a base material in set0,
 * its variants in the other sets, its path in texturePaths and the list of copies registered for
 * it. Copies made at run time are registered by slot, so SwapTextures reaches them along with the
 * listed materials. MaterialInstance gives a renderer its own registered copy, while
 * DeferredTextureBinder assigns textures once the scene loader is ready and then destroys its own
 * object.
 */
#include "Scripts/Game/content/TextureSetManager.h"

#include "Content/Manifest/TextureSets.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/flow/SceneLoader.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace Cobblecart
{
namespace
{
namespace Sets = Manifest::TextureSets;

std::string NameOf(ZizavEngine::Object* object)
{
    return IsAlive(object) ? Utf8(object->get_name()) : std::string();
}

// Compares references, not names. A null list gives -1, the same as a value that is not found.
template<class T>
std::int32_t IndexIn(System::Collections::Generic::List<T>* list, T value)
{
    for (std::int32_t i = 0; list != nullptr && i < list->Count(); ++i)
        if ((*list)[i] == value)
            return i;
    return -1;
}

template<class T>
void RemoveAt(System::Collections::Generic::List<T>* list, std::int32_t index)
{
    // Moves the later items one place down: removing index 1 from a, b, c leaves a, c. The index
    // must lie inside the list, as it is not checked here.
    for (std::int32_t i = index + 1; i < list->Count(); ++i)
        (*list)[i - 1] = (*list)[i];
    (*list)[list->Count() - 1] = T {};
    // The count drops only after the last place has been emptied, so the list keeps no hidden
    // reference to the removed item. The version changes as it does for any edit of the list.
    --list->_size;
    ++list->_version;
}

// The collector first, then the engine's assets that nothing holds any more.
void CollectAndUnload(bool collectFirst)
{
    // The flag picks the order: true collects before unused assets are unloaded, false collects
    // afterwards.
    if (collectFirst)
        do2rur_gc_collect(-1);
    ZizavEngine::Resources::UnloadUnusedAssets();
    if (!collectFirst)
        do2rur_gc_collect(-1);
}
}

void TextureSetManager::Ctor()
{
    // The length of this array sets the number of slots that Register and SwapTextures work with.
    texturePaths = plat::do2rur::NewArray<System::String*>(static_cast<std::int32_t>(std::size(Sets::kTexturePaths)));
    for (std::int32_t i = 0; i < texturePaths->Length(); ++i)
        (*texturePaths)[i] = System::String::New(Sets::kTexturePaths[i]);
}

TextureSetManager* TextureSetManager::get_Instance()
{
    // A destroyed manager can leave a reference that is not null, so being alive is the test. The
    // stale reference is dropped first, and a failed load then returns null and is tried again on
    // the next call.
    if (!IsAlive(s_Instance))
    {
        s_Instance = nullptr;
        auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(Sets::kManagerResource)));
        if (!IsAlive(prefab))
            return nullptr;
        auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
        if (!IsAlive(copy))
            return nullptr;
        ZizavEngine::Object::DontDestroyOnLoad(copy);
        s_Instance = GetComponentOf<TextureSetManager>(copy);
    }
    return s_Instance;
}

// Asks without creating a manager, unlike get_Instance.
bool TextureSetManager::get_HasInstance()
{
    return IsAlive(s_Instance);
}

// Returns the component on the loaded prefab itself; nothing is instantiated and s_Instance is
// left alone.
TextureSetManager* TextureSetManager::PeekPrefab()
{
    auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(Sets::kManagerResource)));
    return GetComponentOf<TextureSetManager>(prefab);
}

TextureSetManager::MaterialList* TextureSetManager::SetList(std::int32_t set)
{
    switch (set)
    {
    case 0: return set0;
    case 1: return set1;
    case 2: return set2;
    case 3: return set3;
    case 4: return set4;
    case 5: return set5;
    case 6: return set6;
    default: return nullptr;
    }
}

ZizavEngine::Material* TextureSetManager::FindVariant(ZizavEngine::Material* material, std::int32_t set)
{
    if (material == nullptr || set0 == nullptr)
        return nullptr;
    // The match is by name, so a copy that has the same name as its base material finds the
    // variant too.
    const std::string name = NameOf(material);
    std::int32_t found = -1;
    // The later of two base materials of one name wins.
    for (std::int32_t i = set0->Count() - 1; i >= 0 && found < 0; --i)
        if (IsAlive((*set0)[i]) && NameOf((*set0)[i]) == name)
            found = i;
    MaterialList* list = SetList(set);
    // A set may be shorter than set0: a base material at index 3 has no variant in a set of three.
    if (found < 0 || list == nullptr || found >= list->Count())
        return nullptr;
    return (*list)[found];
}

// Goes by reference and returns the first set that holds the material. A result of 0 can also mean
// that no set holds it.
std::int32_t TextureSetManager::SetIndexOf(ZizavEngine::Material* material)
{
    for (std::int32_t k = 0; k < kSetCount; ++k)
        if (IndexIn(SetList(k), material) >= 0)
            return k;
    return 0;
}

System::String* TextureSetManager::VariantKey(ZizavEngine::Material* material, std::int32_t set)
{
    std::string name = NameOf(material);
    // A name that carries the marker is cut at its first underscore, so Wood_A would give Wood and
    // share its key with the base material.
    if (name.find(Sets::kVariantMarker) != std::string::npos)
        name = name.substr(0, name.find('_'));
    char key[256];
    // A key longer than 255 characters is cut to fit the buffer.
    std::snprintf(key, sizeof key, Sets::kVariantKeyFormat, name.c_str(), set);
    return System::String::New(key);
}

// Returns a new material copied from the listed variant, so changes to it do not reach the shared
// one. The result is null when there is no living variant.
ZizavEngine::Material* TextureSetManager::CreateVariant(ZizavEngine::Material* material, std::int32_t set)
{
    ZizavEngine::Material* variant = FindVariant(material, set);
    return IsAlive(variant) ? plat::do2rur::New<ZizavEngine::Material>(variant) : nullptr;
}

ZizavEngine::Material* TextureSetManager::GetVariant(ZizavEngine::Material* material, std::int32_t set)
{
    if (material == nullptr)
        return nullptr;
    // The two lists run in parallel, with the key at i belonging to the material at i. They are
    // created together, so testing one is enough.
    if (variantKeys == nullptr)
    {
        variantKeys = plat::do2rur::New<System::Collections::Generic::List<System::String*>>();
        variantCache = plat::do2rur::New<MaterialList>();
    }
    const std::string key = Utf8(VariantKey(material, set));
    for (std::int32_t i = 0; i < variantKeys->Count(); ++i)
        if (Utf8((*variantKeys)[i]) == key)
            return (*variantCache)[i];
    ZizavEngine::Material* copy = CreateVariant(material, set);
    // A null copy is stored as well. This keeps the lists the same length and lets later calls for
    // the key return null without another search; Register ignores it.
    variantKeys->Add(System::String::New(key.c_str()));
    variantCache->Add(copy);
    Register(copy);
    return copy;
}

// The slot comes from the name of the texture the material holds at this moment, matched against
// the names in set0. A texture named Wood gives 4 when the base material Wood is at index 4, and
// the last match wins.
std::int32_t TextureSetManager::SlotOf(ZizavEngine::Material* material)
{
    if (!IsAlive(material) || set0 == nullptr)
        return -1;
    const std::string texture = NameOf(material->get_mainTexture());
    for (std::int32_t i = set0->Count() - 1; i >= 0; --i)
        if (IsAlive((*set0)[i]) && NameOf((*set0)[i]) == texture)
            return i;
    return -1;
}

void TextureSetManager::Register(ZizavEngine::Material* material)
{
    if (!IsAlive(material))
        return;
    const std::int32_t slot = SlotOf(material);
    // A material without a slot is left out quietly, and SwapTextures will not reach it.
    if (slot < 0 || texturePaths == nullptr || slot >= texturePaths->Length())
        return;
    // Made as long as texturePaths, so the slot check above covers this array too. The list for a
    // slot is created when its first material arrives.
    if (instances == nullptr)
        instances = plat::do2rur::NewArray<MaterialList*>(texturePaths->Length());
    if ((*instances)[slot] == nullptr)
        (*instances)[slot] = plat::do2rur::New<MaterialList>();
    (*instances)[slot]->Add(material);
}

void TextureSetManager::Unregister(ZizavEngine::Material* material)
{
    if (!IsAlive(material))
        return;
    const std::int32_t slot = SlotOf(material);
    if (slot < 0 || texturePaths == nullptr || slot >= texturePaths->Length() || instances == nullptr || (*instances)[slot] == nullptr)
        return;
    const std::int32_t at = IndexIn((*instances)[slot], material);
    if (at >= 0)
        RemoveAt((*instances)[slot], at);
}

// Null stands for an index out of range as well as for a slot where nothing was registered.
TextureSetManager::MaterialList* TextureSetManager::RegisteredIn(std::int32_t slot)
{
    return instances != nullptr && slot >= 0 && slot < instances->Length() ? (*instances)[slot] : nullptr;
}

plat::do2rur::Iterator TextureSetManager::RestoreRoutine(bool restore)
{
    // The flag is turned round because ApplyTextureState takes true as release. All the work
    // happens in this one step before the single yield.
    ApplyTextureState(!restore);
    co_yield nullptr;
}

plat::do2rur::Iterator TextureSetManager::ReleaseRoutine(bool release)
{
    ApplyTextureState(release);
    co_yield nullptr;
}

void TextureSetManager::ApplyTextureState(bool release)
{
    // The swap comes before the unload at the end, because a texture still held by these materials
    // would count as used.
    SwapTextures(release);
    ZizavEngine::Camera* camera = CachedBehaviour::get_taggedCamera();
    if (IsAlive(cover) && IsAlive(camera))
    {
        const ZizavEngine::Vector3 at = camera->get_transform()->get_position();
        // Puts the cover one unit beyond the camera along z, so a camera at z -10 gives -9. It is
        // shown on release and hidden on restore.
        cover->get_transform()->set_position(ZizavEngine::Vector3 {at.x, at.y, at.z + 1.0f});
        cover->SetActive(release);
    }
    CollectAndUnload(false);
}

void TextureSetManager::SwapTextures(bool release)
{
    for (std::int32_t i = 0; texturePaths != nullptr && i < texturePaths->Length(); ++i)
    {
        // The placeholder is the starting choice, so a restore keeps it when the path is null or
        // the material does not load.
        ZizavEngine::Texture* texture = placeholderTexture;
        if (!release && (*texturePaths)[i] != nullptr)
        {
            // The path leads to a material, and the real texture is taken from that.
            auto* real = plat::do2rur::As<ZizavEngine::Material>(ZizavEngine::Resources::Load((*texturePaths)[i], TypeOfClass<ZizavEngine::Material>()));
            if (IsAlive(real))
                texture = real->get_mainTexture();
        }
        // Every set receives the same texture for a slot. Shorter sets and empty places are passed
        // over.
        for (std::int32_t k = 0; k < kSetCount; ++k)
            if (MaterialList* list = SetList(k); list != nullptr && i < list->Count() && IsAlive((*list)[i]))
                (*list)[i]->set_mainTexture(texture);
        if (MaterialList* copies = RegisteredIn(i))
            for (std::int32_t c = 0; c < copies->Count(); ++c)
                if (IsAlive((*copies)[c]))
                    (*copies)[c]->set_mainTexture(texture);
    }
}

void MaterialInstance::Ctor()
{
    colorProperty = System::String::New(Sets::kColorProperty);
    color = ZizavEngine::Color {1.0f, 1.0f, 1.0f, 1.0f};
}

void MaterialInstance::Setup()
{
    targetRenderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject());
    if (!IsAlive(targetRenderer) || !IsAlive(baseMaterial))
        return;
    // The renderer gets its own copy, so colouring it does not change other users of baseMaterial.
    material = plat::do2rur::New<ZizavEngine::Material>(baseMaterial);
    // Without the manager the copy stays off the renderer.
    TextureSetManager* sets = TextureSetManager::get_Instance();
    if (sets == nullptr)
        return;
    sets->Register(material);
    targetRenderer->set_material(material);
}

void MaterialInstance::OnDestroy()
{
    // The check comes first because get_Instance would create a new manager during teardown just
    // to unregister from it.
    if (TextureSetManager::get_HasInstance())
        TextureSetManager::get_Instance()->Unregister(material);
}

void MaterialInstance::ApplyColor()
{
    // Has no effect until Setup has made the copy.
    if (IsAlive(material))
        material->SetColor(colorProperty, color);
}

void DeferredTextureBinder::Start()
{
    // If the loader is already ready, binding happens at once; otherwise it waits for the event.
    if (SceneLoader::get_IsReady())
        Bind();
    else
        SceneLoader::add_Ready(this, &DeferredTextureBinder::HandleReady);
}

void DeferredTextureBinder::HandleReady(System::Object* target)
{
    // The handler is static and gets its binder as the target, which may have been destroyed by
    // the time the event arrives.
    if (auto* binder = plat::do2rur::As<DeferredTextureBinder>(target); IsAlive(binder))
        binder->Bind();
}

void DeferredTextureBinder::OnDestroy()
{
    // In the editor the handler stays in place, and the alive check in HandleReady makes a late
    // call do nothing.
    if (!ZizavEngine::Application::get_isEditor())
        SceneLoader::remove_Ready(this, &DeferredTextureBinder::HandleReady);
}

void DeferredTextureBinder::Bind()
{
    // Collects and unloads before the new textures are loaded, so that unused ones do not add to
    // the memory in use.
    CollectAndUnload(true);
    for (std::int32_t i = 0; bindings != nullptr && i < bindings->Count(); ++i)
    {
        TextureBinding* binding = (*bindings)[i];
        if (binding == nullptr || !IsAlive(binding->material) || binding->texturePath == nullptr)
            continue;
        binding->material->set_mainTexture(plat::do2rur::As<ZizavEngine::Texture>(ZizavEngine::Resources::Load(binding->texturePath, TypeOfClass<ZizavEngine::Texture>())));
    }
    // The binder does its work once: destroying the object also leads to OnDestroy, which handles
    // the event subscription.
    ZizavEngine::Object::Destroy(get_gameObject());
}
}
