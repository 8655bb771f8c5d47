#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// The garage signalman's script: on fixed updates of its own it sets its animator's speed,
// raises its arms and waves, noting the frame of each.
namespace Garage
{
struct SignalmanNote
{
    int32_t speedFrame = -1;
    int32_t raiseFrame = -1;
    int32_t waveFrame = -1;
    // Whether the trigger still read as set right after it was set.
    bool waveReadBack = false;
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
