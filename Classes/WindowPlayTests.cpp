// A person's roads through the game in a window: the first levels built, fixed and finished, the
// shop and the free coins offer, the daily challenge and a cake race's league board. The player
// runs on the X display driven by mouse events from its events file (WindowPlayTesting.h); the
// tests read the frames the window showed along the way. The account pages are
// WindowAccountTests.cpp's.
#include "Classes/WindowPlayTesting.h"
#include "Content/Manifest/levels/CakeRace.h"
#include "Content/Manifest/services/Daily.h"
#include "Content/Manifest/levels/Episode.h"
#include "Content/Manifest/Flow.h"
#include "Content/Manifest/services/Leagues.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelOverlay.h"
#include "Content/Manifest/menus/MenuLinks.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Notifications.h"
#include "Content/Manifest/levels/ObjectText.h"
#include "Content/Manifest/services/Progress.h"
#include "Content/Manifest/services/ServiceDocuments.h"
#include "Content/Manifest/services/Shop.h"
#include "Content/Manifest/services/Social.h"
#include "Content/Manifest/menus/Story.h"
#include "Content/Manifest/levels/TimeLimit.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/Media/MediaClipWriter.h"
#include "Platform/Social/SocialNetwork.h"
#include "Platform/StoreKit/LocalStore.h"
#include "Platform/Testing/BackendProcess.h"
#include "Platform/Testing/ChildProcess.h"
#include "Platform/UI/AlertOverlay.h"
#include "Platform/UI/AlertView.h"
#include "Tessel/lang/Format.h"
#include "mln/core/Platform.h"
#include "Scripts/Game/Backend/Sync/SyncedEntries.h"
#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/progress/KeyValueStore.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace window_play_tests
{
using namespace window_play_testing;

namespace
{
TEST_F(WindowPlay, TheMouseBuildsTheFirstLevelsSolutionRunsItAndReachesTheGoal)
{
    const std::vector<Cobblecart::ContraptionDatasetUnit> missing = MissingParts();
    ASSERT_FALSE(missing.empty());
    std::ostringstream build;
    build << "1 resize " << kWindowWidth << " " << kWindowHeight << "\n";
    const int tapFrame = BuildEvents(build, missing);
    const Point run = WindowOf(Level::kRunButton[0], Level::kRunButton[1]);
    // The events' frames count from the frame the level's scene is active, the run's frame count
    // from the player's first: room for the load, which takes more frames on a busy machine.
    constexpr int kSceneLoadFrames = 300;

    // A first run finds the wheels where a person would see them when tapping them.
    std::ostringstream look;
    look << build.str() << tapFrame << " shot " << Shot("look0") << "\n"
         << tapFrame + 2 << " shot " << Shot("look1") << "\n";
    ASSERT_EQ(0, Play("look", look.str(), kSceneLoadFrames + tapFrame + 10)) << (m_Work / "look.out");
    ExpectBuilt(missing);
    const plat::CapturedFrame built = Read("built");
    // The run button is drawn green, and its label is light text under it: light strokes, not a
    // light plate.
    const Rgb button = At(built, Point {run.x - 20, run.y + 8});
    EXPECT_GT(button.g, button.r + 40);
    const Point label = WindowOf(Level::kRunButton[0], Level::kRunButton[1] - Level::kRunButtonLabelDrop);
    int light = 0, area = 0;
    for (int dx = -30; dx <= 30; ++dx)
        for (int dy = -10; dy <= 10; ++dy)
        {
            const Rgb c = At(built, Point {label.x + dx, label.y + dy});
            light += c.r > 200 && c.g > 200 && c.b > 200;
            ++area;
        }
    EXPECT_GT(light, 10);
    EXPECT_LT(light, area / 3);
    const std::vector<Point> first = Wheels(Read("look0"));
    const std::vector<Point> second = Wheels(Read("look1"));
    ASSERT_EQ(2u, first.size());
    ASSERT_EQ(2u, second.size());

    // The run: taps on both wheels switch them on and they drive the machine to the goal.
    std::ostringstream play;
    play << build.str();
    TapWheels(play, tapFrame, {first[0], second[1]});
    // Then a drag across the sky pans the view with the pointer.
    const int panFrame = tapFrame + 45;
    play << panFrame - 1 << " shot " << Shot("unpanned") << "\n"
         << panFrame << " down 480 60\n";
    for (int i = 1; i <= 10; ++i)
        play << panFrame + i << " move " << 480 - 15 * i << " 60\n";
    play << panFrame + 11 << " shot " << Shot("panned") << "\n"
         << panFrame + 12 << " up 330 60\n";
    // Three notches of the wheel toward the user widen the view.
    play << tapFrame + 65 << " wheel -3\n"
         << tapFrame + 80 << " shot " << Shot("wide") << "\n";
    play << tapFrame + 85 << " shot " << Shot("running") << "\n";
    play << tapFrame + 500 << " shot " << Shot("goal") << "\n";
    ASSERT_EQ(0, Play("play", play.str(), kSceneLoadFrames + tapFrame + 510)) << (m_Work / "play.out");

    // The pan moved the scene left with the pointer, far more than the machine drove.
    const plat::CapturedFrame unpanned = Read("unpanned");
    const plat::CapturedFrame panned = Read("panned");
    const int row = first[1].y - 60;
    const int edgeBefore = GoalEdge(unpanned, row), edgeAfter = GoalEdge(panned, row);
    ASSERT_NE(-1, edgeBefore);
    ASSERT_NE(-1, edgeAfter);
    EXPECT_LT(edgeAfter, edgeBefore - 100);

    // Zoomed out, the goal zone is narrower on the screen.
    const int wide = GoalWidth(Read("wide"), row);
    EXPECT_GT(wide, 10);
    EXPECT_LT(wide, GoalWidth(panned, row) - 10);

    // Under way the machine came closer to the goal zone.
    const plat::CapturedFrame running = Read("running");
    const std::vector<Point> driving = Wheels(running);
    ASSERT_EQ(2u, driving.size());
    const int startGap = GoalEdge(Read("look0"), first[1].y - 60) - first[1].x;
    const int edge = GoalEdge(running, driving[1].y - 60);
    ASSERT_NE(-1, edge);
    EXPECT_LT(edge - driving[1].x, startGap - 20);
    ExpectResults("goal");
}

// A person runs the level's machine before it is complete: it goes nowhere, and the running
// screen's button in the view's lower left corner takes the level back to building; the missing
// parts dragged in, the machine runs again and reaches the goal.
TEST_F(WindowPlay, TheMouseTakesAFailedRunBackToBuildingFixesTheMachineAndReachesTheGoal)
{
    const std::vector<Cobblecart::ContraptionDatasetUnit> missing = MissingParts();
    ASSERT_FALSE(missing.empty());
    constexpr int kSceneLoadFrames = 300;
    std::ostringstream road;
    road << "1 resize " << kWindowWidth << " " << kWindowHeight << "\n";
    const int buildFrom = FailedRunEvents(road, kFirstEvent);
    const int tapFrame = BuildEvents(road, missing, buildFrom);
    std::ostringstream look;
    look << road.str() << tapFrame << " shot " << Shot("look0") << "\n";
    ASSERT_EQ(0, Play("fix-look", look.str(), kSceneLoadFrames + tapFrame + 10)) << (m_Work / "fix-look.out");
    ExpectFailedAndBack();
    ExpectBuilt(missing);
    TapWheelsToTheGoal("fix", road.str(), tapFrame, kSceneLoadFrames, Level::kSceneName);
}

// The road a person takes in the window from the game's first screen: the boot scene's splash,
// the main menu's Play, the episode's button, the first level's button, then the level built,
// run and won by the mouse, as above.
TEST_F(WindowPlay, TheMouseGoesFromTheMainMenuThroughTheEpisodeAndLevelSelectsToTheFirstLevelsGoal)
{
    const std::vector<Cobblecart::ContraptionDatasetUnit> missing = MissingParts();
    ASSERT_FALSE(missing.empty());
    const std::vector<MenuStop> stops = MenuStops(0);
    std::ostringstream road;
    MenuRoadEvents(road, stops);
    const int tapFrame = BuildEvents(road, missing);
    // The boot scene's splash and the three scenes' loads before the level's own frames.
    constexpr int kLoadFrames = 600;

    std::ostringstream look;
    look << road.str() << tapFrame << " shot " << Shot("look0") << "\n";
    ASSERT_EQ(0, Play("menu-look", look.str(), kLoadFrames + tapFrame + 10, nullptr)) << (m_Work / "menu-look.out");
    ExpectButtonsUnderThePointer(stops);
    ExpectBuilt(missing);
    TapWheelsToTheGoal("menu", road.str(), tapFrame, kLoadFrames, nullptr);
}

// A person further on: with the episode's first three levels finished, the road from the main
// menu reaches the fourth level, the first with a wing in its tray. A run of the machine it
// starts with goes nowhere, the running screen's button takes it back to building, and with the
// missing parts dragged in from that level's tray the machine reaches the goal.
TEST_F(WindowPlay, TheMouseOpensTheFourthLevelTakesAFailedRunBackToBuildingFixesTheMachineAndFinishes)
{
    const std::vector<Cobblecart::ContraptionDatasetUnit> missing = MissingParts(Level::kWingLevelName);
    ASSERT_TRUE(std::any_of(missing.begin(), missing.end(), [](const Cobblecart::ContraptionDatasetUnit& u) { return u.partType == Manifest::PartTypes::kWing; }));
    FinishFirstThreeLevels("fourth-look");
    FinishFirstThreeLevels("fourth-play");
    const std::vector<MenuStop> stops = MenuStops(3);
    std::ostringstream road;
    MenuRoadEvents(road, stops);
    const int buildFrom = FailedRunEvents(road, kFirstEvent);
    const int tapFrame = BuildEvents(road, missing, buildFrom, Tray {std::begin(Level::kWingLevelTrayTypes), std::end(Level::kWingLevelTrayTypes)});
    constexpr int kLoadFrames = 600;

    std::ostringstream look;
    look << road.str() << tapFrame << " shot " << Shot("look0") << "\n";
    ASSERT_EQ(0, Play("fourth-look", look.str(), kLoadFrames + tapFrame + 10, nullptr)) << (m_Work / "fourth-look.out");
    ExpectButtonsUnderThePointer(stops);
    // The level's goal lies beyond the building view.
    ExpectFailedAndBack(false);
    ExpectBuilt(missing);
    TapWheelsToTheGoal("fourth", road.str(), tapFrame, kLoadFrames, nullptr);
}

namespace
{

int StoredReceipts(const plat::testing::BackendProcess& server)
{
    auto database = server.OpenDatabase();
    backend::Database::Transaction read(*database, false);
    return static_cast<int>(database->All("receipts").size());
}

int StoredUsed(const plat::testing::BackendProcess& server)
{
    int used = 0;
    auto database = server.OpenDatabase();
    backend::Database::Transaction read(*database, false);
    for (const auto& entry : database->All("wallet"))
        for (const auto& item : entry.value["record"].value("items", backend::json::array()))
            used += item.value("used", 0);
    return used;
}

// The yellow digit pixels of the coins tab's counter (the tab raised, as on the shop's first page).
int CounterPixels(const plat::CapturedFrame& frame)
{
    const Point from = MenuWindowOf(-2.6f + 0.5f, 3.7f + 0.3f), to = MenuWindowOf(-2.6f + 2.1f, 3.7f - 0.3f);
    int count = 0;
    for (int y = from.y; y < to.y; ++y)
        for (int x = from.x; x < to.x; ++x)
        {
            const Rgb c = At(frame, Point {x, y});
            count += c.r > 200 && c.g > 170 && c.b < 100 ? 1 : 0;
        }
    return count;
}
}

// Signed in to a local backend seeded with the data set's catalog, a person opens the shop from
// the main menu, buys the pouch of coins on the store's sheet and is granted it once; the next
// start grants nothing again.
TEST_F(WindowPlay, TheMouseBuysCoinsInTheShopOfAGameSignedInToTheBackend)
{
    namespace Menus = Manifest::Menus;
    namespace Shop = Manifest::Shop;
    DataSetBackend backend(m_Player);
    plat::testing::BackendProcess& server = backend.server;
    const std::vector<std::string>& online = backend.online;

    const Shop::StoreProduct& pouch = Shop::kStoreProducts[0];
    const Point shopButton = MenuWindowOf(Menus::kShopButtonAt[0], Menus::kShopButtonAt[1]), later = PromptLaterButton();
    // The pouch's card is the first of the first page, under the shop's tabs.
    const Point card = MenuWindowOf(-4.6f, -0.4f);
    // The store's sheet as the window lays it out over the frame.
    char price[32];
    std::snprintf(price, sizeof price, "$%lld.%02lld", pouch.priceMicros / 1000000, pouch.priceMicros / 10000 % 100);
    const plat::ui::AlertView sheet(plat::storekit::kPurchaseSheetTitle, std::string("Do you want to buy one ") + pouch.title + " for " + price + "?",
        std::vector<std::string> {"Cancel", "Buy"}, nullptr);
    const plat::ui::AlertOverlay::Layout layout = plat::ui::AlertOverlay::LayOut(sheet, kFrameWidth, kFrameHeight);
    ASSERT_EQ(2u, layout.buttons.size());
    const plat::ui::AlertOverlay::Rect& buy = layout.buttons[1];
    const Point buyButton = WindowOfFrame(buy.x + buy.width * 0.5f, buy.y + buy.height * 0.5f);

    std::ostringstream road;
    road << "1 resize " << kWindowWidth << " " << kWindowHeight << "\n"
         << "0 scene " << Menus::kMainMenuScene << "\n"
         << "120 shot " << Shot("menu") << "\n"
         << "121 down " << shopButton.x << " " << shopButton.y << "\n"
         << "122 up " << shopButton.x << " " << shopButton.y << "\n"
         // The first opening gives the notification prompt its chance: later.
         << "200 down " << later.x << " " << later.y << "\n"
         << "201 up " << later.x << " " << later.y << "\n"
         << "300 shot " << Shot("shop") << "\n"
         << "301 down " << card.x << " " << card.y << "\n"
         << "302 up " << card.x << " " << card.y << "\n"
         << "420 shot " << Shot("sheet") << "\n"
         << "421 down " << buyButton.x << " " << buyButton.y << "\n"
         << "422 up " << buyButton.x << " " << buyButton.y << "\n"
         << "700 shot " << Shot("bought") << "\n";
    // The boot waits for the sign-in.
    constexpr int kLoadFrames = 2400;
    ASSERT_EQ(0, Play("shop", road.str(), kLoadFrames + 710, nullptr, online)) << (m_Work / "shop.out");
    EXPECT_EQ(1, StoredReceipts(server));
    EXPECT_EQ(1, StoredUsed(server));
    // The sheet stood over the shop with its Buy button under the pointer; the counter went from
    // one digit ("0") to three ("500").
    const Rgb buyColour = At(Read("sheet"), buyButton);
    EXPECT_EQ((Rgb {222, 228, 240}), buyColour) << buyColour.r << " " << buyColour.g << " " << buyColour.b;
    const int before = CounterPixels(Read("shop")), after = CounterPixels(Read("bought"));
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 2 * before) << before;

    std::ostringstream again;
    again << "1 resize " << kWindowWidth << " " << kWindowHeight << "\n"
          << "0 scene " << Menus::kMainMenuScene << "\n"
          << "120 down " << shopButton.x << " " << shopButton.y << "\n"
          << "121 up " << shopButton.x << " " << shopButton.y << "\n"
          << "300 shot " << Shot("again") << "\n";
    ASSERT_EQ(0, Play("again", again.str(), kLoadFrames + 310, nullptr, online, "shop")) << (m_Work / "again.out");
    EXPECT_EQ(1, StoredReceipts(server));
    EXPECT_EQ(1, StoredUsed(server));
    // The coins stayed with the player.
    EXPECT_EQ(after, CounterPixels(Read("again")));
}
}

