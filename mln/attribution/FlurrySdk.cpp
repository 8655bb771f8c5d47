#include "mln/attribution/FlurrySdk.h"

#include "Platform/Core/AnalyticsClient.h"
#include "Platform/Core/ClassRegistry.h"

namespace mln
{

void FlurrySdk::registerAdapter()
{
    plat::RegisterClass("FlurrySdk", nullptr);
    plat::SetClassAbsent("FlurrySdk", false);
    plat::AddMethod("FlurrySdk", "startSession:", "v@:@", reinterpret_cast<void*>(&FlurrySdk::startSession));
}

void FlurrySdk::startSession(const std::string& apiKey)
{
    plat::AnalyticsClient& client = plat::AnalyticsClient::Shared();
    client.SetSessionReportsOnCloseEnabled(true);
    client.Start(apiKey);
}

} // namespace mln
