#include "Runtime/Scripting/ZizavShaderCompilerExtPluginConfigure.h"

#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"

namespace
{
constexpr int kKeywordCount = 256;

ZizavShaderCompilerExtPluginConfigure* s_Configure = nullptr;
int (*s_KeywordIndex)(const char* name) = nullptr;

void CreateConfigure(void*)
{
    if (s_Configure == nullptr)
        s_Configure = new ZizavShaderCompilerExtPluginConfigure();
}

void DestroyConfigure(void*)
{
    delete s_Configure;
    s_Configure = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_ConfigureEntry(&CreateConfigure, &DestroyConfigure, -1);
}

void ZizavShaderCompilerExtPluginConfigure::ReserveKeyword(const char* name)
{
    if (name == nullptr || s_KeywordIndex == nullptr)
        return;
    const int index = s_KeywordIndex(name);
    if (index < 0 || index >= kKeywordCount)
        return;
    m_ReservedKeywords[index / 32] |= 1u << (index % 32);
}

bool ZizavShaderCompilerExtPluginConfigure::SharesReservedKeyword(const std::uint32_t (&keywords)[8]) const
{
    for (int i = 0; i < 8; ++i)
        if ((keywords[i] & m_ReservedKeywords[i]) != 0)
            return true;
    return false;
}

ZizavShaderCompilerExtPluginConfigure* GetShaderCompilerExtPluginConfigure()
{
    return s_Configure;
}

void SetShaderKeywordIndexLookup(int (*lookup)(const char* name))
{
    s_KeywordIndex = lookup;
}
