/*
 * Gives callers access to ads by placement name while a single pointer hides the implementation.
 * Callers add placements and set handlers, then show and hide by name; outcomes come back through
 * the handlers. A placement with its own renderer also has to report its impressions and clicks,
 * through trackEvent() and handleClick().
 */
#pragma once

#include "mln/core/ErasedCall.h"
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mln
{
class IdentitySessionBase;

// The ads service: the game's named placements, each fetching ads from the ad server and
// showing them through a view, with state, size, reward, action and content handlers called
// on the thread that runs the SDK's events.
class Ads
{
public:
    // Numbered differently from AdRequester::State, where READY is 2 and FAILED is 3, so the two
    // must be mapped and not cast.
    enum State : int32_t
    {
        HIDDEN = 0,
        SHOWN = 1,
        EXPANDED = 2,
        READY = 3,
        FAILED = 4,
    };
    // IMPRESSION and CLICK are accepted only for placements with a renderer. The two availability
    // events work for any known placement and go to analytics, not to the ad server.
    enum EventType : int32_t
    {
        IMPRESSION = 0,
        CLICK = 1,
        PLACEMENT_AVAILABLE = 2,
        PLACEMENT_UNAVAILABLE = 3,
    };
    // The first two values come from the played share of a rewardable video, the last two from the
    // outcome of the tracking call. A completed view is thus signalled first and confirmed or
    // refused later.
    enum RewardResult : int32_t
    {
        NOT_COMPLETED = 0,
        COMPLETED = 1,
        CONFIRMED = 2,
        NOT_CONFIRMED = 3,
    };
    using StateChangedHandler = core::ErasedCall<const std::string&, State>;
    using SizeChangedHandler = core::ErasedCall<const std::string&, int, int>;
    using ActionInvokedHandler = std::function<bool(const std::string& placement, const std::string& action)>;
    using RewardResultHandler = core::ErasedCall<const std::string&, RewardResult, const std::string&>;
    using NewContentHandler = core::ErasedCall<const std::string&, int>;
    using RendererHandler = std::function<bool(const std::string& placement, const std::string& mimeType, const std::vector<uint8_t>& content)>;
    using Params = std::map<std::string, std::string>;

    // Throws mln::Exception for a null session.
    explicit Ads(std::shared_ptr<IdentitySessionBase> session);
    virtual ~Ads();
    // The object owns m_impl through a plain pointer, so a copy would delete it a second time.
    Ads(const Ads&) = delete;
    Ads& operator=(const Ads&) = delete;

    // Hooks for the script binding; nothing here.
    virtual void onSizeChangedHandler(SizeChangedHandler* handler, const std::string& placement, int width, int height);
    virtual bool onActionInvokedHandler(ActionInvokedHandler* handler, const std::string& placement, const std::string& action);
    virtual bool onRendererHandler(RendererHandler* handler, const std::string& placement, const std::string& mimeType,
        const std::vector<uint8_t>& content);
    virtual void onStateChangedHandler(StateChangedHandler* handler, const std::string& placement, State state);
    virtual void onNewContentHandler(NewContentHandler* handler, const std::string& placement, int unseenAds);
    virtual void onRewardResultHandler(RewardResultHandler* handler, const std::string& placement, RewardResult result,
        const std::string& data);

    void addPlacement(const std::string& name);
    void addPlacement(const std::string& name, const RendererHandler& renderer);
    void addPlacement(const std::string& name, int x, int y, int width, int height);
    void addPlacementNormalized(const std::string& name, float x, float y, float width, float height);
    void startSession();
    bool show(const std::string& name);
    void hide(const std::string& name);
    void setStateChangedHandler(const StateChangedHandler& handler);
    void setSizeChangedHandler(const SizeChangedHandler& handler);
    void setRewardResultHandler(const RewardResultHandler& handler);
    void setNewContentHandler(const NewContentHandler& handler);
    // Appends: the handlers are asked in order until one takes the action.
    void setActionInvokedHandler(const ActionInvokedHandler& handler);
    State getState(const std::string& name) const;
    void setTargetingParams(const Params& params);
    void setTargetingParams(const std::string& name, const Params& params);
    // Opens the ad's "link" and counts the click itself; a caller that also sends CLICK through
    // trackEvent() counts it twice. An ad without a link does nothing.
    void handleClick(const std::string& name);
    void trackEvent(const std::string& name, EventType type);
    // A non-empty id replaces the one that came with the ad.
    void trackEvent(const std::string& name, EventType type, const std::string& id);
    void setTrackingParams(const std::string& name, const Params& params);
    void refreshNativePlacement(const std::string& name);

    // Public so that code outside the class can name the type, though it is incomplete here.
    class Impl;

private:
    // Owned; created in the constructor and deleted in the destructor.
    Impl* m_impl;
};
}
