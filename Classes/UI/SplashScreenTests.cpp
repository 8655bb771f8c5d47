/*
 * Launches the app from a temporary bundle folder and checks what the splash shows, how it is
 * turned and when it goes away. A test writes Info.json and resource files first, then calls
 * Launch with a device profile and reads the result through the two Instance methods and the free
 * functions declared beside them. The folder lasts for the whole test, so files written before one
 * launch are still there for the next launch in the same test.
 */
#include "Classes/ShellTesting.h"

#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/UI/Window.h"
#include "Platform/Testing/TemporaryFolder.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace
{
using Lines = std::vector<std::string>;

// A bundle folder of the test's own, removed afterwards.
class SplashTests : public ShellTests
{
protected:
    // The folder exists before the base fixture starts and goes after that fixture is torn down.
    // Assets is made here because File only opens files and cannot create a folder.
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array, not a
        // pointer to a literal.
        char folder[] = "/tmp/cobble-splash-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        m_Bundle = folder;
        mkdir((m_Bundle + "/Assets").c_str(), 0755);
        ShellTests::SetUp();
    }
    void TearDown() override
    {
        ShellTests::TearDown();
        ASSERT_EQ("", plat::testing::RemoveFolder(m_Bundle));
    }

    // Opening the stream truncates the file, so a second call replaces the earlier settings
    // instead of adding to them. The temporary stream closes at the end of the statement, before a
    // following Launch can read the file.
    void Info(const std::string& json) { std::ofstream(m_Bundle + "/Info.json") << json; }
    // The content is one byte and no real image; the tests compare paths and views, not pixels.
    void File(const std::string& name) { std::ofstream(m_Bundle + "/" + name) << "x"; }
    // Stops before the app becomes active, so the splash is still up when a test looks at it.
    void Launch(const plat::DeviceProfile& profile)
    {
        Prepare(profile, m_Bundle);
        ASSERT_TRUE(H().Launch());
    }

    std::string m_Bundle;
};

// In these cases the most specific name comes first and plain LaunchImage last. The size in a name
// follows the long side: 736 x 414 gives 736h. The 812 point phone is named by pixels instead, 812
// * 3 = 2436.
TEST_F(SplashTests, LaunchImagesAreTriedByScreenScaleAndOrientation)
{
    struct Case
    {
        const char* name;
        plat::DeviceProfile profile;
        // JSON array text, pasted unchanged into Info.json.
        const char* orientations;
        int orientation;
        Lines images;
    } cases[] = {
        {"iPhone 667 points at scale 2", Device(375, 667, 2), "[]", 1,
            {"LaunchImage-800-667h@2x", "LaunchImage~667h", "LaunchImage@2x", "LaunchImage"}},
        {"iPhone 667 points at scale 1", Device(375, 667, 1), "[]", 1, {"LaunchImage-800-667h", "LaunchImage-800-667h@2x", "LaunchImage~667h", "LaunchImage"}},
        {"iPhone 568 points", Device(320, 568, 2), "[]", 1, {"LaunchImage-700-568h@2x", "LaunchImage~568h", "LaunchImage@2x", "LaunchImage"}},
        {"iPhone 736 points in landscape", Device(736, 414, 3), R"(["UIInterfaceOrientationLandscapeLeft"])", 3,
            {"LaunchImage-800-Landscape-736h@3x", "LaunchImage~736h", "LaunchImage@2x", "LaunchImage"}},
        {"iPhone 812 points", Device(375, 812, 3), R"(["UIInterfaceOrientationPortrait"])", 1, {"LaunchImage-1100-Portrait-2436h@3x", "LaunchImage@2x", "LaunchImage"}},
        {"other iPhone at scale 1", Device(320, 480, 1), "[]", 1, {"LaunchImage"}},
    };
    for (Case& c : cases)
    {
        // Rewritten for each row, so the orientations of one row do not reach the next.
        Info(std::string(R"({"UISupportedInterfaceOrientations": )") + c.orientations + "}");
        Launch(c.profile);
        EXPECT_EQ(c.images, SplashScreen::LaunchImageNames(c.orientation)) << c.name;
    }

    plat::DeviceProfile pad = Device(1024, 768, 2);
    // Idiom 1 is the pad, which brings the ~ipad names.
    pad.userInterfaceIdiom = 1;
    Info(R"({"UISupportedInterfaceOrientations": ["UIInterfaceOrientationLandscapeLeft", "UIInterfaceOrientationLandscapeRight"]})");
    Launch(pad);
    EXPECT_EQ((Lines {"LaunchImage-700-Landscape@2x~ipad", "LaunchImage"}), SplashScreen::LaunchImageNames(3));
    EXPECT_EQ((Lines {"LaunchImage-700-Landscape@2x~ipad", "LaunchImage"}), SplashScreen::LaunchImageNames(1)) << "no portrait is supported";
}

