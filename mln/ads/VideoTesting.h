/*
 * Stands in for a real video screen in tests, writing playback commands to a list of strings
 * instead of acting on them. A test holds an Installed guard while the code under test makes its
 * player, finds the new screen through the static last pointer, then reads calls or answers
 * through delegate.
 */
#pragma once

#include "mln/ads/VideoPlayer.h"

#include <string>
#include <vector>

namespace mln::testing
{
// A player screen that records what it is told; the test plays its part through the delegate.
class ScriptedVideoController : public ads::VideoPlayerController
{
public:
    explicit ScriptedVideoController(ads::AdsVideoPlayerDelegate& delegate)
        : delegate(&delegate)
    {
        last = this;
    }
    // Clears the pointer only if it still names this screen: with A then B made, destroying A
    // leaves last at B.
    ~ScriptedVideoController() override
    {
        if (last == this)
            last = nullptr;
    }
    void resetDelegate() override { delegate = nullptr; }
    bool load(const std::string& url) override
    {
        calls.push_back("load " + url);
        return true;
    }
    void loadEndCard(const std::string& content, const std::string& standard) override
    {
        // The content gets its own field, so calls stays short, as in "loadEndCard mraid".
        endCard = content;
        calls.push_back("loadEndCard " + standard);
    }
    void present() override { calls.push_back("present"); }
    void dismiss() override { calls.push_back("dismiss"); }
    void setMode(int mode, const std::string& properties) override
    {
        calls.push_back("setMode " + std::to_string(mode) + " " + properties);
    }

    // Installs scripted screens for the players made until the guard goes.
    struct Installed
    {
        Installed()
        {
            ads::VideoPlayer::setControllerFactory(
                [](ads::AdsVideoPlayerDelegate& delegate) { return std::make_unique<ScriptedVideoController>(delegate); });
        }
        ~Installed() { ads::VideoPlayer::setControllerFactory(nullptr); }
    };

    static inline ScriptedVideoController* last = nullptr;
    ads::AdsVideoPlayerDelegate* delegate;
    std::vector<std::string> calls;
    std::string endCard;
};
}
