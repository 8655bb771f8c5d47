#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// The garage signalman's script: on fixed updates of its own it sets its animator's speed,
// raises its arms and waves, noting the frame of each, and reads back the arms' state.
namespace Garage
{
struct SignalmanNote
{
    int32_t speedFrame = -1;
    int32_t raiseFrame = -1;
    int32_t waveFrame = -1;
    // Whether the trigger still read as set right after it was set.
    bool waveReadBack = false;
    // What the script read of its animator on the update after the wave: the arms layer's
    // current state and the layer count.
    int32_t armsStateAfterWave = 0;
    int32_t layerCount = 0;
};
SignalmanNote& GetSignalmanNote();

class SignalmanDriver : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SignalmanDriver, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, updates)
    void Update();
    DO2RUR_METHOD(Update)
    DO2RUR_END
};
}
