/*
 * Runs the whole game in the test process and turns its asynchronous answers into values that a
 * case can poll. SetUp installs the process-wide hooks, the case scripts the backend and calls
 * Boot, and FramesUntil then steps the player until a condition holds. The callbacks are free
 * functions, so what they hear goes into inline globals that keep their values until the case
 * resets them. TearDown ends the player first, then removes its files and the hooks.
 */
#pragma once

// The game's online services on the player against the cloud fake: what the cases' callbacks heard,
// the scripted SDKs and reachability, and the fixture that boots the player. Each case boots the
// player, so each runs in a source and a process of its own (the services are the process's).

#include "Content/Manifest/services/Analytics.h"
#include "Content/Manifest/menus/Credits.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Progress.h"
#include "Content/Manifest/services/Promo.h"
#include "Platform/Core/queues/Clock.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/OpenURL.h"
#include "Platform/Testing/FunctionRef.h"
#include "Platform/UI/Screen.h"
#include "Tessel/util/JSON.h"
#include "Platform/UI/Touch.h"
#include "Platform/Media/MediaClipWriter.h"
#include "Platform/Core/ScreenLayers.h"
#include "Platform/Testing/CloudServicesFake.h"
#include "Platform/Testing/LocalHttpServer.h"
#include "Platform/UI/AlertView.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Binding/session/Session.h"
#include "Content/Manifest/services/Social.h"
#include "Scripts/Binding/engagement/PushNotifications.h"
#include "Scripts/Binding/session/SecureText.h"
#include "Scripts/Binding/privacy/ErasureDialog.h"
#include "Scripts/Binding/privacy/TosDialog.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/boot/BackendLinkWrapper.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Tessel/util/RegistryAccessor.h"
#include "mln/ads/WebViewController.h"
#include "mln/ads/AdsUtils.h"
#include "Platform/WebView/WebPage.h"
#include "Platform/GLES/FrameCapture.h"
#include "mln/erasure/PrivacyWeb.h"
#include "mln/session/Session.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/PromoTesting.h"
// After the boot helpers: the preferences need the runtime's exception class.
#include "Scripts/Game/saves/CloudStorage.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/promo/PromoHost.h"
#include "Scripts/Game/promo/PromoPanel.h"
#include "Scripts/Game/credits/CreditsRoll.h"
#include "Scripts/Game/text/Localization.h"
#include "mln/core/Utils.h"
#include "mln/session/IdentitySessionBase.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/notify/RemoteNotificationBridge.h"
#include "Scripts/Game/testing/CloudSessionTesting.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

namespace Cobblecart
{
// Only declared here: using their members takes the full headers, which the cases that need them
// include.
template<class T>
class GenericSingleton;
class GameProgress;
} // namespace Cobblecart

namespace ZizavEngine
{
class Time;
} // namespace ZizavEngine

namespace cloud_testing
{
using Cobblecart::CloudStorage;
using Cobblecart::GameServices;
namespace Menus = Manifest::Menus;

// Empty means that no answer came yet. A wait on these should also watch s_Failures, or a failed
// call would use up all of the wait's frames.
inline std::string s_Stored;
inline std::string s_Read;
inline int s_Failures = 0;
inline void Stored(System::String* key)
{
    s_Stored = key->ToUtf8();
}
inline void Read(System::String*, System::String* value)
{
    s_Read = value->ToUtf8();
}
inline void Failed(System::String*, std::int32_t)
{
    ++s_Failures;
}

// The progress store's cloud answers, by kind; -1 and empty until one came.
inline int s_CloudInt = -1;
inline int s_CloudBool = -1;
inline int s_CloudHas = -1;
inline std::string s_CloudText;
inline void HeardInt(std::int32_t value)
{
    s_CloudInt = value;
}
inline void HeardBool(bool value)
{
    // An int holds three states: -1 for no answer yet, 0 for false and 1 for true.
    s_CloudBool = value ? 1 : 0;
}
inline void HeardHas(bool value)
{
    s_CloudHas = value ? 1 : 0;
}
inline void HeardText(const std::string& value)
{
    // An empty answer looks the same as none, so a case clears the text before it reads and
    // expects one that is not empty.
    s_CloudText = value;
}

// The network time's answer: -1 until one came, 0 for a failure.
inline std::int64_t s_ServerSeconds = -1;

// Whether the internet check finds the services reachable.
inline bool s_Online = true;
inline void ScriptedReachability(Cobblecart::GameCallbackDelegate* callback)
{
    // Answers before the call returns, with the flag as it is at that moment, so a case can go
    // offline between two sign-ins.
    callback->Invoke(s_Online);
}

// A Facebook SDK logged in (or not) to one account.
class ScriptedSocialSdk : public Cobblecart::SocialSdk
{
public:
    void Init(System::Object* target, Done done) override { done(target); }
    bool IsInitialized() override { return true; }
    bool IsLoggedIn() override { return loggedIn; }
    // Reports the flag without changing it: the case decides beforehand, through loggedIn, how a
    // login ends.
    void LogIn(const std::vector<std::string>&, System::Object* target, LoginDone done) override { done(target, loggedIn); }
    // Only the flag changes. The token and user id stay, and the logout event is for the case to
    // send.
    void LogOut() override { loggedIn = false; }
    // The callback is dropped, so nothing may wait for a graph answer.
    void GraphGet(const std::string&, System::Object*, GraphDone) override {}
    std::string AccessToken() override { return token; }
    std::string UserId() override { return userId; }
    bool loggedIn = false;
    std::string token;
    std::string userId;
};

class GameCloudStartup : public ::testing::Test
{
protected:
    // A member of the fixture, so it outlives TearDown and still answers while the player is
    // ending.
    plat::testing::CloudServicesFake backend;
    // Both pointers stay null until Boot, and TearDown checks them, so a case may skip or fail
    // before it boots.
    std::filesystem::path* bundle = nullptr;
    plat::testing::LifecycleHarness* harness = nullptr;

