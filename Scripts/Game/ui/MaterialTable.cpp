/*
 * Looks up entries that pair a source object with a material, and sorts the sources into groups by
 * the main texture of their materials. The lookups walk entries in order and take the first match,
 * treating a missing list as an empty one and skipping null entries. GroupByTexture first collects
 * the distinct textures, then has MakeGroup walk the entries again for each of them. Comparisons
 * go through EngineEquals, so destroyed objects count as null throughout.
 */
#include "Scripts/Game/sprites/MaterialTable.h"

#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
namespace MaterialTableHelpers
{
// The engine's equality: two destroyed objects, or a destroyed one and null, are equal.
bool EngineEquals(const ZizavEngine::Object* a, const ZizavEngine::Object* b)
{
    // Liveness is settled before the pointers are compared, so two different addresses still match
    // when both objects are destroyed.
    const bool aliveA = a != nullptr && IsAlive(a);
    const bool aliveB = b != nullptr && IsAlive(b);
    if (!aliveA || !aliveB)
        return aliveA == aliveB;
    return a == b;
}

ZizavEngine::Texture* MainTextureOf(ZizavEngine::Material* material)
{
    return material != nullptr && IsAlive(material) ? material->get_mainTexture() : nullptr;
}
}
using namespace MaterialTableHelpers;

// The object may be either side of the pair: a source gives its material, and a material in the
// table gives itself. A null object matches the first entry whose source or material is null or
// destroyed.
ZizavEngine::Material* MaterialTable::MaterialFor(ZizavEngine::Object* object)
{
    for (std::int32_t i = 0; entries != nullptr && i < entries->Count(); ++i)
    {
        MaterialTableEntry* entry = (*entries)[i];
        if (entry != nullptr && (EngineEquals(entry->source, object) || EngineEquals(entry->material, object)))
            return entry->material;
    }
    return nullptr;
}

bool MaterialTable::HasSource(ZizavEngine::Object* object)
{
    for (std::int32_t i = 0; entries != nullptr && i < entries->Count(); ++i)
        if ((*entries)[i] != nullptr && EngineEquals((*entries)[i]->source, object))
            return true;
    return false;
}

bool MaterialTable::HasMaterial(ZizavEngine::Object* object)
{
    for (std::int32_t i = 0; entries != nullptr && i < entries->Count(); ++i)
        if ((*entries)[i] != nullptr && EngineEquals((*entries)[i]->material, object))
            return true;
    return false;
}

// A null texture is a valid key: it gathers the sources whose material is gone or has no main
// texture.
TextureGroup* MaterialTable::MakeGroup(ZizavEngine::Texture* texture)
{
    auto* group = plat::do2rur::New<TextureGroup>();
    group->texture = texture;
    for (std::int32_t i = 0; entries != nullptr && i < entries->Count(); ++i)
    {
        MaterialTableEntry* entry = (*entries)[i];
        if (entry != nullptr && EngineEquals(MainTextureOf(entry->material), texture))
            group->sources->Add(entry->source);
    }
    return group;
}

// Materials with textures A, B, A give two groups: A with the first and third source, B with the
// second. Sources keep the table's order within their group.
System::Collections::Generic::List<TextureGroup*>* MaterialTable::GroupByTexture()
{
    // The distinct main textures in the order they first appear.
    auto* textures = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::Texture*>>();
    for (std::int32_t i = 0; entries != nullptr && i < entries->Count(); ++i)
    {
        // A null entry counts as a null texture here, while MakeGroup skips it, so it can bring
        // about a group without sources.
        ZizavEngine::Texture* texture = (*entries)[i] != nullptr ? MainTextureOf((*entries)[i]->material) : nullptr;
        bool known = false;
        for (std::int32_t t = 0; t < textures->Count() && !known; ++t)
            known = EngineEquals((*textures)[t], texture);
        if (!known)
            textures->Add(texture);
    }
    auto* groups = plat::do2rur::New<System::Collections::Generic::List<TextureGroup*>>();
    for (std::int32_t t = 0; t < textures->Count(); ++t)
        groups->Add(MakeGroup((*textures)[t]));
    return groups;
}
}
