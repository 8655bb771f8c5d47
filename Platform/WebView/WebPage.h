#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat::web
{
class WebPage;

// One rendered frame of a page: 0xAARRGGBB pixels (premultiplied), rows from the top.
struct WebFrame
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;
    // Counts the frames the page has drawn; 0 before the first.
    uint64_t serial = 0;

    uint32_t Pixel(uint32_t x, uint32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// What a page tells its owner, always on the owner's thread (see SetDispatcher).
class WebPageClient
{
public:
    virtual ~WebPageClient() = default;
    // The main frame's document and its resources have loaded.
    virtual void PageFinished(WebPage&) {}
    // A load failed; `cancelled` when it was stopped (by a refused navigation or a new load).
    virtual void PageFailed(WebPage&, const std::string& /*message*/, bool /*cancelled*/) {}
    // Every navigation of the main frame and its sub-frames asks first: false cancels it.
    // `linkActivated` when the user followed a link.
    virtual bool DecideNavigation(WebPage&, const std::string& /*url*/, bool /*linkActivated*/) { return true; }
    // A new frame is in LatestFrame.
    virtual void FrameArrived(WebPage&) {}
};

// A web page rendered off screen by the system's browser engine (WPE WebKit through its
// freedesktop backend, frames in shared memory). The engine runs on a thread of its own; calls
// return at once and their results come back through the dispatcher.
class WebPage
{
public:
    // Whether the engine can start here; the reason when it cannot.
    static bool EngineAvailable(std::string* why = nullptr);
    // Where the pages' reports run: each is handed over as a closure. Without one they wait
    // for Pump(). Set it before the first page.
    static void SetDispatcher(std::function<void(std::function<void()>)> dispatcher);
    // Runs the reports waiting for the owner's thread; answers how many ran.
    static size_t Pump();

    // Each side is kept between 1 and 8192 pixels.
    WebPage(uint32_t width, uint32_t height, WebPageClient* client);
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // Not owned; null stops the reports.
    void SetClient(WebPageClient* client);

    // Runs at the start of every later document of the main frame, before its own scripts.
    void AddUserScript(const std::string& source);
    void LoadURL(const std::string& url);
    void LoadHTML(const std::string& html, const std::string& baseUrl);
    void Reload();
    // Evaluates the script in the main frame; `done` hears whether it ran and its result as text.
    void RunScript(const std::string& source, std::function<void(bool ok, const std::string& result)> done = {});
    void Resize(uint32_t width, uint32_t height);
    // Page pixels from the top left.
    void PointerMove(int x, int y);
    void PointerButton(int x, int y, bool pressed);
    // An X key symbol (0x20..0x7e for printable ASCII, 0xff0d return, 0xff08 backspace...).
    void Key(uint32_t keySymbol, bool pressed);

    WebFrame LatestFrame() const;
    uint32_t Width() const;
    uint32_t Height() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
}
