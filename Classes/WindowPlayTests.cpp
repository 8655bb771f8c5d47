// A person's road through the first level in a window: the player runs with --window on the X
// display and is driven by mouse events put into the desktop's event queue from its events file
// (not by the game's test hooks). The window is larger than the frame it shows, and the device
// profile draws two pixels per point. The test reads the frames the window showed along the way.
#include "Content/Manifest/CakeRace.h"
#include "Content/Manifest/Daily.h"
#include "Content/Manifest/Episode.h"
#include "Content/Manifest/Flow.h"
#include "Content/Manifest/Leagues.h"
#include "Content/Manifest/Level.h"
#include "Content/Manifest/LevelOverlay.h"
#include "Content/Manifest/MenuLinks.h"
#include "Content/Manifest/Menus.h"
#include "Content/Manifest/Notifications.h"
#include "Content/Manifest/ObjectText.h"
#include "Content/Manifest/Progress.h"
#include "Content/Manifest/ServiceDocuments.h"
#include "Content/Manifest/Shop.h"
#include "Content/Manifest/Social.h"
#include "Content/Manifest/Story.h"
#include "Content/Manifest/TimeLimit.h"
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

namespace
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
Point WindowOfFrame(float frameX, float frameY)
{
    return Point {static_cast<int>(frameX * kWindowWidth / kFrameWidth), static_cast<int>(frameY * kWindowHeight / kFrameHeight)};
}

// The window point of a world point under an orthographic camera at the centre.
Point WindowOfView(float x, float y, const float* centre, float halfHeight)
{
    const float pixelsPerUnit = kFrameHeight / (2.0f * halfHeight);
    return WindowOfFrame(kFrameWidth * 0.5f + (x - centre[0]) * pixelsPerUnit, kFrameHeight * 0.5f - (y - centre[1]) * pixelsPerUnit);
}

// The window point of a world point in the building view.
Point WindowOf(float x, float y)
{
    return WindowOfView(x, y, Level::kViewCenter, Level::kViewHalfHeight);
}

// The window point of a world point of the menu screens.
Point MenuWindowOf(float x, float y)
{
    return WindowOfView(x, y, Manifest::Menus::kCameraPosition, Manifest::Menus::kViewHalfHeight);
}

Point CellOf(int x, int y)
{
    return WindowOf(Level::kContraptionOrigin[0] + static_cast<float>(x), Level::kContraptionOrigin[1] + static_cast<float>(y));
}

// A level's tray in slot order.
struct Tray
{
    const int* begin = std::begin(Level::kTrayTypes);
    const int* end = std::end(Level::kTrayTypes);
};

Point SlotOf(int partType, Tray tray = {})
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

Rgb At(const plat::CapturedFrame& frame, Point p)
{
    const uint32_t v = frame.Pixel(static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.y));
    return Rgb {static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff)};
}

// The motor wheels' red rim (redder than the sign's and the crates' browns).
bool IsWheelRim(Rgb c)
{
    return c.r > 160 && c.r - c.g > 80 && c.r - c.b > 80;
}

// A placed wheel at its cell's centre: its dark hub and tyre or its rim, where an empty cell
// shows its light marker.
bool IsWheel(Rgb c)
{
    return std::max({c.r, c.g, c.b}) < 110 || IsWheelRim(c);
}

// The goal's white posts: white that runs down a column further than a cloud is tall.
bool IsGoalPost(Rgb c)
{
    return c.r > 240 && c.g > 240 && c.b > 240;
}

bool IsGoalPostAt(const plat::CapturedFrame& frame, Point p)
{
    for (int dy = 0; dy <= 40; dy += 10)
        if (p.y + dy >= static_cast<int>(frame.height) || !IsGoalPost(At(frame, Point {p.x, p.y + dy})))
            return false;
    return true;
}

// The centres of the two lowest patches of rim red, x first (the rider on the machine's core is
// red too); the tray along the bottom of the window, which shows a wheel too, is left out, and so
// are the rows above `top` (a race's red score panel).
std::vector<Point> Wheels(const plat::CapturedFrame& frame, uint32_t top = 0)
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
int GoalEdge(const plat::CapturedFrame& frame, int row)
{
    for (uint32_t x = 0; x < frame.width; ++x)
        if (IsGoalPostAt(frame, Point {static_cast<int>(x), row}))
            return static_cast<int>(x);
    return -1;
}

