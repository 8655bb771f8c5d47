/*
 * Posts one placement's ad requests and tracking calls as forms and turns the answers into queued
 * events. fetch() moves the state to REQUESTING and posts; the answer reaches handleAdResponse(),
 * which ends in READY or FAILED, while exceptions and transport errors end in failFetch().
 * Tracking runs through sendTrackingEvent() and leaves the state alone. State, passbacks and
 * tracking parameters are shared under m_mutex; the User-Agent line is shared by all requesters
 * under a mutex of its own.
 */
#include "mln/ads/AdRequester.h"

#include "Tessel/lang/EventProcessor.h"
#include "Tessel/net/HttpTypes.h"
#include "Tessel/util/JSON.h"
#include "mln/ads/Config.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Exception.h"
#include "mln/ads/AdsLogging.h"
#include "mln/core/Logging.h"
#include "mln/core/Platform.h"
#include "mln/core/WebRequest.h"
#include "mln/session/IdentitySessionBase.h"

#include <exception>

namespace mln::ads
{
namespace
{
constexpr const char* kRequesterTag = "Ads/Ad";

std::recursive_mutex s_userAgentMutex;
// Stays empty until a constructor fills it; after that it is not changed again.
std::string s_userAgentHeader;
}

// Besides storing its arguments, the first requester resolves the User-Agent line for all later
// ones.
AdRequester::AdRequester(const std::string& placement, std::shared_ptr<Config> config, core::AsyncServiceBase& service)
    : m_placement(placement)
    , m_config(std::move(config))
    , m_service(service)
{
    std::lock_guard<std::recursive_mutex> lock(s_userAgentMutex);
    if (!s_userAgentHeader.empty())
        return;
    // The bare prefix is not empty, so later constructors stop at the check above and do not ask
    // the platform again.
    if (!core::Platform::providesUserAgent())
    {
        s_userAgentHeader = "User-Agent: ";
        return;
    }
    // An empty agent leaves the line empty, so the next requester that is constructed asks again.
    const std::string agent = core::Platform::userAgentString();
    if (!agent.empty())
        s_userAgentHeader = "User-Agent: " + agent;
}

AdRequester::~AdRequester() = default;

std::string AdRequester::userAgent()
{
    std::lock_guard<std::recursive_mutex> lock(s_userAgentMutex);
    return s_userAgentHeader;
}

AdRequester::State AdRequester::state() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_state;
}

// Takes no lock itself: callers hold m_mutex, so the state and its event change together and
// events are enqueued in the order of the changes. Setting the current state again reports
// nothing, and the params of that call are dropped.
void AdRequester::changeState(State state, const Params& params)
{
    if (state == m_state)
        return;
    m_state = state;
    lang::event::getGlobalEventProcessor().enqueue(0, 0.0f, stateChangedEvent, m_placement, state, params);
}

void AdRequester::fetch(int width, int height, bool usePassback, bool previousShown, const std::vector<std::string>& cachedAdIds)
{
    logInternalTag(logging::kDebug, kRequesterTag, "Fetching configuration for %s", m_placement.c_str());
    {
        // Check and change happen under one lock, so two threads cannot both start a request. A
        // call made while one is out is dropped.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_state == REQUESTING)
            return;
        changeState(REQUESTING, {});
    }
    // The state is already REQUESTING here. An exception that did not reach failFetch() would
    // leave it there, and later fetches would be dropped by the check above.
    try
    {
        m_config->initStaticTargetingParams();
        PlayRequest request(m_config->id()->getParams(), "ads", "1.0", "ad");
        FormData form = m_config->commonRequestData(m_placement);
        form.append("ctx", m_placement);
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            // With usePassback the value from the last answer moves into m_passback and is used up
            // as the next one. Without it m_passback keeps what an earlier fetch left, and that
            // value is sent again.
            if (usePassback)
            {
                m_passback = m_nextPassback;
                m_nextPassback.clear();
            }
            if (!m_passback.empty())
            {
                logInternalTag(logging::kDebug, kRequesterTag, "using passback: %s", m_passback.c_str());
                form.append("pi", m_passback);
            }
            // Either value is enough: after the move above only m_passback can be set, and without
            // the move m_nextPassback may still be waiting.
            if (!m_nextPassback.empty() || !m_passback.empty())
                form.append("ps", previousShown ? "true" : "false");
        }
        // The size goes out as a pair or not at all: 320 by 0 sends neither field.
        if (width >= 1 && height >= 1)
        {
            form.append("vw", std::to_string(width));
            form.append("vh", std::to_string(height));
        }
        for (const std::string& id : cachedAdIds)
            form.append("cad", id);
        request.setFormBody(form);
        request.addHeader(userAgent());
        // The callbacks own the requester, so it outlives its last outside owner until they are
        // released. This needs an object held by a shared_ptr; otherwise shared_from_this() throws
        // and the fetch ends in FAILED.
        auto self = shared_from_this();
        m_service.httpPost(
            m_config->id(), request, [self](net::HttpResponse response) { self->handleAdResponse(response); },
            [self](net::HttpError error) { self->failFetch(error.message); });
    }
    catch (const std::exception& e)
    {
        failFetch(e.what());
    }
}

