/*
 * Holds an optional URL claim callback and a game-view counter, both atomic and shared by the
 * whole process.
 */
#include "Platform/Core/CrashReportClient.h"

#include <atomic>

namespace plat
{
namespace
{
std::atomic<CrashReportURLClaim> s_Claim {nullptr};
std::atomic<int> s_GameViewLoaded {0};
}

bool CrashReportClientHandleOpenURL(const std::string& url)
{
    // Loaded once, so the null test and the call use the same pointer even if the rule changes
    // meanwhile.
    CrashReportURLClaim claim = s_Claim.load();
    return claim != nullptr && claim(url);
}

void CrashReportClientGameViewLoaded()
{
    ++s_GameViewLoaded;
}

int CrashReportClientGameViewLoadedCount()
{
    return s_GameViewLoaded.load();
}

void SetCrashReportClientURLClaim(CrashReportURLClaim claim)
{
    s_Claim.store(claim);
}

void ResetCrashReportClient()
{
    s_Claim.store(nullptr);
    s_GameViewLoaded.store(0);
}
}
