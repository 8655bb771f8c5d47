/*
 * Drives the plugin through its C entry points against a simulated screen, window and web view.
 * The fixture sets the device scale and installs recorders for the log and for opened URLs; tests
 * then compare the view's state, the recorded lines and the queued script messages. The plugin
 * object, the recorders and the message queue are shared by the whole process, so they are reset
 * around each test.
 */
#include "Libraries/WebViewPlugin/WebViewImpl.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/OpenURL.h"
#include "Platform/Core/SystemLog.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Window.h"
#include "Runtime/Scripting/NativeMessageQueue.h"

#include <gtest/gtest.h>

namespace
{
// These live at namespace scope because the recorders are plain functions with no fixture pointer
// to write through.
std::vector<std::string> s_Opened;
std::vector<std::string> s_Log;

bool RecordOpen(const char* url)
{
    // Building a std::string from a null pointer is undefined, so null is recorded as visible
    // text.
    s_Opened.emplace_back(url != nullptr ? url : "(null)");
    return true;
}

void RecordLog(const char* line)
{
    s_Log.emplace_back(line);
}
}

class WebViewImplTests : public testing::Test
{
protected:
    void SetUp() override { UseScreenScale(2.0); }
    void TearDown() override
    {
        // The plugin goes first, so its destructor detaches the web view while the window and game
        // view still exist.
        ResetWebViewPlugin();
        m_Window.reset();
        m_GameView.reset();
        plat::SetURLOpener(nullptr);
        plat::SetSystemLogSink(nullptr);
        plat::ResetDeviceProfile();
        plat::ui::Screen::Reset();
        // Draining the queue keeps messages from leaking into the next test.
        TakeQueuedNativeMessages();
    }

    // Can be called again within a test: it drops the plugin object, without which a later create
    // would keep the old frame, and rebuilds the window under the new scale.
    void UseScreenScale(double scale)
    {
        ResetWebViewPlugin();
        plat::DeviceProfile profile = plat::FixedProfile();
        profile.mainScreen->scale = scale;
        profile.mainScreen->nativeScale = scale;
        plat::SetDeviceProfile(profile);
        // Reset after the profile is set, so that the next Screen::Main works from the new scale.
        plat::ui::Screen::Reset();
        m_Window = std::make_shared<plat::ui::Window>(plat::ui::Rect {{0, 0}, {375, 667}});
        m_GameView = std::make_shared<plat::ui::View>(plat::ui::Rect {{0, 0}, {375, 667}});
        // createWithFrame attaches to the first subview of the key window, so the game view must
        // be added and the window made key before a test creates the plugin.
        m_Window->AddSubview(m_GameView);
        m_Window->MakeKeyAndVisible();
        s_Opened.clear();
        s_Log.clear();
        plat::SetURLOpener(RecordOpen);
        plat::SetSystemLogSink(RecordLog);
        TakeQueuedNativeMessages();
    }

    // Valid only after WebViewPluginCreate, since both the plugin object and its view are
    // dereferenced.
    static plat::ui::WebView& View() { return *WebViewPluginInstance()->webView(); }

    std::shared_ptr<plat::ui::Window> m_Window;
    std::shared_ptr<plat::ui::View> m_GameView;
};

TEST_F(WebViewImplTests, TheFrameIsHalvedOnlyOnAScreenOfScaleTwo)
{
    struct Case
    {
        double scale;
        plat::ui::Rect frame;
    };
    // The create call passes top 100 and left 50, so the expected origins read {50, 100}, or {25,
    // 50} when halved. The size 640 by 960 halves to 320 by 480.
    for (const Case& c : {Case {2.0, {{25, 50}, {320, 480}}}, Case {3.0, {{50, 100}, {640, 960}}}, Case {1.0, {{50, 100}, {640, 960}}}})
    {
        SCOPED_TRACE(c.scale);
        UseScreenScale(c.scale);
        WebViewPluginCreate(100, 50, 640, 960, "Browser");
        ASSERT_NE(nullptr, WebViewPluginInstance());
        EXPECT_EQ(c.frame, View().Frame());
        EXPECT_TRUE(View().hidden);
        EXPECT_FALSE(View().opaque);
        EXPECT_TRUE(View().clearBackground);
        ASSERT_EQ(1u, m_GameView->Subviews().size());
        EXPECT_EQ(&View(), m_GameView->Subviews()[0].get());
    }
}

