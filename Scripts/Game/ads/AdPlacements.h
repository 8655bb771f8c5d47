#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The game's ad placements over the cloud SDK's ads service: the thirteen placement names,
// their registration once the service is up, the framed placement's layout, the last known
// state of each, impression counts and the state and reward events. Every operation that
// talks to the service answers false while there is no service.
namespace ZizavEngine
{
class Texture2D;
}

namespace Cobblecart
{
class AdContentSlot;

// The ads service the game reaches (the SDK's, or the local stand-in): callbacks come on the
// main thread.
class AdsService
{
public:
    using ContentHandler = std::function<bool(const std::string& name, const std::string& contentType, const std::string& bytes)>;
    using StateHandler = std::function<void(const std::string& name, std::int32_t state)>;
    using RewardHandler = std::function<void(const std::string& name, std::int32_t result, const std::string& detail)>;
    // The pixels a placement's ad now takes on screen (0, 0 when it left the screen).
    using SizeHandler = std::function<void(const std::string& name, std::int32_t width, std::int32_t height)>;
    // An action an ad asks the game to run; true when the game ran it (the ad then goes).
    using ActionHandler = std::function<bool(const std::string& name, const std::string& action)>;
    virtual ~AdsService() = default;
    virtual void startSession() = 0;
    virtual void addPlacement(const std::string& name) = 0;
    virtual void addPlacement(const std::string& name, ContentHandler onContent) = 0;
    virtual void addPlacementNormalized(const std::string& name, float x, float y, float width, float height) = 0;
    virtual bool show(const std::string& name) = 0;
    virtual bool hide(const std::string& name) = 0;
    // 1 shown, 3 ready, 4 not available, 2 another reported state.
    virtual std::int32_t getState(const std::string& name) = 0;
    virtual bool handleClick(const std::string& name) = 0;
    // Reports an event of a placement (0 an impression, 1 a click), with the clicked item's
    // value when there is one.
    virtual bool trackEvent(const std::string& name, std::int32_t kind) = 0;
    virtual bool trackEvent(const std::string& name, std::int32_t kind, const std::string& value) = 0;
    virtual void setStateChangedHandler(StateHandler handler) = 0;
    virtual void setRewardResultHandler(RewardHandler handler) = 0;
    // Each replaces the one set before.
    virtual void setSizeChangedHandler(SizeHandler handler) = 0;
    virtual void setActionInvokedHandler(ActionHandler handler) = 0;
};

// The service on this device: placements are registered and kept, with no network behind them,
// so each stays not available until its state is set (as an ad network would report it).
class LocalAdsService : public AdsService
{
public:
    struct Placement
    {
        std::string name;
        bool hasContent = false;
        bool normalized = false;
        float rect[4] = {0, 0, 0, 0};
        std::int32_t state = 4;
        ContentHandler onContent;
    };
    void startSession() override { ++sessions; }
    void addPlacement(const std::string& name) override;
    void addPlacement(const std::string& name, ContentHandler onContent) override;
    void addPlacementNormalized(const std::string& name, float x, float y, float width, float height) override;
    bool show(const std::string& name) override;
    bool hide(const std::string& name) override;
    std::int32_t getState(const std::string& name) override;
    bool handleClick(const std::string& name) override;
    bool trackEvent(const std::string& name, std::int32_t kind) override;
    bool trackEvent(const std::string& name, std::int32_t kind, const std::string& value) override;
    void setStateChangedHandler(StateHandler handler) override { m_State = std::move(handler); }
    void setRewardResultHandler(RewardHandler handler) override { m_Reward = std::move(handler); }
    void setSizeChangedHandler(SizeHandler handler) override { m_Size = std::move(handler); }
    void setActionInvokedHandler(ActionHandler handler) override { m_Action = std::move(handler); }
    // Reports a state of a placement, as the network would.
    void ReportState(const std::string& name, std::int32_t state);
    void ReportReward(const std::string& name, std::int32_t result, const std::string& detail);
    const Placement* Find(const std::string& name) const;

    std::vector<Placement> placements;
    std::vector<std::string> shown;
    std::vector<std::string> clicks;
    std::vector<std::pair<std::string, std::int32_t>> events;
    // The value each event came with, in the order of `events` (empty for none).
    std::vector<std::string> eventValues;
    int sessions = 0;

private:
    Placement* FindMutable(const std::string& name);
    StateHandler m_State;
    RewardHandler m_Reward;
    SizeHandler m_Size;
    ActionHandler m_Action;
};

// The states the ads service reports for a placement; 2 is reported too, with an analytics
// event of its own and no other meaning here.
inline constexpr std::int32_t kAdShown = 1;
inline constexpr std::int32_t kAdStateTwo = 2;
inline constexpr std::int32_t kAdReady = 3;
inline constexpr std::int32_t kAdUnavailable = 4;

struct AdStateChangedEvent
{
    const std::string* name;
    std::int32_t state;
};

struct AdRewardResultEvent
{
    const std::string* name;
    std::int32_t result;
    const std::string* detail;
};

struct AdSizeChangedEvent
{
    const std::string* name;
    std::int32_t width;
    std::int32_t height;
};

// A listener that runs the action sets `*handled`; the ad goes only then.
struct AdActionInvokedEvent
{
    const std::string* name;
    const std::string* action;
    bool* handled;
};

// The next interstitial is allowed a remotely configured number of seconds after the last one
// (240 by default).
class InterstitialCooldown
{
public:
    static void Restart();
    // Negative until the first level start since start-up.
    static double get_NextAllowedTime() { return nextInterstitialTime; }
    static void set_NextAllowedTime(double value) { nextInterstitialTime = value; }
    static std::int32_t get_RestartCount() { return s_Restarts; }

private:
    static inline double nextInterstitialTime = -1.0;
    static inline std::int32_t s_Restarts = 0;
};

// One content placement's delivery: the picture its placement sent (null until loaded) and an
// optional callback told whether a delivery made a picture.
class AdPlacementContent
{
public:
    explicit AdPlacementContent(std::string name)
        : placement(std::move(name)) {}
    // An image of this placement becomes `content`; true exactly when a picture was made.
    bool OnContent(const std::string& name, const std::string& contentType, const std::string& bytes);

