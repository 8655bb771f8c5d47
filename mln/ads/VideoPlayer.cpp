/*
 * Passes the player's calls on to a screen controller and the controller's reports back to the
 * listener. The constructor takes the installed factory's controller first, then the built-in one
 * where ScreenLayers is compositing, and otherwise none. Without a controller, load returns false
 * and the other requests do nothing. The factory is shared by all players and guarded by one
 * mutex.
 */
#include "mln/ads/VideoPlayer.h"

#include "Platform/Core/ScreenLayers.h"
#include "mln/ads/VastParser.h"
#include "mln/ads/VideoPlayerController.h"

#include <mutex>

namespace mln::ads
{
namespace
{
std::mutex g_factoryMutex;

// Made on first use, so a factory can be installed while other statics are still being set up.
// Callers hold g_factoryMutex.
VideoPlayer::ControllerFactory& controllerFactory()
{
    static VideoPlayer::ControllerFactory factory;
    return factory;
}
}

// Members go in reverse order, which would destroy the delegate before the controller that calls
// it; the destructor therefore resets them by hand.
struct VideoPlayer::Impl
{
    std::unique_ptr<VideoPlayerController> controller;
    std::unique_ptr<AdsVideoPlayerDelegate> delegate;
};

void AdsVideoPlayerDelegate::onVideoEnded(bool failed, float percentCompleted)
{
    m_listener->onVideoEnded(*m_iface, failed, percentCompleted);
}

void AdsVideoPlayerDelegate::onCustomControlClicked(const char* control, float percentCompleted)
{
    // A std::string must not be built from a null pointer, so null text is passed on as empty.
    m_listener->onCustomControlClicked(*m_iface, control ? control : "", percentCompleted);
}

void AdsVideoPlayerDelegate::onVideoTrackEvent(const char* event)
{
    m_listener->onVideoTrackEvent(*m_iface, event ? event : "");
}

void AdsVideoPlayerDelegate::onEndCardReady(bool ok)
{
    m_listener->onEndCardReady(*m_iface, ok);
}

void AdsVideoPlayerDelegate::onEndCardClick(const char* url)
{
    m_listener->onEndCardClick(*m_iface, url ? url : "");
}

void AdsVideoPlayerDelegate::onEndCardTrackEvent(const char* event, const char* eventId)
{
    m_listener->onEndCardTrackEvent(*m_iface, event ? event : "", eventId ? eventId : "");
}

VideoPlayer::VideoPlayer()
    : m_impl(std::make_unique<Impl>())
{
    m_impl->delegate = std::make_unique<AdsVideoPlayerDelegate>(this);
    ControllerFactory factory;
    {
        std::lock_guard<std::mutex> lock(g_factoryMutex);
        // Copied under the lock but called outside it: a factory that itself asks for the factory
        // or makes a player would otherwise wait on its own lock.
        factory = controllerFactory();
    }
    if (factory)
        m_impl->controller = factory(*m_impl->delegate);
    else if (plat::ScreenLayers::Compositing())
        m_impl->controller = makeVideoPlayerController(*m_impl->delegate);
}

VideoPlayer::~VideoPlayer()
{
    // The controller must stop calling the delegate before either goes.
    if (m_impl->controller)
        m_impl->controller->resetDelegate();
    m_impl->controller.reset();
    m_impl->delegate.reset();
}

void VideoPlayer::setListener(Listener* listener)
{
    m_impl->delegate->setListener(listener);
}

// With the built-in controller, true means only that loading has begun; a later failure does not
// change this answer.
bool VideoPlayer::load(const std::string& url)
{
    return m_impl->controller && m_impl->controller->load(url);
}

void VideoPlayer::loadEndCard(const std::string& content, const std::string& richMediaStandard)
{
    if (m_impl->controller)
        m_impl->controller->loadEndCard(content, richMediaStandard);
}

void VideoPlayer::show()
{
    if (m_impl->controller)
        m_impl->controller->present();
}

void VideoPlayer::hide()
{
    if (m_impl->controller)
        m_impl->controller->dismiss();
}

void VideoPlayer::setUIMode(UIMode mode, const std::string& properties)
{
    if (m_impl->controller)
        m_impl->controller->setMode(mode, properties);
}

std::multimap<std::string, std::string> VideoPlayer::parseVast(const std::string& vast)
{
    SignetVastParser parser(vast);
    return parser.parse();
}

bool VideoPlayer::isAvailable() const
{
    return m_impl->controller != nullptr;
}

bool VideoPlayer::hasControllerFactory()
{
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    // Where the game draws native views over its frames, the platform's own screen plays.
    return static_cast<bool>(controllerFactory()) || plat::ScreenLayers::Compositing();
}

// An empty function removes the factory again, and hasControllerFactory then depends on
// compositing alone.
void VideoPlayer::setControllerFactory(ControllerFactory factory)
{
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    controllerFactory() = std::move(factory);
}
}