    mln::IdentitySessionParameters Parameters() const
    {
        // Boot and RestartServices both take their parameters from here, so a restarted session
        // reaches the same cloud with the same client.
        return CloudSessionTesting::GameSessionParameters(backend.ServerUrl(), backend.ClientId(), backend.ClientSecret());
    }
    void SetUp() override
    {
        // The flag is a global, so the value an offline case left behind is put back here.
        s_Online = true;
        Cobblecart::InternetCheck::set_Provider(&ScriptedReachability);
        // The game backend links each cloud player to a backend player of its own.
        Cobblecart::BackendLinkWrapper::set_Linker([](const Cobblecart::BackendClient& client, std::function<void(const std::string&)> answer) {
            // Answers at once, within the call: player "p1" is linked to "backend-p1". A case that
            // needs the sign-in to stay in flight sets a linker that keeps the answer for later.
            answer("backend-" + client.get_SessionPlayerId());
        });
    }
    // The services end and start again, as at a new start of the game, and sign in anew.
    bool RestartServices()
    {
        GameServices::Shutdown();
        GameServices::Initialize(Parameters());
        GameServices::BeginSignIn();
        // True means that the attempt is over, not that it succeeded: an offline attempt ends too.
        // The case checks get_IsReady or get_SignInResult itself.
        return FramesUntil([] { return GameServices::get_IsSignInOver(); });
    }
    static std::string StoredToken() { return MlnBinding::SecureText::Read(Manifest::Social::kRefreshTokenKey); }

    void Boot()
    {
        const mln::IdentitySessionParameters parameters = Parameters();
        // Must come before the launch, because the boot itself signs the player in with these
        // parameters.
        GameServices::SetSessionParameters(parameters);
        // Also fills the pointer that ServePromotionContent's handlers hold by reference.
        bundle = CopyDataSetBundle("/tmp/cobble-cloud-XXXXXX");
        harness = NewGameHarness(*bundle);
        // ASSERT macros return from the function without a value, which is why Boot is void.
        ASSERT_TRUE(LaunchPlayer(*harness));
    }
    void TearDown() override
    {
        // The player goes first, since it runs from the bundle removed next and may use the hooks
        // cleared below.
        if (harness != nullptr)
            EndPlayer(harness);
        if (bundle != nullptr)
            RemoveBundle(bundle);
        GameServices::SetSessionParameters(nullptr);
        Cobblecart::InternetCheck::set_Provider(nullptr);
        Cobblecart::BackendLinkWrapper::set_Linker(nullptr);
    }
    // Frames with a pause after each, for the SDK's answers over the loopback.
    bool FramesUntil(plat::testing::FunctionRef<bool()> done, int frames = 3000)
    {
        // The limit counts frames, not seconds, so a slow machine gets more time rather than fewer
        // tries.
        return FramesWithPausesUntil(*harness, done, frames);
    }
    // Static, so that its name alone can be passed to FramesUntil as the condition.
    static bool AtMainMenu()
    {
        return ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name()->ToUtf8() == Menus::kMainMenuScene;
    }
};

}

