#pragma once

#include <cstdint>

#include "Scripts/Engine/Object.h"

// One layer, sorting layer or sorting order laid on an object and, when asked, on its whole
// subtree, depth first, inactive children included; the same value everywhere.
namespace ZizavEngine
{
class GameObject;
class Transform;
}

namespace Cobblecart
{
class HierarchyUtil
{
public:
    // The target must be alive (a null reference otherwise).
    static void SetLayerRecursive(ZizavEngine::GameObject* target, std::int32_t layer, bool recursive);
    // The renderers on each object itself, not those of its children.
    static void SetSortingLayerRecursive(ZizavEngine::GameObject* target, System::String* sortingLayerName, bool recursive);
    static void SetSortingOrderRecursive(ZizavEngine::GameObject* target, std::int32_t sortingOrder, bool recursive);
    // The children side by side along x, `spacing` apart, the row centred on the parent.
    static constexpr float kRowSpacing = 1.2f;
    static void LayoutRow(ZizavEngine::Transform* parent, float spacing = kRowSpacing);
};
}
