#pragma once

#include <cstdint>
#include <string>

#include "Content/Manifest/services/Daily.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/ui/GuiManager.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The dialog that lists the day's challenges (its slots and pictures are components of their
// own) and how long the set lasts. It is made once from its prefab, kept across scene loads,
// placed in front of the current GUI camera after each load, and shown or hidden by activating
// its object. From it the player goes to a challenge's level: straight into it when it is open,
// else to the episode's level select paged to it.
namespace ZizavEngine
{
class TextMesh;
}

namespace Cobblecart
{
class DailyChallengeSlot;

// The popup was shown or hidden.
struct DailyPopupEvent
{
    std::int32_t code;
};

class DailyChallengePopup : public MenuScreen
{
    DO2RUR_CLASS(DailyChallengePopup, MenuScreen)
public:
    using Callback = void (*)(System::Object* target);

    static constexpr std::int32_t kShownEvent = 62;
    static constexpr std::int32_t kHiddenEvent = 63;
    static constexpr std::int32_t kResumeState = 7;
    static constexpr std::int32_t kEscapeKeyCode = 27;
    static constexpr float kSpawnDistance = 10.0f;
    // How long the paging waits for the level select's page view to start.
    static constexpr std::int32_t kPageViewWaitFrames = 120;
    static constexpr const char* TimeLabelChildName = "TimeLeft";
    static constexpr const char* TimeFormatKey = "DAILY_TIME_LEFT";
    static constexpr const char* PromptSource = "daily_popup";
    // The level select of each episode, by episode index.
    static const char* const EpisodeScreenNames[6];
    // The buttons' actions: a slot's go and watch buttons (the argument is the slot), the close button.
    static constexpr std::int32_t kGoToChallenge = 1;
    static constexpr std::int32_t kClose = 2;
    static constexpr std::int32_t kWatchVideo = 3;
    static constexpr std::int32_t kPromo = 4;
    // The overlay the promotion button presents.
    static constexpr const char* PromoName = Manifest::Daily::kPromoOverlay;

    DO2RUR_FIELD(Private, std::int32_t, cachedHours)
    DO2RUR_FIELD(Private, std::int32_t, cachedMinutes)
    DO2RUR_FIELD(Private, ZizavEngine::TextMesh*, timeLabel)
    // Callbacks run once: on closing, after the next scene load, after the next load of a level.
    DO2RUR_FIELD(Private, plat::do2rur::Array<System::Object*>*, closedTargets)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::intptr_t>*, closedHandlers)
    DO2RUR_FIELD(Private, std::int32_t, closedCount)
    DO2RUR_FIELD(Private, std::int32_t, pendingPage)
    DO2RUR_FIELD(Private, bool, hideAfterScreenLoad)
    DO2RUR_FIELD(Private, bool, hideAfterLevelLoad)
    DO2RUR_FIELD(Private, ZizavEngine::SceneManagement::SceneManager::SceneLoadedAction*, sceneLoadedHandler)
    // How often the time label was written.
    DO2RUR_FIELD(Private, std::int32_t, timeLabelWrites)
    // The menu hidden while the promotion overlay covers it.
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, hiddenMenu)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    // The popup, made from the manager's prefab when there is none.
    static DailyChallengePopup* get_Instance();
    static DailyChallengePopup* get_StoredInstance();
    static bool get_IsOpen() { return s_IsOpen; }
    static ZizavEngine::Vector3 GetSpawnPosition();
    static std::string GetTimeLeftText();

    void Show();
    void ShowWithCallback(System::Object* target, Callback callback);
    void Close();
    void GoToChallenge(std::int32_t slot);
    bool HasTimeChanged(std::int64_t seconds);
    // With the seventh switch on: the promotion overlay in place of the popup (and, outside a
    // level, of the menu), both back once it closes.
    void OnPromoPressed();
    void OnMenuButton(std::int32_t action, std::int32_t argument) override;
    DailyChallengeSlot* FindSlot(std::int32_t slot);
    void OnSceneLoaded(ZizavEngine::SceneManagement::Scene scene, ZizavEngine::SceneManagement::LoadSceneMode mode);
    std::int32_t get_TimeLabelWrites() { return timeLabelWrites; }
    DO2RUR_END

private:
    plat::do2rur::Iterator RefreshTimeLabel();
    void PageTo(std::int32_t page);
    plat::do2rur::Iterator StepPagesTo(std::int32_t page);
    static void OnBlockerEvent(System::Object* target, const KeyPressedEvent& event);
    static void OnPromoClosed(System::Object* target);

    // Static data is a root of the collector.
    static inline DailyChallengePopup* s_Instance = nullptr;
    static inline bool s_IsOpen = false;
};
}
