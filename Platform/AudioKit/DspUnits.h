#pragma once

// The built-in effect units of the kit, processing interleaved float blocks.

#include <memory>
#include <vector>

namespace plat::audiokit
{
constexpr int kMaxDspParameters = 16;

class BuiltInUnit
{
public:
    virtual ~BuiltInUnit() {}
    // Processes frames of channels interleaved samples from in to out (never the same buffer).
    virtual void Process(const float* in, float* out, unsigned frames, int channels, int sampleRate, const float* parameters) = 0;
};

// The unit of a kit DSP type, or null for a type without one; defaults are written to the
// parameter array and the count of parameters returned in count.
std::unique_ptr<BuiltInUnit> CreateBuiltInUnit(int type, float* parameters, int* count);
}
