/*
 * Keeps a machine's parts in two structures that have to agree: a list of parts, carried ones
 * included, and a map from cell to the part that owns it. A loaded carrier owns the cell and
 * reaches its load through pairedPart, while the load points back through linkedPart. Placing,
 * removing and clearing update both structures and then notify the four neighbours, which may turn
 * to find a new join. The connection tests look neighbours up in the map and leave the grid
 * unchanged.
 */
#include "Scripts/Game/contraption/ContraptionGrid.h"

#include <algorithm>

#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/contraption/GridPart.h"

namespace Cobblecart
{
// Columns are inclusive at both ends; rows run from 0 to height - 1. With maskColumn -1, column 1
// is bit 2, so a row of 0b1010 leaves it out while columns 0 and 2 are in.
bool BuildArea::Contains(std::int32_t x, std::int32_t y) const
{
    if (x < firstColumn || x > lastColumn || y < 0 || y >= height)
        return false;
    if (!masked)
        return true;
    const std::int32_t bit = x - maskColumn;
    // The limits stand before the array read and the shift because && stops at the first false: a
    // row past the array or a shift by 32 or more would be undefined. Masked rows from 32 up count
    // as outside.
    return y < kMaxMaskedRows && bit >= 0 && bit < 32 && ((rowBits[y] >> bit) & 1u) != 0;
}

// The part has no cell until SetPartAt gives it one, and adding it twice lists it twice.
void ContraptionGrid::AddPart(GridPart* part)
{
    m_Parts.push_back(part);
}

GridPart* ContraptionGrid::FindPartAt(std::int32_t x, std::int32_t y) const
{
    const auto found = m_Cells.find(CellKey(x, y));
    return found == m_Cells.end() ? nullptr : found->second;
}

// Null empties the cell. The part's previous cell is not cleared here, so a caller that moves a
// part has to do that itself.
void ContraptionGrid::SetPartAt(std::int32_t x, std::int32_t y, GridPart* part)
{
    if (IsAlive(part))
    {
        part->x = x;
        part->y = y;
        // Depth falls slightly to the right and upward, a row counting as two columns: at (4, 7)
        // with zOffset 0 it is -0.1 - 18 / 100000 = -0.10018.
        part->depth = part->zOffset - 0.1f - static_cast<float>(x + 2 * y) / 100000.0f;
    }
    // A carried part takes its carrier's cell without owning it.
    if (part == nullptr || part->linkedPart == nullptr)
        m_Cells[CellKey(x, y)] = part;
}

// Both the part and its load leave the list, but the two stay linked: PlacePart reads
// old->pairedPart afterwards to decide where the load goes.
GridPart* ContraptionGrid::RemovePartAt(std::int32_t x, std::int32_t y)
{
    GridPart* part = FindPartAt(x, y);
    m_Cells[CellKey(x, y)] = nullptr;
    if (part != nullptr)
    {
        RemoveFromParts(part);
        if (IsAlive(part->pairedPart))
            RemoveFromParts(part->pairedPart);
    }
    return part;
}

GridPart* ContraptionGrid::GetNeighbour(const GridPart* part, std::int32_t direction) const
{
    switch (direction)
    {
    case kRight: return FindPartAt(part->x + 1, part->y);
    case kUp: return FindPartAt(part->x, part->y + 1);
    case kLeft: return FindPartAt(part->x - 1, part->y);
    case kDown: return FindPartAt(part->x, part->y - 1);
    default: return nullptr;
    }
}

std::vector<GridPart*> ContraptionGrid::GetNeighbours(std::int32_t x, std::int32_t y) const
{
    std::vector<GridPart*> neighbours;
    for (GridPart* part : {FindPartAt(x - 1, y), FindPartAt(x + 1, y), FindPartAt(x, y - 1), FindPartAt(x, y + 1)})
    {
        if (IsAlive(part))
            neighbours.push_back(part);
    }
    return neighbours;
}

bool ContraptionGrid::IsPartAt(std::int32_t x, std::int32_t y, std::int32_t type, std::int32_t rotation) const
{
    const GridPart* part = FindPartAt(x, y);
    return IsAlive(part) && part->partType == type && part->rotation == rotation;
}

// The direction points out of the cell toward the part that wants to attach, so a part looking at
// its left neighbour passes kRight.
bool ContraptionGrid::CanAttachAt(std::int32_t x, std::int32_t y, std::int32_t direction) const
{
    const GridPart* part = FindPartAt(x, y);
    if (!IsAlive(part) || part->connectionRule != 1)
        return false;
    return part->CanConnectPrimary(direction) || part->CanConnectSecondary(direction);
}

bool ContraptionGrid::QueryPartAt(std::int32_t x, std::int32_t y) const
{
    const GridPart* part = FindPartAt(x, y);
    return part != nullptr && part->supports;
}

// Both primary sides must face each other before rules or types count. The rule test is not
// symmetric: rules 1 and 0 for a and b fail it, while 0 and 1 pass. What fails it can still join
// vertically if both types are 14 or 20.
bool ContraptionGrid::CanConnect(const GridPart* a, const GridPart* b, std::int32_t direction)
{
    if (!IsAlive(a) || !IsAlive(b))
        return false;
    if (!a->CanConnectPrimary(direction) || !b->CanConnectPrimary(Opposite(direction)))
        return false;
    if (b->connectionRule != 0 && (b->connectionRule == 1 || a->connectionRule == 1))
        return true;
    const auto stackable = [](std::int32_t type) { return type == 14 || type == 20; };
    if (direction == kUp || direction == kDown)
        return stackable(a->partType) && stackable(b->partType);
    return false;
}

// The part must not be null, since GetNeighbour reads its position before CanConnect tests it.
bool ContraptionGrid::CanConnectInDirection(const GridPart* part, std::int32_t direction) const
{
    if (direction < 0 || direction > 3)
        return false;
    return CanConnect(part, GetNeighbour(part, direction), direction);
}

// kKindAll succeeds without looking at a neighbour, so true does not prove that anything is
// joined.
bool ContraptionGrid::CanConnectForKind(const GridPart* part, std::int32_t kind) const
{
    switch (kind)
    {
    case kKindAll: return true;
    case kKindVertical: return CanConnectInDirection(part, kUp) || CanConnectInDirection(part, kDown);
    case kKindHorizontal: return CanConnectInDirection(part, kLeft) || CanConnectInDirection(part, kRight);
    default: return CanConnectInDirection(part, SideToDirection(kind));
    }
}

GridPart* ContraptionGrid::FindPartOfType(std::int32_t type) const
{
    for (GridPart* part : m_Parts)
    {
        if (IsAlive(part) && part->partType == type)
            return part;
    }
    return nullptr;
}

bool ContraptionGrid::HasPartOfType(std::int32_t type) const
{
    return FindPartOfType(type) != nullptr;
}

std::int32_t ContraptionGrid::CountPartsOfType(std::int32_t type) const
{
    return static_cast<std::int32_t>(
        std::count_if(m_Parts.begin(), m_Parts.end(), [type](const GridPart* part) { return IsAlive(part) && part->partType == type; }));
}

// A null or destroyed part returns null before the cell is touched. Otherwise the old part and its
// load leave the list first, and each branch below lists again whatever stays on the grid.
GridPart* ContraptionGrid::PlacePart(std::int32_t x, std::int32_t y, GridPart* part, bool notify)
{
    if (!IsAlive(part))
        return nullptr;
    GridPart* old = RemovePartAt(x, y);
    SetPartAt(x, y, part);
    m_Parts.push_back(part);

    GridPart* result = old;
    // The old part becomes the new one's load, so nothing is pushed out.
    if (IsAlive(old) && old->canBeCarried && part->canCarry)
    {
        part->SetPairedPart(old);
        m_Parts.push_back(old);
        result = nullptr;
    }
    else if (part->canBeCarried && IsAlive(old) && old->canCarry)
    {
        // The old carrier stays and swaps loads. Its previous load, if there is one, is unlinked
        // and handed back to the caller.
        result = old->pairedPart;
        if (result != nullptr)
            result->linkedPart = nullptr;
        old->SetPairedPart(part);
        m_Parts.push_back(old);
        // The new part took the cell above while it was still unlinked; this gives the cell back
        // to the carrier.
        SetPartAt(x, y, old);
        if (notify)
        {
            OnConnectionsChanged(old);
            NotifyNeighboursChanged(x, y);
        }
        return result;
    }
    else if (IsAlive(old) && IsAlive(old->pairedPart) && part->canCarry)
    {
        // One carrier replaces another: the load moves over and the old carrier is returned empty.
        GridPart* carried = old->pairedPart;
        part->SetPairedPart(carried);
        old->SetPairedPart(nullptr);
        m_Parts.push_back(carried);
    }
    if (notify)
    {
        OnConnectionsChanged(part);
        NotifyNeighboursChanged(x, y);
        if (result == nullptr)
            m_LayoutDirty = true;
    }
    return result;
}

// Takes one layer per call: a load comes off first and its carrier keeps the cell; a second call
// takes the carrier.
GridPart* ContraptionGrid::RemovePartAtCell(std::int32_t x, std::int32_t y)
{
    GridPart* part = FindPartAt(x, y);
    if (part == nullptr)
        return nullptr;
    GridPart* removed = part;
    if (IsAlive(part->pairedPart))
    {
        removed = part->pairedPart;
        part->SetPairedPart(nullptr);
        removed->linkedPart = nullptr;
    }
    else
    {
        m_Cells[CellKey(x, y)] = nullptr;
    }
    RemoveFromParts(removed);
    NotifyNeighboursChanged(x, y);
    return removed;
}

// The load, if there is one, is judged in place of its carrier. A locked occupant accepts only a
// carriable part, and only if it can carry; a null part is therefore refused there but accepted on
// a free cell.
bool ContraptionGrid::CanPlaceAt(std::int32_t x, std::int32_t y, const GridPart* part) const
{
    const GridPart* occupant = FindPartAt(x, y);
    if (occupant != nullptr && IsAlive(occupant->pairedPart))
        occupant = occupant->pairedPart;
    if (!IsAlive(occupant))
        return true;
    if (occupant->locked)
        return occupant->canCarry && part != nullptr && part->canBeCarried;
    return true;
}

bool ContraptionGrid::ReorientPart(GridPart* part)
{
    if (!IsAlive(part))
        return false;
    if (part->autoOrientMode == 1)
    {
        if (part->primaryConnection == kKindAll)
        {
            part->RotateStep();
            OnConnectionsChanged(part);
            return true;
        }
        std::int32_t turns = 0;
        while (turns < 4)
        {
            part->RotateStep();
            ++turns;
            if (part->isGearbox ? (part->rotation == 0 || part->rotation == 3) : CanConnectForKind(part, part->EffectivePrimary()))
                break;
        }
        // The fourth turn is back at the start, so even a fit found there counts as no change.
        return turns != 4;
    }
    if (part->autoOrientMode == 2)
    {
        std::int32_t flips = 0;
        while (flips < 3)
        {
            part->flipped = !part->flipped;
            ++flips;
            if (part->primaryConnection == kKindAll || CanConnectInDirection(part, SideToDirection(part->EffectivePrimary())))
                break;
        }
        // One flip means the mirrored side joins; two mean only the original did, so nothing
        // changed. Three mean neither joins, and the part ends mirrored.
        return flips != 2;
    }
    return false;
}

// Neighbours are tried left, right, above, below, and the first match wins; with none the rotation
// stays. A carried part is left alone.
void ContraptionGrid::OrientNewPart(GridPart* part)
{
    if (!IsAlive(part) || IsAlive(part->linkedPart))
        return;
    const std::int32_t x = part->x;
    const std::int32_t y = part->y;
    if (part->autoOrientMode == 2)
    {
        if (QueryPartAt(x + 1, y))
            part->flipped = false;
        else if (QueryPartAt(x - 1, y))
            part->flipped = true;
        return;
    }
    if (part->autoOrientMode != 1)
        return;
    std::int32_t side = 0;
    if (part->isGearbox)
    {
        if (HasGearboxAt(x - 1, y))
            side = 3;
        else if (HasGearboxAt(x + 1, y))
            side = 1;
        else if (HasGearboxAt(x, y + 1))
            side = 2;
        else if (HasGearboxAt(x, y - 1))
            side = 4;
    }
    else if (CanAttachAt(x - 1, y, kRight))
        side = 3;
    else if (CanAttachAt(x + 1, y, kLeft))
        side = 1;
    else if (CanAttachAt(x, y + 1, kDown))
        side = 2;
    else if (CanAttachAt(x, y - 1, kUp))
        side = 4;
    if (side == 0)
        return;
    std::int32_t rotation = part->GetRotationToward(side);
    if (part->isGearbox)
    {
        // Gearboxes use just rotations 0 and 3, the two ReorientPart accepts, so 2 folds to 0 and
        // 1 to 3.
        if (rotation == 2)
            rotation = 0;
        else if (rotation == 1)
            rotation = 3;
    }
    part->rotation = rotation;
}

// A part that still joins is not turned, so a change nearby cannot undo a working orientation.
void ContraptionGrid::OnConnectionsChanged(GridPart* part)
{
    if (!IsAlive(part))
        return;
    if (part->primaryConnection != kKindAll && part->primaryConnection != kKindNone &&
        !CanConnectForKind(part, part->EffectivePrimary()))
        OrientNewPart(part);
}

void ContraptionGrid::NotifyNeighboursChanged(std::int32_t x, std::int32_t y)
{
    m_LayoutDirty = true;
    for (GridPart* part : {FindPartAt(x - 1, y), FindPartAt(x + 1, y), FindPartAt(x, y + 1), FindPartAt(x, y - 1)})
        OnConnectionsChanged(part);
}

void ContraptionGrid::NotifyAllConnectionsChanged()
{
    for (GridPart* part : std::vector<GridPart*>(m_Parts))
        OnConnectionsChanged(part);
}

void ContraptionGrid::ClearUnlockedParts()
{
    std::vector<GridPart*> unlocked;
    for (GridPart* part : m_Parts)
    {
        if (IsAlive(part) && !part->locked)
            unlocked.push_back(part);
    }
    // All are marked before any is removed, so neighbours notified below cannot turn toward a part
    // that is about to go, and a load that goes too is not given the cell.
    for (GridPart* part : unlocked)
        part->alive = false;
    // Removing by cell alone would take a level's locked carrier out together with the player's
    // part on top of it, or the carried locked part with its carrier: each side is kept apart.
    for (GridPart* part : unlocked)
    {
        GridPart* carrier = part->linkedPart;
        if (carrier != nullptr && carrier->pairedPart == part)
        {
            carrier->SetPairedPart(nullptr);
            part->linkedPart = nullptr;
            RemoveFromParts(part);
        }
        else
        {
            // A load whose carrier went first reaches this branch without owning the cell, hence
            // the comparison.
            if (FindPartAt(part->x, part->y) == part)
                m_Cells[CellKey(part->x, part->y)] = nullptr;
            RemoveFromParts(part);
            GridPart* carried = part->pairedPart;
            part->SetPairedPart(nullptr);
            if (IsAlive(carried))
            {
                // The link must go first, or SetPartAt would take the locked load for a carried
                // part and leave the cell empty.
                carried->linkedPart = nullptr;
                SetPartAt(part->x, part->y, carried);
            }
        }
        NotifyNeighboursChanged(part->x, part->y);
    }
}

// An empty machine cannot shift, and one part landing outside refuses the whole move.
bool ContraptionGrid::CanShift(std::int32_t dx, std::int32_t dy, const BuildArea& area) const
{
    if (m_Parts.empty())
        return false;
    for (const GridPart* part : m_Parts)
    {
        if (!area.Contains(part->x + dx, part->y + dy))
            return false;
    }
    return true;
}

// Call only after CanShift agrees: a part that would land outside keeps its old position but loses
// its cell. Clearing the map first keeps a moved part's new cell from being wiped as another's old
// one.
void ContraptionGrid::ShiftParts(std::int32_t dx, std::int32_t dy, const BuildArea& area)
{
    m_Cells.clear();
    for (GridPart* part : m_Parts)
    {
        if (area.Contains(part->x + dx, part->y + dy))
            SetPartAt(part->x + dx, part->y + dy, part);
    }
}

void ContraptionGrid::RemoveFromParts(const GridPart* part)
{
    const auto found = std::find(m_Parts.begin(), m_Parts.end(), part);
    if (found != m_Parts.end())
        m_Parts.erase(found);
}

bool ContraptionGrid::HasGearboxAt(std::int32_t x, std::int32_t y) const
{
    const GridPart* part = FindPartAt(x, y);
    return IsAlive(part) && part->isGearbox;
}
}
