/*
 * Plays a video over the whole screen while the engine is paused, by one of two routes.
 * AVKitVideoPlayback presents a PlayerViewController above the topmost controller, and
 * MPVideoPlayback adds a movie view to the shell's root view. Both pause the engine in the
 * constructor and start loading in a later run loop turn. The end of the video, a playback error
 * or a cancelling tap leads to finish(), which takes the player down and lets the engine run
 * again. s_Current and s_CurrentMovie own the running playback of each route until finish() moves
 * it to a finished list.
 */
#include "Classes/FullScreenVideoPlayer.h"

#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/GlesHelper.h"
#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Media/MediaAsset.h"
#include "Platform/Media/MediaPlayer.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"

#include <vector>

namespace
{
std::unique_ptr<AVKitVideoPlayback> s_Current;
// Finished playbacks, freed in a later turn (a playback finishes from inside its own calls).
std::vector<std::unique_ptr<AVKitVideoPlayback>> s_Finished;

void FreeFinished()
{
    // The swap leaves s_Finished empty before any destructor runs. Those destructors call
    // finish(), so the list must not be in the middle of being cleared while they do.
    std::vector<std::unique_ptr<AVKitVideoPlayback>> finished;
    finished.swap(s_Finished);
}
// Cached answer of IsSupported(): -1 means not asked yet, 0 no, 1 yes.
int s_Supported = -1;
std::unique_ptr<MPVideoPlayback> s_CurrentMovie;
std::vector<std::unique_ptr<MPVideoPlayback>> s_FinishedMovies;

void FreeFinishedMovies()
{
    std::vector<std::unique_ptr<MPVideoPlayback>> finished;
    finished.swap(s_FinishedMovies);
}

const char* const kRouteChange = "AVAudioSessionRouteChangeNotification";

// The shell's root view: the root controller's, else the game view.
plat::ui::View* RootView()
{
    if (plat::ui::ViewController* root = ShellRootViewController(); root != nullptr && root->GetView() != nullptr)
        return root->GetView();
    return ShellGameView();
}

plat::ui::ViewController* TopMostController()
{
    // Follows the chain of presented controllers to its end: if the root presents A and A presents
    // B, the result is B. Without a root controller it is null.
    plat::ui::ViewController* controller = ShellRootViewController();
    while (controller != nullptr && controller->PresentedViewController() != nullptr)
        controller = controller->PresentedViewController();
    return controller;
}

// Finds the controller directly below the given one in the chain. The result is null if the given
// controller is not presented there, which includes the root itself.
plat::ui::ViewController* PresenterOf(const plat::ui::ViewController* presented)
{
    for (plat::ui::ViewController* c = ShellRootViewController(); c != nullptr; c = c->PresentedViewController())
        if (c->PresentedViewController() == presented)
            return c;
    return nullptr;
}

void NoPictureInPicture(void*, bool)
{
}

// A view that hands its first touch to the cancel recognizer.
class CancelTouchView : public plat::ui::View
{
public:
    using plat::ui::View::View;
    void TouchesBegan(const plat::ui::TouchSet&, const plat::ui::Event&) override
    {
        if (recognizer != nullptr)
            recognizer->touchesBegan();
    }
    UICancelGestureRecognizer* recognizer = nullptr;
};

// The movie player's view: it shows the player's frames and hands its first touch to the
// cancel recognizer.
class MovieView : public VideoPlayerView
{
public:
    using VideoPlayerView::VideoPlayerView;
    void TouchesBegan(const plat::ui::TouchSet&, const plat::ui::Event&) override
    {
        if (recognizer != nullptr)
            recognizer->touchesBegan();
    }
    UICancelGestureRecognizer* recognizer = nullptr;
};
}

std::shared_ptr<MoviePlayerController> MoviePlayerController::Create(const std::string& url)
{
    if (url.empty())
        return nullptr;
    std::shared_ptr<MoviePlayerController> controller(new MoviePlayerController());
    controller->m_URL = url;
    controller->m_View = std::make_shared<MovieView>();
    // A shared cell that holds the controller's address. Callbacks capture the cell instead of the
    // controller, and the destructor sets its content to null, so a callback that runs afterwards
    // can tell that the controller is gone.
    controller->m_Self = std::make_shared<MoviePlayerController*>(controller.get());
    return controller;
}