// The FAILED event from here carries no parameters, whereas a readable answer without an ad also
// ends in FAILED but delivers its members.
void AdRequester::failFetch(const std::string& message)
{
    logInternalTag(logging::kError, kRequesterTag, "%s failed: %s", m_placement.c_str(), message.c_str());
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    changeState(FAILED, {});
}

bool AdRequester::readAdAnswer(const net::HttpResponse& response, Params& params)
{
    // Other success codes such as 204 are refused as well; the exception carries the status.
    if (response.status != 200)
        throw Exception("Failed to request ad: " + response.body, response.status);
    const util::JSON root = util::toJSON(response.body);
    root.checkType(util::JSON::TYPE_OBJECT);
    // Cleared only once the body has proved to be an object, so an earlier throw leaves the
    // caller's map untouched.
    params.clear();
    // Strings are stored without quotes, other values as their JSON text:
    // {"type":"image","width":320} gives "image" and "320".
    for (const auto& [key, value] : root.asObject())
        params[key] = value.getType() == util::JSON::TYPE_STRING ? value.asString() : value.toString(false);
    return params.count("type") != 0;
}

void AdRequester::handleAdResponse(const net::HttpResponse& response)
{
    try
    {
        Params params;
        const bool carriesAd = readAdAnswer(response, params);
        auto passback = params.find("passback");
        {
            // Taken with or without an ad. An answer that lacks the member clears the old value,
            // while an unusable answer throws earlier and leaves it in place.
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            m_nextPassback = passback != params.end() ? passback->second : std::string();
        }
        auto category = params.find("category");
        // Config is called between the two locked sections, not while m_mutex is held.
        if (carriesAd && category != params.end() && category->second == "direct-ad")
            m_config->incrementSessionDepth();
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        changeState(carriesAd ? READY : FAILED, params);
    }
    catch (const std::exception& e)
    {
        failFetch(e.what());
    }
}

// Common path of the send functions; idName is the form key under which id is sent. The outcome is
// reported through trackingResultEvent, whether the call was answered, failed in transport or
// threw here.
void AdRequester::sendTrackingEvent(const std::string& path, const std::string& idName, const std::string& id,
    int percentComplete, int unseenAds, int64_t durationMs)
{
    // Nothing is posted and no trackingResultEvent follows, so a listener must not wait for one
    // after an empty id.
    if (id.empty())
    {
        logInternalTag(logging::kDebug, kRequesterTag, "%s called with an empty id", path.c_str());
        return;
    }
    try
    {
        PlayRequest request(m_config->id()->getParams(), "ads", "1.0", path);
        FormData form {{"ctx", m_placement}, {"did", UniqueDeviceIdentifier::getIdentifier()}, {idName, id}, {"sdk", Config::sdkVersion()}};
        if (percentComplete != -1)
            form.append("percentComplete", std::to_string(percentComplete));
        if (unseenAds != -1)
            form.append("unseenAds", std::to_string(unseenAds));
        if (durationMs != -1)
            form.append("dt", std::to_string(durationMs));
        Params context = Config::staticParams();
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            // insert() keeps existing keys, so a static parameter wins over a tracking parameter
            // of the same name. The width and height assigned below replace either.
            for (const auto& entry : m_trackingParams)
                context.insert(entry);
        }
        context["width"] = std::to_string(m_config->screenWidth());
        context["height"] = std::to_string(m_config->screenHeight());
        form.append("cs", paramsToJson(context));
        const std::string network = core::Platform::networkType();
        if (!network.empty())
            form.append("nt", network);
        request.setFormBody(form);
        request.addHeader(userAgent());
        auto self = shared_from_this();
        m_service.httpPost(
            m_config->id(), request,
            [self, path](net::HttpResponse response) {
                const int unseen = readTrackingAnswer(response.body);
                lang::event::getGlobalEventProcessor().enqueue(0, 0.0f, self->trackingResultEvent, self->m_placement, path, true, unseen);
                logInternalTag(logging::kDebug, kRequesterTag, "%s for %s handled", path.c_str(), self->m_placement.c_str());
            },
            [self, path](net::HttpError error) {
                lang::event::getGlobalEventProcessor().enqueue(0, 0.0f, self->trackingResultEvent, self->m_placement, path, false, -1);
                logInternalTag(logging::kError, kRequesterTag, "%s for %s failed: %s", path.c_str(), self->m_placement.c_str(), error.message.c_str());
            });
    }
    catch (const std::exception& e)
    {
        // An exception before posting is reported like a transport error, so listeners have one
        // kind of failure to handle.
        lang::event::getGlobalEventProcessor().enqueue(0, 0.0f, trackingResultEvent, m_placement, path, false, -1);
        logInternalTag(logging::kError, kRequesterTag, "%s for %s failed: %s", path.c_str(), m_placement.c_str(), e.what());
    }
}

