#include "Runtime/Shaders/FastPropertyName.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace ShaderLab
{
namespace
{
struct PropertyNameTable
{
    std::mutex mutex;
    std::unordered_map<std::string, int> ids;
    // Names by id; a deque keeps the strings in place as it grows.
    std::deque<std::string> names;
};

PropertyNameTable& NameTable()
{
    static PropertyNameTable s_Table;
    return s_Table;
}
}

void FastPropertyName::Init(const char* name)
{
    if (name == nullptr)
    {
        index = -1;
        return;
    }
    int builtin = 0;
    if (FindBuiltinVectorParam(name, &builtin))
    {
        index = kBuiltinTagVector | builtin;
        return;
    }
    if (FindBuiltinMatrixParam(name, &builtin))
    {
        index = kBuiltinTagMatrix | builtin;
        return;
    }
    if (FindBuiltinTextureParam(name, &builtin))
    {
        index = kBuiltinTagTexture | builtin;
        return;
    }
    PropertyNameTable& table = NameTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = table.ids.find(name);
    if (found != table.ids.end())
    {
        index = found->second;
        return;
    }
    index = int(table.names.size());
    table.names.emplace_back(name);
    table.ids.emplace(name, index);
}

const char* FastPropertyName::GetName() const
{
    return GetPropertyName(index);
}

const char* GetPropertyName(int id)
{
    if (id < 0)
        return "<noninit>";
    const int builtin = id & ~kBuiltinTagMask;
    switch (id & kBuiltinTagMask)
    {
    case kBuiltinTagVector: return GetBuiltinVectorParamName(builtin);
    case kBuiltinTagMatrix: return GetBuiltinMatrixParamName(builtin);
    case kBuiltinTagTexture: return GetBuiltinTextureParamName(builtin);
    case 0: break;
    default: return "<noninit>";
    }
    PropertyNameTable& table = NameTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    return size_t(id) < table.names.size() ? table.names[size_t(id)].c_str() : "<noninit>";
}

bool IsBuiltinPropertyId(int id)
{
    return id >= 0 && (id & kBuiltinTagMask) != 0;
}
}
