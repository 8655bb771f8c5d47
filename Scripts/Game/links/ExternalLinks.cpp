/*
 * Turns a link kind into a full web address and opens it. BuildLinkBases composes two address
 * fronts from the site, platform, flavour, version, channel and device, and stores them in the
 * instance's two fields. Open reads the short one as it stands and appends what PathOf returns, so
 * GetLinkBase or BuildLinkBases has to run before it. The instance and the site override are
 * static state shared by all callers.
 */
#include "Scripts/Game/links/ExternalLinks.h"

#include "Content/Manifest/services/Links.h"
#include "Content/Manifest/menus/Notices.h"
#include "Platform/Core/OpenURL.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/NotificationServices.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/dialogs/Notice.h"

namespace Cobblecart
{
namespace
{
namespace Links = Manifest::Links;

}

void ExternalLinks::Awake()
{
    // The component that woke last becomes the shared instance, replacing an earlier one.
    s_Instance = this;
    ZizavEngine::Object::DontDestroyOnLoad(this);
}

ExternalLinks* ExternalLinks::get_Instance()
{
    if (IsAlive(s_Instance))
        return s_Instance;
    // A stored component that is no longer alive is dropped first, so the search below starts from
    // null and its result alone decides whether a new object is made.
    s_Instance = nullptr;
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(TypeOfClass<ExternalLinks>());
    if (found != nullptr && found->Length() > 0)
        s_Instance = plat::do2rur::As<ExternalLinks>((*found)[0]);
    if (!IsAlive(s_Instance))
        s_Instance = AddComponentTo<ExternalLinks>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Links::kObject)));
    return s_Instance;
}