MoviePlayerController::~MoviePlayerController()
{
    *m_Self = nullptr;
    if (m_Player)
    {
        m_Player->Pause();
        if (m_Player->CurrentItem())
        {
            // The item can be held elsewhere and outlive this controller, so its callbacks are
            // detached here.
            m_Player->CurrentItem()->SetStatusObserver(nullptr, false);
            m_Player->CurrentItem()->SetDidPlayToEndHandler(nullptr);
        }
    }
    m_View->setPlayer(nullptr);
}

void MoviePlayerController::Post(const char* name)
{
    plat::NotificationCenter::Default().Post(name, this);
}

void MoviePlayerController::prepareToPlay()
{
    if (m_Prepared)
        return;
    // Set before the outcome is known, so an unreadable movie is not tried again: m_Player stays
    // null, and play(), pause() and stop() then do nothing.
    m_Prepared = true;
    std::shared_ptr<plat::MediaAsset> asset = plat::MediaAsset::Create(m_URL);
    bool playable = false;
    if (asset)
    {
        asset->LoadValuesAsynchronously({"tracks", "playable", "duration"}, [] {});
        playable = asset->StatusOfValue("playable") == plat::MediaAsset::kStatusLoaded && asset->IsPlayable();
    }
    // Posting in a later turn matters: MPVideoPlayback adds its observers only after
    // prepareToPlay() returns and would miss a notification sent from inside it. It then finds the
    // source type unknown and finishes.
    std::shared_ptr<MoviePlayerController*> self = m_Self;
    if (!playable)
    {
        // An unreadable movie: its source type stays unknown.
        plat::RunLoop::Main().Post([self] {
            if (*self != nullptr)
                (*self)->Post(kSourceTypeAvailable);
        });
        return;
    }
    std::shared_ptr<plat::MediaPlayerItem> item = plat::MediaPlayerItem::Create(asset);
    item->SetStatusObserver(
        [self, asset](plat::MediaPlayerItem::Status status) {
            // Once the item is ready, three notifications go out in a fixed order: source type,
            // media types, natural size. Each value is stored before its post because the
            // observers read it back from the controller. A handler may end the playback, so the
            // cell is checked again before the controller is touched.
            MoviePlayerController* controller = *self;
            if (controller == nullptr || status == plat::MediaPlayerItem::kStatusUnknown)
                return;
            if (status == plat::MediaPlayerItem::kStatusFailed)
            {
                controller->Post(kPlaybackDidFinish);
                return;
            }
            controller->m_SourceType = asset->IsFileURL() ? kSourceTypeFile : kSourceTypeStreaming;
            controller->Post(kSourceTypeAvailable);
            if (*self == nullptr)
                return;
            std::vector<const plat::MediaTrack*> video = asset->TracksWithMediaType(plat::MediaType::kVideo);
            // A mask of the kinds of track found. A movie with neither video nor audio gives 0, on
            // which MPVideoPlayback finishes; one with audio only stops at the check below and
            // posts no natural size.
            controller->m_MediaTypes = (video.empty() ? 0 : kMediaTypeVideo) | (asset->TracksWithMediaType(plat::MediaType::kAudio).empty() ? 0 : kMediaTypeAudio);
            controller->Post(kMediaTypesAvailable);
            if (*self == nullptr || video.empty())
                return;
            controller->m_NaturalSize = {video.front()->width, video.front()->height};
            controller->Post(kNaturalSizeAvailable);
        },
        false);
    item->SetDidPlayToEndHandler([self] {
        if (*self != nullptr)
            (*self)->Post(kPlaybackDidFinish);
    });
    m_Player = plat::MediaPlayer::Create(item);
    m_Player->SetActionAtItemEnd(plat::MediaPlayer::kActionPause);
    m_View->setPlayer(m_Player);
}

void MoviePlayerController::play()
{
    // Returns at once if already prepared, so play() also serves to continue after a pause, as
    // audioRouteChanged() uses it.
    prepareToPlay();
    if (m_Player)
        m_Player->Play();
}

void MoviePlayerController::pause()
{
    if (m_Player)
        m_Player->Pause();
}