namespace cloud_testing
{
// The outcome of one load. Both handlers set done, so one wait covers success and failure. Reset
// it before each load, or the last load's done would end the next wait at once.
struct AssetAnswers
{
    std::vector<std::string> names, values, failed;
    std::int32_t code = 0;
    bool done = false;
};
inline AssetAnswers s_Assets;
inline std::vector<std::string> TextsOf(Cobblecart::Assets::Names* names)
{
    std::vector<std::string> texts;
    // A null array gives an empty list.
    for (std::int32_t i = 0; names != nullptr && i < names->Length(); ++i)
        texts.push_back((*names)[i]->ToUtf8());
    return texts;
}
inline void AssetsLoaded(System::Object*, Cobblecart::Assets::Names* names, Cobblecart::Assets::Names* values)
{
    s_Assets.names = TextsOf(names);
    s_Assets.values = TextsOf(values);
    // Set after the lists, so whoever sees it finds them filled.
    s_Assets.done = true;
}
inline void AssetsFailed(System::Object*, Cobblecart::Assets::Names*, Cobblecart::Assets::Names* failed, std::int32_t code, System::String*)
{
    s_Assets.failed = TextsOf(failed);
    s_Assets.code = code;
    s_Assets.done = true;
}
inline std::string FileBytes(const std::string& path)
{
    // Binary mode keeps the bytes as they are, for pictures as well as text. A file that cannot be
    // opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}

namespace cloud_testing
{
// The promotion panel's pictures and font come from a local server; its content is the ad of its
// placement, which the ad server hands out with a content address of the cloud fake. Answers the
// content.
inline std::string ServePromotionContent(plat::testing::CloudServicesFake& backend, plat::testing::LocalHttpServer& files, std::filesystem::path*& bundle)
{
    namespace Promo = Manifest::Promo;
    const auto serve = [&](const std::string& path, const std::string& type, const char* dataFile) {
        // The bundle pointer is captured by reference because it is still null when a case calls
        // this before Boot; it is read at each request. The type and file name are copied, as they
        // are parameters of a call that ends here. The caller's pointer must outlive the handlers'
        // use.
        files.Handle("GET", path, [&bundle, type, dataFile](const plat::testing::LocalHttpServer::Request&) {
            return plat::testing::LocalHttpServer::Response {200, {{"Content-Type", type}}, FileBytes((*bundle / "Data" / dataFile).string())};
        });
    };
    serve("/promo/sheet.json", "application/json", Promo::kPanelSheetFile);
    serve("/promo/sheet.png", "image/png", Promo::kPanelSheetImage);
    serve("/promo/font.bin", "application/octet-stream", Promo::kBadgeFontFile);
    serve("/promo/font.png", "image/png", Promo::kBadgeFontImage);
    // Two items, "gear" and "star", in the order the panel is expected to list them. The addresses
    // of the sheet and font are written into the text now, which ties the content to this one file
    // server.
    const std::string content = std::string(R"({"layout": )") +
                                PromoLayoutJson("panel_background", "panel_tab", "panel_badge", "overlay_new", "overlay_update", "page_dot", "page_dot_current") +
                                R"(, "items": [)" + PromoItemJson("gear", "app_gear", "app_gear", "app_gear", "gear", "", "101") + ", " +
                                PromoItemJson("star", "app_star", "app_star", "app_star", "star", "", "102") + R"(], "resources": {"sheets": [{"description": ")" +
                                files.URL("/promo/sheet.json") + R"(", "image": ")" + files.URL("/promo/sheet.png") + R"("}], "fonts": {"badge": {"data": ")" +
                                files.URL("/promo/font.bin") + R"(", "image": ")" + files.URL("/promo/font.png") + R"("}}}})";
    backend.SetAdContent("promo.json", content);
    // The name after "{content}" must match the one given to SetAdContent above; the panel's
    // download then arrives as a request to /adcontent/promo.json.
    backend.SetAd(Promo::kPlacement, R"({"type": "ad", "adType": "banner", "contentType": "rich-media", "content": "{content}/promo.json", "adId": "promo-1"})");
    return content;
}

// How often the ad server was asked for an ad of the placement.
inline std::size_t AdRequestsFor(const plat::testing::CloudServicesFake& backend, const std::string& placement)
{
    std::size_t count = 0;
    // The list mixes the calls of all placements, so they are told apart by their "ctx" field:
    // calls for A, B and A count 2 for A.
    for (const auto& call : backend.AdCallsTo("ad"))
        count += call.Field("ctx") == placement ? 1 : 0;
    return count;
}
}

namespace cloud_testing
{
inline std::vector<std::pair<std::string, std::int32_t>> s_HeardStates;
inline void HearAdState(System::Object*, const Cobblecart::AdStateChangedEvent& event)
{
    // States are kept in the order heard, repeats included, so a case can compare a whole sequence
    // such as 1, 2, 0. Every ad's changes land here, and the case filters by name; a missing name
    // is kept as an empty one.
    s_HeardStates.emplace_back(event.name != nullptr ? *event.name : std::string(), event.state);
}
inline std::vector<std::string> s_MraidOpened;
inline bool RecordMraidPage(const char* url)
{
    // A std::string cannot be made from a null pointer, so a null address is recorded as visible
    // text instead.
    s_MraidOpened.push_back(url != nullptr ? url : "(null)");
    return true;
}
}

namespace cloud_testing
{
inline std::vector<std::int32_t> s_HeardRewards;
inline void HearAdReward(System::Object*, const Cobblecart::AdRewardResultEvent& event)
{
    // The names are compared by their text, not by pointer. Results without a name or for other
    // placements are dropped, so the list is one placement's sequence.
    if (event.name != nullptr && *event.name == Cobblecart::AdPlacements::kP3)
        s_HeardRewards.push_back(event.result);
}
}

// The pages the platform was asked to open.
inline std::vector<std::string> s_OpenedPages;
// A list apart from s_MraidOpened. It also serves to prove an absence: a page shown in the game's
// own web view must leave it empty.
inline bool RecordPage(const char* url)
{
    s_OpenedPages.push_back(url != nullptr ? url : "(null)");
    return true;
}
