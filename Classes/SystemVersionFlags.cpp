#include "Classes/SystemVersionFlags.h"

#include "Platform/UI/Device.h"

namespace
{
const char* const kFlagVersions[kSystemVersionFlagCount] = {"8.0", "8.1", "8.2", "8.3", "9.0", "9.1", "10.0", "10.1", "10.2", "10.3", "11.0", "11.1", "11.2"};
bool s_Flags[kSystemVersionFlagCount];
bool s_FixedFlags[kFixedSystemVersionFlagCount];
}

void ComputeSystemVersionFlags()
{
    for (bool& flag : s_FixedFlags)
        flag = true;
    std::string version = plat::ui::Device::Current().SystemVersion().value_or("");
    for (int i = 0; i < kSystemVersionFlagCount; ++i)
        s_Flags[i] = plat::ui::CompareVersions(version, kFlagVersions[i]) >= 0;
}

bool IsSystemVersionAtLeast(SystemVersionFlag flag)
{
    return flag >= 0 && flag < kSystemVersionFlagCount && s_Flags[flag];
}

bool IsFixedSystemVersionFlagSet(int index)
{
    return index >= 0 && index < kFixedSystemVersionFlagCount && s_FixedFlags[index];
}
