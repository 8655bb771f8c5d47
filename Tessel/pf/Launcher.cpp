#include "Tessel/pf/Launcher.h"

#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/OpenURL.h"
#include "Platform/UI/PlatformClasses.h"

namespace pf
{

bool Launcher::openURL(const std::string& url)
{
    return plat::OpenURL(plat::IsWellFormedURL(url) ? url.c_str() : nullptr);
}

bool Launcher::canOpenProgram(const std::string& name, const std::string& parameter)
{
    std::string url = name;
    if (!parameter.empty())
        url += "-" + parameter;
    url += "://open";
    return plat::IsWellFormedURL(url) && plat::CanOpenURL(url.c_str());
}

bool RatingsPrompt::isSupported()
{
    plat::ui::RegisterPlatformClasses();
    return plat::LookupClass("SKStoreReviewController") != nullptr;
}

void RatingsPrompt::requestRatingsPrompt()
{
    if (isSupported())
        plat::ui::StoreReviewController::RequestReview();
}

} // namespace pf