void MoviePlayerController::stop()
{
    if (!m_Player)
        return;
    m_Player->Pause();
    // Zero tolerance on both sides asks for a seek to exactly the start instead of a nearby frame.
    m_Player->SeekToTime(plat::MediaTime::Zero(), plat::MediaTime::Zero(), plat::MediaTime::Zero());
}

bool MoviePlayerController::isPlaying() const
{
    return m_Player && m_Player->Rate() != 0.0f;
}

MPVideoPlayback::MPVideoPlayback(const std::string& url, uint32_t backgroundColour, int controlMode, int scalingMode, bool cancelOnTouch)
    : m_Background(backgroundColour)
    , m_ControlMode(controlMode)
    , m_ScalingMode(scalingMode)
    , m_CancelOnTouch(cancelOnTouch)
    , m_Self(std::make_shared<MPVideoPlayback*>(this))
{
    EnginePause(1);
    ViewControllerNotificationHandlers handlers;
    handlers.viewDidLayoutSubviews = [this](const plat::Notification&) { viewDidLayoutSubviews(); };
    ObserveViewControllerNotifications(this, handlers);
    std::shared_ptr<MPVideoPlayback*> self = m_Self;
    // The start waits for a later turn, when PlayFullScreenMovie() has stored this object in
    // s_CurrentMovie; finish() relies on that to recognise the running playback. The cell covers a
    // playback destroyed before the turn comes.
    plat::RunLoop::Main().PerformAfterDelay(0, [self, url] {
        if (*self != nullptr)
            (*self)->actuallyStartTheMovie(url);
    });
}

MPVideoPlayback::~MPVideoPlayback()
{
    *m_Self = nullptr;
    finish();
}

void MPVideoPlayback::actuallyStartTheMovie(const std::string& url)
{
    std::shared_ptr<MoviePlayerController> player = MoviePlayerController::Create(url);
    if (!player)
        return;
    m_MoviePlayer = player;
    player->backgroundColour = m_Background;
    player->prepareToPlay();
    player->controlStyle = m_ControlMode;
    player->scalingMode = m_ScalingMode;
    plat::NotificationCenter& centre = plat::NotificationCenter::Default();
    const void* object = player.get();
    // The tokens are kept because the handlers capture this, and finish() has to remove them. The
    // player's notifications are limited to this player as sender, while the route change below is
    // taken from any sender.
    auto observe = [&](const char* name, const void* sender, void (MPVideoPlayback::*handler)()) {
        m_Observers.push_back(centre.AddObserver(name, sender, [this, handler](const plat::Notification&) { (this->*handler)(); }));
    };
    observe(MoviePlayerController::kPlaybackDidFinish, object, &MPVideoPlayback::moviePlayBackDidFinish);
    observe(MoviePlayerController::kDidExitFullscreen, object, &MPVideoPlayback::moviePlayBackDidFinish);
    observe(MoviePlayerController::kSourceTypeAvailable, object, &MPVideoPlayback::moviePlayBackSourceTypeAvailable);
    observe(MoviePlayerController::kMediaTypesAvailable, object, &MPVideoPlayback::moviePlayBackMediaTypesAvailable);
    observe(MoviePlayerController::kNaturalSizeAvailable, object, &MPVideoPlayback::moviePlayBackNaturalSizeAvailable);
    observe(kRouteChange, nullptr, &MPVideoPlayback::audioRouteChanged);
    plat::ui::View* root = RootView();
    if (root != nullptr)
        player->view()->SetFrame(root->Bounds());
    if (m_CancelOnTouch)
    {
        // The cast below holds because MoviePlayerController::Create() makes a MovieView. The view
        // keeps only a bare pointer to the recognizer, which finish() clears.
        m_Recognizer = std::make_unique<UICancelGestureRecognizer>(this, [](void* target, UICancelGestureRecognizer& recognizer) {
            static_cast<MPVideoPlayback*>(target)->handleTap(recognizer);
        });
        static_cast<MovieView*>(player->view())->recognizer = m_Recognizer.get();
    }
    if (root != nullptr)
        root->AddSubview(player->sharedView());
    player->play();
}

void MPVideoPlayback::moviePlayBackDidFinish()
{
    finish();
}

void MPVideoPlayback::moviePlayBackSourceTypeAvailable()
{
    if (m_MoviePlayer && m_MoviePlayer->movieSourceType() == MoviePlayerController::kSourceTypeUnknown)
        finish();
}

