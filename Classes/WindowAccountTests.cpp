// The player's account pages in a window: a person opens the privacy page of the account over the
// game, the settings' legal pages from the local backend, answers the terms and requests an
// erasure on the privacy page, and links the social account in the settings. The player runs on
// the X display driven by mouse events from its events file.
#include "Classes/WindowPlayTesting.h"

#include <gtest/gtest.h>

namespace window_account_tests
{
using namespace window_play_testing;

// Signed in to a local backend, a person opens the credits from the settings and their privacy
// button: the privacy page of the player's account opens over the game in its own web view
// (the backend's page for a known token is green), and its close button takes it away.
TEST_F(WindowPlay, TheMouseOpensThePrivacyPageOfTheAccountOverTheGameAndClosesIt)
{
    namespace Menus = Manifest::Menus;
    DataSetBackend backend(m_Player);
    const std::vector<std::string>& online = backend.online;
    const Point settings = MenuWindowOf(Menus::kSettingsButtonAt[0], Menus::kSettingsButtonAt[1]);
    const Point credits = MenuWindowOf(-2.0f, -2.5f);
    const Point privacy = MenuWindowOf(0.8f, -5.0f);
    // The page's close control: the top right 50 points of a screen at scale 2.
    const Point close = WindowOfFrame(kFrameWidth - 50.0f, 50.0f);
    std::ostringstream road;
    road << "1 resize " << kWindowWidth << " " << kWindowHeight << "\n"
         << "0 scene " << Menus::kMainMenuScene << "\n"
         << "120 down " << settings.x << " " << settings.y << "\n"
         << "121 up " << settings.x << " " << settings.y << "\n"
         << "200 down " << credits.x << " " << credits.y << "\n"
         << "201 up " << credits.x << " " << credits.y << "\n"
         << "300 shot " << Shot("credits") << "\n"
         << "301 down " << privacy.x << " " << privacy.y << "\n"
         << "302 up " << privacy.x << " " << privacy.y << "\n"
         << "900 shot " << Shot("privacy") << "\n"
         << "901 down " << close.x << " " << close.y << "\n"
         << "902 up " << close.x << " " << close.y << "\n"
         << "1000 shot " << Shot("closed") << "\n";
    constexpr int kLoadFrames = 2400;
    ASSERT_EQ(0, Play("privacy", road.str(), kLoadFrames + 1010, nullptr, online)) << (m_Work / "privacy.out");
    const auto isPage = [](const Rgb& c) { return c.r == 20 && c.g == 83 && c.b == 45; };
    const Point corner = WindowOfFrame(20, kFrameHeight - 20);
    const Rgb before = At(Read("credits"), corner), shown = At(Read("privacy"), corner), after = At(Read("closed"), corner);
    EXPECT_FALSE(isPage(before)) << before.r << " " << before.g << " " << before.b;
    EXPECT_TRUE(isPage(shown)) << shown.r << " " << shown.g << " " << shown.b;
    EXPECT_FALSE(isPage(At(Read("privacy"), close))) << "the close control is drawn over the page";
    EXPECT_FALSE(isPage(after)) << "closed: the game again";
    EXPECT_EQ(before.r, after.r);
}

namespace
{
// The backend's legal pages of the game's site, told apart by their colours.
bool IsTermsPage(Rgb c) { return c.r == 88 && c.g == 28 && c.b == 135; }
bool IsPrivacyPolicyPage(Rgb c) { return c.r == 30 && c.g == 58 && c.b == 138; }
// The account's privacy page and its erasure button (red to request, blue to withdraw).
bool IsAccountPage(Rgb c) { return c.r == 20 && c.g == 83 && c.b == 45; }
bool IsRequestErasureButton(Rgb c) { return c.r == 185 && c.g == 28 && c.b == 28; }
bool IsCancelErasureButton(Rgb c) { return c.r == 37 && c.g == 99 && c.b == 235; }

// The window point of an alert's button on the frame.
Point AlertButton(const std::string& title, const std::string& message, const std::vector<std::string>& buttons, size_t index)
{
    const plat::ui::AlertView alert(title, message, buttons, nullptr);
    const plat::ui::AlertOverlay::Layout layout = plat::ui::AlertOverlay::LayOut(alert, kFrameWidth, kFrameHeight);
    EXPECT_LT(index, layout.buttons.size());
    const plat::ui::AlertOverlay::Rect& button = layout.buttons.at(index);
    return WindowOfFrame(button.x + button.width * 0.5f, button.y + button.height * 0.5f);
}

size_t RequestsTo(plat::testing::BackendProcess& server, const std::string& path)
{
    const auto requests = server.Requests();
    return static_cast<size_t>(std::count_if(requests.begin(), requests.end(), [&](const auto& r) { return r.path == path; }));
}
}

// Signed in to a local backend, a person opens the settings and their Terms and Privacy links:
// the backend's pages of the game's site open over the game in its web view (where before a
// notice said no browser was there), and the page's close button takes each away.
TEST_F(WindowPlay, TheMouseOpensTheSettingsLegalPagesFromTheLocalBackendOverTheGame)
{
    namespace Menus = Manifest::Menus;
    namespace Links = Manifest::MenuLinks;
    DataSetBackend backend(m_Player);
    const Point settings = MenuWindowOf(Menus::kSettingsButtonAt[0], Menus::kSettingsButtonAt[1]);
    const Point privacy = MenuWindowOf(Links::kButtonAt[1][0], Links::kButtonAt[1][1]);
    const Point terms = MenuWindowOf(Links::kButtonAt[2][0], Links::kButtonAt[2][1]);
    const Point close = WindowOfFrame(kFrameWidth - 50.0f, 50.0f);
    std::ostringstream road;
    road << "1 resize " << kWindowWidth << " " << kWindowHeight << "\n"
         << "0 scene " << Menus::kMainMenuScene << "\n"
         << "120 down " << settings.x << " " << settings.y << "\n"
         << "121 up " << settings.x << " " << settings.y << "\n"
         << "300 shot " << Shot("settings") << "\n"
         << "301 down " << terms.x << " " << terms.y << "\n"
         << "302 up " << terms.x << " " << terms.y << "\n"
         << "700 shot " << Shot("terms") << "\n"
         << "701 down " << close.x << " " << close.y << "\n"
         << "702 up " << close.x << " " << close.y << "\n"
         << "800 shot " << Shot("terms-closed") << "\n"
         << "801 down " << privacy.x << " " << privacy.y << "\n"
         << "802 up " << privacy.x << " " << privacy.y << "\n"
         << "1200 shot " << Shot("policy") << "\n"
         << "1201 down " << close.x << " " << close.y << "\n"
         << "1202 up " << close.x << " " << close.y << "\n"
         << "1300 shot " << Shot("policy-closed") << "\n";
    constexpr int kLoadFrames = 2400;
    ASSERT_EQ(0, Play("legal", road.str(), kLoadFrames + 1310, nullptr, backend.online)) << (m_Work / "legal.out");
    const Point corner = WindowOfFrame(20, kFrameHeight - 20);
    const Rgb before = At(Read("settings"), corner);
    EXPECT_FALSE(IsTermsPage(before) || IsPrivacyPolicyPage(before)) << before.r << " " << before.g << " " << before.b;
    const Rgb termsShown = At(Read("terms"), corner), policyShown = At(Read("policy"), corner);
    EXPECT_TRUE(IsTermsPage(termsShown)) << termsShown.r << " " << termsShown.g << " " << termsShown.b;
    EXPECT_TRUE(IsPrivacyPolicyPage(policyShown)) << policyShown.r << " " << policyShown.g << " " << policyShown.b;
    // Closed, the settings panel again (the scenery around it moves on).
    const Point panel = WindowOfFrame(kFrameWidth * 0.5f, kFrameHeight * 0.83f);
    for (const char* shot : {"terms-closed", "policy-closed"})
    {
        const Rgb closed = At(Read(shot), corner);
        EXPECT_FALSE(IsTermsPage(closed) || IsPrivacyPolicyPage(closed)) << shot;
        EXPECT_EQ(At(Read("settings"), panel), At(Read(shot), panel)) << shot << ": the settings again";
    }
    // Both pages came from the backend, once each, by the game's link addresses.
    EXPECT_EQ(2u, RequestsTo(backend.server, "/links/go"));
}

// Signed in to a local backend that asks for its terms of service, a person reads them from the
// terms dialog (the page comes over the game, the dialog comes back), accepts them, opens the
// account's privacy page from the credits and requests its erasure there; the next start of the
// game shows the scheduled erasure, whose button cancels it. The backend's database follows.
TEST_F(WindowPlay, TheMouseAnswersTheTermsRequestsAnErasureOnThePrivacyPageAndCancelsItInTheNextStart)
{
    namespace Menus = Manifest::Menus;
    namespace Docs = Manifest::ServiceDocuments;
    DataSetBackend backend(m_Player, true);
    const std::vector<std::string> termsButtons {Docs::kTermsAccept, Docs::kTermsRead};
    const Point read = AlertButton(Docs::kTermsTitle, Docs::kTermsBody, termsButtons, 1);
    const Point accept = AlertButton(Docs::kTermsTitle, Docs::kTermsBody, termsButtons, 0);
    const Point close = WindowOfFrame(kFrameWidth - 50.0f, 50.0f);
    const Point settings = MenuWindowOf(Menus::kSettingsButtonAt[0], Menus::kSettingsButtonAt[1]);
    const Point credits = MenuWindowOf(-2.0f, -2.5f);
    const Point privacy = MenuWindowOf(0.8f, -5.0f);
    // The erasure button stands in the middle of the account's page.
    const Point erasure = WindowOfFrame(kFrameWidth * 0.5f, kFrameHeight * 0.6f);
    // A point of the button beside its label.
    const Point erasureButton = WindowOfFrame(kFrameWidth * 0.5f - 140.0f, kFrameHeight * 0.6f);
    const Point corner = WindowOfFrame(20, kFrameHeight - 20);
    std::ostringstream first;
    first << "1 resize " << kWindowWidth << " " << kWindowHeight << "\n"
          << "0 scene " << Menus::kMainMenuScene << "\n"
          << "900 shot " << Shot("asked") << "\n"
          << "901 down " << read.x << " " << read.y << "\n"
          << "902 up " << read.x << " " << read.y << "\n"
          << "1300 shot " << Shot("read") << "\n"
          << "1301 down " << accept.x << " " << accept.y << "\n"
          << "1302 up " << accept.x << " " << accept.y << "\n"
          << "1400 shot " << Shot("accepted") << "\n"
          << "1401 down " << close.x << " " << close.y << "\n"
          << "1402 up " << close.x << " " << close.y << "\n"
          << "1500 down " << settings.x << " " << settings.y << "\n"
          << "1501 up " << settings.x << " " << settings.y << "\n"
          << "1600 down " << credits.x << " " << credits.y << "\n"
          << "1601 up " << credits.x << " " << credits.y << "\n"
          << "1700 down " << privacy.x << " " << privacy.y << "\n"
          << "1701 up " << privacy.x << " " << privacy.y << "\n"
          << "2100 shot " << Shot("account") << "\n"
          << "2101 down " << erasure.x << " " << erasure.y << "\n"
          << "2102 up " << erasure.x << " " << erasure.y << "\n"
          << "2500 shot " << Shot("requested") << "\n";
    constexpr int kLoadFrames = 2400;
    ASSERT_EQ(0, Play("consents", first.str(), kLoadFrames + 2510, nullptr, backend.online, "consents")) << (m_Work / "consents.out");
    // The terms dialog over the dimmed game; read, their page under the dialog that came back;
    // accepted, the page alone.
    const plat::CapturedFrame asked = Read("asked"), readShot = Read("read"), accepted = Read("accepted");
    const Rgb dimmedPage = At(readShot, corner);
    EXPECT_FALSE(IsTermsPage(At(asked, corner)));
    EXPECT_TRUE(dimmedPage.b > dimmedPage.g + 30 && dimmedPage.r > dimmedPage.g) << "the terms page under the dialog: " << dimmedPage.r << " " << dimmedPage.g << " " << dimmedPage.b;
    EXPECT_TRUE(IsTermsPage(At(accepted, corner))) << "accepted: the dialog is gone";
    EXPECT_EQ(1u, RequestsTo(backend.server, "/legal/terms"));
    std::string player;
    {
        auto database = backend.server.OpenDatabase();
        backend::Database::Transaction look(*database, false);
        const auto answers = database->All("consentAnswers");
        ASSERT_EQ(1u, answers.size());
        player = answers[0].key;
        EXPECT_EQ(Docs::kTermsConsent, answers[0].key2);
        EXPECT_EQ("YES", answers[0].value.value("answer", ""));
        EXPECT_EQ(Docs::kTermsVersion, answers[0].value.value("version", ""));
        const auto scheduled = database->Get("erasures", player);
        ASSERT_TRUE(scheduled.has_value()) << "the page's button filed the erasure";
        EXPECT_EQ("SCHEDULED", scheduled->value("state", ""));
    }
    const Rgb page = At(Read("account"), corner);
    EXPECT_TRUE(IsAccountPage(page)) << page.r << " " << page.g << " " << page.b;
    EXPECT_TRUE(IsRequestErasureButton(At(Read("account"), erasureButton)));
    EXPECT_TRUE(IsCancelErasureButton(At(Read("requested"), erasureButton))) << "the page shows the erasure filed";

    // The date the dialog names is pinned, so that its title, and so its button, has one place.
    constexpr long long kErasureSeconds = 1925114400LL;
    backend.server.Control("PUT", "documents", backend::json {{"collection", "erasures"}, {"key", player}, {"key2", ""}, {"value", {{"state", "SCHEDULED"}, {"created", 0}, {"lastModified", 0}, {"scheduledErasure", kErasureSeconds * 1000}}}});
    const std::string title = lang::Format("Your purchases, game progress, and personal data will be erased on {0}", mln::core::l10n::getLocalDateAndTime(kErasureSeconds)).format();
    const Point cancel = AlertButton(title, "To continue playing, you can cancel the erasure.", {"Cancel Erasure"}, 0);
    std::ostringstream second;
    second << "1 resize " << kWindowWidth << " " << kWindowHeight << "\n"
           << "0 scene " << Menus::kMainMenuScene << "\n"
           << "900 shot " << Shot("erasure") << "\n"
           << "901 down " << cancel.x << " " << cancel.y << "\n"
           << "902 up " << cancel.x << " " << cancel.y << "\n"
           << "1100 shot " << Shot("cancelled") << "\n";
    ASSERT_EQ(0, Play("erasure", second.str(), kLoadFrames + 1110, nullptr, backend.online, "consents")) << (m_Work / "erasure.out");
    const Rgb dimmed = At(Read("erasure"), corner), after = At(Read("cancelled"), corner);
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b + 60, after.r + after.g + after.b) << "the erasure dialog dims the game until its button is pressed";
    auto database = backend.server.OpenDatabase();
    backend::Database::Transaction look(*database, false);
    EXPECT_FALSE(database->Get("erasures", player).has_value()) << "the dialog's button withdrew the erasure";
    EXPECT_EQ(1u, database->All("consentAnswers").size());
}

