#pragma once

#include <cstdint>

// What the machine's grid knows of one part: its cell, type, orientation, joining rule and
// stacking partners. The part behaviour carries one; the grid's placement rules read and
// write only this.
namespace Cobblecart
{
struct GridPart
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t partType = 0;
    std::int32_t customPartIndex = 0;
    // Written into the saved layout as the unit's custom part index when the run starts.
    std::int32_t savedIndex = 0;
    std::int32_t rotation = 0;
    bool flipped = false;
    bool rotatesInEighths = false;
    // 0 never, 1 turn toward a neighbour it can attach to, 2 mirror toward a horizontal neighbour.
    std::int32_t autoOrientMode = 0;
    // Belongs to the level: kept when the player clears the machine.
    bool locked = false;
    std::int32_t connectionRule = 2;
    std::int32_t primaryConnection = 0;
    std::int32_t secondaryConnection = 7;
    // Power the part draws while switched on, and power it provides.
    float powerDemand = 0.0f;
    float powerOutput = 0.0f;
    // 1 on either of two joined parts makes their rigid joint a tightly limited hinge.
    std::int32_t jointKind = 0;
    // Strength class 0..4 of the part's joints; the level's table gives the break force.
    std::int32_t jointStrengthClass = 0;
    // A rigid joint runs the solver's preprocessing only when both parts have it.
    bool jointFlag = false;
    // The state flag of the parts whose drawn power counts only partly while it is off.
    bool demandFlag = false;
    std::int32_t connectedComponentIndex = -1;
    // The component index while a rebuild is under way; -1 until the rebuild reaches the part.
    std::int32_t auxIndex = -1;
    float zOffset = 0.0f;
    // The visual's depth in its cell, so that overlapping parts sort by cell.
    float depth = 0.0f;
    bool canCarry = false; // can carry another part on top
    bool canBeCarried = false;
    bool supports = false; // the cell's support query
    bool isGearbox = false;
    // A decoupled gearbox or a cut rope carries nothing across to its neighbours.
    bool gearboxDecoupled = false;
    // False once the part's object is destroyed: the grid treats it like a missing part.
    bool alive = true;
    // The part carried on top of this one, and the carrier of this one.
    GridPart* pairedPart = nullptr;
    GridPart* linkedPart = nullptr;
    // The behaviour that carries this record, for the engine side; the grid never reads it.
    void* owner = nullptr;

    std::int32_t EffectivePrimary() const;
    std::int32_t EffectiveSecondary() const;
    bool CanConnectPrimary(std::int32_t direction) const;
    bool CanConnectSecondary(std::int32_t direction) const;
    std::int32_t GetRotationToward(std::int32_t side) const;
    void RotateStep();
    // Carries the part (null: none); the carried part's linkedPart points back.
    void SetPairedPart(GridPart* part);
};

inline bool IsAlive(const GridPart* part)
{
    return part != nullptr && part->alive;
}
}
