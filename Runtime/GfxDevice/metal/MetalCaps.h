#pragma once

#include <cstdint>

struct GraphicsCaps;
namespace plat
{
class MTLDevice;
}

// What the capability fill reads besides the device: the system version (major x 10000 +
// minor x 100 + patch), the physical memory in MiB and which optional methods the system's
// Metal protocols declare.
struct MetalCapsInputs
{
    int systemVersion = 110200;
    int physicalMemoryMB = 2048;
    bool encoderHasBufferOffsetSetters = true;
    bool textureHasFullViews = true;
};
// The inputs of this process: the device profile's system version and memory, and the
// protocols' methods from its capabilities.
MetalCapsInputs DetectMetalCapsInputs();

// Fills the shared capability record for the Metal device (before the device is made).
void InitializeMetalCaps(GraphicsCaps& caps, const plat::MTLDevice& device, const MetalCapsInputs& inputs);
