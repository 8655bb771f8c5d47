#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

// The machine's parts on the integer grid: which part sits in which cell, whether neighbours
// join, and the editing operations that place, stack, turn, remove and shift parts. The parts
// belong to their behaviours; the grid holds them by address and tests their liveness.
namespace Cobblecart
{
struct GridPart;

// The cells a level lets the player build on: the box around them and, where not every cell of
// the box is buildable, each row's cells as bits (bit x - maskColumn of row y, bottom row first).
struct BuildArea
{
    static constexpr std::int32_t kMaxMaskedRows = 32;

    std::int32_t firstColumn = 0;
    std::int32_t lastColumn = 0;
    std::int32_t height = 0;
    bool masked = false;
    std::int32_t maskColumn = 0;
    std::uint32_t rowBits[kMaxMaskedRows] = {};

    bool Contains(std::int32_t x, std::int32_t y) const;
};

class ContraptionGrid
{
public:
    const std::vector<GridPart*>& GetParts() const { return m_Parts; }
    void AddPart(GridPart* part);

    GridPart* FindPartAt(std::int32_t x, std::int32_t y) const;
    void SetPartAt(std::int32_t x, std::int32_t y, GridPart* part);
    GridPart* RemovePartAt(std::int32_t x, std::int32_t y);
    // The list becomes the parts given, in their order; the cells stay.
    void ReplaceParts(std::vector<GridPart*> parts) { m_Parts = std::move(parts); }
    // Takes the part off the list without touching the cells.
    void RemoveFromList(const GridPart* part) { RemoveFromParts(part); }
    GridPart* GetNeighbour(const GridPart* part, std::int32_t direction) const;
    std::vector<GridPart*> GetNeighbours(std::int32_t x, std::int32_t y) const;
    bool IsPartAt(std::int32_t x, std::int32_t y, std::int32_t type, std::int32_t rotation) const;
    bool CanAttachAt(std::int32_t x, std::int32_t y, std::int32_t direction) const;
    bool QueryPartAt(std::int32_t x, std::int32_t y) const;

    // Direction from a to b.
    static bool CanConnect(const GridPart* a, const GridPart* b, std::int32_t direction);
    bool CanConnectInDirection(const GridPart* part, std::int32_t direction) const;
    bool CanConnectForKind(const GridPart* part, std::int32_t kind) const;

    GridPart* FindPartOfType(std::int32_t type) const;
    bool HasPartOfType(std::int32_t type) const;
    std::int32_t CountPartsOfType(std::int32_t type) const;

    // Editing. PlacePart returns the part pushed out of the cell, or null.
    GridPart* PlacePart(std::int32_t x, std::int32_t y, GridPart* part, bool notify = true);
    GridPart* RemovePartAtCell(std::int32_t x, std::int32_t y);
    bool CanPlaceAt(std::int32_t x, std::int32_t y, const GridPart* part) const;
    bool ReorientPart(GridPart* part);
    void OrientNewPart(GridPart* part);
    // A neighbour changed: a part that no longer joins for its primary kind turns anew.
    void OnConnectionsChanged(GridPart* part);
    void NotifyNeighboursChanged(std::int32_t x, std::int32_t y);
    void NotifyAllConnectionsChanged();
    // Destroys every part the level did not place and empties their cells.
    void ClearUnlockedParts();
    bool CanShift(std::int32_t dx, std::int32_t dy, const BuildArea& area) const;
    void ShiftParts(std::int32_t dx, std::int32_t dy, const BuildArea& area);

    bool IsLayoutDirty() const { return m_LayoutDirty; }
    void ClearLayoutDirty() { m_LayoutDirty = false; }
    void MarkLayoutDirty() { m_LayoutDirty = true; }

private:
    void RemoveFromParts(const GridPart* part);
    bool HasGearboxAt(std::int32_t x, std::int32_t y) const;

    std::vector<GridPart*> m_Parts;
    std::unordered_map<std::int32_t, GridPart*> m_Cells;
    bool m_LayoutDirty = true;
};
}
