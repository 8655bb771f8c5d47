#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// A script audio filter: added to a game object with an audio source, it scales every block
// that source plays by the manifest's gain and counts the blocks it saw.
namespace Garage
{
int32_t& MufflerBlocks();

class Muffler : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Muffler, ZizavEngine::NuboBehaviour)
public:
    void OnAudioFilterRead(plat::do2rur::Array<float>* data, std::int32_t channels);
    DO2RUR_END
};
}
