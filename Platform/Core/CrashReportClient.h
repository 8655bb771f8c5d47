#pragma once

#include <string>

namespace plat
{
// The crash-report client: offered every opened URL first, told once that the game view was
// shown. It claims no URL unless a claim rule is installed.
bool CrashReportClientHandleOpenURL(const std::string& url);
void CrashReportClientGameViewLoaded();

// How often the game view was reported (tests).
int CrashReportClientGameViewLoadedCount();
// The claim rule (tests); null claims nothing.
using CrashReportURLClaim = bool (*)(const std::string& url);
void SetCrashReportClientURLClaim(CrashReportURLClaim claim);
// No claim rule and a count of 0 (tests).
void ResetCrashReportClient();
}
