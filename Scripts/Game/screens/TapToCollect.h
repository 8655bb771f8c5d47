#pragma once

#include <cstdint>

#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Game/collectibles/Collectible.h"

namespace ZizavEngine
{
class Camera;
} // namespace ZizavEngine

// A hidden object of a scene collected by tapping it a few times: each tap plays its animation,
// the last saves the collection, marks its collectible, bursts a few particles and hides it.
// Once collected it is gone from every later start.
namespace Cobblecart
{

class TapToCollect : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(TapToCollect, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Camera*, rayCamera)
    DO2RUR_FIELD(Public, System::String*, savedKey)
    DO2RUR_FIELD(Public, std::int32_t, tapsLeft)
    DO2RUR_FIELD(Public, Collectible*, collectible)
    DO2RUR_FIELD(Public, ZizavEngine::Animation*, tapAnimation)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, collectParticles)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start()
    {
        RemoveIfCollected();
        EnsureCamera();
    }
    DO2RUR_METHOD(Start)
    void Update() { DetectTap(); }
    DO2RUR_METHOD(Update)
    void RemoveIfCollected();
    void EnsureCamera();
    void DetectTap();
    void Collect();
    void HideCollected();
    DO2RUR_END
};
}
