#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The panel shown while a level opens and its camera flies the level's path: the level's title,
// the parts the level offers in the slots of its part inventory (each slot showing its part's
// picture), the markers of the game mode, and the hint that a tap starts the building. It hides
// once the intro is over. The slots sit in a grid layout that arranges its active children in
// rows.
namespace Cobblecart
{
class LevelManager;
class LevelText;
struct GameStateChangedEvent;

// Arranges the active children of its object in rows (direction 0) or columns (direction 1).
class ChildGridLayout : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ChildGridLayout, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, direction)
    DO2RUR_FIELD(Public, std::int32_t, alignment)
    DO2RUR_FIELD(Public, std::int32_t, columns)
    DO2RUR_FIELD(Public, float, spacingX)
    DO2RUR_FIELD(Public, float, spacingY)
    // Raised after each layout.
    DO2RUR_FIELD(Private, ZizavEngine::Events::ZizavAction<>*, onLayout)
    DO2RUR_FIELD(Private, std::int32_t, layoutCount)
    void Ctor()
    {
        columns = 5;
        spacingX = 2.0f;
        spacingY = 2.0f;
    }
    DO2RUR_METHOD(Ctor)
    void Layout();
    DO2RUR_METHOD(Layout)
    void add_onLayout(ZizavEngine::Events::ZizavAction<>* handler);
    void remove_onLayout(ZizavEngine::Events::ZizavAction<>* handler);
    float get_SpacingY() { return spacingY; }
    std::int32_t get_LayoutCount() { return layoutCount; }
    DO2RUR_END
};

// Stays below a grid: in mode 1 at the grid's place, lowered by a row's spacing per child of
// the grid, again after each of the grid's layouts.
class GridFollower : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(GridFollower, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ChildGridLayout*, grid)
    DO2RUR_FIELD(Public, std::int32_t, mode)
    void Ctor() { mode = 1; }
    DO2RUR_METHOD(Ctor)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void Reposition();
    DO2RUR_METHOD(Reposition)
    DO2RUR_END
};

// One slot of the part inventory: the part type and custom part it shows, where it stands in
// the level's list, and whether the level offers it.
class InventorySlot : public System::Object
{
    DO2RUR_CLASS(InventorySlot, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, partType)
    DO2RUR_FIELD(Public, std::int32_t, customPartIndex)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, display)
    DO2RUR_FIELD(Public, std::int32_t, order)
    DO2RUR_FIELD(Public, float, depthOffset)
    DO2RUR_FIELD(Public, bool, filled)
    void Reset()
    {
        order = 0;
        depthOffset = 0.0f;
        filled = false;
    }
    // The order in the level's list, for sorting.
    float get_SortKey() { return static_cast<float>(order) + depthOffset; }
    DO2RUR_END
};

// The part inventory of the intro panel: its slots, and the rows its filled slots take.
class PartInventory : public CachedBehaviour
{
    DO2RUR_CLASS(PartInventory, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<InventorySlot*>*, slots)
    DO2RUR_FIELD(Private, float, rows)
    void SetLayout(float value) { rows = value; }
    float get_Rows() { return rows; }
    // Shows the display of each filled slot with its part's picture, and hides the others.
    void ApplySlots(LevelManager* level);
    DO2RUR_END
};

class LevelIntroPanel : public CachedBehaviour
{
    DO2RUR_CLASS(LevelIntroPanel, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, buttonA)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, buttonB)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, editorButton)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, desktopHidden)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, modeMarkers)
    DO2RUR_FIELD(Public, PartInventory*, inventory)
    DO2RUR_FIELD(Public, LevelText*, titleLabel)
    DO2RUR_FIELD(Private, bool, setUp)
    DO2RUR_FIELD(Private, bool, listening)

    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    PartInventory* get_Inventory() { return inventory; }
    // The level's part list: part type, custom part index and available count per entry.
    void FillInventory(const std::int32_t* types, const std::int32_t* customIndices, const std::int32_t* counts, std::int32_t count);
    static std::int32_t NormalizePartType(std::int32_t type) { return type == 25 || type == 26 ? 16 : type; }
    static std::int32_t CompareSlots(InventorySlot* x, InventorySlot* y);
    // The rows the filled slots take, two to a row.
    static float RowsFor(std::int32_t filled) { return static_cast<float>(filled) * 0.5f + (filled % 2 == 1 ? 0.5f : 0.0f); }
    DO2RUR_END

private:
    void SetUp(LevelManager* level);
    plat::do2rur::Iterator RefreshLayout();
    static void OnStateEvent(System::Object* target, const GameStateChangedEvent& event);
};
}