// {"unseenAds":3} gives 3; "OK", an object without the member and text that is not JSON all give
// -1. Parse errors stay in here, so a delivered call is not turned into a failure.
int AdRequester::readTrackingAnswer(const std::string& body)
{
    // The status is not looked at: any answer counts as delivered.
    if (body == "OK")
        return -1;
    try
    {
        const util::JSON root = util::toJSON(body);
        if (root.getType() == util::JSON::TYPE_OBJECT && root.has("unseenAds"))
            return static_cast<int>(root.getInteger<long long>("unseenAds"));
        return -1;
    }
    catch (const std::exception&)
    {
        logInternalTag(logging::kDebug, kRequesterTag, "There is no JSON data in the response");
        return -1;
    }
}

void AdRequester::sendImpressionImage(const std::string& adId, int unseenAds)
{
    logInternalTag(logging::kDebug, kRequesterTag, "Sending track/image for %s, adId=%s", m_placement.c_str(), adId.c_str());
    sendTrackingEvent("track/image", "adId", adId, -1, unseenAds, -1);
}

void AdRequester::sendClickImage(const std::string& linkId)
{
    logInternalTag(logging::kDebug, kRequesterTag, "Sending track/link for %s, linkId=%s", m_placement.c_str(), linkId.c_str());
    sendTrackingEvent("track/link", "linkId", linkId, -1, -1, -1);
}

// A completed value of -1 is the mark for an absent number, so percentComplete is then left out.
void AdRequester::sendImpressionVideo(const std::string& adId, int completed)
{
    logInternalTag(logging::kDebug, kRequesterTag, "Sending track/video for %s, completed=%d%%", m_placement.c_str(), completed);
    sendTrackingEvent("track/video", "adId", adId, completed, -1, -1);
}

// Uses the same path as an image click; the percentage is what sets the two apart.
void AdRequester::sendClickVideo(const std::string& linkId, int completed)
{
    logInternalTag(logging::kDebug, kRequesterTag, "Sending track/link for %s, completed=%d%%", m_placement.c_str(), completed);
    sendTrackingEvent("track/link", "linkId", linkId, completed, -1, -1);
}

void AdRequester::sendReady(const std::string& adId, int64_t durationMs)
{
    logInternalTag(logging::kDebug, kRequesterTag, "Sending track/ready for %s", m_placement.c_str());
    sendTrackingEvent("track/ready", "adId", adId, -1, -1, durationMs);
}

void AdRequester::sendShow(const std::string& adId)
{
    logInternalTag(logging::kDebug, kRequesterTag, "Sending track/start for %s", m_placement.c_str());
    sendTrackingEvent("track/start", "adId", adId, -1, -1, -1);
}

void AdRequester::sendHide(const std::string& adId, int64_t durationMs)
{
    logInternalTag(logging::kDebug, kRequesterTag, "Sending track/close for %s", m_placement.c_str());
    sendTrackingEvent("track/close", "adId", adId, -1, -1, durationMs);
}

// Replaces the whole set. Tracking calls merge it when they are built, so requests already posted
// keep the old values.
void AdRequester::setTrackingParams(const Params& params)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_trackingParams = params;
}

// Used by the next fetch with usePassback, unless a readable answer arrives first and replaces it.
void AdRequester::setNextPassback(const std::string& passback)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_nextPassback = passback;
}
}