// How far apart the goal's posts stand along a row (0 when the second is out of view).
int GoalWidth(const plat::CapturedFrame& frame, int row)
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
Box CoreBox(const plat::CapturedFrame& frame)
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

    // From the main menu into the shop (shot "shop" at 300) and its free-coins offer (shot
    // "ready" at 1500), whose Watch button is pressed at 1501.
    std::string RoadToTheOffersWatch() const
    {
        const Point shop = ShopButton(), offer = OfferButton(), watch = WatchButton();
        std::ostringstream road;
        road << "1 resize " << kWindowWidth << " " << kWindowHeight << "\n"
             << "0 scene " << Manifest::Menus::kMainMenuScene << "\n"
             << "120 down " << shop.x << " " << shop.y << "\n"
             << "121 up " << shop.x << " " << shop.y << "\n"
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

// A local backend holding the data set's documents (the shop's catalogue, the keyed-entries
// catalogue, the rewarded placement's video ad, the terms of service), and the player's options
// that sign in to it. Roads that are not about the terms play where none are asked: their
// dialog would stand over the screens they look at.
struct DataSetBackend
{
    explicit DataSetBackend(const std::string& player, bool askTerms = false)
        : server(std::vector<std::string> {"--documents", (std::filesystem::path(player).parent_path() / "Data" / Manifest::Shop::kCatalogDocumentsFile).string()})
        , online {"--backend", server.Url()}
    {
        if (!askTerms)
            server.Control("PUT", "documents", backend::json {{"collection", "consents"}, {"key", ""}, {"key2", ""}, {"value", backend::json::array()}});
    }
    plat::testing::BackendProcess server;
    std::vector<std::string> online;
};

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
    const Point shopButton = MenuWindowOf(Menus::kShopButtonAt[0], Menus::kShopButtonAt[1]);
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

// Signed in to a local backend, a person opens the shop while the backend is down (killed after
// the sign-in): the products are sold out. The backend starts again on its port; the person opens
// the shop again, which asks for the catalogue again, shows the prices and sells the pouch.
TEST_F(WindowPlay, TheMouseBuysInTheShopAfterTheBackendWasDownAndStartedAgain)
{
    namespace Menus = Manifest::Menus;
    namespace Shop = Manifest::Shop;
    const int port = FreeLoopbackPort();
    ASSERT_GT(port, 0);
    plat::testing::BackendProcess server(std::vector<std::string> {"--documents",
        (std::filesystem::path(m_Player).parent_path() / "Data" / Shop::kCatalogDocumentsFile).string(), "--port", std::to_string(port)});
    const std::vector<std::string> online {"--backend", server.Url()};
    const Shop::StoreProduct& pouch = Shop::kStoreProducts[0];
    const Point shopButton = MenuWindowOf(Menus::kShopButtonAt[0], Menus::kShopButtonAt[1]), card = MenuWindowOf(-4.6f, -0.4f),
                closeShop = CloseShopButton();
    char price[32];
    std::snprintf(price, sizeof price, "$%lld.%02lld", pouch.priceMicros / 1000000, pouch.priceMicros / 10000 % 100);
    const plat::ui::AlertView sheet(plat::storekit::kPurchaseSheetTitle, std::string("Do you want to buy one ") + pouch.title + " for " + price + "?",
        std::vector<std::string> {"Cancel", "Buy"}, nullptr);
    const plat::ui::AlertOverlay::Layout layout = plat::ui::AlertOverlay::LayOut(sheet, kFrameWidth, kFrameHeight);
    ASSERT_EQ(2u, layout.buttons.size());
    const plat::ui::AlertOverlay::Rect& buy = layout.buttons[1];
    const Point buyButton = WindowOfFrame(buy.x + buy.width * 0.5f, buy.y + buy.height * 0.5f);
    // The shots "down" and "up" tell this test when to stop and start the backend; the player
    // waits for neither.
    std::ostringstream road;
    road << "1 resize " << kWindowWidth << " " << kWindowHeight << "\n"
         << "0 scene " << Menus::kMainMenuScene << "\n"
         << "60 shot " << Shot("down") << "\n"
         << "400 down " << shopButton.x << " " << shopButton.y << "\n"
         << "401 up " << shopButton.x << " " << shopButton.y << "\n"
         << "700 shot " << Shot("sold") << "\n"
         << "701 down " << card.x << " " << card.y << "\n"
         << "702 up " << card.x << " " << card.y << "\n"
         << "900 shot " << Shot("still") << "\n"
         << "901 down " << closeShop.x << " " << closeShop.y << "\n"
         << "902 up " << closeShop.x << " " << closeShop.y << "\n"
         << "1000 shot " << Shot("up") << "\n"
         << "1600 down " << shopButton.x << " " << shopButton.y << "\n"
         << "1601 up " << shopButton.x << " " << shopButton.y << "\n"
         << "1900 shot " << Shot("prices") << "\n"
         << "1901 down " << card.x << " " << card.y << "\n"
         << "1902 up " << card.x << " " << card.y << "\n"
         << "2020 shot " << Shot("sheet") << "\n"
         << "2021 down " << buyButton.x << " " << buyButton.y << "\n"
         << "2022 up " << buyButton.x << " " << buyButton.y << "\n"
         << "2300 shot " << Shot("bought") << "\n";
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
    const int status = Play("restart", road.str(), kLoadFrames + 2310, nullptr, online);
    played = true;
    backendHand.join();
    ASSERT_EQ(0, status) << (m_Work / "restart.out");
    ASSERT_TRUE(server.Running());
    EXPECT_EQ(online[1], server.Url()) << "the backend came back on its port";
    // While it was down the shop had nothing to sell: no sheet over its cards.
    const Rgb stillColour = At(Read("still"), buyButton);
    EXPECT_NE((Rgb {222, 228, 240}), stillColour);
    // Started again, it was asked for the catalogue and sold the pouch once.
    const auto requests = server.Requests();
    EXPECT_GE(std::count_if(requests.begin(), requests.end(), [](const auto& r) { return r.path.find("/player/catalog") != std::string::npos; }), 1);
    const Rgb buyColour = At(Read("sheet"), buyButton);
    EXPECT_EQ((Rgb {222, 228, 240}), buyColour) << buyColour.r << " " << buyColour.g << " " << buyColour.b;
    EXPECT_EQ(1, StoredReceipts(server));
    EXPECT_EQ(1, StoredUsed(server));
    const int before = CounterPixels(Read("prices")), after = CounterPixels(Read("bought"));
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
    const std::vector<Cobblecart::ContraptionDatasetUnit> missing = MissingParts();
    ASSERT_FALSE(missing.empty());
    // The race plays on the first level; its camera flies the track's route first, then rests
    // this many window pixels further left than the level's building view.
    constexpr int kRaceShift = 150;
    constexpr int kRaceBuildFrame = 600;
    std::ostringstream build;
    const int tapFrame = BuildEvents(build, missing, kRaceBuildFrame, {}, kRaceShift);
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
