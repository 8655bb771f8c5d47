/*
 * Sits between the game and the ads service: requests go down through AdPlacements, and the
 * service's reports come back to its static handlers, which send them on as typed events.
 * Initialize has to run with a service set before that works, as it hooks the handlers, adds the
 * placements and seeds knownStates. State reports also drive the impression counts, the
 * interstitial cool-down and the analytics. Delivered picture bytes take another path, through an
 * AdPlacementContent holder and, for two of the four, on to a slot. LocalAdsService keeps its
 * placements in memory and records the shows, clicks and events asked of it.
 */
#include "Scripts/Game/ads/AdPlacements.h"

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NotificationServices.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/ads/AdContentSlot.h"
#include "Scripts/Game/ads/LevelAdPlacement.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"

#include <algorithm>

namespace Cobblecart
{
const char* const AdPlacements::kContent[4] = {"ad_content_1", "ad_content_2", "ad_content_3", "ad_content_4"};
const char* const AdPlacements::kP1 = "ad_level_end";
const char* const AdPlacements::kP2 = "ad_level_retry";
const char* const AdPlacements::kP3 = "ad_reward_video";
const char* const AdPlacements::kP4 = "ad_menu_start";
const char* const AdPlacements::kP5 = "ad_episode_end";
const char* const AdPlacements::kP6 = "ad_shop_offer";
const char* const AdPlacements::kP7 = "ad_resume";
const char* const AdPlacements::kP8 = "ad_offer_video";
const char* const AdPlacements::kFramed = "ad_framed";

namespace
{
constexpr const char* kImpressionSuffix = ".impressions";
// Only deliveries of this kind are pictures.
constexpr const char* kImageContentType = "image/";
constexpr const char* kShownEvent = "ad_shown";
constexpr const char* kStateTwoEvent = "ad_state_changed";
constexpr const char* kReadyEvent = "ad_ready";
constexpr const char* kPlacementParameter = "placement";
constexpr const char* kCountParameter = "count";
constexpr const char* kCooldownTable = "ads";
constexpr const char* kCooldownKey = "interstitialCooldown";
constexpr double kDefaultCooldownSeconds = 240.0;
constexpr std::int32_t kReducedScreenGenerations[2] = {22, 26};

// The engine loads undecodable bytes as its placeholder picture and calls that a success, so
// only bytes that start as a PNG or a JPEG are taken for a picture.
bool StartsAsPicture(const std::string& bytes)
{
    static constexpr char kPng[] = "\x89PNG\r\n\x1a\n";
    static constexpr char kJpeg[] = "\xff\xd8\xff";
    // The sizeof minus 1 leaves out the literal's closing zero, so 8 bytes are compared for PNG
    // and 3 for JPEG. Searching back from position 0 tests the start alone, and input shorter than
    // a signature does not match it.
    return bytes.rfind(std::string(kPng, sizeof(kPng) - 1), 0) == 0 || bytes.rfind(std::string(kJpeg, sizeof(kJpeg) - 1), 0) == 0;
}

// Decides which shown placements restart the interstitial cool-down. kP3, kP6, kP8, kFramed and
// the content placements are not listed, so showing them leaves it as it is.
bool IsFullScreen(const std::string& name)
{
    for (const char* each : {AdPlacements::kP1, AdPlacements::kP2, AdPlacements::kP4, AdPlacements::kP5, AdPlacements::kP7})
        if (name == each)
            return true;
    return false;
}
}

void LocalAdsService::addPlacement(const std::string& name)
{
    Placement placement;
    placement.name = name;
    placements.push_back(placement);
}

void LocalAdsService::addPlacement(const std::string& name, ContentHandler onContent)
{
    Placement placement;
    placement.name = name;
    placement.hasContent = true;
    placement.onContent = std::move(onContent);
    placements.push_back(placement);
}

void LocalAdsService::addPlacementNormalized(const std::string& name, float x, float y, float width, float height)
{
    Placement placement;
    placement.name = name;
    placement.normalized = true;
    placement.rect[0] = x;
    placement.rect[1] = y;
    placement.rect[2] = width;
    placement.rect[3] = height;
    placements.push_back(placement);
}

// The result points into the placements vector, so a later addPlacement can leave it dangling; use
// it at once. If a name was added twice, the first entry is found.
LocalAdsService::Placement* LocalAdsService::FindMutable(const std::string& name)
{
    for (Placement& placement : placements)
        if (placement.name == name)
            return &placement;
    return nullptr;
}

const LocalAdsService::Placement* LocalAdsService::Find(const std::string& name) const
{
    for (const Placement& placement : placements)
        if (placement.name == name)
            return &placement;
    return nullptr;
}

bool LocalAdsService::show(const std::string& name)
{
    Placement* placement = FindMutable(name);
    // Only a ready placement can be shown. The move to kAdShown below makes a second show return
    // false until kAdReady is reported again.
    if (placement == nullptr || placement->state != kAdReady)
        return false;
    shown.push_back(name);
    ReportState(name, kAdShown);
    return true;
}

bool LocalAdsService::hide(const std::string& name)
{
    Placement* placement = FindMutable(name);
    if (placement == nullptr || placement->state != kAdShown)
        return false;
    // A hidden placement becomes unavailable rather than ready, so it needs a new ready report
    // before it can be shown again.
    ReportState(name, kAdUnavailable);
    return true;
}

std::int32_t LocalAdsService::getState(const std::string& name)
{
    const Placement* placement = Find(name);
    // An unknown name answers 4, which matches neither the 3 that IsReady looks for nor the 1 that
    // IsAnyShowing and HideIfShown look for.
    return placement != nullptr ? placement->state : 4;
}

bool LocalAdsService::trackEvent(const std::string& name, std::int32_t kind)
{
    return trackEvent(name, kind, std::string());
}

bool LocalAdsService::trackEvent(const std::string& name, std::int32_t kind, const std::string& value)
{
    if (Find(name) == nullptr)
        return false;
    // Both lists grow together, so an entry of events and its value share one index. The overload
    // without a value comes through here too, which keeps them in step.
    events.emplace_back(name, kind);
    eventValues.push_back(value);
    return true;
}

bool LocalAdsService::handleClick(const std::string& name)
{
    if (Find(name) == nullptr)
        return false;
    clicks.push_back(name);
    return true;
}

// The state is stored before the handler runs, so a handler that calls getState reads the new one.
// An unknown name changes no placement but is still passed to the handler.
void LocalAdsService::ReportState(const std::string& name, std::int32_t state)
{
    if (Placement* placement = FindMutable(name))
        placement->state = state;
    if (m_State)
        m_State(name, state);
}

void LocalAdsService::ReportReward(const std::string& name, std::int32_t result, const std::string& detail)
{
    if (m_Reward)
        m_Reward(name, result, detail);
}

void InterstitialCooldown::Restart()
{
    const std::int32_t configured = GameDataTable::GetValueAs<std::int32_t>(kCooldownTable, kCooldownKey);
    // Counts on from the present real time: at 100 seconds a configured 90 gives 190, while a zero
    // or negative setting falls back to 240 and gives 340.
    nextInterstitialTime = static_cast<double>(ZizavEngine::Time::get_realtimeSinceStartup()) + (configured > 0 ? configured : kDefaultCooldownSeconds);
    ++s_Restarts;
}

void AdPlacements::set_Service(AdsService* service)
{
    // Stored first, because Initialize returns at once while s_Service is null.
    s_Service = service;
    if (service == nullptr)
        MarkUninitialized();
    else
        Initialize();
}

void AdPlacements::Initialize()
{
    // Once isInitialized is set a repeated call stops here, which keeps the placements from being
    // added a second time.
    if (isInitialized || s_Service == nullptr)
        return;
    s_Service->startSession();
    // The handlers go in before any placement is added, so a report made during the adding already
    // finds them. The slots are likewise made before the content callbacks that write to them.
    stateHandler = &AdPlacements::OnStateChanged;
    rewardHandler = &AdPlacements::OnRewardResult;
    s_Service->setStateChangedHandler(stateHandler);
    s_Service->setRewardResultHandler(rewardHandler);
    s_Service->setSizeChangedHandler(&AdPlacements::OnSizeChanged);
    s_Service->setActionInvokedHandler(&AdPlacements::OnActionInvoked);
    for (AdContentSlot*& slot : s_Slots)
        slot = plat::do2rur::New<AdContentSlot>();
    for (std::int32_t i = 0; i < 4; ++i)
    {
        contentHolders[i].emplace(kContent[i]);
        // The index is captured by value because the callback outlives the loop. The holder takes
        // the picture first, and its own listener runs inside OnContent, before the slot is given
        // the texture. Contents 2 and 3 have no slot and stay in their holders. The service is
        // told whether the picture was taken.
        s_Service->addPlacement(kContent[i], [i](const std::string& name, const std::string& type, const std::string& bytes) {
            AdPlacementContent* holder = Holder(i);
            const bool loaded = holder != nullptr && holder->OnContent(name, type, bytes);
            // The two banner slots show the same picture.
            if (loaded && i < 2 && s_Slots[i] != nullptr)
                s_Slots[i]->SetTexture(holder->content);
            return loaded;
        });
    }
    for (const char* name : {kP1, kP2, kP3, kP4})
        s_Service->addPlacement(name);
    if (!GameConfig::get_Text2IsFixedValue())
        s_Service->addPlacement(kP5);
    if (GameConfig::get_Flag2())
        s_Service->addPlacement(kP6);
    if (GameConfig::get_Flag11())
        s_Service->addPlacement(kP7);
    LayoutFrame();
    knownStates.clear();
    // OnStateChanged updates only names found here, so this list decides whose state is
    // remembered. kFramed is not in it, and KnownState therefore answers kAdUnavailable for it.
    // Names that the configuration kept from being added above are seeded all the same.
    for (const char* name : {kP4, kP7, kP8, kP5, kContent[0], kContent[1], kContent[2], kContent[3], kP6, kP1, kP2, kP3})
        knownStates[name] = kAdUnavailable;
    isInitialized = true;
}

ZizavEngine::Texture2D* AdPlacements::Content(std::int32_t index)
{
    const AdPlacementContent* holder = s_Service != nullptr ? Holder(index) : nullptr;
    if (holder == nullptr)
        return nullptr;
    ZizavEngine::Texture2D* content = holder->content;
    // The engine object behind the pointer may have been destroyed, so a dead picture is answered
    // as null.
    return content != nullptr && IsAlive(content) ? content : nullptr;
}

bool AdPlacementContent::OnContent(const std::string& name, const std::string& contentType, const std::string& bytes)
{
    bool made = false;
    if (name == placement && StartsAsPicture(bytes) && contentType.rfind(kImageContentType, 0) == 0)
    {
        auto* texture = plat::do2rur::New<ZizavEngine::Texture2D>(1, 1);
        auto* data = plat::do2rur::NewArray<std::uint8_t>(static_cast<std::int32_t>(bytes.size()));
        // Taking the address of element 0 needs at least one byte, which StartsAsPicture has
        // ensured.
        std::copy(bytes.begin(), bytes.end(), &(*data)[0]);
        // Bytes that are no picture leave the placement's last picture.
        made = ZizavEngine::ImageConversion::LoadImage(texture, data);
        if (made)
            content = texture;
    }
    // The listener hears of refused deliveries too, with false. It runs after content is replaced,
    // so on true it can already read the new picture.
    if (onContentLoaded)
        onContentLoaded(made);
    return made;
}

AdContentSlot* AdPlacements::GetContentSlot(std::int32_t slot)
{
    return s_Service != nullptr && isInitialized && (slot == 0 || slot == 1) ? s_Slots[slot] : nullptr;
}

bool AdPlacements::TrackSlotEvent(std::int32_t slot, std::int32_t kind)
{
    const char* name = GetSlotPlacement(slot);
    return s_Service != nullptr && name != nullptr && s_Service->trackEvent(name, kind);
}

bool AdPlacements::IsReady(const std::string& name)
{
    return s_Service != nullptr && s_Service->getState(name) == 3;
}

bool AdPlacements::Show(const std::string& name)
{
    return s_Service != nullptr && IsKnown(name) && s_Service->show(name);
}

bool AdPlacements::Hide(const std::string& name)
{
    return s_Service != nullptr && IsKnown(name) && s_Service->hide(name);
}

bool AdPlacements::IsAnyShowing()
{
    if (s_Service == nullptr)
        return false;
    // Asks the service for the live state and uses just the names of knownStates, not the
    // remembered values. A placement outside that list is not noticed.
    for (const auto& [name, state] : knownStates)
        if (s_Service->getState(name) == 1)
            return true;
    return false;
}

bool AdPlacements::Click(std::int32_t contentIndex)
{
    return s_Service != nullptr && contentIndex >= 0 && contentIndex < 4 && s_Service->handleClick(kContent[contentIndex]);
}

void AdPlacements::SetImageAd(const std::string& name, ZizavEngine::Texture2D* image)
{
    s_ImageAdName = name;
    s_ImageAd = image;
}

ZizavEngine::Texture2D* AdPlacements::get_Image()
{
    return IsAlive(s_ImageAd) ? s_ImageAd : nullptr;
}

bool AdPlacements::get_IsReady()
{
    // Needs both a name and a living picture, so it turns false when the texture is destroyed even
    // though the name stays set.
    return !s_ImageAdName.empty() && get_Image() != nullptr;
}

bool AdPlacements::ReportClick()
{
    return s_Service != nullptr && s_Service->handleClick(s_ImageAdName);
}

bool AdPlacements::TrackEvent(const std::string& name, std::int32_t kind)
{
    return s_Service != nullptr && s_Service->trackEvent(name, kind);
}

void AdPlacements::HideIfShown(const std::string& name)
{
    // Goes straight to the service, without the IsKnown check that Hide makes, and does nothing
    // unless the placement is showing.
    if (s_Service != nullptr && s_Service->getState(name) == 1)
        s_Service->hide(name);
}

// Gives the last state that OnStateChanged recorded without asking the service, so it can differ
// from what getState answers.
std::int32_t AdPlacements::KnownState(const std::string& name)
{
    const auto found = knownStates.find(name);
    return found != knownStates.end() ? found->second : kAdUnavailable;
}

std::int32_t AdPlacements::GetImpressions(const std::string& name)
{
    return GameProgress::GetInt(name + kImpressionSuffix, 0);
}

void AdPlacements::OnStateChanged(const std::string& name, std::int32_t state)
{
    if (const auto found = knownStates.find(name); found != knownStates.end())
        found->second = state;
    // Listeners run between the two updates: KnownState already gives them the new state, but
    // GetImpressions does not yet count this showing.
    TypedEvent<AdStateChangedEvent>::Send(AdStateChangedEvent {&name, state});
    if (state == kAdUnavailable)
        return;
    std::int32_t count = GetImpressions(name);
    const char* eventName = nullptr;
    if (state == kAdShown)
    {
        if (IsFullScreen(name))
            InterstitialCooldown::Restart();
        // The count is raised before it is saved and logged: a stored 4 is saved as 5 and logged
        // as 5. Ready and state-two reports log the stored count unchanged.
        GameProgress::SetInt(name + kImpressionSuffix, ++count);
        eventName = kShownEvent;
    }
    else if (state == kAdStateTwo)
        eventName = kStateTwoEvent;
    else if (state == kAdReady)
        eventName = kReadyEvent;
    if (eventName != nullptr && GameConfig::get_AnalyticsEnabled())
        if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled())
        {
            AnalyticsParameters* values = AnalyticsParameters::Make();
            values->Set(kPlacementParameter, name);
            values->Set(kCountParameter, std::to_string(count));
            reporter->LogEvent(eventName, values);
        }
}

