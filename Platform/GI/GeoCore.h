#pragma once

#include <cstddef>
#include <cstdint>

// The kit's base layer: its allocator, its input stream, its error output and its half-float
// conversions. Every kit object is allocated through the installed allocator.
namespace Geo
{
class IGeoAllocator
{
public:
    virtual ~IGeoAllocator() {}
    virtual void* Allocate(size_t size, size_t alignment, const char* file, int line, const char* tag) = 0;
    virtual void Free(void* memory, const char* file, int line, const char* tag) = 0;
};

// Plain aligned heap allocation.
class AnsiAllocator : public IGeoAllocator
{
public:
    void* Allocate(size_t size, size_t alignment, const char* file, int line, const char* tag) override;
    void Free(void* memory, const char* file, int line, const char* tag) override;
};

// Null restores the built-in AnsiAllocator.
void SetAllocator(IGeoAllocator* allocator);
IGeoAllocator* GetAllocator();
void* GeoAlloc(size_t size, size_t alignment, const char* tag);
void GeoFree(void* memory, const char* tag);

// A stream the kit's readers read through; the program implements it over its files.
class IGeoStream
{
public:
    virtual ~IGeoStream() {}
    virtual size_t Read(void* dst, size_t elementSize, size_t count) = 0;
    virtual int64_t GetPosition() const = 0;
    virtual bool SetPosition(int64_t position) = 0;
    virtual bool HasUnbufferedReads() const = 0;
    virtual bool IsOk() const = 0;
    virtual size_t Write(const void* src, size_t elementSize, size_t count) = 0;
};

// Where the kit reports an error; null drops them.
using ErrorHandler = void (*)(const char* message);
void SetErrorHandler(ErrorHandler handler);
void ReportError(const char* message);

// IEEE half precision with denormals; overflow gives infinity; rounding truncates.
uint16_t FloatToHalf(float value);
float HalfToFloat(uint16_t half);
// Byte-order fix-up of a loaded object: mode 0 leaves it, the only mode a little-endian host needs.
inline void FixUpByteOrder(void*, int) {}
} // namespace Geo
