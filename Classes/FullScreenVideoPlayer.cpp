#include "Classes/FullScreenVideoPlayer.h"

#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Media/MediaPlayer.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"

#include <vector>

namespace
{
std::unique_ptr<AVKitVideoPlayback> s_Current;
// Finished playbacks, freed in a later turn (a playback finishes from inside its own calls).
std::vector<std::unique_ptr<AVKitVideoPlayback>> s_Finished;

void FreeFinished()
{
    std::vector<std::unique_ptr<AVKitVideoPlayback>> finished;
    finished.swap(s_Finished);
}
int s_Supported = -1;

plat::ui::ViewController* TopMostController()
{
    plat::ui::ViewController* controller = ShellRootViewController();
    while (controller != nullptr && controller->PresentedViewController() != nullptr)
        controller = controller->PresentedViewController();
    return controller;
}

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
}

void PlayerViewController::Register()
{
    plat::RegisterClass(
        kClassName, [] { return std::unique_ptr<plat::Object>(new PlayerViewController()); }, kFramework);
}

uint32_t PlayerViewController::SupportedInterfaceOrientations() const
{
    plat::ui::ViewController* root = ShellRootViewController();
    return root != nullptr ? root->SupportedInterfaceOrientations() : ViewController::SupportedInterfaceOrientations();
}

bool PlayerViewController::PrefersStatusBarHidden() const
{
    if (AVKitVideoPlayback* current = CurrentFullScreenVideo(); current != nullptr && current->videoViewController() != nullptr)
        return !current->videoViewController()->showsPlaybackControls;
    plat::ui::ViewController* root = ShellRootViewController();
    return root != nullptr && root->PrefersStatusBarHidden();
}

std::shared_ptr<plat::ui::View> PlayerViewController::LoadView()
{
    plat::ui::View* game = ShellGameView();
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
    std::unique_ptr<plat::Object> made = plat::CreateInstance(PlayerViewController::kClassName);
    PlayerViewController* controller = dynamic_cast<PlayerViewController*>(made.get());
    if (controller == nullptr)
        return;
    made.release();
    m_Controller.reset(controller);
    m_Controller->showsPlaybackControls = m_ShowControls;
    m_Controller->backgroundColour = m_Background;
    m_Controller->videoGravity = m_Gravity;
    if (m_CancelOnTouch)
    {
        m_Recognizer = std::make_unique<UICancelGestureRecognizer>(this, [](void* target, UICancelGestureRecognizer& recognizer) {
            static_cast<AVKitVideoPlayback*>(target)->handleTap(recognizer);
        });
        static_cast<CancelTouchView*>(m_Controller->GetView())->recognizer = m_Recognizer.get();
    }
    m_Player = std::make_unique<VideoPlayer>();
    m_Player->setDelegate(this);
    m_Player->loadVideo(url);
}

void AVKitVideoPlayback::onPlayerReady()
{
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
    if (dismissed != nullptr && dismissed == m_Controller.get())
        finish();
}

void AVKitVideoPlayback::finish()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_Controller && TopMostController() == m_Controller.get() && !m_Controller->beingDismissed)
        if (plat::ui::ViewController* presenter = PresenterOf(m_Controller.get()))
        {
            m_Controller->beingDismissed = true;
            presenter->DismissViewController();
        }
    // The player and controller may be in the middle of a call of theirs: they go in a later turn.
    std::shared_ptr<VideoPlayer> player(m_Player.release());
    std::shared_ptr<PlayerViewController> controller = std::move(m_Controller);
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
    if (s_Current)
        s_Current->finish();
    s_Current = std::make_unique<AVKitVideoPlayback>(url, backgroundColour, showControls, videoGravity, cancelOnTouch);
    return true;
}

AVKitVideoPlayback* CurrentFullScreenVideo()
{
    return s_Current.get();
}

bool IsFullScreenVideoShowing()
{
    return s_Current != nullptr;
}

void ResumeFullScreenVideo()
{
    if (s_Current)
        s_Current->onPlayerTryResume();
}

void ResetFullScreenVideo()
{
    s_Current.reset();
    FreeFinished();
    AVKitVideoPlayback::ResetSupport();
}
