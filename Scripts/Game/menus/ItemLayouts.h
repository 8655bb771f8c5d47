#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// Spawned items placed around their own object: a grid of fixed spacing, and one centred row
// that squeezes to the screen's width.
namespace Cobblecart
{
class ItemGrid : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ItemGrid, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, ItemPrefab)
    DO2RUR_FIELD(Public, std::int32_t, Columns)
    DO2RUR_FIELD(Public, ZizavEngine::Vector2, Spacing)
    DO2RUR_FIELD(Public, std::int32_t, PreviewCount)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::GameObject*>*, Items)

    void Ctor()
    {
        Columns = 5;
        Spacing = ZizavEngine::Vector2 {10.0f, 10.0f};
        PreviewCount = 20;
        Items = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::GameObject*>>();
    }
    DO2RUR_METHOD(Ctor)
    void Add(ZizavEngine::Component* item);
    void Clear();
    void OnDrawGizmos() { Layout(true); }
    DO2RUR_METHOD(OnDrawGizmos)
    // Places the items, or draws the preview's cells, row by row from the top left.
    void Layout(bool preview);
    DO2RUR_END
};

class FittedItemRow : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(FittedItemRow, ZizavEngine::NuboBehaviour)
public:
    static constexpr std::int32_t kRelayoutKey = 114;

    DO2RUR_FIELD(Public, float, Gap)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::GameObject*>*, Items)
    DO2RUR_FIELD(Public, bool, LayoutOnStart)
    DO2RUR_FIELD(Public, ZizavEngine::Vector2, ItemSize)
    DO2RUR_FIELD(Public, float, LastScreenWidth)
    DO2RUR_FIELD(Public, float, LastScreenHeight)

    void Ctor()
    {
        Gap = 1.0f;
        Items = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::GameObject*>>();
    }
    DO2RUR_METHOD(Ctor)
    System::Collections::Generic::List<ZizavEngine::GameObject*>* get_Items() { return Items; }
    void Add(ZizavEngine::GameObject* item);
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    static std::int32_t CompareByName(ZizavEngine::GameObject* a, ZizavEngine::GameObject* b);
    // The row's size taken from its first item.
    void MeasureItem();
    void Layout(float screenWidth, float screenHeight);
    DO2RUR_END
};
}
