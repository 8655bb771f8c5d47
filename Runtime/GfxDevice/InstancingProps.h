#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <utility>
#include <vector>

class GpuProgramParameters;
class ShaderPropertySheet;

// The built-in per-instance values; the index is the kind of a property record.
enum InstancedPropertyKind : uint8_t
{
    kInstancedLODFade = 0,
    kInstancedSpriteFlip = 1,
    kInstancedSpriteColor = 2,
    kInstancedObjectToWorld = 3,
    kInstancedWorldToObject = 4,
    // Two built-ins back to back in one buffer, written as one record.
    kInstancedSpriteColorFlip = 5,
    kInstancedMatrices = 6,
    kInstancedBuiltinCount = 5,
    kInstancedOrdinary = 127,
};

enum InstancedValueFormat : uint8_t
{
    kInstancedFloat = 0,
    kInstancedHalf = 1,
    kInstancedInt = 2,
};

enum InstancedValueShape : int
{
    kInstancedScalar = 0,
    kInstancedVector = 1,
    kInstancedMatrix = 2,
    // A property of the program that is not per instance.
    kInstancedNotPerInstance = 3,
};

// One per-instance property of a program: where instance 0's value lies in which buffer, and
// how far the next instance's is.
struct InstancedPropertyRecord
{
    static constexpr uint16_t kKindMask = 0x7F;
    static constexpr uint16_t kMergedAway = 0x80;

    int nameID = -1;
    uint8_t buffer = 0;
    // Bits 0-6 kind, bit 7 merged away, bits 8-11 format, bits 12-15 shape.
    uint16_t packed = 0;
    uint8_t components = 0;
    uint16_t offset = 0;
    uint16_t stride = 0;

    int Kind() const { return packed & kKindMask; }
    bool IsMergedAway() const { return (packed & kMergedAway) != 0; }
    int Format() const { return (packed >> 8) & 0xF; }
    int Shape() const { return (packed >> 12) & 0xF; }
    // Bytes of one instance's value.
    uint32_t ValueBytes() const { return uint32_t(components) * (Format() == kInstancedHalf ? 2u : 4u); }
};

// The name IDs of the built-in per-instance properties, by kind, and of the first instance index
// a draw tells its shader.
int GetInstancedBuiltinNameID(int kind);
int GetBaseInstanceNameID();
// The property's name for messages; "" for none.
const char* InstancedPropertyNameOf(int nameID);

// How a program's instancing constant buffers hold the per-instance values.
class InstancingProps
{
public:
    void Reset();
    void Build(const GpuProgramParameters* const stages[6]);

    int AddConstantBuffer(int nameID, int size);
    // Inserts in (buffer, offset) order; null for a place already taken or a value type no
    // format serves. `stride` is the struct's, or the array's as the buffer lays it out; 0 packs
    // the values by their size.
    static InstancedPropertyRecord* AddProperty(std::vector<InstancedPropertyRecord>& records, int nameID, int buffer, int valueType, int rows,
        int columns, int stride, int offset);
    void RegisterProperty(const InstancedPropertyRecord& record);
    static void MergeProperties(std::vector<InstancedPropertyRecord>& records, int kindA, int kindB, int mergedKind);
    void FindLastProperties();
    bool IsPropertyBlockCompatible(const ShaderPropertySheet& block) const;

    bool IsArrayPath() const { return m_ArrayPath; }
    // -1 while nothing can be instanced.
    int GetMaxInstances() const { return m_MaxInstances; }
    bool CanInstance() const { return m_MaxInstances > 0; }
    uint32_t GetBuiltinMask() const { return m_BuiltinMask; }
    // The shape of a property the program reads; -1 when it reads none of that name.
    int FindPropertyShape(int nameID) const;
    const std::vector<std::pair<int, int>>& GetProperties() const { return m_Properties; }
    const std::vector<ConstantBufferBinding>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const std::vector<int>& GetLastProperties() const { return m_LastProperties; }
    const std::vector<InstancedPropertyRecord>& GetRecords() const { return m_Records; }

private:
    bool m_ArrayPath = false;
    int m_MaxInstances = -1;
    uint32_t m_BuiltinMask = 0;
    std::vector<std::pair<int, int>> m_Properties;
    std::vector<ConstantBufferBinding> m_ConstantBuffers;
    std::vector<int> m_LastProperties;
    std::vector<InstancedPropertyRecord> m_Records;
};
