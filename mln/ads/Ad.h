/*
 * Gathers the parameters, timers, geometry, flags, links and shared objects of one placement in a
 * struct with open members, whose two methods only look into the parameter map.
 */
#pragma once

#include "Tessel/lang/Link.h"
#include "Tessel/lang/Object.h"
#include "mln/ads/Ads.h"
#include "mln/core/Timer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mln::ads
{
// Declarations are enough here because std::shared_ptr can hold an incomplete type.
class AdRequester;
class View;

// The ads manager's record of one placement.
struct Ad
{
    std::map<std::string, std::string> params;
    Timer fetchTimer;
    Timer displayTimer;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    Ads::RendererHandler renderer;
    bool refreshPending = false;
    bool fetchRequested = false;
    bool bannerCycling = false;
    bool showPending = false;
    bool usePassback = false;
    bool previousShown = false;
    int32_t configCounterMax = 0;
    int32_t configCounter = 0;
    std::string sdkName;
    std::string adSource;
    std::string viewTypeName;
    int32_t unseenAdCount = 0;
    int64_t configReceivedTime = 0;
    std::function<void()> deferredImpression;
    bool rewardPending = false;
    // A new record starts as FAILED until other code sets a state.
    Ads::State state = Ads::FAILED;
    std::vector<std::string> impressionLinks;
    std::vector<std::string> clickLinks;
    lang::Ptr<lang::event::Link> stateLink;
    lang::Ptr<lang::event::Link> resultLink;
    std::shared_ptr<View> view;
    std::shared_ptr<AdRequester> requester;

    // The parameter's text, empty when absent.
    std::string param(const char* key) const
    {
        // Uses find because operator[] would insert the missing key and cannot be called on a
        // const map.
        auto it = params.find(key);
        return it != params.end() ? it->second : std::string();
    }
    // Tells an absent parameter from one present with empty text, which param returns alike.
    bool hasParam(const char* key) const { return params.count(key) != 0; }
};
}
