#pragma once

#include <cstdint>
#include <vector>

#include "Scripts/Engine/NuboBehaviour.h"

// The touch probe reads the frame's touches every update and notes what it saw, so the start-up
// tests can follow fingers from the shell's touch events to the scripts.
namespace Garage
{
struct TouchSighting
{
    int32_t frame;
    int32_t count; // Input.touchCount in that update
    int32_t fingerId;
    int32_t phase;
    float x, y; // screen pixels
    float deltaX, deltaY;
};

struct TouchJournal
{
    int32_t updates;
    // Updates in which Input.touches and Input.GetTouch disagreed.
    int32_t mismatches;
    std::vector<TouchSighting> sightings;
};
TouchJournal& GetTouchJournal();

class TouchProbe : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(TouchProbe, ZizavEngine::NuboBehaviour)
public:
    void Update();
    DO2RUR_END
};
}
