/*
 * Turns the C strings that scripts pass into calls on the platform's URL, music, log and analytics
 * services. Most texts go through a helper that makes null an empty string; the prompt's title,
 * message and button texts go on as they came. URLs are built first, then checked for form, then
 * opened or probed. The one state kept here is the rating prompt object, made on first use and
 * reused until it is reset.
 */
#include "Libraries/NativeUtilities/NativeUtilities.h"

#include "Libraries/NativeUtilities/AppRater.h"
#include "Platform/Core/AnalyticsClient.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/OpenURL.h"
#include "Platform/Core/SystemLog.h"
#include "Platform/UI/MusicPlayer.h"

#include <cstdlib>

#ifndef COBBLE_STORE_HOST
// Must be a string literal, because it is joined to its neighbours at compile time.
#define COBBLE_STORE_HOST "itunes.apple.com"
#endif
#ifndef COBBLE_LEGACY_STORE_HOST
#define COBBLE_LEGACY_STORE_HOST "phobos.apple.com"
#endif

namespace
{
AppRater* s_AppRater = nullptr;

std::string Text(const char* text)
{
    return text != nullptr ? text : "";
}
}

void ResetAppRater()
{
    delete s_AppRater;
    s_AppRater = nullptr;
}

void ShowRatePrompt(const char* title, const char* message, const char* otherButton, const char* cancelButton, const char* delegateObject)
{
    // The receiver counts only when the object is made; later calls with another delegateObject
    // keep the first.
    if (s_AppRater == nullptr)
        s_AppRater = new AppRater(Text(delegateObject));
    s_AppRater->show(title, message, otherButton, cancelButton);
}

std::string StoreRatingPageURL(const std::string& appId)
{
    // Compared as a number: as text, "11.2" would sort before "7.0".
    if (std::strtod(plat::GetDeviceProfile().systemVersion.c_str(), nullptr) >= 7.0)
        return "itms-apps://" COBBLE_STORE_HOST "/app/id" + appId;
    return "itms-apps://" COBBLE_LEGACY_STORE_HOST "/WebObjects/MZStore.woa/wa/viewSoftware?id=" + appId;
}

bool OpenStoreRatingPage(const char* appId)
{
    std::string url = StoreRatingPageURL(Text(appId));
    return plat::IsWellFormedURL(url) && plat::OpenURL(url.c_str());
}

bool CanOpenAppWithScheme(const char* scheme, const char* variant)
{
    std::string url = Text(scheme);
    if (variant != nullptr && *variant != '\0')
        url += std::string("-") + variant;
    url += "://open";
    return plat::IsWellFormedURL(url) && plat::CanOpenURL(url.c_str());
}

bool OpenAppWithScheme(const char* scheme)
{
    std::string url = Text(scheme) + "://open";
    return plat::IsWellFormedURL(url) && plat::OpenURL(url.c_str());
}

bool IsOtherMusicPlaying()
{
    bool playing = plat::ui::SystemMusicPlayer::GetPlaybackState() == plat::ui::SystemMusicPlayer::kPlaying;
    plat::SystemLog("Music is %s.", playing ? "on" : "off");
    return playing;
}

void AnalyticsStart(const char* applicationKey)
{
    plat::AnalyticsClient& client = plat::AnalyticsClient::Shared();
    client.SetSessionReportsOnCloseEnabled(true);
    client.Start(Text(applicationKey));
}

void AnalyticsLogEvent(const char* eventName)
{
    plat::AnalyticsClient::Shared().LogEvent(Text(eventName));
}

std::map<std::string, std::string> ParseAnalyticsParameters(const std::string& text)
{
    std::map<std::string, std::string> parameters;
    size_t start = 0;
    // Text left after the last separator never enters the loop.
    for (size_t end = text.find("##"); end != std::string::npos; end = text.find("##", start))
    {
        std::string pair = text.substr(start, end - start);
        size_t split = pair.find("::");
        // A value ends at a second "::": in "b::1::2" split is 1 and the next one is at 4, so 4 -
        // 1 - 2 = 1 character, "1". With no second one the count is huge and substr stops at the
        // end. A repeated key takes the later value.
        if (split == std::string::npos)
            parameters[pair] = std::string();
        else
            parameters[pair.substr(0, split)] = pair.substr(split + 2, pair.find("::", split + 2) - split - 2);
        start = end + 2;
    }
    return parameters;
}

void AnalyticsLogEventWithParameters(const char* eventName, const char* parameters)
{
    plat::AnalyticsClient::Shared().LogEvent(Text(eventName), ParseAnalyticsParameters(Text(parameters)));
}

void AnalyticsNoOp()
{
}
