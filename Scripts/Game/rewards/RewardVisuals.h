#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// The level's registry of the pictures of its seven kinds of rewards and tracked objects: a
// picture of a kind is a copy of the kind's prefab under a parent.
namespace Cobblecart
{
class RewardVisuals : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RewardVisuals, ZizavEngine::NuboBehaviour)
public:
    static constexpr std::int32_t kKindCount = 7;

    // One prefab per kind, in kind order.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, prefabs)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    // Null for a kind outside 0 to 6, without a live registry or without the kind's prefab.
    static ZizavEngine::GameObject* CreateForKind(std::int32_t kind, ZizavEngine::Transform* parent, ZizavEngine::Vector3 localPosition, ZizavEngine::Vector3 scale, ZizavEngine::Quaternion rotation);
    static RewardVisuals* get_Instance();
    // A copy of the prefab under the parent at the local pose; null for a dead prefab.
    static ZizavEngine::GameObject* PlaceCopy(ZizavEngine::GameObject* prefab, ZizavEngine::Transform* parent, ZizavEngine::Vector3 localPosition, ZizavEngine::Vector3 scale,
        ZizavEngine::Quaternion rotation);
    DO2RUR_END

private:
    // Static data is a root of the collector.
    static inline RewardVisuals* s_Instance = nullptr;
};
}