void MPVideoPlayback::moviePlayBackMediaTypesAvailable()
{
    if (m_MoviePlayer && m_MoviePlayer->movieMediaTypes() == 0)
        finish();
}

void MPVideoPlayback::moviePlayBackNaturalSizeAvailable()
{
    plat::ui::View* root = RootView();
    if (!m_MoviePlayer || root == nullptr)
        return;
    // Only aspect fit is ever replaced, and only by aspect fill; any other mode the caller chose
    // stays, whatever the sizes.
    if (VideoPlayer::CheckScalingModeAspectFill(m_MoviePlayer->naturalSize(), root->Bounds().size) && m_ScalingMode == kScalingModeAspectFit)
    {
        m_ScalingMode = kScalingModeAspectFill;
        m_MoviePlayer->scalingMode = m_ScalingMode;
    }
}

void MPVideoPlayback::audioRouteChanged()
{
    if (m_MoviePlayer)
        m_MoviePlayer->play();
}

void MPVideoPlayback::viewDidLayoutSubviews()
{
    if (plat::ui::View* root = RootView(); root != nullptr && m_MoviePlayer)
        m_MoviePlayer->view()->SetFrame(root->Bounds());
}

void MPVideoPlayback::handleTap(UICancelGestureRecognizer& recognizer)
{
    // touchesBegan() sets state 3 just before it calls the action, so the first touch is enough to
    // finish.
    if (recognizer.state() == 3)
        finish();
}

void MPVideoPlayback::finish()
{
    // The lock is recursive because a step below can lead back into finish() on the same thread.
    // Moving m_MoviePlayer out makes a second run, such as the one from the destructor, skip this
    // block.
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_MoviePlayer)
    {
        // Observers go first, so that nothing the pause and stop below may post comes back to this
        // playback.
        for (plat::ObserverToken token : m_Observers)
            plat::NotificationCenter::Default().RemoveObserver(token);
        m_Observers.clear();
        m_MoviePlayer->view()->RemoveFromSuperview();
        static_cast<MovieView*>(m_MoviePlayer->view())->recognizer = nullptr;
        m_MoviePlayer->pause();
        m_MoviePlayer->stop();
        // The controller and recognizer may be in the middle of a call of theirs: they go in a
        // later turn.
        std::shared_ptr<MoviePlayerController> player = std::move(m_MoviePlayer);
        std::shared_ptr<UICancelGestureRecognizer> recognizer(m_Recognizer.release());
        plat::RunLoop::Main().Post([player, recognizer] {});
    }
    StopObservingViewControllerNotifications(this);
    // When the destructor calls finish() because s_CurrentMovie was reset, the pointer has already
    // been cleared, so this test fails and the dying object is not put on the list.
    if (s_CurrentMovie.get() == this)
    {
        s_FinishedMovies.push_back(std::move(s_CurrentMovie));
        plat::RunLoop::Main().Post(FreeFinishedMovies);
    }
    if (EngineIsPaused())
        EnginePause(0);
}

// Makes the class available by name. This has to happen before the first IsSupported() call, which
// looks the name up and remembers the answer.
void PlayerViewController::Register()
{
    plat::RegisterClass(
        kClassName, [] { return std::unique_ptr<plat::Object>(new PlayerViewController()); }, kFramework);
}

uint32_t PlayerViewController::SupportedInterfaceOrientations() const
{
    // The video follows the orientations that the shell's root controller allows, and falls back
    // to the base class without one.
    plat::ui::ViewController* root = ShellRootViewController();
    return root != nullptr ? root->SupportedInterfaceOrientations() : ViewController::SupportedInterfaceOrientations();
}

bool PlayerViewController::PrefersStatusBarHidden() const
{
    // While a video is current, the status bar is shown exactly when the playback controls are.
    // Otherwise the root controller decides, and without a root the bar stays visible.
    if (AVKitVideoPlayback* current = CurrentFullScreenVideo(); current != nullptr && current->videoViewController() != nullptr)
        return !current->videoViewController()->showsPlaybackControls;
    plat::ui::ViewController* root = ShellRootViewController();
    return root != nullptr && root->PrefersStatusBarHidden();
}

