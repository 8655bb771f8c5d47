#pragma once

namespace ShaderLab
{
// Tags of the built-in property ids: the kind in the top bits, the built-in index below.
enum BuiltinPropertyTag : int
{
    kBuiltinTagMask = 0x70000000,
    kBuiltinTagVector = 0x10000000,
    kBuiltinTagMatrix = 0x20000000,
    kBuiltinTagTexture = 0x30000000,
};

// A shader property name as a process-wide id: built-in parameter names get tagged ids, any
// other name an interned plain id (0 upwards). -1 is the id of no name.
struct FastPropertyName
{
    int index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(const char* name) { Init(name); }

    void Init(const char* name);
    const char* GetName() const;
    bool IsBuiltin() const { return index >= 0 && (index & kBuiltinTagMask) != 0; }
    bool operator==(const FastPropertyName& other) const { return index == other.index; }
};

// The name of an id; "<noninit>" for -1 or an unknown id.
const char* GetPropertyName(int id);
bool IsBuiltinPropertyId(int id);
}
