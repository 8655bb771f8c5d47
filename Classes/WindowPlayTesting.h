// The windowed playthroughs: the player runs with --window on the X display and is driven by mouse
// events put into the desktop's event queue from its events file (not by the game's test hooks).
// The window is larger than the frame it shows, and the device profile draws two pixels per point.
// Where the frame's points are in the window, what the frames read back show, the local backend
// the roads sign in to, and the fixture that runs the player on its road.
#pragma once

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

namespace window_play_testing
{
namespace Level = Manifest::Level;

constexpr int kFrameWidth = 640, kFrameHeight = 360;
constexpr int kWindowWidth = 960, kWindowHeight = 540;
// The level is in its building state well after its intro.
constexpr int kFirstEvent = 200;
// After the run button, the frames until the view rests on the machine.
constexpr int kSettleFrames = 60;

struct Point
{
    int x, y;
};

// The window point of a frame point.
inline Point WindowOfFrame(float frameX, float frameY)
{
    return Point {static_cast<int>(frameX * kWindowWidth / kFrameWidth), static_cast<int>(frameY * kWindowHeight / kFrameHeight)};
}

// The window point of a world point under an orthographic camera at the centre.
inline Point WindowOfView(float x, float y, const float* centre, float halfHeight)
{
    const float pixelsPerUnit = kFrameHeight / (2.0f * halfHeight);
    return WindowOfFrame(kFrameWidth * 0.5f + (x - centre[0]) * pixelsPerUnit, kFrameHeight * 0.5f - (y - centre[1]) * pixelsPerUnit);
}

// The window point of a world point in the building view.
inline Point WindowOf(float x, float y)
{
    return WindowOfView(x, y, Level::kViewCenter, Level::kViewHalfHeight);
}

// The window point of a world point of the menu screens.
inline Point MenuWindowOf(float x, float y)
{
    return WindowOfView(x, y, Manifest::Menus::kCameraPosition, Manifest::Menus::kViewHalfHeight);
}

inline Point CellOf(int x, int y)
{
    return WindowOf(Level::kContraptionOrigin[0] + static_cast<float>(x), Level::kContraptionOrigin[1] + static_cast<float>(y));
}

// A level's tray in slot order.
struct Tray
{
    const int* begin = std::begin(Level::kTrayTypes);
    const int* end = std::end(Level::kTrayTypes);
};

inline Point SlotOf(int partType, Tray tray = {})
{
    // The tray centres its slots; none of these levels' trays is wider than its view.
    const int index = static_cast<int>(std::find(tray.begin, tray.end, partType) - tray.begin);
    return WindowOf(Level::TraySlotX(index, static_cast<int>(tray.end - tray.begin)), Level::kTrayOrigin[1]);
}

struct Rgb
{
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline Rgb At(const plat::CapturedFrame& frame, Point p)
{
    const uint32_t v = frame.Pixel(static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.y));
    return Rgb {static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff)};
}

// The motor wheels' red rim (redder than the sign's and the crates' browns).
inline bool IsWheelRim(Rgb c)
{
    return c.r > 160 && c.r - c.g > 80 && c.r - c.b > 80;
}

// A placed wheel at its cell's centre: its dark hub and tyre or its rim, where an empty cell
// shows its light marker.
inline bool IsWheel(Rgb c)
{
    return std::max({c.r, c.g, c.b}) < 110 || IsWheelRim(c);
}

// The goal's white posts: white that runs down a column further than a cloud is tall.
inline bool IsGoalPost(Rgb c)
{
    return c.r > 240 && c.g > 240 && c.b > 240;
}

inline bool IsGoalPostAt(const plat::CapturedFrame& frame, Point p)
{
    for (int dy = 0; dy <= 40; dy += 10)
        if (p.y + dy >= static_cast<int>(frame.height) || !IsGoalPost(At(frame, Point {p.x, p.y + dy})))
            return false;
    return true;
}