TEST_F(SplashTests, TheAssetCatalogueIsSearchedBeforeTheBundlesFiles)
{
    File("LaunchImage@2x.png");
    Launch(Device(375, 667, 2));
    ASSERT_NE(nullptr, SplashScreen::Instance()->imageView());
    EXPECT_EQ(m_Bundle + "/LaunchImage@2x.png", SplashScreen::Instance()->imageView()->image);

    File("Assets/LaunchImage~667h.png");
    Launch(Device(375, 667, 2));
    EXPECT_EQ(m_Bundle + "/Assets/LaunchImage~667h.png", SplashScreen::Instance()->imageView()->image);
}

TEST_F(SplashTests, WithoutAnyLaunchResourceTheSplashIsEmpty)
{
    Launch(Device());
    ASSERT_NE(nullptr, SplashScreen::Instance());
    EXPECT_EQ(nullptr, SplashScreen::Instance()->imageView());
    EXPECT_EQ(nullptr, SplashScreen::Instance()->xibView());
    EXPECT_EQ(App().window()->RootViewController(), SplashScreenController::Instance());
}

// A launch image is present as well, which shows that the storyboard wins over it.
TEST_F(SplashTests, ALaunchStoryboardTakesTheWindowWithoutASplashView)
{
    File("LaunchScreen.storyboardc");
    File("LaunchImage.png");
    Launch(Device());
    EXPECT_EQ(nullptr, SplashScreen::Instance());
    ASSERT_NE(nullptr, SplashScreenController::Instance());
    EXPECT_EQ(App().window()->RootViewController(), SplashScreenController::Instance());
    // The controller here is not a SplashScreenController, which is why Instance returns the base
    // type.
    EXPECT_STREQ("UIViewController", SplashScreenController::Instance()->ClassName()) << "the storyboard's own first controller";
}

TEST_F(SplashTests, TheLaunchInterfaceFileOfTheDeviceFamilyIsShown)
{
    Info(R"({"UILaunchStoryboardName": "LaunchScreen-iPhone", "UISupportedInterfaceOrientations": ["UIInterfaceOrientationLandscapeLeft"]})");
    File("LaunchScreen-iPhone.nib");
    File("LaunchImage.png");
    plat::DeviceProfile profile = Device(667, 375, 2);
    // A version below 11.0, the first from which the splash rotates.
    profile.systemVersion = "10.3";
    Launch(profile);
    EXPECT_TRUE(SplashUsesNib());
    EXPECT_FALSE(SplashRotates());
    EXPECT_EQ(4, SplashOrientation()) << "landscape left only, with an interface file";
    ASSERT_NE(nullptr, SplashScreen::Instance()->xibView());
    EXPECT_EQ(nullptr, SplashScreen::Instance()->imageView());
    EXPECT_EQ(SplashScreen::Instance(), SplashScreen::Instance()->xibView()->Superview());
}