namespace
{
// The first level's word in the synced values the backend keeps for each game player.
std::vector<uint32_t> StoredFirstLevelWords(const plat::testing::BackendProcess& server)
{
    std::vector<uint32_t> words;
    auto database = server.OpenDatabase();
    backend::Database::Transaction read(*database, false);
    for (const auto& stored : database->All("gameValues"))
    {
        if (stored.key2 != "levelWords0")
            continue;
        const std::vector<uint8_t> bytes = Cobblecart::SyncedEntryText::FromBase64(stored.value.value("value", ""));
        if (bytes.size() < 4)
            continue;
        words.push_back(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    }
    return words;
}

// The social button's plate beside its mark: the network's blue before the link, green after.
bool IsSocialBlue(Rgb c) { return c.b > c.g + 30 && c.b > c.r + 60; }
bool IsSocialGreen(Rgb c) { return c.g > c.b + 30 && c.g > c.r + 40; }
}

// Signed in to a local backend, a person opens the settings, presses the social button, the
// connect dialog's Connect and the login sheet's Continue: the first home, whose first three
// levels are finished, sends its progress to the backend; a second, empty home linked to the same
// person's account the same way takes that progress.
TEST_F(WindowPlay, TheMouseLinksTheSocialAccountInTheSettingsAndAnEmptyHomeGetsTheProgressOfTheFirst)
{
    namespace Menus = Manifest::Menus;
    namespace Social = Manifest::Social;
    DataSetBackend backend(m_Player);
    // The person's social account lives beside the homes, as the player keeps it in the user's
    // data folder.
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string previousData = previous != nullptr ? previous : "";
    setenv("XDG_DATA_HOME", (m_Work / "data").c_str(), 1);
    const Point settings = MenuWindowOf(Menus::kSettingsButtonAt[0], Menus::kSettingsButtonAt[1]);
    const Point social = MenuWindowOf(Social::kButtonAt[0], Social::kButtonAt[1]);
    const Point plate = MenuWindowOf(Social::kButtonAt[0] - 0.2f * Social::kButtonSize, Social::kButtonAt[1] - 0.2f * Social::kButtonSize);
    // The dialog stands in the middle of the view, its buttons on its lower edge and its close
    // control in its upper right corner.
    const Point connect = MenuWindowOf(0.0f, -Social::kDialogSize[1] * 0.5f + 1.0f);
    const Point close = MenuWindowOf(Social::kDialogSize[0] * 0.5f - Social::kDialogCloseSize * 0.5f, Social::kDialogSize[1] * 0.5f - Social::kDialogCloseSize * 0.5f);
    const char* user = std::getenv("USER");
    const plat::ui::AlertView sheet(plat::social::kLoginSheetTitle,
        std::string("Cobblecart would like to use your Facebook account, ") + (user != nullptr && user[0] != '\0' ? user : "Player") + ".", std::vector<std::string> {"Cancel", "Continue"}, nullptr);
    const plat::ui::AlertOverlay::Layout layout = plat::ui::AlertOverlay::LayOut(sheet, kFrameWidth, kFrameHeight);
    ASSERT_EQ(2u, layout.buttons.size());
    const Point proceed = WindowOfFrame(layout.buttons[1].x + layout.buttons[1].width * 0.5f, layout.buttons[1].y + layout.buttons[1].height * 0.5f);
    const auto road = [&](const std::string& run) {
        std::ostringstream events;
        events << "1 resize " << kWindowWidth << " " << kWindowHeight << "\n"
               << "0 scene " << Menus::kMainMenuScene << "\n"
               << "120 down " << settings.x << " " << settings.y << "\n"
               << "121 up " << settings.x << " " << settings.y << "\n"
               << "200 shot " << Shot(run + "-settings") << "\n"
               << "201 down " << social.x << " " << social.y << "\n"
               << "202 up " << social.x << " " << social.y << "\n"
               << "300 shot " << Shot(run + "-dialog") << "\n"
               << "301 down " << connect.x << " " << connect.y << "\n"
               << "302 up " << connect.x << " " << connect.y << "\n"
               << "400 shot " << Shot(run + "-sheet") << "\n"
               << "401 down " << proceed.x << " " << proceed.y << "\n"
               << "402 up " << proceed.x << " " << proceed.y << "\n"
               << "700 shot " << Shot(run + "-connected") << "\n"
               << "701 down " << close.x << " " << close.y << "\n"
               << "702 up " << close.x << " " << close.y << "\n"
               << "800 shot " << Shot(run + "-linked") << "\n";
        return events.str();
    };
    const auto expectScreens = [&](const std::string& run) {
        SCOPED_TRACE(run);
        const Rgb before = At(Read(run + "-settings"), plate), after = At(Read(run + "-linked"), plate);
        EXPECT_TRUE(IsSocialBlue(before)) << before.r << " " << before.g << " " << before.b;
        EXPECT_TRUE(IsSocialGreen(after)) << after.r << " " << after.g << " " << after.b;
        // The dialog's blue plate stood where the settings' panel was; the sheet's Continue under
        // the pointer.
        const Rgb dialog = At(Read(run + "-dialog"), MenuWindowOf(-3.5f, 0.0f));
        EXPECT_TRUE(IsSocialBlue(dialog)) << dialog.r << " " << dialog.g << " " << dialog.b;
        EXPECT_EQ((Rgb {222, 228, 240}), At(Read(run + "-sheet"), proceed));
        // Closed: the settings again.
        EXPECT_FALSE(IsSocialBlue(At(Read(run + "-linked"), MenuWindowOf(-3.5f, 0.0f))));
    };
    constexpr int kLoadFrames = 2400;
    FinishFirstThreeLevels("first");
    ASSERT_EQ(0, Play("first", road("first"), kLoadFrames + 810, nullptr, backend.online)) << (m_Work / "first.out");
    expectScreens("first");
    // The first home's progress is at the backend: the first level finished.
    const std::vector<uint32_t> words = StoredFirstLevelWords(backend.server);
    ASSERT_EQ(1u, words.size());
    EXPECT_EQ(1u, words[0] & 1u);

    ASSERT_EQ(0, Play("second", road("second"), kLoadFrames + 810, nullptr, backend.online)) << (m_Work / "second.out");
    expectScreens("second");
    if (previous != nullptr)
        setenv("XDG_DATA_HOME", previousData.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    // One game player holds the values, and the second home's progress has the first level.
    EXPECT_EQ(1u, StoredFirstLevelWords(backend.server).size());
    namespace Progress = Manifest::Progress;
    Cobblecart::KeyValueStore store((m_Work / "second-home" / "Documents" / Progress::kDefaultFile).string(), true, Cobblecart::GameProgress::PassText("", Progress::kDefaultSecret));
    store.Load();
    EXPECT_EQ(1, store.GetInt(std::string(Level::kSceneName) + Progress::kCompletedSuffix, 0));
}
}
