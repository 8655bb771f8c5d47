#pragma once

#include <cstdint>

namespace plat::do2rur
{
template<class T>
class Array;
}

namespace ZizavEngine
{
class GameObject;
}

namespace Cobblecart
{
class BasePart;
class LevelManager;
struct ContraptionDatasetUnit;

// The layout assembly's steps over the level's assembly fields: the rig slides in, each unit's
// part flies from its tray slot to its cell and lands there, the rig slides out. Also where
// the assembly and the part delivery stand, and the units' placing on the level's machine. A
// view over the level, made where it is used.
class LevelLayoutAssembly
{
public:
    explicit LevelLayoutAssembly(LevelManager& level)
        : m_Level(level) {}

    // One frame of the assembly.
    void Update();
    // The part of the unit on its cell of the level's machine; null without a machine or unit.
    BasePart* PlaceUnit(const ContraptionDatasetUnit* unit, BasePart* record) const;
    // Part delivery: the game mode gives the entries (part type and count each) as it enters it.
    void SetDeliveries(plat::do2rur::Array<std::int32_t>* typesAndCounts) const;
    std::int32_t get_AssemblyPhase() const;
    std::int32_t get_AssemblyIndex() const;
    std::int32_t get_AssemblyUnitCount() const;
    ZizavEngine::GameObject* get_DeliveryBox() const;
    ZizavEngine::GameObject* get_FlyingObject() const;

private:
    const std::int32_t* Unit() const;
    void MoveRig(bool in, float dt, float rig);
    void TakeNextUnit();
    void FlyToCell(const std::int32_t* unit);
    void LandOnCell(const std::int32_t* unit);
    void Finish();

    LevelManager& m_Level;
};

// The level's resettable objects: hidden as templates as the level starts, and the copies the
// last reset made of them. A view over the level, made where it is used.
class LevelObjectReset
{
public:
    explicit LevelObjectReset(LevelManager& level)
        : m_Level(level) {}

    // Hides the resettable objects of the scene as templates (the level start does).
    void HideResettableObjects() const;
    std::int32_t get_LiveCopyCount() const;
    ZizavEngine::GameObject* GetLiveCopy(std::int32_t index) const;
    std::int32_t get_TemplateCount() const;

private:
    LevelManager& m_Level;
};
}
