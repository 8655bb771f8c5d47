#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace mln::ads
{
class VideoPlayer;

// Receives what the player's screen controller reports and hands it to the player's listener.
class AdsVideoPlayerDelegate
{
public:
    explicit AdsVideoPlayerDelegate(VideoPlayer* iface)
        : m_iface(iface)
    {
    }
    void setListener(class VideoPlayerListener* listener) { m_listener = listener; }

    void onVideoEnded(bool failed, float percentCompleted);
    void onCustomControlClicked(const char* control, float percentCompleted);
    void onVideoTrackEvent(const char* event);
    void onEndCardReady(bool ok);
    void onEndCardClick(const char* url);
    void onEndCardTrackEvent(const char* event, const char* eventId);

private:
    VideoPlayer* m_iface;
    VideoPlayerListener* m_listener = nullptr;
};

// What the player's callbacks reach; the owner sets it before the first load.
class VideoPlayerListener
{
public:
    virtual void onVideoEnded(VideoPlayer& player, bool failed, float percent) = 0;
    virtual void onVideoTrackEvent(VideoPlayer& player, const std::string& event) = 0;
    virtual void onCustomControlClicked(VideoPlayer& player, const std::string& control, float percent) = 0;
    virtual void onEndCardReady(VideoPlayer& player, bool ok) = 0;
    virtual void onEndCardClick(VideoPlayer& player, const std::string& url) = 0;
    virtual void onEndCardTrackEvent(VideoPlayer& player, const std::string& event, const std::string& eventId) = 0;

protected:
    ~VideoPlayerListener() = default;
};

// The full-screen screen that plays an ad video with its overlay and end card. It talks back
// through the delegate it was made with until resetDelegate.
class VideoPlayerController
{
public:
    virtual ~VideoPlayerController() = default;
    virtual void resetDelegate() = 0;
    virtual bool load(const std::string& url) = 0;
    virtual void loadEndCard(const std::string& content, const std::string& richMediaStandard) = 0;
    virtual void present() = 0;
    virtual void dismiss() = 0;
    virtual void setMode(int mode, const std::string& properties) = 0;
};

// The platform-neutral face of the ad video player, and the way to the VAST reader.
class VideoPlayer
{
public:
    using Listener = VideoPlayerListener;
    enum UIMode : int
    {
        UI_PLAIN = 0,
        UI_NO_CONTROLS = 1,
        UI_OVERLAY = 2,
    };
    using ControllerFactory = std::function<std::unique_ptr<VideoPlayerController>(AdsVideoPlayerDelegate& delegate)>;

    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    void setListener(Listener* listener);
    bool load(const std::string& url);
    void loadEndCard(const std::string& content, const std::string& richMediaStandard);
    void show();
    void hide();
    void setUIMode(UIMode mode, const std::string& properties);
    static std::multimap<std::string, std::string> parseVast(const std::string& vast);
    // True when the platform has a screen to play on.
    bool isAvailable() const;

    // The platform's screen controller; players made before keep theirs.
    static void setControllerFactory(ControllerFactory factory);
    // Whether players made now will have a screen.
    static bool hasControllerFactory();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
}
