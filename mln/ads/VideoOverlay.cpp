/*
 * Lays out and drives the controls over an ad video. setProperties sets the skip and link rules,
 * onStart fits the countdown to the video, onUpdate runs it down and swaps the label for the
 * button, and onTap shows or hides the progress view. The hidden flags of the controls are the
 * shared state: they tell what is on show, and tapControlAt goes by them too. Sizes come in two
 * sets, chosen by pad().
 */
#include "mln/ads/VideoOverlay.h"

#include "Tessel/util/JSON.h"
#include "mln/ads/AdsUtils.h"
#include "mln/core/Logging.h"

#include <cmath>
#include <cstdio>
#include <exception>

namespace mln::ads
{
namespace
{
bool pad()
{
    return AdsUtils::interfaceIdiomIsIpad();
}

// The right and bottom edges are outside, so touching rectangles never both claim a point and an
// empty one claims none.
bool contains(const plat::ui::Rect& r, plat::ui::Point p)
{
    return p.x >= r.origin.x && p.y >= r.origin.y && p.x < r.origin.x + r.size.width && p.y < r.origin.y + r.size.height;
}

std::string number(int value)
{
    // Room for any 32-bit int: -2147483648 takes 11 characters and the closing zero.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    return text;
}
}

VideoProgressView::VideoProgressView()
    : View(plat::ui::Rect {})
    , _label(std::make_shared<AdsLabel>())
    , _bar(std::make_shared<AdsProgressBar>())
{
    _label->opaque = true;
    _label->backgroundPattern = "ads_progressbar_timer_bg";
    _label->opaque = false;
    _label->textColour = 0xFFFFFFFFu;
    _bar->progressTint = 0xFF555555u;
    _label->clipsLines = true;
    _label->centred = true;
    AddSubview(_label);
    AddSubview(_bar);
    const bool p = pad();
    // This size is fixed here, and setFrame later reads it back to place the bar beside the label.
    _label->SetFrame(plat::ui::Rect {{0, 0}, {p ? 60.0 : 40.0, p ? 36.0 : 24.0}});
    _label->fontSize = p ? 20 : 13;
}

void VideoProgressView::reset()
{
    _label->text.clear();
    _bar->progress = 0;
}

// Gets the time left, not the time played, from onUpdate. 75 gives 1:15, and a negative value
// gives 0:00.
void VideoProgressView::setElapsedTime(int seconds)
{
    const int t = seconds < 0 ? 0 : seconds;
    char text[16];
    std::snprintf(text, sizeof(text), "%d:%02d", (t / 60) % 60, t % 60);
    _label->text = text;
}

void VideoProgressView::setProgress(float progress)
{
    _bar->progress = progress;
}

void VideoProgressView::setFrame(plat::ui::Rect r)
{
    // The outer frame grows to whole units: an x of 10.4 with a width of 20.2 becomes 10 to 31, so
    // 21 wide.
    const double left = std::floor(r.origin.x), top = std::floor(r.origin.y);
    const double right = std::ceil(r.origin.x + r.size.width), bottom = std::ceil(r.origin.y + r.size.height);
    SetFrame(plat::ui::Rect {{left, top}, {right - left, bottom - top}});
    const plat::ui::Rect label = _label->Frame();
    const double x = label.size.width + (pad() ? 23 : 15);
    const plat::ui::Rect bar = _bar->Frame();
    // The bar takes what the label leaves and is centred on the label's height. On a phone with a
    // width of 315, x is 40 + 15 = 55, the bar is 260 wide and, being 2 high beside a label of 24,
    // sits at y 11.
    _bar->SetFrame(plat::ui::Rect {{x, (label.size.height - bar.size.height) / 2}, {r.size.width - x, bar.size.height}});
}

AdsVideoOverlay::AdsVideoOverlay()
    : View(plat::ui::Rect {})
    , _skipLabel(std::make_shared<AdsLabel>())
    , _skipButton(std::make_shared<AdsCloseButton>())
    , _linkButton(std::make_shared<AdsCloseButton>())
    , _progressView(std::make_shared<VideoProgressView>())
{
    _skipLabel->opaque = true;
    _skipLabel->backgroundPattern = "ads_skip_empty_dim";
    _skipLabel->opaque = false;
    _skipLabel->textColour = 0xFFFFFFFFu;
    _skipLabel->clipsLines = true;
    _skipLabel->centred = true;
    _skipLabel->fontSize = pad() ? 21 : 14;
    _skipButton->normalImage = "ads_skip";
    _skipButton->highlightedImage = "ads_skip_down";
    _linkButton->normalImage = "ads_gotobutton";
    _linkButton->highlightedImage = "ads_gotobutton_down";
    // The controls stay hidden until setProperties has run and updateControls has chosen which to
    // show.
    _skipLabel->hidden = true;
    _skipButton->hidden = true;
    _linkButton->hidden = true;
    _progressView->hidden = true;
    _shouldShowProgress = false;
    AddSubview(_skipLabel);
    AddSubview(_skipButton);
    AddSubview(_linkButton);
    AddSubview(_progressView);
}

void AdsVideoOverlay::setFrame(plat::ui::Rect frame)
{
    // Must come first, as updateProgressViewFrame reads the overlay's height from Frame() and not
    // from its argument.
    SetFrame(frame);
    const double W = frame.size.width, H = frame.size.height;
    const bool p = pad();
    _skipButton->SetFrame(p ? plat::ui::Rect {{W - 53, 0}, {53, 59}} : plat::ui::Rect {{W - 35, 0}, {35, 39}});
    _skipLabel->SetFrame(p ? plat::ui::Rect {{W - 53, 23}, {30, 30}} : plat::ui::Rect {{W - 35, 15}, {20, 20}});
    _linkButton->SetFrame(p ? plat::ui::Rect {{W - 105, H - 75}, {98, 75}} : plat::ui::Rect {{W - 70, H - 50}, {65, 50}});
    updateProgressViewFrame(frame);
    const double insets[4] = {p ? 23.0 : 15.0, 0, 0, p ? 17.0 : 11.0};
    std::copy(std::begin(insets), std::end(insets), _skipButton->imageInsets);
}

// Places a hidden progress view just below the bottom edge and a visible one just above it. On a
// phone overlay of 320 by 480 that is y 480 or 439. The width is 215 beside the link button and
// 290 when the link is disabled.
void AdsVideoOverlay::updateProgressViewFrame(plat::ui::Rect rect)
{
    const bool p = pad();
    const double height = p ? 62 : 41;
    const double width = rect.size.width - (_linkDisabled ? (p ? 46 : 30) : (p ? 158 : 105));
    const double y = Frame().size.height - (_progressView->hidden ? 0 : height);
    _progressView->setFrame(plat::ui::Rect {{p ? 23.0 : 15.0, y}, {width, height}});
}

void AdsVideoOverlay::setProperties(const std::string& properties)
{
    // Each call starts from these defaults, so a key missing from the new properties does not keep
    // its former value. Empty properties mean a link and an immediate skip button.
    _skippable = true;
    _skipCountdownSecs = 0;
    _linkDisabled = false;
    bool rewardable = false;
    if (!properties.empty())
    {
        try
        {
            const util::JSON json = util::toJSON(properties);
            if (json.has("userClosable"))
                _skippable = json.getBool("userClosable");
            if (json.has("minViewTimeSeconds"))
                _skipCountdownSecs = json.getInteger<int>("minViewTimeSeconds");
            if (json.has("linkDisabled"))
                _linkDisabled = json.getBool("linkDisabled");
            if (json.has("rewardable"))
                rewardable = json.getBool("rewardable");
        }
        catch (const std::exception& e)
        {
            // Values read before the fault are kept; only the close image is given up.
            logInternalTag(4, "Ads/VideoPlayer", "Failed to read properties: %s", e.what());
            rewardable = false;
        }
    }
    updateSkipImages(rewardable);
    updateControls();
    // Has to follow the reading of linkDisabled, which decides the width.
    updateProgressViewFrame(Frame());
}

void AdsVideoOverlay::updateSkipImages(bool close)
{
    if (close == _skipIsClose)
        return;
    _skipIsClose = close;
    _skipButton->normalImage = close ? "ads_close" : "ads_skip";
    _skipButton->highlightedImage = close ? "ads_close_down" : "ads_skip_down";
}

// Shows the countdown, the button or neither, never both. It goes by the full countdown and not by
// the playing time, so during play the next onUpdate corrects the number.
void AdsVideoOverlay::updateControls()
{
    _linkButton->hidden = _linkDisabled;
    if (_skippable)
    {
        if (_skipCountdownSecs <= 0)
        {
            _skipLabel->hidden = true;
            _skipButton->hidden = false;
        }
        else
        {
            _skipLabel->hidden = false;
            _skipLabel->text = number(_skipCountdownSecs);
            _skipButton->hidden = true;
        }
    }
    else
    {
        _skipLabel->hidden = true;
        _skipButton->hidden = true;
    }
}

// Overrides the properties, even userClosable false. The countdown is zeroed so that a later
// onStart does not bring it back.
void AdsVideoOverlay::enableSkipButton()
{
    _skippable = true;
    _skipCountdownSecs = 0;
    updateControls();
}

void AdsVideoOverlay::onStart(double duration)
{
    if (!_skippable)
        return;
    // A countdown of 15 on a video of 9.6 s becomes 10. A duration of 0 means unknown and leaves
    // the countdown alone.
    const int d = static_cast<int>(std::lround(duration));
    // The countdown never outlasts the video.
    if (d > 0 && d < _skipCountdownSecs)
        _skipCountdownSecs = d;
    _skipLabel->hidden = _skipCountdownSecs <= 0;
    _skipButton->hidden = _skipCountdownSecs > 0;
}

void AdsVideoOverlay::onUpdate(double current, double duration)
{
    _progressView->setElapsedTime(static_cast<int>(std::lround(duration - current)));
    _progressView->setProgress(duration > 0 ? static_cast<float>(current / duration) : 0.0f);
    // The hidden label also marks the countdown as over, so the button does not go away again if
    // the time moves back.
    if (_skippable && !_skipLabel->hidden)
    {
        // Rounding brings the button half a second early: with 5 seconds to wait, 4.4 leaves 1 and
        // 4.5 leaves 0.
        const int left = _skipCountdownSecs - static_cast<int>(std::lround(current));
        if (left >= 1)
            _skipLabel->text = number(left);
        else
        {
            _skipLabel->hidden = true;
            _skipButton->hidden = false;
        }
    }
}

void AdsVideoOverlay::onTap(bool playing)
{
    if (!playing)
        return;
    _shouldShowProgress = !_shouldShowProgress;
    plat::ui::Rect frame = _progressView->Frame();
    const double height = Frame().size.height;
    if (_shouldShowProgress)
    {
        _progressView->hidden = false;
        frame.origin.y = height - frame.size.height;
    }
    else
        frame.origin.y = height;
    // The slide takes 0.5 s on the phone; the picture takes the end state at once.
    _progressView->SetFrame(frame);
    if (!_shouldShowProgress)
        _progressView->hidden = true;
}

void AdsVideoOverlay::onHidden()
{
    // Back from the advertiser's link, the exit is offered at once.
    if (!_didOpenLink)
        return;
    _skipLabel->hidden = true;
    if (_skippable)
        _skipButton->hidden = false;
}

void AdsVideoOverlay::onEnd()
{
    _progressView->hidden = true;
    _skipLabel->hidden = true;
    _skipButton->hidden = true;
    _linkButton->hidden = true;
    if (_shouldShowProgress)
    {
        plat::ui::Rect frame = _progressView->Frame();
        // Back below the bottom edge, where a hidden progress view waits: 439 + 41 = 480 on a
        // phone.
        frame.origin.y += frame.size.height;
        _progressView->SetFrame(frame);
        _shouldShowProgress = false;
    }
    _didOpenLink = false;
}

void AdsVideoOverlay::skipTapped()
{
    if (_delegate)
        _delegate->onSkipped();
}

void AdsVideoOverlay::linkTapped()
{
    // Set before the call, since the delegate may send the user away and onHidden must then find
    // the flag.
    _didOpenLink = true;
    if (_delegate)
        _delegate->onLinkTapped();
}

bool AdsVideoOverlay::tapControlAt(plat::ui::Point point)
{
    // The point comes in the coordinates of the overlay's own frame, while the controls are placed
    // relative to the overlay. A countdown label is no control, so a touch on it returns false.
    const plat::ui::Point local {point.x - Frame().origin.x, point.y - Frame().origin.y};
    if (!_skipButton->hidden && contains(_skipButton->Frame(), local))
    {
        skipTapped();
        return true;
    }
    if (!_linkButton->hidden && contains(_linkButton->Frame(), local))
    {
        linkTapped();
        return true;
    }
    return false;
}
}
