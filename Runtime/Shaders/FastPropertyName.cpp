/*
 * Turns shader property names into process-wide integer ids and back. Init looks the name up in a
 * shared table under a read lock, and on a miss adds it under a write lock, with a tagged id for a
 * built-in name or the next free position for any other. GetPropertyName reverses this by looking
 * at the tag bits first. Names are never removed, so an id stays valid once given out.
 */
#include "Runtime/Shaders/FastPropertyName.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Misc/CRC32.h"
#include "Runtime/Shaders/ReadWriteSpinLock.h"

#include <cstring>
#include <deque>
#include <map>
#include <string>

namespace ShaderLab
{
namespace
{
struct PropertyNameTable
{
    // Guards both containers below. Their sizes differ once a built-in name has been looked up, as
    // that name enters ids but not names.
    ReadWriteSpinLock lock;
    // Every name ever initialized, built-in ones with their tagged ids.
    std::map<std::string, int> ids;
    // Interned names by id; a deque keeps the strings in place as it grows.
    std::deque<std::string> names;

    PropertyNameTable()
    {
        // The empty name is interned first, as id 0.
        ids.emplace(std::string(), 0);
        names.emplace_back();
    }
};

PropertyNameTable& NameTable()
{
    static PropertyNameTable s_Table;
    return s_Table;
}

int BuiltinId(const char* name)
{
    int builtin = 0;
    if (FindBuiltinVectorParam(name, &builtin))
        return int(kBuiltinTagVector | uint32_t(builtin));
    if (FindBuiltinMatrixParam(name, &builtin))
        return int(kBuiltinTagMatrix | uint32_t(builtin));
    if (FindBuiltinTextureParam(name, &builtin))
        return int(kBuiltinTagTexture | uint32_t(builtin));
    return -1;
}
}

void FastPropertyName::Init(const char* name)
{
    if (name == nullptr || std::strcmp(name, "<noninit>") == 0)
    {
        index = -1;
        return;
    }
    PropertyNameTable& table = NameTable();
    {
        ReadLockScope read(table.lock);
        auto found = table.ids.find(name);
        if (found != table.ids.end())
        {
            index = found->second;
            return;
        }
    }
    const int builtin = BuiltinId(name);
    std::string copy(name);
    WriteLockScope write(table.lock);
    // Looks again because another thread may have added the name between the two locks; without
    // this, one name could get two ids.
    auto found = table.ids.find(copy);
    if (found != table.ids.end())
    {
        index = found->second;
        return;
    }
    // The size before the append is the new name's position: with only the empty name stored, the
    // next one gets id 1.
    index = builtin != -1 ? builtin : int(table.names.size());
    if (builtin == -1)
        table.names.emplace_back(copy);
    table.ids.emplace(std::move(copy), index);
}

const char* FastPropertyName::GetName() const
{
    return GetPropertyName(index);
}

int FastPropertyName::FindByNameHash(uint32_t hash)
{
    PropertyNameTable& table = NameTable();
    ReadLockScope read(table.lock);
    int result = -1;
    // The loop does not stop at a match, so of several names with the same hash the last in byte
    // order wins. A built-in name is found only after some Init has seen it.
    for (const auto& entry : table.ids)
        if (GetPropertyNameHash(entry.first.c_str()) == hash)
            result = entry.second;
    return result;
}

bool FastPropertyName::CompareByName(const FastPropertyName& a, const FastPropertyName& b)
{
    return std::strcmp(a.GetName(), b.GetName()) < 0;
}

int GetPropertyID(const char* name)
{
    return FastPropertyName(name).index;
}

const char* GetPropertyName(int id)
{
    // Must precede the tag test: -1 has both top bits set and would pass for a texture id.
    if (id == -1)
        return "<noninit>";
    const int builtin = int(uint32_t(id) & kBuiltinIndexMask);
    switch (uint32_t(id) & kBuiltinTagMask)
    {
    case kBuiltinTagVector: return GetBuiltinVectorParamName(builtin);
    case kBuiltinTagMatrix: return GetBuiltinMatrixParamName(builtin);
    case kBuiltinTagTexture: return GetBuiltinTextureParamName(builtin);
    default: break;
    }
    PropertyNameTable& table = NameTable();
    ReadLockScope read(table.lock);
    // The pointer outlives the lock because the deque never moves or drops its strings.
    return size_t(id) < table.names.size() ? table.names[size_t(id)].c_str() : "<noninit>";
}

bool IsBuiltinPropertyId(int id)
{
    return id != -1 && (uint32_t(id) & kBuiltinTagMask) != 0;
}

uint32_t GetPropertyNameHash(const char* name)
{
    return CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name))) & 0x0FFFFFFFu;
}
}
