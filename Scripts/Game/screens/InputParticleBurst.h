#pragma once

#include <cstdint>

#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/progress/ProgressCounterPanel.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// A burst of particles where the component stands, with its sound, whenever the game delivers a
// purchased item whose code is one of the component's triggers; the statistics panel shows the
// new counts afterwards.
namespace Cobblecart
{
using IntCallback = ZizavEngine::Events::ZizavAction<std::int32_t>;
using PlainCallback = ZizavEngine::Events::ZizavAction<>;

class InputParticleBurst : public CachedBehaviour
{
    DO2RUR_CLASS(InputParticleBurst, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, ProgressCounterPanel*, statsPanel)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, triggerCodes)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, effectPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, effect)

    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnScreenInput(std::int32_t code);
    DO2RUR_METHOD(OnScreenInput)
    DO2RUR_END
};
}
