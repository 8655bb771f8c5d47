#pragma once

#include "Platform/UI/View.h"
#include "mln/ads/AdsCloseButton.h"

#include <memory>
#include <string>

namespace mln::ads
{
// A line of text over a pattern image.
class AdsLabel : public plat::ui::View
{
public:
    AdsLabel()
        : View(plat::ui::Rect {})
    {
    }
    const char* ClassName() const override { return "UILabel"; }
    std::string text;
    double fontSize = 17;
    std::string backgroundPattern;
    uint32_t textColour = 0xFF000000u;
    bool opaque = true;
    bool centred = false;
    bool clipsLines = false;
};

// A bar filled from the left by the progress (0 to 1).
class AdsProgressBar : public plat::ui::View
{
public:
    AdsProgressBar()
        : View(plat::ui::Rect {{0, 0}, {0, 2}})
    {
    }
    const char* ClassName() const override { return "UIProgressView"; }
    float progress = 0;
    uint32_t progressTint = 0;
};

// The remaining time and a bar of the time played.
class VideoProgressView : public plat::ui::View
{
public:
    VideoProgressView();
    const char* ClassName() const override { return "VideoProgressView"; }
    void reset();
    void setElapsedTime(int seconds);
    void setProgress(float progress);
    void setFrame(plat::ui::Rect frame);

    const AdsLabel& label() const { return *_label; }
    const AdsProgressBar& bar() const { return *_bar; }

private:
    std::shared_ptr<AdsLabel> _label;
    std::shared_ptr<AdsProgressBar> _bar;
};

class AdsVideoOverlayDelegate
{
public:
    virtual ~AdsVideoOverlayDelegate() = default;
    virtual void onSkipped() = 0;
    virtual void onLinkTapped() = 0;
};

// The controls over an ad video: a skip (or, for rewarded ads, close) button shown after a
// countdown, the countdown, a link to the advertiser and the progress view that slides in on
// a tap. Its settings are the video view's UI properties.
class AdsVideoOverlay : public plat::ui::View
{
public:
    AdsVideoOverlay();
    const char* ClassName() const override { return "AdsVideoOverlay"; }

    void setFrame(plat::ui::Rect frame);
    void setProperties(const std::string& properties);
    void updateControls();
    void updateSkipImages(bool close);
    void updateProgressViewFrame(plat::ui::Rect rect);
    void enableSkipButton();

    void onStart(double duration);
    void onUpdate(double current, double duration);
    void onTap(bool playing);
    void onHidden();
    void onEnd();

    void skipTapped();
    void linkTapped();
    // The control under a point of the overlay: its target runs; false when none is there.
    bool tapControlAt(plat::ui::Point point);

    AdsVideoOverlayDelegate* delegate() const { return _delegate; }
    void setDelegate(AdsVideoOverlayDelegate* delegate) { _delegate = delegate; }

    // State, read by tests and by the drawing of the controls.
    bool linkDisabled() const { return _linkDisabled; }
    bool skippable() const { return _skippable; }
    int skipCountdownSecs() const { return _skipCountdownSecs; }
    bool shouldShowProgress() const { return _shouldShowProgress; }
    bool didOpenLink() const { return _didOpenLink; }
    bool skipIsClose() const { return _skipIsClose; }
    const AdsLabel& skipLabel() const { return *_skipLabel; }
    const AdsCloseButton& skipButton() const { return *_skipButton; }
    const AdsCloseButton& linkButton() const { return *_linkButton; }
    const VideoProgressView& progressView() const { return *_progressView; }

private:
    bool _linkDisabled = false;
    bool _skippable = true;
    int _skipCountdownSecs = 0;
    bool _shouldShowProgress = false;
    bool _didOpenLink = false;
    bool _skipIsClose = false;
    std::shared_ptr<AdsLabel> _skipLabel;
    std::shared_ptr<AdsCloseButton> _skipButton;
    std::shared_ptr<AdsCloseButton> _linkButton;
    std::shared_ptr<VideoProgressView> _progressView;
    AdsVideoOverlayDelegate* _delegate = nullptr;
};
}