    std::string placement;
    ZizavEngine::Texture2D* content = nullptr;
    std::function<void(bool)> onContentLoaded;
};

class AdPlacements
{
public:
    struct Frame
    {
        float x, y, width, height;
    };
    // The placement names, by role.
    static const char* const kContent[4];
    static const char* const kP1;
    static const char* const kP2;
    static const char* const kP3;
    static const char* const kP4;
    static const char* const kP5;
    static const char* const kP6;
    static const char* const kP7;
    static const char* const kP8;
    static const char* const kFramed;

    // The service of the game; null while the services are not up.
    static AdsService* get_Service() { return s_Service; }
    static void set_Service(AdsService* service);

    static void Initialize();
    static void MarkUninitialized() { isInitialized = false; }
    static bool IsInitialized() { return isInitialized; }
    static bool IsReady(const std::string& name);
    static bool Show(const std::string& name);
    static bool Hide(const std::string& name);
    static bool IsAnyShowing();
    // A click on a content placement, handled by the service.
    static bool ClickC1() { return Click(0); }
    static bool ClickC2() { return Click(1); }
    static bool ClickC3() { return Click(2); }
    static bool ClickC4() { return Click(3); }
    static std::int32_t KnownState(const std::string& name);
    static bool IsKnown(const std::string& name) { return knownStates.count(name) != 0; }
    static std::int32_t GetImpressions(const std::string& name);
    static void OnStateChanged(const std::string& name, std::int32_t state);
    static void OnRewardResult(const std::string& name, std::int32_t result, const std::string& detail);
    static void OnSizeChanged(const std::string& name, std::int32_t width, std::int32_t height);
    static bool OnActionInvoked(const std::string& name, const std::string& action);
    // The pictures the four content placements delivered; null until one was loaded, and while
    // there is no service.
    static ZizavEngine::Texture2D* Content1() { return Content(0); }
    static ZizavEngine::Texture2D* Content2() { return Content(1); }
    static ZizavEngine::Texture2D* Content3() { return Content(2); }
    static ZizavEngine::Texture2D* Content4() { return Content(3); }
    static ZizavEngine::Texture2D* Content(std::int32_t index);
    // The holders of the content placements C2-C4; null before the first initialisation.
    static AdPlacementContent* get_Holder2() { return Holder(1); }
    static AdPlacementContent* get_Holder3() { return Holder(2); }
    static AdPlacementContent* get_Holder4() { return Holder(3); }
    // The first two content placements as slots with a loaded event; null while the service is
    // not up, and for any other slot.
    static AdContentSlot* GetContentSlot(std::int32_t slot);
    static const char* GetSlotPlacement(std::int32_t slot) { return slot == 0 || slot == 1 ? kContent[slot] : nullptr; }
    // Reports an event of the slot's placement; false while there is no service.
    static bool TrackSlotEvent(std::int32_t slot, std::int32_t kind);
    // The full-screen image ad: its placement and the image loaded for it (null until loaded).
    static void SetImageAd(const std::string& name, ZizavEngine::Texture2D* image);
    static bool get_IsReady();
    static ZizavEngine::Texture2D* get_Image();
    static const std::string& get_PlacementName() { return s_ImageAdName; }
    // False, doing nothing, while there is no service.
    static bool ReportClick();
    static bool TrackEvent(const std::string& name, std::int32_t kind);
    static void HideIfShown(const std::string& name);
    // The framed placement's rectangle in normalised screen units for a screen in pixels.
    static Frame LayoutFrame(float width, float height);
    static Frame get_LastFrame() { return s_LastFrame; }

private:
    static void LayoutFrame();
    static bool Click(std::int32_t contentIndex);
    static AdPlacementContent* Holder(std::int32_t index) { return index >= 0 && index < 4 && contentHolders[index] ? &*contentHolders[index] : nullptr; }

    static inline AdsService* s_Service = nullptr;
    static inline bool isInitialized = false;
    // Plain values only.
    static inline std::map<std::string, std::int32_t> knownStates;
    // Kept alive while the service holds them.
    static inline AdsService::StateHandler stateHandler;
    static inline AdsService::RewardHandler rewardHandler;
    static inline Frame s_LastFrame {0, 0, 0, 0};
    // Static data is a root of the collector: the holders live in it, not on the heap.
    static inline std::optional<AdPlacementContent> contentHolders[4];
    static inline ZizavEngine::Texture2D* s_ImageAd = nullptr;
    static inline std::string s_ImageAdName;
    static inline AdContentSlot* s_Slots[2] {};
};
}
