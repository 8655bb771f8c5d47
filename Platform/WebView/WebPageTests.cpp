#include "Platform/WebView/WebPage.h"

#include "Platform/Core/threads/ThreadStops.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace plat::web
{
namespace
{
// Records what a page reports and decides navigations by a rule.
struct Recorder : WebPageClient
{
    int finished = 0;
    std::vector<std::string> failures;
    std::vector<std::pair<std::string, bool>> navigations;
    std::function<bool(const std::string&)> allow = [](const std::string&) { return true; };
    int frames = 0;

    void PageFinished(WebPage&) override { ++finished; }
    void PageFailed(WebPage&, const std::string& message, bool cancelled) override
    {
        failures.push_back((cancelled ? "cancelled " : "") + message);
    }
    bool DecideNavigation(WebPage&, const std::string& url, bool linkActivated) override
    {
        navigations.emplace_back(url, linkActivated);
        return allow(url);
    }
    void FrameArrived(WebPage&) override { ++frames; }
};

class WebPageTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        if (!WebPage::EngineAvailable(&why))
            GTEST_SKIP() << "the web engine cannot start here: " << why;
    }

    // Runs the pages' reports until `done` holds; the engine's own processes start slowly on
    // a loaded machine, so the limit is generous.
    static bool PumpUntil(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            if (WebPage::Pump() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    static uint32_t Centre(const WebPage& page)
    {
        const WebFrame frame = page.LatestFrame();
        return frame.width == 0 ? 0 : frame.Pixel(frame.width / 2, frame.height / 2);
    }
};

TEST_F(WebPageTests, APageIsRenderedIntoFramesOfItsSizeAndFollowsAResize)
{
    Recorder recorder;
    WebPage page(160, 100, &recorder);
    page.LoadHTML("<html><body style='margin:0;background:#ff0000'></body></html>", "");
    ASSERT_TRUE(PumpUntil([&] { return recorder.finished == 1 && recorder.frames >= 1 && Centre(page) == 0xffff0000u; })) << std::hex << Centre(page);
    WebFrame frame = page.LatestFrame();
    EXPECT_EQ(160u, frame.width);
    EXPECT_EQ(100u, frame.height);
    EXPECT_GE(frame.serial, 1u);
    EXPECT_GE(recorder.frames, 1);

    // The page's own script repaints it.
    bool ran = false;
    page.RunScript("document.body.style.background = '#0000ff'; document.title = 'blue'; 'done'", [&](bool ok, const std::string& result) {
        EXPECT_TRUE(ok);
        EXPECT_EQ("done", result);
        ran = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return ran && Centre(page) == 0xff0000ffu; })) << std::hex << Centre(page);

    page.Resize(80, 60);
    ASSERT_TRUE(PumpUntil([&] {
        const WebFrame resized = page.LatestFrame();
        return resized.width == 80 && resized.height == 60;
    }));
    EXPECT_EQ(0xff0000ffu, Centre(page));
    EXPECT_TRUE(recorder.failures.empty());

    // A size from outside never makes frames past 8192 pixels a side, nor empty ones.
    page.Resize(100000, 0);
    EXPECT_EQ(8192u, page.Width());
    EXPECT_EQ(1u, page.Height());
    ASSERT_TRUE(PumpUntil([&] {
        const WebFrame clamped = page.LatestFrame();
        return clamped.width == 8192 && clamped.height == 1;
    }));
}

TEST_F(WebPageTests, AResizeRightAfterThePageIsMadeSizesItsFrames)
{
    // The engine thread makes the page while the owner resizes it.
    Recorder recorder;
    WebPage page(160, 100, &recorder);
    page.Resize(90, 70);
    page.LoadHTML("<html><body style='margin:0;background:#00ff00'></body></html>", "");
    ASSERT_TRUE(PumpUntil([&] {
        const WebFrame frame = page.LatestFrame();
        return recorder.finished == 1 && frame.width == 90 && frame.height == 70 && Centre(page) == 0xff00ff00u;
    })) << std::hex
        << Centre(page);
}

TEST_F(WebPageTests, AnInjectedScriptsCallsReachTheOwnerAsRefusableNavigationsAndLinksAreTellApart)
{
    Recorder recorder;
    recorder.allow = [](const std::string& url) { return url.rfind("js-call:", 0) != 0 && url.rfind("https://", 0) != 0; };
    WebPage page(200, 120, &recorder);
    // The bridge: a frame whose address carries the call, removed at once.
    page.AddUserScript("window.Bridge = { call: function(m) { var f = document.createElement('IFRAME'); f.setAttribute('src', 'js-call:' + m);"
                       " document.documentElement.appendChild(f); f.parentNode.removeChild(f); f = null; } };");
    page.LoadHTML("<html><body style='margin:0'><a id='l' href='https://ads.example/landing' style='display:block;width:200px;height:120px;"
                  "background:#00ff00'>x</a><script>Bridge.call('track?type=impression&id=42');</script></body></html>",
        "http://localhost/");
    ASSERT_TRUE(PumpUntil([&] { return recorder.finished == 1 && Centre(page) == 0xff00ff00u; })) << std::hex << Centre(page);
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& [url, link] : recorder.navigations)
            if (url == "js-call:track?type=impression&id=42" && !link)
                return true;
        return false;
    }));

    // A script that sends the page away is a navigation the owner refuses; the page stays.
    page.RunScript("location.href = 'https://elsewhere.example/'; 1");
    ASSERT_TRUE(PumpUntil([&] { return !recorder.navigations.empty() && recorder.navigations.back().first == "https://elsewhere.example/"; }));
    EXPECT_FALSE(recorder.navigations.back().second);

    // A tap on the link is a link navigation.
    page.PointerButton(100, 60, true);
    page.PointerButton(100, 60, false);
    ASSERT_TRUE(PumpUntil([&] { return recorder.navigations.back().first == "https://ads.example/landing"; }));
    EXPECT_TRUE(recorder.navigations.back().second);

    bool titled = false;
    page.RunScript("document.getElementById('l').getAttribute('href')", [&](bool ok, const std::string& result) {
        EXPECT_TRUE(ok);
        EXPECT_EQ("https://ads.example/landing", result);
        titled = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return titled; }));
    EXPECT_EQ(1, recorder.finished) << "no refused navigation loaded anything";
    EXPECT_EQ(0xff00ff00u, Centre(page));
}