// The centres of the two lowest patches of rim red, x first (the rider on the machine's core is
// red too); the tray along the bottom of the window, which shows a wheel too, is left out, and so
// are the rows above `top` (a race's red score panel).
inline std::vector<Point> Wheels(const plat::CapturedFrame& frame, uint32_t top = 0)
{
    const uint32_t width = frame.width, height = frame.height * 4 / 5;
    std::vector<uint8_t> seen(static_cast<size_t>(width) * height, 0);
    struct Patch
    {
        long sx = 0, sy = 0, n = 0;
    };
    std::vector<Patch> patches;
    std::vector<Point> stack;
    for (uint32_t y = top; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            if (seen[y * width + x] || !IsWheelRim(At(frame, Point {static_cast<int>(x), static_cast<int>(y)})))
                continue;
            Patch patch;
            seen[y * width + x] = 1;
            stack.push_back(Point {static_cast<int>(x), static_cast<int>(y)});
            while (!stack.empty())
            {
                const Point p = stack.back();
                stack.pop_back();
                patch.sx += p.x;
                patch.sy += p.y;
                ++patch.n;
                // Eight neighbours and a pixel's gap: a rim broken by the tyre's tread is one patch.
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                    {
                        const int qx = p.x + dx, qy = p.y + dy;
                        if (qx < 0 || qy < static_cast<int>(top) || qx >= static_cast<int>(width) || qy >= static_cast<int>(height) || seen[qy * width + qx])
                            continue;
                        if (!IsWheelRim(At(frame, Point {qx, qy})))
                            continue;
                        seen[qy * width + qx] = 1;
                        stack.push_back(Point {qx, qy});
                    }
            }
            patches.push_back(patch);
        }
    // Specks of red are no rims; of the patches left the wheels are the two lowest on the screen
    // (the rider sits on top of the machine).
    long largest = 0;
    for (const Patch& patch : patches)
        largest = std::max(largest, patch.n);
    std::erase_if(patches, [&](const Patch& patch) { return patch.n * 5 < largest; });
    std::sort(patches.begin(), patches.end(), [](const Patch& a, const Patch& b) { return a.sy * b.n > b.sy * a.n; });
    std::vector<Point> centres;
    for (size_t i = 0; i < patches.size() && i < 2; ++i)
        centres.push_back(Point {static_cast<int>(patches[i].sx / patches[i].n), static_cast<int>(patches[i].sy / patches[i].n)});
    std::sort(centres.begin(), centres.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
    return centres;
}

// The column of the goal's first post along a row, or -1.
inline int GoalEdge(const plat::CapturedFrame& frame, int row)
{
    for (uint32_t x = 0; x < frame.width; ++x)
        if (IsGoalPostAt(frame, Point {static_cast<int>(x), row}))
            return static_cast<int>(x);
    return -1;
}

// How far apart the goal's posts stand along a row (0 when the second is out of view).
inline int GoalWidth(const plat::CapturedFrame& frame, int row)
{
    const int first = GoalEdge(frame, row);
    int last = first;
    for (int x = first; x >= 0 && x < static_cast<int>(frame.width); ++x)
        if (IsGoalPostAt(frame, Point {x, row}))
            last = x;
    return first < 0 ? 0 : last - first;
}

// The machine's yellow core block: its box in the frame. It is looked for left of the goal's
// gold pickup and below the arrow that points at the goal, above the tray.
struct Box
{
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    float CentreX() const { return 0.5f * static_cast<float>(left + right); }
    float CentreY() const { return 0.5f * static_cast<float>(top + bottom); }
    int Width() const { return right - left; }
};
inline Box CoreBox(const plat::CapturedFrame& frame)
{
    Box box;
    for (uint32_t y = frame.height * 3 / 10; y < frame.height * 3 / 4; ++y)
        for (uint32_t x = 0; x < frame.width * 3 / 5; ++x)
        {
            const Rgb c = At(frame, Point {static_cast<int>(x), static_cast<int>(y)});
            if (c.r > 220 && c.g > 190 && c.b < 90)
            {
                box.left = std::min(box.left, static_cast<int>(x));
                box.right = std::max(box.right, static_cast<int>(x));
                box.top = std::min(box.top, static_cast<int>(y));
                box.bottom = std::max(box.bottom, static_cast<int>(y));
            }
        }
    return box;
}

class WindowPlay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* player = std::getenv("COBBLE_PLAYER");
        const char* display = std::getenv("DISPLAY");
        if (player == nullptr || display == nullptr || display[0] == '\0')
            GTEST_SKIP() << "the windowed playthrough runs under a virtual X display (ctest's cobblecart_window_play), with COBBLE_PLAYER naming the player";
        m_Player = player;
        char folder[] = "/tmp/cobble-window-play-XXXXXX";
        m_Work = mkdtemp(folder);
        // Inside the test's own time limit, so a hung player is shown before it is killed.
        m_Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(270);
    }
    void TearDown() override
    {
        if (!m_Work.empty() && !HasFailure())
            std::filesystem::remove_all(m_Work);
    }

    // Runs the player on the events; its exit status.
    int Play(const std::string& name, const std::string& events, int frames, const char* scene = Level::kSceneName, const std::vector<std::string>& more = {},
        const std::string& homeName = "")
    {
        const std::filesystem::path file = m_Work / (name + ".events");
        std::ofstream(file) << events;
        const std::string framesText = std::to_string(frames), size = std::to_string(kFrameWidth) + "x" + std::to_string(kFrameHeight);
        const std::string home = (m_Work / ((homeName.empty() ? name : homeName) + "-home")).string(), eventsPath = file.string(),
                          out = (m_Work / (name + ".out")).string();
        std::vector<std::string> args = {m_Player, "--window", "--deterministic", "--fast", "--size", size, "--frames", framesText, "--home", home, "--events", eventsPath};
        if (scene != nullptr)
            args.insert(args.end(), {"--scene", scene});
        args.insert(args.end(), more.begin(), more.end());
        return plat::testing::RunProcessUntil(args, out, m_Deadline);
    }

    std::string Shot(const std::string& name) const { return (m_Work / (name + ".png")).string(); }

    plat::CapturedFrame Read(const std::string& name) const
    {
        plat::CapturedFrame frame;
        std::string error;
        EXPECT_TRUE(plat::ReadPNG(Shot(name), &frame, &error)) << error;
        return frame;
    }

    // The shop's free-coins button, the offer's Watch button and the shop's close button.
    static Point ShopButton() { return MenuWindowOf(Manifest::Menus::kShopButtonAt[0], Manifest::Menus::kShopButtonAt[1]); }
    static Point OfferButton() { return MenuWindowOf(-5.3f, 4.8f); }
    static Point WatchButton() { return MenuWindowOf(0.0f, -0.6f); }
    static Point CloseShopButton() { return MenuWindowOf(0.0f, -4.6f); }
    // A point of a product card of the shop's shown page, from the first (0), that far from the
    // card's centre in menu units: the cards stand their pitch apart across the pages' row, under
    // the tabs, each with its price below its middle.
    static constexpr float kShopCardPitch = 4.6f, kShopCardsY = -0.4f, kShopCardPriceY = -1.5f;
    static Point ShopCard(int slot, float dx = 0.0f, float dy = 0.0f)
    {
        return MenuWindowOf(kShopCardPitch * static_cast<float>(slot - 1) + dx, kShopCardsY + dy);
    }
    // The notification prompt's Later button: a fresh player's first shop opening gives the prompt
    // its chance.
    static Point PromptLaterButton()
    {
        namespace Prompt = Manifest::NotificationPrompt;
        return MenuWindowOf(Prompt::kButtonSize[0] * 1.15f, -Prompt::kPlateSize[1] * 0.5f + 0.75f);
    }

    // From the main menu into the shop (shot "shop" at 300) and its free-coins offer (shot
    // "ready" at 1500), whose Watch button is pressed at 1501.
    std::string RoadToTheOffersWatch() const
    {
        const Point shop = ShopButton(), offer = OfferButton(), watch = WatchButton(), later = PromptLaterButton();
        std::ostringstream road;
        road << "1 resize " << kWindowWidth << " " << kWindowHeight << "\n"
             << "0 scene " << Manifest::Menus::kMainMenuScene << "\n"
             << "120 down " << shop.x << " " << shop.y << "\n"
             << "121 up " << shop.x << " " << shop.y << "\n"
             // The first opening gives the notification prompt its chance: later.
             << "200 down " << later.x << " " << later.y << "\n"
             << "201 up " << later.x << " " << later.y << "\n"
             << "300 shot " << Shot("shop") << "\n"
             << "301 down " << offer.x << " " << offer.y << "\n"
             << "302 up " << offer.x << " " << offer.y << "\n"
             << "1500 shot " << Shot("ready") << "\n"
             << "1501 down " << watch.x << " " << watch.y << "\n"
             << "1502 up " << watch.x << " " << watch.y << "\n";
        return road.str();
    }

    // The offer's end: shot `name` at 4400, the shop closed and opened again (shot "again" at
    // 4700); the frames the player runs for it.
    std::string RoadOutOfTheOffer(const std::string& name) const
    {
        const Point shop = ShopButton(), closeShop = CloseShopButton();
        std::ostringstream road;
        road << "4400 shot " << Shot(name) << "\n"
             << "4401 down " << closeShop.x << " " << closeShop.y << "\n"
             << "4402 up " << closeShop.x << " " << closeShop.y << "\n"
             << "4500 down " << shop.x << " " << shop.y << "\n"
             << "4501 up " << shop.x << " " << shop.y << "\n"
             << "4700 shot " << Shot("again") << "\n";
        return road.str();
    }
    static constexpr int kOfferFrames = 4710;

    // The parts of a level's stored solution (the first level's by default) that its starting
    // machine lacks.
    std::vector<Cobblecart::ContraptionDatasetUnit> MissingParts(const char* levelName = Level::kSceneName) const
    {
        const std::filesystem::path solutionPath = std::filesystem::path(m_Player).parent_path() / "Data" / Manifest::Episode::kSolutionFolder /
                                                   (std::string(levelName) + Manifest::Episode::kSolutionSuffix);
        pugi::xml_document document;
        EXPECT_TRUE(document.load_file(solutionPath.c_str())) << solutionPath;
        Cobblecart::ListContainer solution;
        std::string error;
        EXPECT_TRUE(solution.FromXml(document.child("solution").child("layout").text().as_string(), &error)) << error;
        std::vector<Cobblecart::ContraptionDatasetUnit> missing;
        for (const Cobblecart::ContraptionDatasetUnit& unit : solution.GetUnits())
            if (std::none_of(std::begin(Level::kDefaultLayout), std::end(Level::kDefaultLayout), [&](const Manifest::Level::LayoutUnit& u) { return u.x == unit.x && u.y == unit.y; }))
                missing.push_back(unit);
        return missing;
    }

    // Each part is dragged from its tray slot to its cell in the building view (the level's scene
    // active for a while), then the run button is pressed; the frame for the first tap after.
    // A view moved to the right by `shift` window pixels shows everything that much further right.
    int BuildEvents(std::ostream& build, const std::vector<Cobblecart::ContraptionDatasetUnit>& missing, int frame = kFirstEvent, Tray tray = {}, int shift = 0) const
    {
        const auto moved = [shift](Point p) { return Point {p.x + shift, p.y}; };
        build << frame - 1 << " shot " << Shot("before") << "\n";
        for (const Cobblecart::ContraptionDatasetUnit& unit : missing)
        {
            const Point from = moved(SlotOf(unit.partType, tray)), to = moved(CellOf(unit.x, unit.y));
            build << frame << " down " << from.x << " " << from.y << "\n";
            build << frame + 2 << " move " << (from.x + to.x) / 2 << " " << (from.y + to.y) / 2 << "\n";
            build << frame + 4 << " move " << to.x << " " << to.y << "\n";
            build << frame + 6 << " up " << to.x << " " << to.y << "\n";
            frame += 10;
        }
        build << frame << " shot " << Shot("built") << "\n";
        const Point run = moved(WindowOf(Level::kRunButton[0], Level::kRunButton[1]));
        const int runFrame = frame + 2;
        build << runFrame << " down " << run.x << " " << run.y << "\n";
        build << runFrame + 1 << " up " << run.x << " " << run.y << "\n";
        // The taps come once the view has come to rest on the machine standing at its start.
        return runFrame + kSettleFrames;
    }

    // The wheels landed in the cells under the pointer, which were empty before.
    void ExpectBuilt(const std::vector<Cobblecart::ContraptionDatasetUnit>& missing, int shift = 0) const
    {
        const plat::CapturedFrame before = Read("before");
        const plat::CapturedFrame built = Read("built");
        ASSERT_EQ(static_cast<uint32_t>(kWindowWidth), built.width);
        ASSERT_EQ(static_cast<uint32_t>(kWindowHeight), built.height);
        for (const Cobblecart::ContraptionDatasetUnit& unit : missing)
        {
            const Point cell {CellOf(unit.x, unit.y).x + shift, CellOf(unit.x, unit.y).y};
            if (unit.partType == Manifest::PartTypes::kMotorWheel || unit.partType == Manifest::PartTypes::kWheel)
            {
                EXPECT_FALSE(IsWheel(At(before, cell))) << unit.x << "," << unit.y;
                EXPECT_TRUE(IsWheel(At(built, cell))) << unit.x << "," << unit.y;
                continue;
            }
            // Another part shows where the empty cell showed the sky.
            const Rgb was = At(before, cell), is = At(built, cell);
            EXPECT_GT(std::abs(was.r - is.r) + std::abs(was.g - is.g) + std::abs(was.b - is.b), 60) << unit.x << "," << unit.y;
        }
    }

    // The button in the view's lower left corner that the running screen shows, which takes the
    // level back to building: it stands its margin in from the corner, in the building view's
    // units.
    static Point BackToBuildingButton()
    {
        namespace Overlay = Manifest::LevelOverlay;
        const float aspect = static_cast<float>(kFrameWidth) / static_cast<float>(kFrameHeight);
        const float unit = kFrameHeight / (2.0f * Overlay::kReferenceSize);
        return WindowOfFrame(kFrameWidth * 0.5f - (Overlay::kReferenceSize * aspect - Overlay::kButtonMargin) * unit,
            kFrameHeight * 0.5f + (Overlay::kReferenceSize - Overlay::kButtonMargin) * unit);
    }

    // From the frame given: shots "start" and "failed" around a run of the machine as it stands,
    // then the running screen's button back to building, and "back" once the view has flown
    // back; the frame for the parts to come.
    int FailedRunEvents(std::ostream& events, int frame) const
    {
        const Point run = WindowOf(Level::kRunButton[0], Level::kRunButton[1]), building = BackToBuildingButton();
        events << frame - 1 << " shot " << Shot("start") << "\n"
               << frame << " down " << run.x << " " << run.y << "\n"
               << frame + 1 << " up " << run.x << " " << run.y << "\n"
               << frame + 90 << " shot " << Shot("failed") << "\n"
               << frame + 92 << " down " << building.x << " " << building.y << "\n"
               << frame + 93 << " up " << building.x << " " << building.y << "\n";
        const int buildFrom = frame + 300;
        events << buildFrom - 2 << " shot " << Shot("back") << "\n";
        return buildFrom;
    }

    // The first run went nowhere (where the goal is in the building view: it stands where it
    // stood); the running screen's button showed in its corner, and building came back with the
    // machine where it was built.
    void ExpectFailedAndBack(bool goalInView = true) const
    {
        const Point run = WindowOf(Level::kRunButton[0], Level::kRunButton[1]), building = BackToBuildingButton();
        const plat::CapturedFrame start = Read("start");
        const plat::CapturedFrame stalled = Read("failed");
        const plat::CapturedFrame back = Read("back");
        const int row = kWindowHeight / 2;
        if (goalInView)
        {
            ASSERT_NE(-1, GoalEdge(start, row));
            EXPECT_NEAR(GoalEdge(start, row), GoalEdge(stalled, row), 12);
        }
        // Where the building screen shows the ground, the running screen shows its orange button.
        const Rgb plate = At(stalled, building), ground = At(start, building);
        EXPECT_GT(std::abs(plate.r - ground.r) + std::abs(plate.g - ground.g) + std::abs(plate.b - ground.b), 80) << plate.r << " " << plate.g << " " << plate.b;
        // The run button is hidden in the run and back with building.
        const Rgb hidden = At(stalled, Point {run.x - 20, run.y + 8}), runButton = At(back, Point {run.x - 20, run.y + 8});
        EXPECT_FALSE(hidden.g > hidden.r + 40 && hidden.g > 120) << hidden.r << " " << hidden.g << " " << hidden.b;
        EXPECT_GT(runButton.g, runButton.r + 40);
        // The machine, which the run dropped to the ground, stands again where it was built.
        const Box first = CoreBox(start), shown = CoreBox(back);
        ASSERT_GT(first.Width(), 10);
        EXPECT_NEAR(first.CentreX(), shown.CentreX(), 2.0f);
        EXPECT_NEAR(first.CentreY(), shown.CentreY(), 2.0f);
    }

    // Taps on both wheels, half a second apart: two taps this close within the double-tap time
    // would re-centre the view.
    static void TapWheels(std::ostream& play, int tapFrame, const std::vector<Point>& wheels)
    {
        play << tapFrame << " down " << wheels[0].x << " " << wheels[0].y << "\n"
             << tapFrame + 1 << " up " << wheels[0].x << " " << wheels[0].y << "\n";
        play << tapFrame + 30 << " down " << wheels[1].x << " " << wheels[1].y << "\n"
             << tapFrame + 31 << " up " << wheels[1].x << " " << wheels[1].y << "\n";
    }

    // At the goal the results screen faces the window: its light panel above its buttons (the
    // probe between its title and its stars).
    void ExpectResults(const std::string& shot) const
    {
        const plat::CapturedFrame goal = Read(shot);
        // Left of the middle, beside where a level's title may stand.
        int light = 0;
        for (int dx = -150; dx <= -110; dx += 10)
        {
            const Rgb panel = At(goal, Point {kWindowWidth / 2 + dx, kWindowHeight * 5 / 18});
            light += panel.r > 200 && panel.g > 190 && panel.b > 140;
        }
        EXPECT_GE(light, 4);
    }

    // The wheels found where the look run showed them are tapped on the road's run, and the
    // results screen faces the window at the goal.
    void TapWheelsToTheGoal(const std::string& name, const std::string& road, int tapFrame, int loadFrames, const char* scene)
    {
        const std::vector<Point> wheels = Wheels(Read("look0"));
        ASSERT_EQ(2u, wheels.size());
        std::ostringstream play;
        play << road;
        TapWheels(play, tapFrame, wheels);
        play << tapFrame + 500 << " shot " << Shot(name + "-goal") << "\n";
        ASSERT_EQ(0, Play(name + "-play", play.str(), loadFrames + tapFrame + 510, scene)) << (m_Work / (name + "-play.out"));
        ExpectResults(name + "-goal");
    }

    struct MenuStop
    {
        const char* scene;
        Point press;
        const char* shot;
    };

    // The menus' road from the main menu: its Play, the episode selection's one button at its
    // page's centre a unit up, then the level select's button in the first row's cell given (0
    // the first; the row starts a quarter down the frame, two button widths left of the middle,
    // a button a seventh of the frame wide, at most 160/768 of its height, one button apart).
    static std::vector<MenuStop> MenuStops(int cell)
    {
        namespace Menus = Manifest::Menus;
        const float buttonSize = std::min(kFrameWidth / 7.0f, kFrameHeight * 160.0f / 768.0f);
        return {
            {Menus::kMainMenuScene, MenuWindowOf(Menus::kPlayButtonAt[0], Menus::kPlayButtonAt[1]), "menu"},
            {Menus::kEpisodeSelectScene, MenuWindowOf(0.0f, 1.0f), "episodes"},
            {Menus::kLevelSelectScene, WindowOfFrame(kFrameWidth * 0.5f + (static_cast<float>(cell) - 2.0f) * buttonSize, kFrameHeight * 0.25f), "levels"},
        };
    }

    // The events of the road: each scene's shot and press, then the level scene.
    void MenuRoadEvents(std::ostream& road, const std::vector<MenuStop>& stops)
    {
        road << "1 resize " << kWindowWidth << " " << kWindowHeight << "\n";
        for (const MenuStop& stop : stops)
            road << "0 scene " << stop.scene << "\n"
                 << "30 shot " << Shot(stop.shot) << "\n"
                 << "31 down " << stop.press.x << " " << stop.press.y << "\n"
                 << "32 up " << stop.press.x << " " << stop.press.y << "\n";
        // The first level a player opens comes after the story: a tap shows its continue button,
        // which goes on to the level.
        const Point middle = MenuWindowOf(0.0f, 0.0f);
        const Point next = MenuWindowOf(Manifest::StoryScene::kContinueAt[0], Manifest::StoryScene::kContinueAt[1]);
        road << "0 scene " << Manifest::StoryScene::kScene << "\n"
             << "30 down " << middle.x << " " << middle.y << "\n"
             << "31 up " << middle.x << " " << middle.y << "\n"
             << "40 down " << next.x << " " << next.y << "\n"
             << "41 up " << next.x << " " << next.y << "\n";
        road << "0 scene " << Level::kSceneName << "\n";
    }

    // Each screen showed its button under the pointer: the press point is not the screens'
    // background.
    void ExpectButtonsUnderThePointer(const std::vector<MenuStop>& stops) const
    {
        namespace Menus = Manifest::Menus;
        const Rgb background {static_cast<int>(Menus::kBackground[0] * 255.0f + 0.5f), static_cast<int>(Menus::kBackground[1] * 255.0f + 0.5f),
            static_cast<int>(Menus::kBackground[2] * 255.0f + 0.5f)};
        for (const MenuStop& stop : stops)
        {
            const Rgb c = At(Read(stop.shot), stop.press);
            EXPECT_GT(std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b), 60) << stop.scene;
        }
    }

    // The home of the run named, whose progress holds the episode's first three levels finished
    // with three stars each, sealed as the game seals it.
    void FinishFirstThreeLevels(const std::string& runName) const
    {
        namespace Progress = Manifest::Progress;
        const std::filesystem::path documents = m_Work / (runName + "-home") / "Documents";
        std::filesystem::create_directories(documents);
        Cobblecart::KeyValueStore store((documents / Progress::kDefaultFile).string(), true, Cobblecart::GameProgress::PassText("", Progress::kDefaultSecret));
        // The first level is named after the level scene it is built in.
        for (const char* level : {Level::kSceneName, Manifest::TimeLimit::kTimedLevel, Manifest::ObjectText::kShapedLevelName})
        {
            store.SetInt(std::string(level) + Progress::kCompletedSuffix, 1);
            store.SetInt(std::string(level) + Progress::StarCountSuffix, 3);
        }
        ASSERT_TRUE(store.Save());
    }

    std::string m_Player;
    std::filesystem::path m_Work;
    std::chrono::steady_clock::time_point m_Deadline;
};

// A local backend holding the data set's documents (the shop's catalogue, the keyed-entries
// catalogue, the rewarded placement's video ad, the terms of service), and the player's options
// that sign in to it. Roads that are not about the terms play where none are asked: their
// dialog would stand over the screens they look at.
struct DataSetBackend
{
    // `more` are more of the backend's options (such as "--port N").
    explicit DataSetBackend(const std::string& player, bool askTerms = false, const std::vector<std::string>& more = {})
        : server(WithDocuments(player, more))
        , online {"--backend", server.Url()}
    {
        if (!askTerms)
            server.Control("PUT", "documents", backend::json {{"collection", "consents"}, {"key", ""}, {"key2", ""}, {"value", backend::json::array()}});
    }
    static std::vector<std::string> WithDocuments(const std::string& player, std::vector<std::string> more)
    {
        more.insert(more.begin(), {"--documents", (std::filesystem::path(player).parent_path() / "Data" / Manifest::Shop::kCatalogDocumentsFile).string()});
        return more;
    }
    plat::testing::BackendProcess server;
    std::vector<std::string> online;
};
} // namespace window_play_testing