// The pixels of a shot in the ad video's magenta bar colour, which the game itself never shows.
int MagentaPixels(const plat::CapturedFrame& frame)
{
    int count = 0;
    for (int y = 0; y < kWindowHeight; y += 4)
        for (int x = 0; x < kWindowWidth; x += 4)
        {
            const Rgb c = At(frame, Point {x, y});
            count += c.r > 170 && c.b > 170 && c.g < 80 ? 1 : 0;
        }
    return count;
}

// A port of 127.0.0.1 no one listens on now, for a backend that is to come back where it was.
int FreeLoopbackPort()
{
    const int socketHandle = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (socketHandle >= 0 && bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (socketHandle >= 0)
        close(socketHandle);
    return port;
}

// The high bits of the clip's frame number as a shot of the window shows the video: the clip is
// fitted into the window, its frame number's bits are white or black cells across its bottom
// quarter, most significant first; the last two lie under the skip control and are not read.
int ShownFrameBits(const plat::CapturedFrame& frame)
{
    const plat::MediaClipLayout clip;
    const double fit = std::min(double(frame.width) / clip.width, double(frame.height) / clip.height);
    const double w = clip.width * fit, h = clip.height * fit;
    const double left = (frame.width - w) / 2, top = (frame.height - h) / 2;
    int bits = 0;
    for (int cell = 0; cell < plat::MediaClipWriter::kFrameBits - 2; ++cell)
    {
        const Point p {static_cast<int>(left + (cell + 0.5) * w / plat::MediaClipWriter::kFrameBits), static_cast<int>(top + h * 7 / 8)};
        bits = bits * 2 + (At(frame, p).g > 128 ? 1 : 0);
    }
    return bits;
}

// The calls of each of the backend's ad tracking pixels, as it answered them.
std::map<std::string, int> TrackingPixelCalls(const plat::testing::BackendProcess& server)
{
    std::map<std::string, int> calls;
    auto database = server.OpenDatabase();
    backend::Database::Transaction read(*database, false);
    for (const auto& entry : database->Entries("adTracking"))
        ++calls[entry.value("event", "")];
    return calls;
}

// Signed in to a local backend holding the data set's documents, a person opens the shop's
// free-coins offer: its video comes from the backend's ad server, plays over the game to its end,
// and the offer's reward from the catalogue is granted; the coins counter grows.
TEST_F(WindowPlay, TheMouseTakesTheFreeCoinsOfferWhoseVideoPlaysOverTheGameAndGrantsTheCoins)
{
    namespace Docs = Manifest::ServiceDocuments;
    DataSetBackend backend(m_Player);
    plat::testing::BackendProcess& server = backend.server;
    const Point watch = WatchButton();
    std::ostringstream road;
    road << RoadToTheOffersWatch();
    // The clip comes from the backend's ad server once Watch is pressed (at frame 1502) and plays
    // for two seconds of the machine's own time, whatever frames that takes.
    constexpr int kVideoShots = 40;
    for (int i = 0; i < kVideoShots; ++i)
        road << 1520 + 30 * i << " shot " << Shot("video" + std::to_string(i)) << "\n";
    road << RoadOutOfTheOffer("rewarded");
    // The boot waits for the sign-in.
    constexpr int kLoadFrames = 2400;
    ASSERT_EQ(0, Play("offer", road.str(), kLoadFrames + kOfferFrames, nullptr, backend.online)) << (m_Work / "offer.out");
    // The offer was ready with its gold Watch button under the pointer.
    const Rgb gold = At(Read("ready"), watch);
    EXPECT_TRUE(gold.r > 200 && gold.b < 120) << gold.r << " " << gold.g << " " << gold.b;
    // The video showed over the game, its frames changing while it played.
    int seen = 0;
    std::set<int> shownFrames;
    for (int i = 0; i < kVideoShots; ++i)
    {
        const plat::CapturedFrame shot = Read("video" + std::to_string(i));
        const int magenta = MagentaPixels(shot);
        seen = std::max(seen, magenta);
        if (magenta > 100)
            shownFrames.insert(ShownFrameBits(shot));
    }
    EXPECT_GT(seen, 100);
    EXPECT_GE(shownFrames.size(), 2u);
    EXPECT_EQ(0, MagentaPixels(Read("rewarded")));
    // The dialog closed with the reward, and the counter went from one digit ("0") to two.
    const Rgb after = At(Read("rewarded"), watch);
    EXPECT_FALSE(after.r > 200 && after.b < 120) << after.r << " " << after.g << " " << after.b;
    const int before = CounterPixels(Read("shop")), grown = CounterPixels(Read("again"));
    EXPECT_GT(before, 0);
    EXPECT_GT(grown, before + before / 2) << before;
    // The ad server heard the whole video once; each tracking link of the ad was called once.
    int watched = 0;
    {
        auto database = server.OpenDatabase();
        backend::Database::Transaction read(*database, false);
        for (const auto& call : database->Entries("adCalls"))
            if (call.value("path", "") == "track/video")
                for (const auto& field : call["fields"])
                    watched += field[0] == "percentComplete" && field[1] == "100" ? 1 : 0;
    }
    EXPECT_EQ(1, watched);
    const auto requests = server.Requests();
    for (const char* event : Docs::kTrackedEvents)
    {
        const std::string path = std::string(Docs::kTrackingPath) + event;
        const auto count = std::count_if(requests.begin(), requests.end(), [&](const auto& r) { return r.path == path; });
        EXPECT_EQ(std::string(event) == "skip" ? 0 : 1, count) << event;
    }
    // And the backend answered each of those calls from its tracking pixel.
    const auto answered = TrackingPixelCalls(server);
    for (const char* event : Docs::kTrackedEvents)
        EXPECT_EQ(std::string(event) == "skip" ? 0 : 1, answered.count(event) != 0 ? answered.at(event) : 0) << event;
}

// Signed in to a local backend, a person opens the shop while the backend is down (stopped after
// the sign-in): the products are unavailable and pressing a card opens no store sheet. The backend
// starts again on its port; the person opens the shop again, which asks for the catalogue again,
// shows the prices and sells the pouch from the same card.
TEST_F(WindowPlay, TheMouseBuysInTheShopAfterTheBackendWasDownAndStartedAgain)
{
    namespace Menus = Manifest::Menus;
    namespace Shop = Manifest::Shop;
    const int port = FreeLoopbackPort();
    ASSERT_GT(port, 0);
    DataSetBackend backend(m_Player, false, {"--port", std::to_string(port)});
    plat::testing::BackendProcess& server = backend.server;
    const std::vector<std::string>& online = backend.online;
    const Shop::StoreProduct& pouch = Shop::kStoreProducts[0];
    // The pouch's card is the first of the first page.
    const Point shopButton = ShopButton(), card = ShopCard(0), closeShop = CloseShopButton(), later = PromptLaterButton();
    char price[32];
    std::snprintf(price, sizeof price, "$%lld.%02lld", pouch.priceMicros / 1000000, pouch.priceMicros / 10000 % 100);
    const plat::ui::AlertView sheet(plat::storekit::kPurchaseSheetTitle, std::string("Do you want to buy one ") + pouch.title + " for " + price + "?",
        std::vector<std::string> {"Cancel", "Buy"}, nullptr);
    const plat::ui::AlertOverlay::Layout layout = plat::ui::AlertOverlay::LayOut(sheet, kFrameWidth, kFrameHeight);
    ASSERT_EQ(2u, layout.buttons.size());
    const plat::ui::AlertOverlay::Rect& buy = layout.buttons[1];
    const Point buyButton = WindowOfFrame(buy.x + buy.width * 0.5f, buy.y + buy.height * 0.5f);
    // The shots "down" and "up" tell this test when to stop and start the backend; the player
    // waits for neither, so the shop opens well after each.
    std::ostringstream road;
    road << "1 resize " << kWindowWidth << " " << kWindowHeight << "\n"
         << "0 scene " << Menus::kMainMenuScene << "\n"
         << "60 shot " << Shot("down") << "\n"
         << "300 down " << shopButton.x << " " << shopButton.y << "\n"
         << "301 up " << shopButton.x << " " << shopButton.y << "\n"
         // The first opening gives the notification prompt its chance: later.
         << "380 down " << later.x << " " << later.y << "\n"
         << "381 up " << later.x << " " << later.y << "\n"
         << "500 shot " << Shot("sold") << "\n"
         << "501 down " << card.x << " " << card.y << "\n"
         << "502 up " << card.x << " " << card.y << "\n"
         << "620 shot " << Shot("still") << "\n"
         << "621 down " << closeShop.x << " " << closeShop.y << "\n"
         << "622 up " << closeShop.x << " " << closeShop.y << "\n"
         << "700 shot " << Shot("up") << "\n"
         << "1300 down " << shopButton.x << " " << shopButton.y << "\n"
         << "1301 up " << shopButton.x << " " << shopButton.y << "\n"
         << "1600 shot " << Shot("prices") << "\n"
         << "1601 down " << card.x << " " << card.y << "\n"
         << "1602 up " << card.x << " " << card.y << "\n"
         << "1720 shot " << Shot("sheet") << "\n"
         << "1721 down " << buyButton.x << " " << buyButton.y << "\n"
         << "1722 up " << buyButton.x << " " << buyButton.y << "\n"
         << "2000 shot " << Shot("bought") << "\n";
    std::atomic<bool> played {false};
    std::thread backendHand([&] {
        const auto waitFor = [&](const std::string& name) {
            while (!played && !std::filesystem::exists(Shot(name)))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return !played.load();
        };
        if (waitFor("down"))
            server.Stop();
        if (waitFor("up"))
            server.Start();
    });
    constexpr int kLoadFrames = 2400;
    const int status = Play("restart", road.str(), kLoadFrames + 2010, nullptr, online);
    played = true;
    backendHand.join();
    ASSERT_EQ(0, status) << (m_Work / "restart.out");
    ASSERT_TRUE(server.Running());
    EXPECT_EQ(online[1], server.Url()) << "the backend came back on its port";
    const auto sheetShown = [&](const std::string& shot) { return At(Read(shot), buyButton) == (Rgb {222, 228, 240}); };
    // While it was down the shop stood open over the menu with its card unavailable (its price
    // anchor shows otherwise than once the prices came), and the press on the card opened no
    // sheet and left the shop as it was.
    const plat::CapturedFrame sold = Read("sold"), still = Read("still"), prices = Read("prices");
    const int shown = CounterPixels(sold);
    EXPECT_GT(shown, 0);
    EXPECT_EQ(shown, CounterPixels(still));
    EXPECT_FALSE(sheetShown("still"));
    const Point labelFrom = ShopCard(0, -1.5f, kShopCardPriceY + 0.35f), labelTo = ShopCard(0, 1.5f, kShopCardPriceY - 0.35f);
    int differing = 0, changed = 0;
    for (int y = labelFrom.y; y < labelTo.y; ++y)
        for (int x = labelFrom.x; x < labelTo.x; ++x)
        {
            const Rgb was = At(sold, Point {x, y}), is = At(prices, Point {x, y}), after = At(still, Point {x, y});
            differing += std::abs(was.r - is.r) + std::abs(was.g - is.g) + std::abs(was.b - is.b) > 60 ? 1 : 0;
            changed += std::abs(was.r - after.r) + std::abs(was.g - after.g) + std::abs(was.b - after.b) > 60 ? 1 : 0;
        }
    EXPECT_GT(differing, 20);
    EXPECT_EQ(0, changed);
    // Started again, it was asked for the catalogue and the same card sold the pouch once.
    const auto requests = server.Requests();
    EXPECT_GE(std::count_if(requests.begin(), requests.end(), [](const auto& r) { return r.path.find("/player/catalog") != std::string::npos; }), 1);
    const Rgb buyColour = At(Read("sheet"), buyButton);
    EXPECT_EQ((Rgb {222, 228, 240}), buyColour) << buyColour.r << " " << buyColour.g << " " << buyColour.b;
    EXPECT_EQ(1, StoredReceipts(server));
    EXPECT_EQ(1, StoredUsed(server));
    const int before = CounterPixels(prices), after = CounterPixels(Read("bought"));
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 2 * before) << before;
}