// The event carries the addresses of the arguments, so a listener that wants the name or detail
// after its call has to copy the text.
void AdPlacements::OnRewardResult(const std::string& name, std::int32_t result, const std::string& detail)
{
    TypedEvent<AdRewardResultEvent>::Send(AdRewardResultEvent {&name, result, &detail});
}

void AdPlacements::OnSizeChanged(const std::string& name, std::int32_t width, std::int32_t height)
{
    TypedEvent<AdSizeChangedEvent>::Send(AdSizeChangedEvent {&name, width, height});
}

bool AdPlacements::OnActionInvoked(const std::string& name, const std::string& action)
{
    bool handled = false;
    // Listeners answer by writing through the pointer to this local flag, which is valid only
    // until the function returns. If none writes to it, the answer stays false.
    TypedEvent<AdActionInvokedEvent>::Send(AdActionInvokedEvent {&name, &action, &handled});
    return handled;
}

// Works in fractions of the screen, leaving 320 units on the left and 20 on the right of a screen
// taken as 768 units high. For 1024 by 768, s is 1, x is 0.3125, width is about 0.668, height
// about 0.501 and y about 0.2495. Both sizes must be above zero, as each is divided by.
AdPlacements::Frame AdPlacements::LayoutFrame(float width, float height)
{
    const float s = height / 768.0f;
    Frame frame {};
    frame.x = 320.0f * s / width;
    frame.width = 1.0f - frame.x - 20.0f * s / width;
    // The width fraction is turned into a height fraction by width / height, and 0.5625 makes the
    // frame 16:9: in the 1024 by 768 example it is 684 by 384.75 pixels.
    frame.height = width / height * frame.width * 0.5625f;
    frame.y = (1.0f - frame.height) * 0.5f;
    return frame;
}

// Needs a service, since s_Service is used without a test; Initialize calls it after its own
// check.
void AdPlacements::LayoutFrame()
{
    float width = static_cast<float>(ZizavEngine::Screen::get_width());
    float height = static_cast<float>(ZizavEngine::Screen::get_height());
    // These two phone generations report their screens at a reduced resolution.
    const std::int32_t generation = ZizavEngine::iOS::Device::get_generation();
    if (generation == kReducedScreenGenerations[0] || generation == kReducedScreenGenerations[1])
    {
        // Only the ratio of the two sizes affects the frame; 2208 by 1242 is 16:9 and puts x at
        // about 0.234.
        width = 2208.0f;
        height = 1242.0f;
    }
    const Frame frame = LayoutFrame(width, height);
    s_Service->addPlacementNormalized(kFramed, frame.x, frame.y, frame.width, frame.height);
    // The game lays its own frame out there too.
    s_LastFrame = frame;
    LevelAdPlacement::SetPlacementRect(frame.x, frame.y, frame.width, frame.height);
}
}
