#pragma once

#include "Scripts/Game/audio/AudioSourceBehaviour.h"

// Starts its audio source at a pitch drawn from a range, the range held within -3 to 3.
namespace Cobblecart
{
class RandomPitch : public AudioSourceBehaviour
{
    DO2RUR_CLASS(RandomPitch, AudioSourceBehaviour)
public:
    DO2RUR_FIELD(Public, float, pitchMin)
    DO2RUR_FIELD(Public, float, pitchMax)

    void Start();
    DO2RUR_METHOD(Start)
    DO2RUR_END
};
}