// The same offer, its video closed by its close button while it plays: nothing is granted.
TEST_F(WindowPlay, TheMouseTakesTheFreeCoinsOfferClosesItsVideoWhileItPlaysAndIsGrantedNothing)
{
    namespace Docs = Manifest::ServiceDocuments;
    DataSetBackend backend(m_Player);
    plat::testing::BackendProcess& server = backend.server;
    const Point watch = WatchButton();
    // The video's close button, in the top right corner of the screen; before the video shows
    // and after it went, the clicks there meet only the shop's background.
    const Point closeVideo = WindowOfFrame(kFrameWidth - 42.0f, 28.0f);
    std::ostringstream road;
    road << RoadToTheOffersWatch();
    for (int frame = 1520; frame < 3600; frame += 10)
        road << frame << " down " << closeVideo.x << " " << closeVideo.y << "\n"
             << frame + 1 << " up " << closeVideo.x << " " << closeVideo.y << "\n";
    road << RoadOutOfTheOffer("closed");
    constexpr int kLoadFrames = 2400;
    ASSERT_EQ(0, Play("skip", road.str(), kLoadFrames + kOfferFrames, nullptr, backend.online)) << (m_Work / "skip.out");
    const Rgb gold = At(Read("ready"), watch);
    EXPECT_TRUE(gold.r > 200 && gold.b < 120) << gold.r << " " << gold.g << " " << gold.b;
    // The video started and was closed: its skip was tracked, its end never; the dialog closed
    // and the counter still shows one digit.
    const auto requests = server.Requests();
    const auto calls = [&](const char* event) {
        const std::string path = std::string(Docs::kTrackingPath) + event;
        return std::count_if(requests.begin(), requests.end(), [&](const auto& r) { return r.path == path; });
    };
    EXPECT_EQ(1, calls("start"));
    EXPECT_EQ(1, calls("skip"));
    EXPECT_EQ(0, calls("complete"));
    EXPECT_EQ(0, MagentaPixels(Read("closed")));
    const Rgb after = At(Read("closed"), watch);
    EXPECT_FALSE(after.r > 200 && after.b < 120) << after.r << " " << after.g << " " << after.b;
    EXPECT_EQ(CounterPixels(Read("shop")), CounterPixels(Read("again")));
}

