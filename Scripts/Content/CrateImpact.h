#pragma once

#include <cstdint>
#include <vector>

#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine
{
class Collision;
} // namespace ZizavEngine

// The script of the first scene's crates: notes every collision that begins, with the
// colliders of both sides as the collision's first contact names them.
namespace Garage
{
struct ImpactNote
{
    std::int32_t ownCollider;
    std::int32_t otherCollider;
    // The other side's collider as the collision's script object gives it (its native object).
    void* otherColliderObject;
};
std::vector<ImpactNote>& GetImpactJournal();

class CrateImpact : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CrateImpact, ZizavEngine::NuboBehaviour)
public:
    void OnCollisionEnter(ZizavEngine::Collision* collision);
    DO2RUR_END
};
}