std::shared_ptr<plat::ui::View> PlayerViewController::LoadView()
{
    plat::ui::View* game = ShellGameView();
    // AVKitVideoPlayback casts this view to CancelTouchView to attach its recognizer, so the type
    // returned here must stay in step with that cast.
    return std::make_shared<CancelTouchView>(game != nullptr ? game->Bounds() : plat::ui::Rect {});
}

void UICancelGestureRecognizer::touchesBegan()
{
    m_State = 3;
    if (m_Action != nullptr)
        m_Action(m_Target, *this);
}

bool AVKitVideoPlayback::IsSupported()
{
    if (s_Supported < 0)
    {
        // The lookup happens once and a failure is remembered too; only ResetSupport() brings a
        // new lookup. A class without the picture-in-picture setter gets an empty one added.
        s_Supported = plat::LookupClass(PlayerViewController::kClassName) != nullptr ? 1 : 0;
        if (s_Supported && !plat::RespondsToSelector(PlayerViewController::kClassName, "setAllowsPictureInPicturePlayback:"))
            plat::AddMethod(PlayerViewController::kClassName, "setAllowsPictureInPicturePlayback:", "v@:B", reinterpret_cast<void*>(&NoPictureInPicture));
    }
    return s_Supported == 1;
}

void AVKitVideoPlayback::ResetSupport()
{
    s_Supported = -1;
}

AVKitVideoPlayback::AVKitVideoPlayback(const std::string& url, uint32_t backgroundColour, bool showControls, const std::string& videoGravity, bool cancelOnTouch)
    : m_Background(backgroundColour)
    , m_Gravity(videoGravity)
    , m_ShowControls(showControls)
    , m_CancelOnTouch(cancelOnTouch)
    , m_Self(std::make_shared<AVKitVideoPlayback*>(this))
{
    EnginePause(1);
    std::shared_ptr<AVKitVideoPlayback*> self = m_Self;
    plat::RunLoop::Main().PerformAfterDelay(0, [self, url] {
        if (*self != nullptr)
            (*self)->actuallyStartTheMovie(url);
    });
}

AVKitVideoPlayback::~AVKitVideoPlayback()
{
    *m_Self = nullptr;
    finish();
}

void AVKitVideoPlayback::actuallyStartTheMovie(const std::string& url)
{
    // Ownership is released only after the cast succeeds, so an object of another type is still
    // freed by made.
    std::unique_ptr<plat::Object> made = plat::CreateInstance(PlayerViewController::kClassName);
    PlayerViewController* controller = dynamic_cast<PlayerViewController*>(made.get());
    if (controller == nullptr)
        return;
    made.release();
    m_Controller.reset(controller);
    m_Controller->showsPlaybackControls = m_ShowControls;
    m_Controller->backgroundColour = m_Background;
    m_Controller->videoGravity = m_Gravity;
    // However the controller goes (its own close button included), the playback finishes.
    m_Controller->transitioningDelegate = this;
    m_Controller->allowsPictureInPicturePlayback = false;
    if (m_CancelOnTouch)
    {
        m_Recognizer = std::make_unique<UICancelGestureRecognizer>(this, [](void* target, UICancelGestureRecognizer& recognizer) {
            static_cast<AVKitVideoPlayback*>(target)->handleTap(recognizer);
        });
        static_cast<CancelTouchView*>(m_Controller->GetView())->recognizer = m_Recognizer.get();
    }
    m_Player = std::make_unique<VideoPlayer>();
    // The delegate is set before loading starts, so that no callback from loadVideo() is lost.
    m_Player->setDelegate(this);
    m_Player->loadVideo(url);
}

void AVKitVideoPlayback::onPlayerReady()
{
    // A ready callback can arrive after finish() has moved both away.
    if (!m_Controller || !m_Player)
        return;
    m_Controller->player = m_Player->player();
    plat::ui::View* game = ShellGameView();
    if (game != nullptr && VideoPlayer::CheckScalingModeAspectFill(m_Player->videoSize(), game->Bounds().size) && m_Gravity == kGravityResizeAspect)
    {
        m_Gravity = kGravityResizeAspectFill;
        m_Controller->videoGravity = m_Gravity;
    }
    m_Player->playVideoPlayer();
    plat::ui::ViewController* top = TopMostController();
    // Presents only if the controller is neither on top already nor on its way there, since the
    // ready callback may come more than once.
    if (top != nullptr && top != m_Controller.get() && !m_Controller->beingPresented)
        top->PresentViewController(m_Controller);
}