// The same offer whose video the ad server cannot deliver (its clip answers 404): the offer never
// gets ready, its Watch button does nothing, the ad is never shown nor tracked, and the person,
// closing the offer, is granted nothing.
TEST_F(WindowPlay, TheMouseTakesTheFreeCoinsOfferWhoseVideoFailsToLoadAndIsGrantedNothing)
{
    namespace Docs = Manifest::ServiceDocuments;
    DataSetBackend backend(m_Player);
    plat::testing::BackendProcess& server = backend.server;
    backend::Fault missing;
    missing.kind = backend::Fault::Kind::Status;
    missing.path = Docs::kRewardedClip;
    missing.status = 404;
    server.AddFault(missing);
    const Point watch = WatchButton(), closeOffer = MenuWindowOf(0.0f, -2.4f);
    std::ostringstream road;
    road << RoadToTheOffersWatch();
    // After its wait of 10 s for the video the offer shows that there is none; the Watch
    // button's place is pressed again, then the offer is closed.
    road << "2300 shot " << Shot("waited") << "\n"
         << "2301 down " << watch.x << " " << watch.y << "\n"
         << "2302 up " << watch.x << " " << watch.y << "\n"
         << "3600 shot " << Shot("unavailable") << "\n"
         << "4300 down " << closeOffer.x << " " << closeOffer.y << "\n"
         << "4301 up " << closeOffer.x << " " << closeOffer.y << "\n";
    road << RoadOutOfTheOffer("closed");
    constexpr int kLoadFrames = 2400;
    ASSERT_EQ(0, Play("failed", road.str(), kLoadFrames + kOfferFrames, nullptr, backend.online)) << (m_Work / "failed.out");
    for (const char* shot : {"ready", "waited", "unavailable", "closed"})
    {
        const Rgb c = At(Read(shot), watch);
        EXPECT_FALSE(c.r > 200 && c.b < 120) << shot << ": " << c.r << " " << c.g << " " << c.b;
        EXPECT_EQ(0, MagentaPixels(Read(shot))) << shot;
    }
    // The ad server was asked for the clip and refused it; nothing of the ad was tracked.
    const auto requests = server.Requests();
    const std::string clip = std::string("/adcontent/") + Docs::kRewardedClip;
    EXPECT_GE(std::count_if(requests.begin(), requests.end(), [&](const auto& r) { return r.path == clip; }), 1);
    for (const char* event : Docs::kTrackedEvents)
    {
        const std::string path = std::string(Docs::kTrackingPath) + event;
        EXPECT_EQ(0, std::count_if(requests.begin(), requests.end(), [&](const auto& r) { return r.path == path; })) << event;
    }
    {
        auto database = server.OpenDatabase();
        backend::Database::Transaction read(*database, false);
        for (const auto& call : database->Entries("adCalls"))
            EXPECT_NE("track/video", call.value("path", ""));
    }
    EXPECT_EQ(CounterPixels(Read("shop")), CounterPixels(Read("again")));
}