TEST_F(SplashTests, ARotatingSplashOnA667PointPhoneIsStillShownInPortrait)
{
    Launch(Device(667, 375, 2));
    EXPECT_TRUE(SplashRotates()) << "systems from 11.0 rotate the splash";
    SplashScreen* splash = SplashScreen::Instance();
    // In a rotation transform b is the sine of the angle, so -1 is a quarter turn.
    EXPECT_NEAR(-1.0, splash->Transform().b, 1e-12) << "turned from landscape right to portrait";
    // Bounds are in the view's own turned coordinates, so the width is the short side although the
    // screen is 667 points wide.
    EXPECT_NEAR(375.0, splash->Bounds().size.width, 1e-9);
    EXPECT_EQ(plat::ui::kAutoresizingFlexibleWidth | plat::ui::kAutoresizingFlexibleHeight, splash->autoresizingMask);
}

TEST_F(SplashTests, ASplashThatDoesNotRotateKeepsItsOrientationThroughRotations)
{
    Info(R"({"UISupportedInterfaceOrientations": ["UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeRight"]})");
    plat::DeviceProfile profile = Device(375, 667, 2);
    profile.systemVersion = "10.3";
    Launch(profile);
    EXPECT_FALSE(SplashRotates());
    EXPECT_EQ(1, SplashOrientation());
    // The mask has bit 1 << orientation: portrait alone is 1 << 1 = 2, while both listed
    // orientations would give 2 + 8 = 10.
    EXPECT_EQ(2u, SplashScreenController::Instance()->SupportedInterfaceOrientations()) << "portrait support clears landscape";
    EXPECT_TRUE(H().Rotate(3));
    EXPECT_EQ(1, plat::ui::Application::Shared().StatusBarOrientation()) << "the splash allows only portrait";
}

TEST_F(SplashTests, TheActivityIndicatorFollowsItsStyleAndGoesWithTheSplash)
{
    Info(R"({"Zizav_LoadingActivityIndicatorStyle": 2})");
    Launch(Device());
    ActivityIndicator* indicator = CurrentActivityIndicator();
    ASSERT_NE(nullptr, indicator);
    EXPECT_EQ(2, indicator->Style());
    EXPECT_TRUE(indicator->IsAnimating());
    EXPECT_EQ(SplashScreen::Instance(), indicator->Superview());
    EXPECT_EQ(2.0, indicator->ContentScaleFactor());
    plat::ui::Rect bounds = SplashScreen::Instance()->Bounds();
    EXPECT_EQ((plat::ui::Point {bounds.size.width / 2.0, bounds.size.height / 2.0}), indicator->Center());

    // Activation and one turn of the loop bring in the game interface, which takes down the
    // indicator and then the splash.
    ASSERT_TRUE(H().BecomeActive());
    ASSERT_TRUE(H().RunTurns(1));
    EXPECT_EQ(nullptr, CurrentActivityIndicator());
    EXPECT_EQ(nullptr, SplashScreen::Instance());
    EXPECT_EQ(nullptr, SplashScreenController::Instance());
}

// createUI turns a missing key into -1, so both launches ask for the same style.
TEST_F(SplashTests, NoStyleMeansNoIndicator)
{
    Launch(Device());
    EXPECT_EQ(nullptr, CurrentActivityIndicator());
    Info(R"({"Zizav_LoadingActivityIndicatorStyle": -1})");
    Launch(Device());
    EXPECT_EQ(nullptr, CurrentActivityIndicator());
}

TEST_F(SplashTests, TheSplashTellsTheEngineTheScreenSize)
{
    Launch(Device(375, 667, 2));
    Lines sizes = Calls({"EngineUpdateScreenSize"});
    ASSERT_FALSE(sizes.empty());
    // Points times scale: 375 * 2 = 750 and 667 * 2 = 1334.
    EXPECT_EQ("EngineUpdateScreenSize(750, 1334, 1) -> 1", sizes.back()) << "the splash's own report comes last at launch";
}
}
