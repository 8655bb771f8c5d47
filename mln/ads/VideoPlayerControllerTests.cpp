/*
 * Drives the ad video screen, its overlay and its end card as a player would, with pointer presses
 * on the shared screen layers, and compares what a recording listener heard with exact lists.
 * Reports travel from the controller through the delegate to that listener, which is told which
 * facade they concern. The first fixture plays a generated clip on a manual clock, so nothing
 * plays until a test advances time and runs the loop. The overlay and progress view are also
 * tested alone, by calling their methods directly. The last fixture needs the real web engine, so
 * it polls in real time instead. The run loop, clock and screen layers are process-wide, so the
 * fixtures close the controller and reset the loop between tests.
 */
#include "mln/ads/VideoPlayerController.h"

#include "Platform/Core/queues/Clock.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Core/ScreenLayers.h"
#include "Platform/Media/MediaClipWriter.h"
#include "Platform/Media/MediaPlayer.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Touch.h"
#include "mln/ads/VideoOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace mln
{
namespace
{
// What the player tells its owner, one line per call.
class RecordingPlayerListener : public ads::VideoPlayer::Listener
{
public:
    // Tracking events, control clicks and end card reports share this list, so their relative
    // order can be compared.
    std::vector<std::string> events;
    // End reports are kept apart from the events, so their order against those is not recorded.
    // Tests that care check that this list is still empty at a given moment.
    std::vector<std::string> ends;
    void onVideoEnded(ads::VideoPlayer&, bool failed, float percent) override
    {
        // The cast drops the fraction: a percentage of 52.9 is recorded as "ended 52".
        ends.push_back(std::string(failed ? "failed " : "ended ") + std::to_string(static_cast<int>(percent)));
    }
    void onVideoTrackEvent(ads::VideoPlayer&, const std::string& event) override { events.push_back(event); }
    void onCustomControlClicked(ads::VideoPlayer&, const std::string& control, float) override { events.push_back("control " + control); }
    void onEndCardReady(ads::VideoPlayer&, bool ok) override { events.push_back(ok ? "endCardReady" : "endCardFailed"); }
    void onEndCardClick(ads::VideoPlayer&, const std::string& url) override { events.push_back("endCardClick " + url); }
    // The prefix separates the card page's own tracking events from the video's. The controller's
    // "companionImpression" is recorded without it, because it arrives through onVideoTrackEvent.
    // The event id is dropped.
    void onEndCardTrackEvent(ads::VideoPlayer&, const std::string& event, const std::string&) override { events.push_back("endCard " + event); }
};

// A two-second clip of colour bars at 25 frames a second, played on a clock the test moves.
class VideoPlayerControllerTests : public ::testing::Test
{
protected:
    // Writes the clip once for the whole suite, since the tests only read it. The process id in
    // the folder name keeps test processes running side by side from deleting each other's files.
    static void SetUpTestSuite()
    {
        s_folder = new std::string(std::filesystem::temp_directory_path() / ("cobble-adsvideo-" + std::to_string(getpid())));
        std::filesystem::create_directories(*s_folder);
        s_clip = new std::string(*s_folder + "/bars.mp4");
        std::string error;
        plat::MediaClipLayout layout;
        // No sound track: the tests look at the picture and the events only.
        layout.audioChannels = 0;
        ASSERT_TRUE(plat::MediaClipWriter::WriteFile(layout, *s_clip, &error)) << error;
    }
    static void TearDownTestSuite()
    {
        // The folder's path is read here, so the strings can be deleted only afterwards.
        std::filesystem::remove_all(*s_folder);
        delete s_folder;
        delete s_clip;
    }
    // Also called by hand from a test that loops over cases. It builds a new controller but not a
    // new listener or clock: recorded lines stay until cleared, and time goes on from where it
    // stood.
    void SetUp() override
    {
        plat::RunLoop::Main().Reset();
        plat::SetClock(&clock);
        delegate.setListener(&listener);
        controller = ads::SignetVideoPlayerController::initWithDelegate(&delegate);
    }
    void TearDown() override
    {
        // The controller is closed while the delegate, the listener and the manual clock still
        // exist, and before the loop is reset. The null check covers a setup that did not get as
        // far as creating it.
        if (controller)
            controller->close();
        controller.reset();
        plat::RunLoop::Main().Reset();
        // The global clock pointer must not outlive the fixture, because the clock it points to is
        // a member.
        plat::SetClock(nullptr);
    }

    // Moves the clock in the player's service steps, one run-loop turn each.
    void Advance(double seconds)
    {
        // The 1e-9 absorbs rounding in the running sum. Ten steps of 0.1 add up to
        // 0.9999999999999999, so without it a request for 1.0 would run an eleventh step. A time
        // that is not a multiple of the step is rounded up to a whole one.
        for (double t = 0; t < seconds - 1e-9; t += plat::MediaPlayer::kServiceInterval)
        {
            clock.Advance(plat::MediaPlayer::kServiceInterval);
            plat::RunLoop::Main().RunTurn();
        }
    }
    // Leaves the controller ready to present. The mode and properties go in before the load, and
    // the queued load work then runs without moving the clock, so playback time still stands at
    // zero. It returns void because ASSERT_TRUE can only be used in a void function.
    void Loaded(const std::string& properties = "")
    {
        controller->setMode(ads::VideoPlayer::UI_OVERLAY, properties);
        ASSERT_TRUE(controller->load(*s_clip));
        plat::RunLoop::Main().RunUntilIdle();
    }
    // The player's click at the centre of an overlay control, on the screen layer.
    void Press(const plat::ui::View& control)
    {
        const double s = plat::ui::Screen::Main() != nullptr && plat::ui::Screen::Main()->Scale() > 0 ? plat::ui::Screen::Main()->Scale() : 1.0;
        // The control's frame is relative to the overlay and in points, while the screen layer
        // takes pixels. With the overlay at 0, a control at x 10 that is 40 wide, and a scale of
        // 2, the press lands at (10 + 20) * 2 = 60. The frame is used even when the control is
        // hidden, which lets a test press the place where a button would be.
        const plat::ui::Rect r = control.Frame();
        const plat::ui::Point origin = controller->overlay()->Frame().origin;
        const double x = (origin.x + r.origin.x + r.size.width / 2) * s, y = (origin.y + r.origin.y + r.size.height / 2) * s;
        EXPECT_TRUE(plat::ScreenLayers::Pointer(plat::ui::kTouchPhaseBegan, x, y));
        plat::ScreenLayers::Pointer(plat::ui::kTouchPhaseEnded, x, y);
    }

    static std::string* s_folder;
    static std::string* s_clip;
    plat::ManualClock clock {100.0};
    RecordingPlayerListener listener;
    // The facade the reports name; it has no screen of its own here.
    ads::VideoPlayer facade;
    // Takes the facade's address, so it is declared after it. The controller holds a plain pointer
    // to this delegate and is declared last, so it is destroyed first.
    ads::AdsVideoPlayerDelegate delegate {&facade};
    std::shared_ptr<ads::SignetVideoPlayerController> controller;
};
std::string* VideoPlayerControllerTests::s_folder;
std::string* VideoPlayerControllerTests::s_clip;

TEST_F(VideoPlayerControllerTests, PlayingToTheEndSendsEachEventOnceInOrderThenTheEndReport)
{
    Loaded();
    controller->present();
    EXPECT_EQ(1u, plat::ScreenLayers::Shown().size()) << "the video's picture is over the game";
    // Half a second more than the clip lasts, which leaves turns for the end of playback to be
    // noticed and the screen to go.
    Advance(2.5);
    plat::RunLoop::Main().RunUntilIdle();
    EXPECT_EQ((std::vector<std::string> {"Impression", "start", "firstQuartile", "midpoint", "thirdQuartile", "complete"}), listener.events);
    EXPECT_EQ((std::vector<std::string> {"ended 100"}), listener.ends);
    EXPECT_TRUE(plat::ScreenLayers::Shown().empty()) << "the picture goes with the screen";
    // The load is over: a new one may start.
    EXPECT_TRUE(controller->load(*s_clip));
}

TEST_F(VideoPlayerControllerTests, TheVideoFrameAndTheControlsAreOnThePictureAndTheSkipButtonEndsTheAd)
{
    struct Case
    {
        const char* properties;
        std::vector<std::string> events;
    };
    // The skip comes at 1.04 s of 2 s, which is 52 percent: past the midpoint but short of the
    // third quartile. The controller's starting threshold of 96 is not reached, so the first case
    // has no "complete". With 40 it is reached, as 52 is more, and -1 also expects "complete".
    const Case cases[] = {
        {"", {"Impression", "start", "firstQuartile", "midpoint", "skip"}},
        {"{\"videoCompletePercentage\":40}", {"Impression", "start", "firstQuartile", "midpoint", "skip", "complete"}},
        {"{\"videoCompletePercentage\":-1}", {"Impression", "start", "firstQuartile", "midpoint", "skip", "complete"}},
    };
    for (const Case& c : cases)
    {
        // The framework has already run SetUp once, so each case first takes down the previous
        // controller and then builds its own. The framework's final TearDown handles the last one.
        TearDown();
        SetUp();
        Loaded(c.properties);
        controller->present();
        Advance(1.04);
        const auto shown = plat::ScreenLayers::Shown();
        ASSERT_EQ(1u, shown.size()) << c.properties;
        const plat::LayerImage& image = *shown[0].image;
        // The clip is 4:3 and fitted to the screen: its first bar (white) on the left of the picture.
        bool white = false;
        // Walks along the row a quarter of the way down and stops at the first hit. It can't just
        // test the left edge, as the fitted clip may start further in with black beside it. The
        // cast makes the index a size_t product rather than a 32-bit one.
        for (uint32_t x = 0; x < image.width && !white; ++x)
            white = image.pixels[size_t(image.height / 4) * image.width + x] == 0xFFFFFFFFu || (image.pixels[size_t(image.height / 4) * image.width + x] & 0xFFFFFFu) > 0xF0F0F0u;
        EXPECT_TRUE(white) << c.properties;
        // Pixel 0 is the top left corner, which the fitted clip covers only if the screen is
        // itself 4:3.
        EXPECT_EQ(0xFF000000u, image.pixels[0]) << "black around the video";
        // The skip control, where the overlay puts it.
        ASSERT_FALSE(controller->overlay()->skipButton().hidden);
        Press(controller->overlay()->skipButton());
        plat::RunLoop::Main().RunUntilIdle();
        EXPECT_EQ(c.events, listener.events) << c.properties;
        EXPECT_EQ((std::vector<std::string> {"ended 52"}), listener.ends) << c.properties;
        // The listener outlives the controller of this case, so its lines would otherwise be
        // counted in the next.
        listener.events.clear();
        listener.ends.clear();
    }
}

TEST_F(VideoPlayerControllerTests, ARefusedLoadShowsNothingAndALoadUnderWayRefusesAnother)
{
    controller->setMode(ads::VideoPlayer::UI_OVERLAY, "");
    // A bad address is refused by the return value at once and leaves no load behind: presenting
    // then does nothing, and the later load of the real clip is accepted. The same call straight
    // after that is refused, because the loop has not run and the first load is still pending.
    EXPECT_FALSE(controller->load("not a url"));
    EXPECT_FALSE(controller->load("no-scheme-here"));
    controller->present();
    plat::RunLoop::Main().RunUntilIdle();
    EXPECT_TRUE(plat::ScreenLayers::Shown().empty());
    EXPECT_TRUE(listener.ends.empty());
    EXPECT_TRUE(controller->load(*s_clip));
    EXPECT_FALSE(controller->load(*s_clip)) << "a load under way";
}

TEST_F(VideoPlayerControllerTests, AClipThatCannotBeReadEndsThePresentedAdAsFailedWithAnError)
{
    const std::string broken = *s_folder + "/broken.mp4";
    FILE* file = std::fopen(broken.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fputs("not a video", file);
    // Closing flushes the text to disk before the player opens the file.
    std::fclose(file);
    controller->setMode(ads::VideoPlayer::UI_OVERLAY, "");
    // True means only that the load was accepted. The contents are read during the loop's turns,
    // so the failure shows up there.
    ASSERT_TRUE(controller->load(broken));
    plat::RunLoop::Main().RunUntilIdle();
    controller->present();
    plat::RunLoop::Main().RunUntilIdle();
    EXPECT_TRUE(listener.ends.empty()) << "a failed load is not shown";
    ASSERT_TRUE(controller->load(broken)) << "a failed load may be tried again";
    // This time the screen is presented before the loop runs, so the failure meets an ad already
    // on its way to the screen and is reported. The lists below hold just this round, which also
    // proves that the first one reported nothing.
    controller->present();
    plat::RunLoop::Main().RunUntilIdle();
    EXPECT_EQ((std::vector<std::string> {"Error"}), listener.events);
    EXPECT_EQ((std::vector<std::string> {"failed 0"}), listener.ends);
}

TEST_F(VideoPlayerControllerTests, HidingDuringThePresentationEndsTheAdOnceItHasAppeared)
{
    Loaded();
    controller->present();
    // A dismissal in the middle of the appearance is held back until the appearance has finished a
    // turn later. The ad therefore still counts as shown and started, and ends at 0 percent
    // because the clock never moved.
    controller->dismiss();
    EXPECT_TRUE(listener.ends.empty()) << "still appearing";
    plat::RunLoop::Main().RunUntilIdle();
    EXPECT_EQ((std::vector<std::string> {"ended 0"}), listener.ends);
    EXPECT_EQ((std::vector<std::string> {"Impression", "start"}), listener.events);
}

TEST_F(VideoPlayerControllerTests, AStalledPlaybackOffersTheSkipButtonAtOnceEvenWhenTheAdIsNotClosable)
{
    Loaded("{\"userClosable\":false}");
    controller->present();
    Advance(0.2);
    EXPECT_TRUE(controller->overlay()->skipButton().hidden);
    EXPECT_TRUE(controller->overlay()->skipLabel().hidden);
    // A press where the skip button would be is a tap on the video: the progress view slides in.
    Press(controller->overlay()->skipButton());
    EXPECT_FALSE(controller->overlay()->progressView().hidden);
    EXPECT_EQ((std::vector<std::string> {"Impression", "start"}), listener.events);
    // The platform reports a stall of the item.
    controller->player()->CurrentItem()->SimulateStall();
    // Advance runs at least one service step for a positive time, which gives the stall a turn to
    // reach the overlay.
    Advance(0.05);
    ASSERT_FALSE(controller->overlay()->skipButton().hidden);
    Press(controller->overlay()->skipButton());
    plat::RunLoop::Main().RunUntilIdle();
    EXPECT_EQ("skip", listener.events.back());
}
}
}

namespace mln
{
namespace
{
TEST(AdsVideoOverlay, ThePropertiesSetTheCountdownTheSkipOrCloseImagesAndTheLink)
{
    struct Case
    {
        const char* properties;
        bool skipShown, labelShown, linkShown;
        const char* skipImage;
        const char* label;
    };
    // In the first row the 5 second wait is cut to the 3 seconds of the video, while 2 stays 2. An
    // ad that is not closable shows neither button nor countdown. Text that is not JSON gives the
    // defaults: skip at once, link shown. In the last row one value of the wrong type leaves both
    // keys without effect, so the image stays "ads_skip" although rewardable is true.
    const Case cases[] = {
        {"{\"minViewTimeSeconds\":5}", false, true, true, "ads_skip", "3"},
        {"{\"minViewTimeSeconds\":2}", false, true, true, "ads_skip", "2"},
        {"{\"userClosable\":false}", false, false, true, "ads_skip", ""},
        {"{\"rewardable\":true,\"linkDisabled\":true}", true, false, false, "ads_close", ""},
        {"{not json", true, false, true, "ads_skip", ""},
        {"{\"rewardable\":true,\"linkDisabled\":\"yes\"}", true, false, true, "ads_skip", ""},
    };
    for (const Case& c : cases)
    {
        ads::AdsVideoOverlay overlay;
        overlay.setFrame(plat::ui::Rect {{0, 0}, {480, 320}});
        overlay.setProperties(c.properties);
        // A three-second video: the countdown never outlasts it.
        overlay.onStart(3.0);
        overlay.onUpdate(0.0, 3.0);
        EXPECT_EQ(c.skipShown, !overlay.skipButton().hidden) << c.properties;
        EXPECT_EQ(c.labelShown, !overlay.skipLabel().hidden) << c.properties;
        EXPECT_EQ(c.linkShown, !overlay.linkButton().hidden) << c.properties;
        EXPECT_EQ(c.skipImage, overlay.skipButton().normalImage) << c.properties;
        if (c.labelShown)
        {
            EXPECT_EQ(c.label, overlay.skipLabel().text) << c.properties;
        }
    }
}

TEST(AdsVideoOverlay, TheCountdownRunsDownToTheSkipButtonAndAStallOffersItAtOnce)
{
    ads::AdsVideoOverlay overlay;
    overlay.setFrame(plat::ui::Rect {{0, 0}, {480, 320}});
    overlay.setProperties("{\"minViewTimeSeconds\":5}");
    overlay.onStart(30.0);
    // Of the 5 seconds 3.4 are left, shown as "3". The progress view counts the whole video
    // instead: 30 - 1.6 = 28.4, shown as "0:28".
    overlay.onUpdate(1.6, 30.0);
    EXPECT_EQ("3", overlay.skipLabel().text);
    EXPECT_EQ("0:28", overlay.progressView().label().text);
    EXPECT_FLOAT_EQ(1.6f / 30.0f, overlay.progressView().bar().progress);
    // Only 0.4 seconds of the wait remain, which is no whole second to show, so the button
    // replaces the label slightly before the full 5 seconds.
    overlay.onUpdate(4.6, 30.0);
    EXPECT_TRUE(overlay.skipLabel().hidden);
    EXPECT_FALSE(overlay.skipButton().hidden);

    ads::AdsVideoOverlay closed;
    closed.setProperties("{\"userClosable\":false}");
    closed.onStart(30.0);
    closed.onUpdate(20.0, 30.0);
    EXPECT_TRUE(closed.skipButton().hidden);
    // This call overrides userClosable, which 20 seconds of playback did not.
    closed.enableSkipButton();
    EXPECT_FALSE(closed.skipButton().hidden);
}

TEST(AdsVideoOverlay, ComingBackFromTheAdvertisersLinkOffersTheExitAtOnce)
{
    const struct
    {
        const char* what;
        const char* properties;
        bool linkOpened;
        bool skipShown;
    } cases[] = {
        {"back from the link", "{\"minViewTimeSeconds\":20}", true, true},
        {"hidden without the link", "{\"minViewTimeSeconds\":20}", false, false},
        {"back from the link of an ad that cannot be closed", "{\"userClosable\":false}", true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ads::AdsVideoOverlay overlay;
        overlay.setFrame(plat::ui::Rect {{0, 0}, {480, 320}});
        overlay.setProperties(c.properties);
        overlay.onStart(30.0);
        overlay.onUpdate(2.0, 30.0);
        if (c.linkOpened)
            overlay.linkTapped();
        // Hiding is what brings the button out, and only if the link was tapped before it. The
        // order of these two calls matters.
        overlay.onHidden();
        EXPECT_EQ(c.skipShown, !overlay.skipButton().hidden);
        if (c.linkOpened)
            EXPECT_TRUE(overlay.skipLabel().hidden);
        // The end of the playback forgets the link: the next hiding offers nothing early.
        overlay.onEnd();
        overlay.setProperties(c.properties);
        overlay.onStart(30.0);
        overlay.onHidden();
        EXPECT_TRUE(overlay.skipButton().hidden);
    }
}

TEST(AdsVideoOverlay, TheProgressViewIsWiderWithoutTheLinkAndSlidesInOnlyWhilePlaying)
{
    ads::AdsVideoOverlay withLink, without;
    withLink.setFrame(plat::ui::Rect {{0, 0}, {480, 320}});
    without.setFrame(plat::ui::Rect {{0, 0}, {480, 320}});
    withLink.setProperties("");
    without.setProperties("{\"linkDisabled\":true}");
    // Without the link button the bar gains 75 points of width.
    EXPECT_DOUBLE_EQ(75.0, without.progressView().Frame().size.width - withLink.progressView().Frame().size.width);
    EXPECT_DOUBLE_EQ(320.0, withLink.progressView().Frame().origin.y) << "below the screen while hidden";
    withLink.onTap(false);
    EXPECT_TRUE(withLink.progressView().hidden) << "a tap while paused changes nothing";
    withLink.onTap(true);
    EXPECT_FALSE(withLink.progressView().hidden);
    // Sliding in lifts the view by 41 points from the bottom edge, to y = 279. Frame and hidden
    // flag are already final when onTap returns, so no loop turn is needed here.
    EXPECT_DOUBLE_EQ(320.0 - 41.0, withLink.progressView().Frame().origin.y);
    withLink.onTap(true);
    EXPECT_TRUE(withLink.progressView().hidden);
}

TEST(VideoProgressView, TheRemainingTimeShowsMinutesAndSecondsAndDropsTheHour)
{
    // 3700 seconds are 1 hour, 1 minute and 40 seconds, shown as "1:40". Negative values are held
    // at zero, and seconds are padded to two digits.
    const std::pair<int, const char*> cases[] = {{75, "1:15"}, {-3, "0:00"}, {3700, "1:40"}, {0, "0:00"}, {59, "0:59"}};
    ads::VideoProgressView view;
    for (const auto& [seconds, text] : cases)
    {
        // The view formats the number it is given. It is the overlay that passes the time left, as
        // in the countdown test, where 1.6 of 30 seconds gives "0:28".
        view.setElapsedTime(seconds);
        EXPECT_EQ(text, view.label().text) << seconds;
    }
    view.reset();
    // Reset leaves the label empty, which differs from the "0:00" of a zero time.
    EXPECT_EQ("", view.label().text);
}
}
}

#include "Platform/WebView/WebPage.h"
#include "mln/session/CloudTestSupport.h"
#include "Platform/Testing/FunctionRef.h"

#include <thread>

namespace mln
{
namespace
{
// The end card of a played video, in the real web view, on the real clock.
class VideoEndCardTests : public testing::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        std::string why;
        // Skipping returns before the controller exists. TearDown still runs after a skip, hence
        // its null check.
        if (!plat::web::WebPage::EngineAvailable(&why))
            GTEST_SKIP() << "the web engine cannot start here: " << why;
        plat::RunLoop::Main().Reset();
        clip = folder + "/bars.mp4";
        std::string error;
        plat::MediaClipLayout layout;
        // 25 frames make a clip of one second, which keeps the wait short on the real clock.
        layout.frameCount = 25;
        layout.audioChannels = 0;
        ASSERT_TRUE(plat::MediaClipWriter::WriteFile(layout, clip, &error)) << error;
        delegate.setListener(&listener);
        controller = ads::SignetVideoPlayerController::initWithDelegate(&delegate);
    }
    void TearDown() override
    {
        if (controller)
            controller->close();
        controller.reset();
        plat::RunLoop::Main().Reset();
        CloudFixture::TearDown();
    }
    // The game's frames: the run loop's turn and the SDK's update.
    bool Run(plat::testing::FunctionRef<bool()> done)
    {
        return PumpUntil([&] {
            plat::RunLoop::Main().RunTurn();
            return done();
        },
            std::chrono::seconds(30));
    }
    bool Heard(const std::string& event) const { return std::find(listener.events.begin(), listener.events.end(), event) != listener.events.end(); }

    std::string clip;
    RecordingPlayerListener listener;
    ads::VideoPlayer facade;
    ads::AdsVideoPlayerDelegate delegate {&facade};
    std::shared_ptr<ads::SignetVideoPlayerController> controller;
};

TEST_F(VideoEndCardTests, TheEndCardFollowsTheVideoTakesTheClickAndTheEndIsReportedOnlyOnceItIsClosed)
{
    controller->setMode(ads::VideoPlayer::UI_OVERLAY, "");
    // The whole card is a link to the advertiser.
    controller->loadEndCard("<html><body style=\"margin:0;background:#0000ff\"><a href=\"https://adv.example/land%20here\" "
                            "style=\"position:fixed;left:0;top:0;right:0;bottom:0\"></a></body></html>",
        "");
    ASSERT_TRUE(Run([&] { return Heard("endCardReady"); }));
    ASSERT_TRUE(controller->load(clip));
    // Presenting waits for load state 2. A finished ad brings the state back to 0, checked at the
    // end.
    ASSERT_TRUE(Run([&] { return controller->loadState() == 2; }));
    controller->present();
    ASSERT_TRUE(Run([&] { return Heard("companionImpression"); }));
    const std::vector<std::string> played {"endCardReady", "Impression", "start", "firstQuartile", "midpoint", "thirdQuartile", "complete", "companionImpression"};
    EXPECT_EQ(played, listener.events);
    EXPECT_TRUE(listener.ends.empty()) << "not before the card is closed";
    ASSERT_NE(nullptr, controller->endCard());
    EXPECT_TRUE(controller->endCard()->screenLayer().Shown());
    EXPECT_FALSE(controller->screenLayer().Shown()) << "the card covers the video";

    // The player clicks the card once its picture is there.
    ASSERT_TRUE(Run([&] {
        // The layers are fetched anew on each poll, as the picture arrives some turns after the
        // card is shown. The last layer is taken as the card's, and 0xFF0000FF is the page's
        // opaque blue background.
        const auto shown = plat::ScreenLayers::Shown();
        return !shown.empty() && shown.back().image->pixels[shown.back().image->pixels.size() / 2] == 0xFF0000FFu;
    }));
    const auto shown = plat::ScreenLayers::Shown();
    const double cx = shown.back().width / 2.0, cy = shown.back().height / 2.0;
    plat::ScreenLayers::Pointer(plat::ui::kTouchPhaseBegan, cx, cy);
    plat::ScreenLayers::Pointer(plat::ui::kTouchPhaseEnded, cx, cy);
    // The address is reported percent-decoded: "land%20here" in the page becomes "land here". The
    // click leaves the card open, so the close button is still there to press.
    ASSERT_TRUE(Run([&] { return Heard("endCardClick https://adv.example/land here"); }));

    // Its close button ends the ad: the end report once, with the whole video watched.
    ASSERT_TRUE(controller->endCard()->closeButtonShown());
    const double s = plat::ui::Screen::Main() != nullptr && plat::ui::Screen::Main()->Scale() > 0 ? plat::ui::Screen::Main()->Scale() : 1.0;
    const plat::ui::Rect button = controller->endCard()->closeButton()->Frame();
    // Points to pixels again, but with no offset added: the button's frame is taken as relative to
    // the card layer's corner.
    const double x = (button.origin.x + button.size.width / 2) * s, y = (button.origin.y + button.size.height / 2) * s;
    plat::ScreenLayers::Pointer(plat::ui::kTouchPhaseBegan, x, y);
    plat::ScreenLayers::Pointer(plat::ui::kTouchPhaseEnded, x, y);
    ASSERT_TRUE(Run([&] { return !listener.ends.empty(); }));
    // Gives a second end report time to arrive, so that the comparison below would catch it.
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ((std::vector<std::string> {"ended 100"}), listener.ends);
    EXPECT_TRUE(plat::ScreenLayers::Shown().empty());
    EXPECT_EQ(0, controller->loadState());
}
}
}