namespace
{
// A daily slot's button beside its label: blue to watch the video, green to play.
bool IsWatchButton(Rgb c) { return c.b > c.r + 80 && c.b > c.g + 40; }
bool IsPlayButton(Rgb c) { return c.g > c.r + 60 && c.g > c.b + 60; }
// The grey sky of a daily picture's offline look, where a picture shows blue sky.
bool IsOfflinePicture(Rgb c) { return std::abs(c.r - c.g) < 15 && c.b > c.r && c.b < c.r + 30 && c.r > 180; }

// The analytics events the backend kept under a name.
std::vector<backend::json> KeptEvents(const plat::testing::BackendProcess& server, const std::string& name)
{
    std::vector<backend::json> kept;
    auto database = server.OpenDatabase();
    backend::Database::Transaction read(*database, false);
    for (const auto& event : database->Entries("analyticsEvents"))
        if (event.value("name", "") == name)
            kept.push_back(event);
    return kept;
}

// How often the ad server heard a video watched to its end.
int WatchedVideos(const plat::testing::BackendProcess& server)
{
    int watched = 0;
    auto database = server.OpenDatabase();
    backend::Database::Transaction read(*database, false);
    for (const auto& call : database->Entries("adCalls"))
        if (call.value("path", "") == "track/video")
            for (const auto& field : call["fields"])
                watched += field[0] == "percentComplete" && field[1] == "100" ? 1 : 0;
    return watched;
}
}

