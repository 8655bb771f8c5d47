/*
 * Routes the kit's heap requests and error messages through two process-wide atomic pointers: an
 * allocator, at first the built-in g_Ansi, and an error handler, at first null. GeoAlloc and
 * GeoFree look the allocator up at each call. The half-float conversions use none of this state
 * and work on bit patterns alone.
 */
#include "Platform/GI/GeoCore.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Geo
{
namespace
{
AnsiAllocator g_Ansi;
std::atomic<IGeoAllocator*> g_Allocator {&g_Ansi};
std::atomic<ErrorHandler> g_ErrorHandler {nullptr};
} // namespace

void* AnsiAllocator::Allocate(size_t size, size_t alignment, const char*, int, const char*)
{
    // posix_memalign takes only powers of two that are multiples of the pointer size, so a request
    // for 4 becomes 8 on a 64-bit host.
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
    void* memory = nullptr;
    if (posix_memalign(&memory, alignment, size == 0 ? 1 : size) != 0)
        return nullptr;
    return memory;
}

void AnsiAllocator::Free(void* memory, const char*, int, const char*)
{
    std::free(memory);
}

void SetAllocator(IGeoAllocator* allocator)
{
    g_Allocator.store(allocator ? allocator : &g_Ansi);
}

IGeoAllocator* GetAllocator()
{
    return g_Allocator.load();
}

void* GeoAlloc(size_t size, size_t alignment, const char* tag)
{
    return GetAllocator()->Allocate(size, alignment, __FILE__, __LINE__, tag);
}

void GeoFree(void* memory, const char* tag)
{
    // The block goes to the allocator installed now, so the one that made it must still be in
    // place.
    if (memory)
        GetAllocator()->Free(memory, __FILE__, __LINE__, tag);
}

void SetErrorHandler(ErrorHandler handler)
{
    g_ErrorHandler.store(handler);
}

void ReportError(const char* message)
{
    if (ErrorHandler handler = g_ErrorHandler.load())
        handler(message);
}

uint16_t FloatToHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const int32_t exponent = int32_t((bits >> 23) & 0xFF);
    uint32_t mantissa = bits & 0x7FFFFFu;
    // A NaN keeps one mantissa bit set; without it the result would read as infinity.
    if (exponent == 0xFF)
        return uint16_t(sign | 0x7C00u | (mantissa ? 0x200u : 0u));
    // Moves the exponent from bias 127 to bias 15: 1.0 has 127, becomes 15 and ends as 0x3C00.
    const int32_t halfExponent = exponent - 127 + 15;
    if (halfExponent >= 0x1F)
        return uint16_t(sign | 0x7C00u);
    if (halfExponent <= 0)
    {
        if (halfExponent < -10)
            return uint16_t(sign);
        mantissa |= 0x800000u;
        // The restored leading 1 is shifted into the denormal range: 2^-15 has halfExponent 0, and
        // 0x800000 >> 14 gives 0x200.
        return uint16_t(sign | (mantissa >> (14 - halfExponent)));
    }
    return uint16_t(sign | (uint32_t(halfExponent) << 10) | (mantissa >> 13));
}

float HalfToFloat(uint16_t half)
{
    const uint32_t sign = uint32_t(half & 0x8000u) << 16;
    uint32_t exponent = (half >> 10) & 0x1Fu;
    uint32_t mantissa = half & 0x3FFu;
    uint32_t bits;
    if (exponent == 0x1F)
        bits = sign | 0x7F800000u | (mantissa << 13);
    else if (exponent == 0)
    {
        if (mantissa == 0)
            bits = sign;
        else
        {
            exponent = 127 - 15 + 1;
            // Shifts the leading 1 up to bit 10, where it becomes implicit: 0x200 takes one step,
            // so the exponent drops from 113 to 112, again 2^-15.
            while ((mantissa & 0x400u) == 0)
            {
                mantissa <<= 1;
                --exponent;
            }
            bits = sign | (exponent << 23) | ((mantissa & 0x3FFu) << 13);
        }
    }
    else
        bits = sign | ((exponent - 15 + 127) << 23) | (mantissa << 13);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}
} // namespace Geo
