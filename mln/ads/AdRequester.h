#pragma once

#include "Tessel/lang/Event.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace net
{
struct HttpResponse;
}

namespace mln::core
{
class AsyncServiceBase;
}

namespace mln::ads
{
class Config;

// The ad server's client for one placement: ad requests turned into a state and the answer's
// flat parameters, and tracking calls; both reported through the framework's event queue.
class AdRequester : public std::enable_shared_from_this<AdRequester>
{
public:
    enum State : int32_t
    {
        IDLE = 0,
        REQUESTING = 1,
        READY = 2,
        FAILED = 3,
    };
    using Params = std::map<std::string, std::string>;

    AdRequester(const std::string& placement, std::shared_ptr<Config> config, core::AsyncServiceBase& service);
    virtual ~AdRequester();

    lang::event::Event<void(const std::string&, State, const Params&)> stateChangedEvent;
    lang::event::Event<void(const std::string&, const std::string&, bool, int)> trackingResultEvent;

    // The "User-Agent: " line every ads request carries.
    static std::string userAgent();
    State state() const;
    std::string placement() const { return m_placement; }

    void fetch(int width, int height, bool usePassback, bool previousShown, const std::vector<std::string>& cachedAdIds);
    // Numbers of -1 are left out.
    void sendTrackingEvent(const std::string& path, const std::string& idName, const std::string& id, int percentComplete,
        int unseenAds, int64_t durationMs);
    void sendImpressionImage(const std::string& adId, int unseenAds);
    void sendClickImage(const std::string& linkId);
    void sendImpressionVideo(const std::string& adId, int completed);
    void sendClickVideo(const std::string& linkId, int completed);
    void sendReady(const std::string& adId, int64_t durationMs);
    void sendShow(const std::string& adId);
    void sendHide(const std::string& adId, int64_t durationMs);
    void setTrackingParams(const Params& params);
    void setNextPassback(const std::string& passback);

    // Reads an ad answer: true with every member as text when it carries an ad ("type"),
    // false with the members otherwise; throws std::exception for an unusable answer.
    static bool readAdAnswer(const net::HttpResponse& response, Params& params);
    // The "unseenAds" count of a tracking answer, -1 when it has none.
    static int readTrackingAnswer(const std::string& body);

private:
    void changeState(State state, const Params& params);
    void handleAdResponse(const net::HttpResponse& response);
    void failFetch(const std::string& message);

    std::string m_placement;
    State m_state = IDLE;
    Params m_trackingParams;
    std::string m_passback;
    std::string m_nextPassback;
    mutable std::recursive_mutex m_mutex;
    std::shared_ptr<Config> m_config;
    core::AsyncServiceBase& m_service;
};
}