// Signed in to a local backend, a person opens the daily board from the main menu: it fills with
// the day's three challenges by itself. A press on it shows its introduction, whose button opens
// the challenges' popup; its pictures look as if they load (not offline) until they show. The
// first challenge, the first level, is revealed by its video (the other slots offer the next
// video again), and its Play button starts the level, where the machine built and run takes the
// challenge's gift on its way to the goal: the experience is granted once, and the backend hears
// of the video and of the grant once each.
TEST_F(WindowPlay, TheMousePlaysTheDailyChallengeOfTheBoardThatFillsByItselfAndIsRewardedOnce)
{
    namespace Menus = Manifest::Menus;
    namespace Daily = Manifest::Daily;
    namespace Prompt = Manifest::NotificationPrompt;
    const std::vector<Cobblecart::ContraptionDatasetUnit> missing = MissingParts();
    ASSERT_FALSE(missing.empty());
    // The wheels stand where a run of the level alone shows them, whichever screen opened it.
    std::ostringstream build;
    const int tapFrame = BuildEvents(build, missing);
    {
        std::ostringstream look;
        look << "1 resize " << kWindowWidth << " " << kWindowHeight << "\n"
             << build.str() << tapFrame << " shot " << Shot("look0") << "\n";
        constexpr int kSceneLoadFrames = 300;
        ASSERT_EQ(0, Play("daily-look", look.str(), kSceneLoadFrames + tapFrame + 10)) << (m_Work / "daily-look.out");
    }
    const std::vector<Point> wheels = Wheels(Read("look0"));
    ASSERT_EQ(2u, wheels.size());

    DataSetBackend backend(m_Player);
    const Point daily = MenuWindowOf(Menus::kDailyButtonAt[0], Menus::kDailyButtonAt[1]);
    const Point board = MenuWindowOf(0.0f, Daily::kAnchorY);
    const Point next = MenuWindowOf(0.0f, 0.45f - 1.3f);
    const Point later = MenuWindowOf(Prompt::kButtonSize[0] * 1.15f, -Prompt::kPlateSize[1] * 0.5f + 0.75f);
    // A slot's button under its label, a point of it beside the label, and its picture's sky.
    const auto slotButton = [](int slot) { return MenuWindowOf(Daily::kSlotX[slot], 0.3f - 1.65f); };
    const auto buttonPlate = [](int slot) { return MenuWindowOf(Daily::kSlotX[slot] - 0.75f, 0.3f - 1.72f); };
    const auto pictureSky = [](int slot) { return MenuWindowOf(Daily::kSlotX[slot], 0.3f + 0.4f + 0.1f); };
    const Point play = slotButton(0);
    std::ostringstream road;
    road << "1 resize " << kWindowWidth << " " << kWindowHeight << "\n"
         << "0 scene " << Menus::kMainMenuScene << "\n"
         << "120 down " << daily.x << " " << daily.y << "\n"
         << "121 up " << daily.x << " " << daily.y << "\n"
         << "123 shot " << Shot("opened") << "\n"
         << "560 shot " << Shot("filled") << "\n"
         << "561 down " << board.x << " " << board.y << "\n"
         << "562 up " << board.x << " " << board.y << "\n"
         << "660 shot " << Shot("intro") << "\n"
         << "661 down " << next.x << " " << next.y << "\n"
         << "662 up " << next.x << " " << next.y << "\n"
         << "663 shot " << Shot("popup") << "\n"
         // The popup gives the notification prompt its chance: later.
         << "760 down " << later.x << " " << later.y << "\n"
         << "761 up " << later.x << " " << later.y << "\n"
         << "860 shot " << Shot("offers") << "\n"
         << "861 down " << play.x << " " << play.y << "\n"
         << "862 up " << play.x << " " << play.y << "\n"
         << "1400 shot " << Shot("revealed") << "\n"
         << "1401 down " << play.x << " " << play.y << "\n"
         << "1402 up " << play.x << " " << play.y << "\n"
         << "0 scene " << Level::kSceneName << "\n"
         << build.str();
    TapWheels(road, tapFrame, wheels);
    road << tapFrame + 500 << " shot " << Shot("goal") << "\n";
    // The boot waits for the sign-in.
    constexpr int kLoadFrames = 2400;
    ASSERT_EQ(0, Play("daily", road.str(), kLoadFrames + 1410 + 300 + tapFrame + 510, nullptr, backend.online)) << (m_Work / "daily.out");

    // The board filled without a press: a marker at each anchor where the board showed its plate.
    const plat::CapturedFrame opened = Read("opened"), filled = Read("filled");
    for (const float x : Daily::kAnchorX)
    {
        const Point anchor = MenuWindowOf(x, Daily::kAnchorY);
        const Rgb was = At(opened, anchor), is = At(filled, anchor);
        EXPECT_GT(std::abs(was.r - is.r) + std::abs(was.g - is.g) + std::abs(was.b - is.b), 60) << x;
    }
    // The popup's first frame: no picture in the offline look. Then three videos on offer; the
    // first challenge revealed shows Play, and the others offer the next video.
    const plat::CapturedFrame popup = Read("popup"), offers = Read("offers"), revealed = Read("revealed");
    for (int slot = 0; slot < 3; ++slot)
    {
        SCOPED_TRACE(slot);
        const Rgb sky = At(popup, pictureSky(slot)), offer = At(offers, buttonPlate(slot)), after = At(revealed, buttonPlate(slot));
        EXPECT_FALSE(IsOfflinePicture(sky)) << sky.r << " " << sky.g << " " << sky.b;
        EXPECT_TRUE(IsWatchButton(offer)) << offer.r << " " << offer.g << " " << offer.b;
        if (slot == 0)
            EXPECT_TRUE(IsPlayButton(after)) << after.r << " " << after.g << " " << after.b;
        else
            EXPECT_TRUE(IsWatchButton(after)) << after.r << " " << after.g << " " << after.b;
    }
    ExpectBuilt(missing);
    ExpectResults("goal");

    // The challenge is done and revealed, the others open; its experience came once.
    namespace Progress = Manifest::Progress;
    Cobblecart::KeyValueStore store((m_Work / "daily-home" / "Documents" / Progress::kDefaultFile).string(), true, Cobblecart::GameProgress::PassText("", Progress::kDefaultSecret));
    store.Load();
    EXPECT_EQ(std::string(Level::kSceneName), store.GetString("daily_0_name", ""));
    EXPECT_TRUE(store.GetBool("daily_0_completed", false));
    EXPECT_TRUE(store.GetBool("daily_0_revealed", false));
    EXPECT_FALSE(store.GetBool("daily_1_completed", false));
    EXPECT_FALSE(store.GetBool("daily_2_completed", false));
    EXPECT_EQ(10, store.GetInt("experience_points", 0));
    // The backend heard of the one video watched to its end and of the one grant.
    EXPECT_EQ(1, WatchedVideos(backend.server));
    const std::vector<backend::json> gains = KeptEvents(backend.server, "experience_gain");
    ASSERT_EQ(1u, gains.size());
    EXPECT_EQ("DailyChallenge", gains[0]["parameters"].value("source", ""));
    EXPECT_EQ("10", gains[0]["parameters"].value("amount", ""));
}

