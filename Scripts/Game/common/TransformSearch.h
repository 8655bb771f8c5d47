#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/Object.h"

// Hierarchy operations on transforms: a descendant by name at any depth (a direct match at each
// level before going deeper), a named child made from a prefab once, and chosen axes of a
// world position or rotation cleared.
namespace ZizavEngine
{
class Transform;
}

namespace Cobblecart
{
class TransformSearch
{
public:
    // Axis bits of the two clear operations.
    static constexpr std::int32_t kAxisX = 1;
    static constexpr std::int32_t kAxisY = 2;
    static constexpr std::int32_t kAxisZ = 4;

    static ZizavEngine::Transform* FindDeepChild(ZizavEngine::Transform* parent, System::String* name);
    static ZizavEngine::Transform* FindOrCreateChild(
        ZizavEngine::Transform* parent, System::String* name, ZizavEngine::Object* prefab, ZizavEngine::Vector3 position, ZizavEngine::Quaternion rotation);
    static void ClearPositionAxes(ZizavEngine::Component* component, std::int32_t axes);
    static void ClearRotationAxes(ZizavEngine::Component* component, std::int32_t axes);
};
}