TEST_F(WebViewImplTests, ASecondCreateChangesNothing)
{
    WebViewPluginCreate(0, 0, 200, 200, "First");
    WebViewPluginCreate(10, 10, 400, 400, "Second");
    // 200 halves to 100 on the default scale of 2; the second call's 400 would have given 200.
    EXPECT_EQ((plat::ui::Rect {{0, 0}, {100, 100}}), View().Frame());
    EXPECT_EQ("First", WebViewPluginInstance()->delegateObject());
    EXPECT_EQ(1u, m_GameView->Subviews().size());
}

TEST_F(WebViewImplTests, CallsBeforeCreateDoNothing)
{
    WebViewPluginShow();
    WebViewPluginHide();
    WebViewPluginLoadURL("https://example.org/");
    WebViewPluginDestroy();
    EXPECT_EQ(nullptr, WebViewPluginInstance());
    // The empty log shows that the calls stopped at the null test and never reached the object's
    // methods, which log on entry.
    EXPECT_TRUE(s_Log.empty());
}

TEST_F(WebViewImplTests, ShowHideAndDestroyLeaveTheViewInPlace)
{
    WebViewPluginCreate(0, 0, 200, 200, "Browser");
    WebViewPluginShow();
    EXPECT_FALSE(View().hidden);
    WebViewPluginHide();
    EXPECT_TRUE(View().hidden);
    WebViewPluginDestroy();
    EXPECT_EQ(1u, m_GameView->Subviews().size());
    // The first hide line comes from createWithFrame itself, which ends by hiding the view.
    // Destroy adds no line.
    EXPECT_EQ((std::vector<std::string> {"WebViewImpl::createWithFrame()", "WebViewImpl::hide()", "WebViewImpl::show()", "WebViewImpl::hide()"}), s_Log);
}

TEST_F(WebViewImplTests, ALoadedPageSendsItsTitleAndAFailureItsDescription)
{
    WebViewPluginCreate(0, 0, 200, 200, "Browser");
    WebViewPluginLoadURL("https://example.org/news");
    EXPECT_EQ(std::vector<std::string> {"https://example.org/news"}, View().LoadedURLs());
    View().FinishLoad("Cart News");
    View().FailLoad(plat::ui::Error {"NSURLErrorDomain", -1009, "The Internet connection appears to be offline."});
    // Both outcomes are queued in order and taken together: the success first, then the failure.
    std::vector<NativeMessage> messages = TakeQueuedNativeMessages();
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ("Browser", messages[0].objectName);
    EXPECT_EQ("PageLoadSuccess", messages[0].methodName);
    EXPECT_EQ("Cart News", messages[0].value.stringValue);
    EXPECT_EQ("PageLoadFailure", messages[1].methodName);
    EXPECT_EQ("The Internet connection appears to be offline.", messages[1].value.stringValue);
}

TEST_F(WebViewImplTests, ATappedLinkOpensInTheBrowserAndThePageStays)
{
    WebViewPluginCreate(0, 0, 200, 200, "Browser");
    WebViewPluginLoadURL("https://example.org/");
    // Drops the lines from create and load, so the exact comparison below sees only the tap.
    s_Log.clear();
    EXPECT_FALSE(View().TapLink("https://example.org/elsewhere"));
    EXPECT_EQ(std::vector<std::string> {"https://example.org/elsewhere"}, s_Opened);
    EXPECT_EQ("https://example.org/", View().CurrentURL());
    EXPECT_EQ((std::vector<std::string> {"WebViewImpl::shouldStartLoadWithRequest(0)", "WebViewImpl: User clicked on link, open in external browser"}), s_Log);
}

TEST_F(WebViewImplTests, MalformedTextLoadsNothing)
{
    WebViewPluginCreate(0, 0, 200, 200, "Browser");
    WebViewPluginLoadURL("not a url");
    // Null is turned into empty text by loadURL, which then requests nothing.
    WebViewPluginLoadURL(nullptr);
    EXPECT_TRUE(View().LoadedURLs().empty());
}