namespace
{
// The league board's rows: the player's own on its gold plate, the others on light ones.
bool IsOwnLeagueRow(Rgb c) { return std::abs(c.r - 203) < 12 && std::abs(c.g - 180) < 12 && std::abs(c.b - 99) < 12; }
bool IsLeagueRow(Rgb c) { return std::abs(c.r - 198) < 12 && std::abs(c.g - 193) < 12 && std::abs(c.b - 174) < 12; }

// The pixels of a kind in the rows of a shot from `top` down to `bottom`.
template<typename Test>
int PixelsIn(const plat::CapturedFrame& frame, int top, int bottom, Test test)
{
    int count = 0;
    for (int y = top; y < bottom; y += 2)
        for (int x = 0; x < kWindowWidth; x += 2)
            count += test(At(frame, Point {x, y})) ? 1 : 0;
    return count;
}
}

// Signed in to a local backend that keeps a rival in the first league, a person opens the cake
// race's lobby from the main menu, reads its newcomer's note, races the first level's track with
// its machine built and run by the mouse and wins: the race's scores reach the backend's league
// (a win on league 0, the total on league 1), and the league board opened from the level select
// ranks the player's row first, above the rival's, rather than pinned below the ranks.
TEST_F(WindowPlay, TheMouseWinsACakeRaceAndTheLeagueBoardRanksItsScoreAboveARivals)
{
    namespace Menus = Manifest::Menus;
    namespace Race = Manifest::CakeRace;
    // The race's machine is the first level's with the race's flag; the race's tray holds the
    // flag after the level's parts.
    const std::string raced = std::string(Race::kCustomTrackPrefix) + Race::kShippedTrackLevel;
    const std::vector<Cobblecart::ContraptionDatasetUnit> missing = MissingParts(raced.c_str());
    ASSERT_FALSE(missing.empty());
    static constexpr int kRaceTray[] = {Manifest::PartTypes::kFrameBox, Manifest::PartTypes::kMotorWheel, Manifest::PartTypes::kWheel, Manifest::PartTypes::kConnector,
        Manifest::PartTypes::kRaceFlag};
    // The race plays on the first level; its camera flies the track's route first, then rests
    // this many window pixels further left than the level's building view.
    constexpr int kRaceShift = 150;
    constexpr int kRaceBuildFrame = 600;
    std::ostringstream build;
    const int tapFrame = BuildEvents(build, missing, kRaceBuildFrame, {std::begin(kRaceTray), std::end(kRaceTray)}, kRaceShift);
    const Point race = MenuWindowOf(Race::kLobbyButtonAt[0], Race::kLobbyButtonAt[1]);
    // The newcomer's note is a dialog with its button under its text.
    const Point noted = MenuWindowOf(0.0f, -1.5f);
    const Point play = MenuWindowOf(0.0f, Race::kLobbyPlayY);
    std::ostringstream toRace;
    toRace << "1 resize " << kWindowWidth << " " << kWindowHeight << "\n"
           << "0 scene " << Menus::kMainMenuScene << "\n"
           << "120 down " << race.x << " " << race.y << "\n"
           << "121 up " << race.x << " " << race.y << "\n"
           << "300 down " << noted.x << " " << noted.y << "\n"
           << "301 up " << noted.x << " " << noted.y << "\n"
           << "400 down " << play.x << " " << play.y << "\n"
           << "401 up " << play.x << " " << play.y << "\n"
           << "0 scene " << Level::kSceneName << "\n"
           << build.str();
    // The wheels stand where a race without the backend shows them.
    {
        std::ostringstream look;
        look << toRace.str() << tapFrame << " shot " << Shot("look0") << "\n";
        constexpr int kLoadFrames = 1200;
        ASSERT_EQ(0, Play("league-look", look.str(), kLoadFrames + tapFrame + 10, nullptr)) << (m_Work / "league-look.out");
    }
    ExpectBuilt(missing, kRaceShift);
    const std::vector<Point> wheels = Wheels(Read("look0"), kWindowHeight / 4);
    ASSERT_EQ(2u, wheels.size());

    DataSetBackend backend(m_Player);
    {
        auto database = backend.server.OpenDatabase();
        backend::Database::Transaction write(*database, true);
        database->Put("leagueScores", "1", "G-rival", backend::json {{"score", 1}, {"name", "Ana"}});
        write.Commit();
    }
    std::ostringstream road;
    road << toRace.str();
    TapWheels(road, tapFrame, wheels);
    road << tapFrame + 750 << " shot " << Shot("won") << "\n";
    constexpr int kLoadFrames = 2400;
    ASSERT_EQ(0, Play("league", road.str(), kLoadFrames + 410 + 300 + tapFrame + 760, nullptr, backend.online)) << (m_Work / "league.out");
    // The result's panel stands over the track.
    const Rgb result = At(Read("won"), MenuWindowOf(0.0f, 0.0f));
    EXPECT_TRUE(result.b > result.g + 30 && result.r > result.g) << result.r << " " << result.g << " " << result.b;
    std::string player;
    long long total = 0;
    {
        auto database = backend.server.OpenDatabase();
        backend::Database::Transaction read(*database, false);
        const auto first = database->AllOf("leagueScores", "1");
        ASSERT_EQ(2u, first.size());
        for (const auto& row : first)
            if (row.key2 != "G-rival")
            {
                player = row.key2;
                total = row.value.value("score", 0LL);
            }
            else
                EXPECT_EQ(1, row.value.value("score", 0));
        // The won race beat its record's score.
        EXPECT_GT(total, 1500);
        const auto wins = database->Get("leagueScores", "0", player);
        ASSERT_TRUE(wins.has_value());
        EXPECT_EQ(1, wins->value("score", 0));
        // The lobby raced the backend's season, and the won race's record is the player's best
        // at the backend.
        EXPECT_TRUE(database->Get("raceSeason", "current").has_value());
        const std::string format = Race::kBestRecordFormat;
        const std::string bestPrefix = format.substr(0, format.find("{0}"));
        int bests = 0;
        for (const auto& row : database->AllOf("raceData", player))
            if (row.key2.rfind(bestPrefix, 0) == 0 && !row.value.value("text", "").empty())
                ++bests;
        EXPECT_EQ(1, bests);
    }

    // The league board from the level select.
    const Point league = MenuWindowOf(Manifest::Leagues::kMenuButtonAt[0], Manifest::Leagues::kMenuButtonAt[1]);
    std::ostringstream board;
    board << "1 resize " << kWindowWidth << " " << kWindowHeight << "\n"
          << "0 scene " << Menus::kLevelSelectScene << "\n"
          << "120 down " << league.x << " " << league.y << "\n"
          << "121 up " << league.x << " " << league.y << "\n"
          << "0 scene " << Manifest::Flow::kScreen10Scene << "\n"
          << "200 shot " << Shot("board") << "\n";
    ASSERT_EQ(0, Play("leagueboard", board.str(), kLoadFrames + 600, Menus::kLevelSelectScene, backend.online, "league")) << (m_Work / "leagueboard.out");
    const plat::CapturedFrame ranks = Read("board");
    const int ownInTheRanks = PixelsIn(ranks, 0, kWindowHeight / 2, IsOwnLeagueRow), ownBelow = PixelsIn(ranks, kWindowHeight / 2, kWindowHeight, IsOwnLeagueRow);
    EXPECT_GT(ownInTheRanks, 20);
    EXPECT_EQ(0, ownBelow) << "the player's row is pinned below the ranks";
    EXPECT_GT(PixelsIn(ranks, 0, kWindowHeight / 2, IsLeagueRow), 20) << "the rival's row";
}
} // namespace window_play_tests