void AVKitVideoPlayback::onPlayerDidFinishPlayingVideo()
{
    finish();
}

void AVKitVideoPlayback::onPlayerError(const VideoPlayerError*)
{
    finish();
}

void AVKitVideoPlayback::onPlayerTryResume()
{
    if (m_Player && !m_Player->isPlaying())
        m_Player->resume();
}

void AVKitVideoPlayback::handleTap(UICancelGestureRecognizer& recognizer)
{
    if (recognizer.state() == 3 && m_CancelOnTouch)
        finish();
}

void AVKitVideoPlayback::animationControllerForDismissedController(plat::ui::ViewController* dismissed)
{
    // Dismissals of other controllers are ignored.
    if (dismissed != nullptr && dismissed == m_Controller.get())
        finish();
}

void AVKitVideoPlayback::finish()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // Dismisses only a controller that is on top and not already closing. The flag is set before
    // the call because the dismissal can come back through
    // animationControllerForDismissedController() into finish(), which must not dismiss a second
    // time.
    if (m_Controller && TopMostController() == m_Controller.get() && !m_Controller->beingDismissed)
        if (plat::ui::ViewController* presenter = PresenterOf(m_Controller.get()))
        {
            m_Controller->beingDismissed = true;
            presenter->DismissViewController();
        }
    // The player and controller may be in the middle of a call of theirs: they go in a later turn.
    std::shared_ptr<VideoPlayer> player(m_Player.release());
    std::shared_ptr<PlayerViewController> controller = std::move(m_Controller);
    // The controller and the player may outlive this playback in the posted lambda, so both lose
    // their bare pointer to it. The player's delegate goes before unloadPlayer(), which keeps
    // callbacks during unloading away.
    if (controller)
        controller->transitioningDelegate = nullptr;
    std::shared_ptr<UICancelGestureRecognizer> recognizer(m_Recognizer.release());
    if (player)
    {
        player->setDelegate(nullptr);
        player->unloadPlayer();
    }
    if (player || controller || recognizer)
        plat::RunLoop::Main().Post([player, controller, recognizer] {});
    if (s_Current.get() == this)
    {
        s_Finished.push_back(std::move(s_Current));
        plat::RunLoop::Main().Post(FreeFinished);
    }
    if (EngineIsPaused())
        EnginePause(0);
}

bool PlayFullScreenVideo(const std::string& url, uint32_t backgroundColour, bool showControls, const std::string& videoGravity, bool cancelOnTouch)
{
    if (!AVKitVideoPlayback::IsSupported())
        return false;
    // Finishing moves the old playback to s_Finished, so the assignment below finds s_Current
    // empty and does not destroy an object that may be in the middle of a call.
    if (s_Current)
        s_Current->finish();
    s_Current = std::make_unique<AVKitVideoPlayback>(url, backgroundColour, showControls, videoGravity, cancelOnTouch);
    // True means that a playback was created, not that the video could be loaded: loading begins
    // in a later turn, and its errors end in onPlayerError().
    return true;
}

AVKitVideoPlayback* CurrentFullScreenVideo()
{
    return s_Current.get();
}

void PlayFullScreenMovie(const std::string& url, uint32_t backgroundColour, int controlMode, int scalingMode, bool cancelOnTouch)
{
    if (s_CurrentMovie)
        s_CurrentMovie->finish();
    s_CurrentMovie = std::make_unique<MPVideoPlayback>(url, backgroundColour, controlMode, scalingMode, cancelOnTouch);
}

MPVideoPlayback* CurrentFullScreenMovie()
{
    return s_CurrentMovie.get();
}

bool IsFullScreenVideoShowing()
{
    return s_Current != nullptr || s_CurrentMovie != nullptr;
}

void ResumeFullScreenVideo()
{
    if (s_Current)
        s_Current->onPlayerTryResume();
}

void ResetFullScreenVideo()
{
    // Destroys the playbacks at once instead of in a later turn, so this must not be called from
    // inside one of their callbacks. A free already posted to the run loop then finds an empty
    // list.
    s_Current.reset();
    FreeFinished();
    s_CurrentMovie.reset();
    FreeFinishedMovies();
    AVKitVideoPlayback::ResetSupport();
}
