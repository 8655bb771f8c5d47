#pragma once

#include <string>

namespace mln
{

// How a session reaches the backend and who the application is.
struct IdentitySessionParameters
{
    std::string ServerUrl;
    std::string ClientId;
    std::string ClientVersion;
    // Given by the app at run time; never logged.
    std::string ClientSecret;
    std::string Locale;
    std::string DistributionChannel;
    std::string Definition;
    std::string BuildId;
};

} // namespace mln