TEST_F(WebPageTests, AScriptErrorIsReportedAndAPageGoneBeforeItsReportsTellsNobody)
{
    Recorder recorder;
    bool answered = false;
    {
        WebPage page(64, 64, &recorder);
        page.LoadHTML("<html><body></body></html>", "");
        ASSERT_TRUE(PumpUntil([&] { return recorder.finished == 1; }));
        page.RunScript("throw new Error('broken')", [&](bool ok, const std::string& result) {
            EXPECT_FALSE(ok);
            EXPECT_NE(std::string::npos, result.find("broken")) << result;
            answered = true;
        });
        ASSERT_TRUE(PumpUntil([&] { return answered; }));
        page.LoadHTML("<html><body style='background:#123456'></body></html>", "");
    }
    // The second load's reports arrive after the page went: nobody hears them.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < limit)
        WebPage::Pump();
    EXPECT_EQ(1, recorder.finished);
}

TEST_F(WebPageTests, TheTearDownEndsTheEnginesThreadAndNothingOfItsRunsAfter)
{
    // A fresh process: the tear-down's stops end every thread registered in it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Recorder recorder;
            WebPage page(120, 80, &recorder);
            page.LoadHTML("<html><body style='background:#ff0000'></body></html>", "");
            if (!PumpUntil([&] { return recorder.finished == 1 && recorder.frames >= 1; }))
                std::_Exit(2);
            RunAllocatorThreadStops();
            // Reports the engine queued before it stopped (a later frame of the first page) are
            // delivered here: the counting dispatcher below hears only what comes after the stop.
            WebPage::Pump();
            static std::atomic<int> reports {0};
            WebPage::SetDispatcher([](std::function<void()>) { ++reports; });
            // A new size and a new page would bring frames and a finished load.
            page.Resize(60, 40);
            page.LoadHTML("<html><body style='background:#0000ff'></body></html>", "");
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            std::_Exit(reports.load() == 0 && page.LatestFrame().width == 120 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
}
}
