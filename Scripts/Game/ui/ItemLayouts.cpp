/*
 * Places game objects in the world, either as a grid with fixed columns or as one centred row that
 * tightens to fit the view. The grid only collects items until Layout is called. The row lays
 * itself out after each added item and from Update when the screen size changes. Both take the
 * item size from a MeshSprite, the grid from its prefab and the row from its first item.
 */
#include "Scripts/Game/menus/ItemLayouts.h"

#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/CultureCompare.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/sprites/MeshSprite.h"

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector2;
using ZizavEngine::Vector3;

// Without a live sprite the size is zero, and the layouts still run on their spacing alone.
Vector2 ItemScale(ZizavEngine::GameObject* item)
{
    MeshSprite* sprite = GetComponentOf<MeshSprite>(item);
    return IsAlive(sprite) ? ScreenScale::GetScaleFactor(sprite) : Vector2 {0.0f, 0.0f};
}

bool RendererEnabled(ZizavEngine::GameObject* item)
{
    ZizavEngine::Renderer* renderer = GetComponentOf<ZizavEngine::Renderer>(item);
    return IsAlive(renderer) && renderer->get_enabled();
}

}

void ItemGrid::Add(ZizavEngine::Component* item)
{
    if (Items == nullptr)
        Items = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::GameObject*>>();
    Items->Add(item->get_gameObject());
}

void ItemGrid::Clear()
{
    if (Items == nullptr)
        return;
    for (std::int32_t i = 0; i < Items->Count(); ++i)
        if (IsAlive((*Items)[i]))
            ZizavEngine::Object::Destroy((*Items)[i]);
    Items->Clear();
}

void ItemGrid::Layout(bool preview)
{
    if (!IsAlive(ItemPrefab))
        return;
    const Vector2 size = ItemScale(ItemPrefab);
    const std::int32_t n = preview ? PreviewCount : (Items != nullptr ? Items->Count() : 0);
    const Vector3 own = get_transform()->get_position();
    // Centres full rows on this object: 4 columns spaced 2 apart stand at -3, -1, 1 and 3. A short
    // last row still starts at the left.
    const float startX = own.x - Spacing.x * static_cast<float>(Columns - 1) * 0.5f;
    Vector3 at {startX, own.y - size.y * 0.5f, own.z};
    std::int32_t column = 0;
    for (std::int32_t i = 0; i < n; ++i)
    {
        // The position moves on even past a destroyed item, so its slot stays empty and the others
        // keep their places.
        if (preview)
            ZizavEngine::Gizmos::DrawWireCube(at, Vector3 {size.x, size.y, 0.0f});
        else if (IsAlive((*Items)[i]))
            (*Items)[i]->get_transform()->set_position(at);
        at.x += Spacing.x;
        if (++column >= Columns)
        {
            column = 0;
            at.x = startX;
            at.y -= Spacing.y;
        }
    }
}

void FittedItemRow::Add(ZizavEngine::GameObject* item)
{
    Items->Add(item);
    Layout(static_cast<float>(ZizavEngine::Screen::get_width()), static_cast<float>(ZizavEngine::Screen::get_height()));
}

void FittedItemRow::MeasureItem()
{
    if (Items != nullptr && Items->Count() > 0)
        ItemSize = ItemScale((*Items)[0]);
}

void FittedItemRow::Start()
{
    if (!LayoutOnStart)
        return;
    MeasureItem();
    // Assumes a 4:3 screen; Update lays out again if the real size differs from the remembered
    // one.
    Layout(1024.0f, 768.0f);
    LayoutOnStart = false;
}

void FittedItemRow::Update()
{
    const float w = static_cast<float>(ZizavEngine::Screen::get_width());
    const float h = static_cast<float>(ZizavEngine::Screen::get_height());
    if (w != LastScreenWidth || h != LastScreenHeight)
    {
        Layout(w, h);
        LastScreenWidth = w;
        LastScreenHeight = h;
    }
    // Switching an item's renderer changes the row but not the screen size, so this key can force
    // a new pass.
    if (ZizavEngine::Input::GetKeyDownInt(kRelayoutKey))
        Layout(w, h);
}

std::int32_t FittedItemRow::CompareByName(ZizavEngine::GameObject* a, ZizavEngine::GameObject* b)
{
    System::String* nameA = IsAlive(a) ? a->get_name() : nullptr;
    System::String* nameB = IsAlive(b) ? b->get_name() : nullptr;
    return CompareCultureAware(nameA, nameB);
}

// Only items with an enabled renderer count. The view is taken as 20 units high, so 1024 by 768
// gives a half width of 13.33. Ten items of width 3 with Gap 1 would start at -18, beyond the
// limit of -11.33. A quarter of the gap gives a step of 3.25, a start of -14.63 and a limit of
// -11.71, still too wide, so the row is squeezed by 11.71 / 14.63, about 0.8.
void FittedItemRow::Layout(float screenWidth, float screenHeight)
{
    if (Items == nullptr || !(screenHeight > 0.0f))
        return;
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < Items->Count(); ++i)
        if (RendererEnabled((*Items)[i]))
            ++n;
    const float half = screenWidth * 10.0f / screenHeight;
    float step = ItemSize.x + Gap;
    float offset = -step * static_cast<float>(n - 1) * 0.5f;
    float limit = step * 0.5f - half;
    if (offset < limit)
    {
        step = ItemSize.x + Gap * 0.25f;
        offset = -step * static_cast<float>(n - 1) * 0.5f;
        limit = step * 0.5f - half;
    }
    float scale = 1.0f;
    if (limit <= offset)
        get_transform()->set_localScale(Vector3 {1.0f, 1.0f, 1.0f});
    else
    {
        scale = limit / offset;
        get_transform()->set_localScale(Vector3 {scale, 1.0f, 1.0f});
    }
    ZizavEngine::Transform* own = get_transform();
    const Vector3 right = own->get_rotation() * Vector3 {1.0f, 0.0f, 0.0f};
    // World positions are written directly, so the squeeze must also go into the distances, not
    // just into the local scale.
    Vector3 at = own->get_position() - right * (step * static_cast<float>(n - 1) * 0.5f * scale);
    for (std::int32_t i = 0; i < Items->Count(); ++i)
    {
        ZizavEngine::GameObject* item = (*Items)[i];
        if (!RendererEnabled(item))
            continue;
        item->get_transform()->set_position(at);
        at = at + right * (step * scale);
    }
}
}
