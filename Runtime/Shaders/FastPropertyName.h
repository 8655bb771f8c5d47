#pragma once

#include <cstdint>

namespace ShaderLab
{
// Tags of the built-in property ids: the kind in the two top bits, the built-in index below.
enum BuiltinPropertyTag : uint32_t
{
    kBuiltinTagMask = 0xC0000000u,
    kBuiltinTagVector = 0x40000000u,
    kBuiltinTagMatrix = 0x80000000u,
    kBuiltinTagTexture = 0xC0000000u,
    kBuiltinIndexMask = 0x3FFFFFFFu,
};

// A shader property name as a process-wide id: built-in parameter names get tagged ids, any
// other name an interned plain id (0 upwards, the empty name first). -1 is the id of no name.
struct FastPropertyName
{
    int index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(const char* name) { Init(name); }

    void Init(const char* name);
    const char* GetName() const;
    bool IsValid() const { return index != -1; }
    bool IsBuiltin() const { return index != -1 && (uint32_t(index) & kBuiltinTagMask) != 0; }
    bool operator==(const FastPropertyName& other) const { return index == other.index; }
    bool operator!=(const FastPropertyName& other) const { return index != other.index; }

    // The id of a known name whose name hash (28 low bits of its CRC-32) is the given one; -1 when none.
    static int FindByNameHash(uint32_t hash);
    // Byte order of the two ids' names.
    static bool CompareByName(const FastPropertyName& a, const FastPropertyName& b);
};

// The id of a name.
int GetPropertyID(const char* name);
// The name of an id; "<noninit>" for -1 or an unknown id.
const char* GetPropertyName(int id);
bool IsBuiltinPropertyId(int id);
// 28 low bits of the CRC-32 of the name's bytes.
uint32_t GetPropertyNameHash(const char* name);
}