std::string ExternalLinks::Encode(const std::string& text)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    // The bytes are read as unsigned so that c >> 4 stays within 0 to 15 for values above 127.
    // UTF-8 "é" is the bytes C3 A9 and becomes "%C3%A9"; a space becomes "%20".
    for (const unsigned char c : text)
    {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~')
            out += static_cast<char>(c);
        else
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

System::String* ExternalLinks::GetLinkBase()
{
    // Rebuilds on every call, so the result follows the current site, configuration and screen
    // size.
    BuildLinkBases();
    return linkBase;
}

void ExternalLinks::BuildLinkBases()
{
    // Both bases start afresh: a second build must not grow the long one.
    std::string full = SiteAddress() + Links::kFullPath;
    std::string shortBase = SiteAddress() + Links::kShortPath;
    std::string platform;
    switch (const std::int32_t code = GamePlatform::get_Current())
    {
    case 0:
    {
        const std::int32_t generation = ZizavEngine::iOS::Device::get_generation();
        if (GameConfig::get_Flag10())
            platform = generation == 12 ? Links::kPlatformTabletNew : Links::kPlatformTablet;
        else
            platform = generation == 8 || generation == 11 ? Links::kPlatformPhoneOld : Links::kPlatformPhone;
        break;
    }
    case 1:
    case 2:
    case 3:
    case 4:
    // Codes 1 to 5 map to entries 0 to 4; code 3 takes entry 2. Any other code except 0 leaves the
    // platform text empty, and the separator is still written.
    case 5: platform = Links::kPlatformOthers[code - 1]; break;
    default: break;
    }
    // Flag11 wins over Flag10 when both are set.
    const std::string flavour = GameConfig::get_Flag11() ? Links::kFlavourPremium : GameConfig::get_Flag10() ? Links::kFlavourTablet
                                                                                                             : Links::kFlavourStandard;
    const std::string version = Encode(Utf8(GameConfig::get_ClientVersion()));
    const std::string channel = Encode(Utf8(GameConfig::get_Text2()));
    const std::string device = Encode(Utf8(ZizavEngine::SystemInfo::get_deviceUniqueIdentifier()));
    for (std::string* base : {&full, &shortBase})
        *base += platform + Links::kSeparator + flavour;
    full += std::string(Links::kVersion) + version + Links::kChannel + channel + Links::kDevice + device + Links::kWidth + std::to_string(ZizavEngine::Screen::get_width()) +
            Links::kHeight + std::to_string(ZizavEngine::Screen::get_height());
    // The short base carries an extra marker after the version and leaves out the screen size.
    shortBase += std::string(Links::kVersion) + version + Links::kShort + Links::kChannel + channel + Links::kDevice + device;
    fullLinkBase = System::String::New(full.c_str());
    linkBase = System::String::New(shortBase.c_str());
}

void ExternalLinks::SetSiteAddress(const std::string& site)
{
    // Bases already built keep their old site until the next build.
    s_Site = site;
}

std::string ExternalLinks::SiteAddress()
{
    return s_Site.empty() ? std::string(Links::kSite) : s_Site;
}

// Kinds map to two tables with gaps: 13 and 17 take plain entries 9 and 10, 15 takes decorated
// entry 4, and 18 to 22 take entries 5 to 9 (20 - 13 = 7). A kind no branch handles, such as 14 or
// a negative one, yields the root alone.
std::string ExternalLinks::PathOf(std::int32_t kind)
{
    std::string path = Links::kRoot;
    if (kind >= 0 && kind <= 8)
        path += Links::kPlainPaths[kind];
    else if (kind == 13)
        path += Links::kPlainPaths[9];
    else if (kind == 17)
        path += Links::kPlainPaths[10];
    else if (kind >= 9 && kind <= 12)
        path += DecoratePath(Links::kDecoratedPaths[kind - 9]);
    else if (kind == 15)
        path += DecoratePath(Links::kDecoratedPaths[4]);
    else if (kind >= 18 && kind <= 22)
        path += DecoratePath(Links::kDecoratedPaths[kind - 13]);
    else if (kind == 16)
    {
        // The premium flag is tested before the channel, and the two remaining flags matter only
        // on the default channel.
        if (GameConfig::get_Flag11())
            path += Links::kStorePremium;
        else if (Utf8(GameConfig::get_Text2()) != Links::kDefaultChannel)
            path += Links::kStoreChannel;
        else
            path += GameConfig::get_Flag10() == GameConfig::get_Flag2() ? Links::kStoreSame : Links::kStoreOther;
    }
    else if (kind == 23)
        path += GameConfig::get_Flag11() ? Links::kStorePremium : Links::kStoreChannel;
    return path;
}

void ExternalLinks::Open(std::int32_t kind)
{
    const std::string path = PathOf(kind);
    const std::int32_t platform = GamePlatform::get_Current();
    if ((platform == 2 || platform == 3) && ZizavEngine::Screen::get_fullScreen())
        ZizavEngine::Screen::set_fullScreen(false);
    const std::string address = Utf8(linkBase) + path;
    ZizavEngine::Application::OpenURL(System::String::New(address.c_str()));
    // Only the path is reported, without the base that holds the device identifier. This comes
    // before the opener check, so an attempt with no browser is logged too.
    if (GameConfig::get_AnalyticsEnabled())
        LogLinkOpened(path);
    // With nothing here to open web pages the player is told so, not left without an answer.
    if (!plat::HasURLOpener())
        Notice::Show(Manifest::Notices::kNoBrowserText);
}

std::string ExternalLinks::DecoratePath(const std::string& path)
{
    // The channel is added only on platform 1 and only when it differs from the default one;
    // otherwise the path comes back unchanged.
    if (Utf8(GameConfig::get_Text2()) == Links::kDefaultChannel || GamePlatform::get_Current() != 1)
        return path;
    return path + Links::kDecorationSeparator + Encode(Utf8(GameConfig::get_Text2()));
}

void ExternalLinks::LogLinkOpened(const std::string& path)
{
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    if (reporter == nullptr)
        return;
    AnalyticsParameters* values = AnalyticsParameters::Make();
    // The channel goes in unencoded here, unlike in the addresses.
    values->Set(Links::kChannelKey, Utf8(GameConfig::get_Text2()));
    values->Set(Links::kPathKey, path);
    reporter->LogEvent(Links::kOpenedEvent, values);
}
}
