#pragma once

#include <cstdint>

namespace plat::do2rur
{
template<class T>
class Array;
}

namespace System
{
class String;
}

namespace ZizavEngine
{
class GameObject;
}

namespace Cobblecart
{
class BasePart;
class LevelManager;
class VariantSet;

// The level's part prefabs and the looks each part type comes in: which prefab and variant
// stands for a part type, a live copy of one, and the prefabs in the tray's order. A view over
// the level, made where it is used.
class LevelPartPrefabs
{
public:
    explicit LevelPartPrefabs(LevelManager& level)
        : m_Level(level) {}

    // The prefab's part of a part type, or null.
    BasePart* PrefabFor(std::int32_t partType) const;
    // The part prefabs in tray order: those of the tray's types in its order, then the others.
    plat::do2rur::Array<ZizavEngine::GameObject*>* GetTrayPrefabs() const;
    // A live copy of the type's prefab, not yet on the grid.
    BasePart* SpawnPartObject(std::int32_t partType) const;
    // A part of the type's variant (its custom part index); the prefab's own part for index 0 or
    // an index the type has no variant of.
    BasePart* SpawnPartObject(std::int32_t partType, std::int32_t variantIndex) const;
    VariantSet* GetVariantSet(std::int32_t partType) const;
    BasePart* GetSelectedVariant(std::int32_t partType, std::int32_t variantIndex) const;
    // The variant index of the part type's look of the object name: 0 for the part's own
    // prefab, -1 for a name the type has no look of.
    std::int32_t GetVariantIndex(std::int32_t partType, System::String* objectName) const;

private:
    LevelManager& m_Level;
};
}
