#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Iterator.h"

#include "Scripts/Game/ui/GuiManager.h"

// The daily challenge board of the main menu: one marker per anchor, drawn by the slot's
// challenge kind, with the challenge's level under it, and a pending marker over every
// challenge not yet done. It first asks whether the online services can be reached, showing an
// animated loading text meanwhile, and shows its unavailable look when they cannot (a press then
// asks again); a line under the markers says how long the day's set lasts. The first press
// shows the board's introduction instead of the popup; the popup opens once it is read.
namespace ZizavEngine
{
class Animation;
class TextMesh;
class Transform;
}

namespace Cobblecart
{
class DailyChallengePopup;
class SkeletonAnimation;

class DailyChallengeBoard : public MenuScreen
{
    DO2RUR_CLASS(DailyChallengeBoard, MenuScreen)
public:
    static constexpr std::int32_t kKindCount = 7;
    static constexpr const char* kDescriptionChild = "Description";
    // The labels, found by name: the loading text under the loading object, the time left
    // under the board.
    static constexpr const char* kLoadingTextChild = "Text";
    static constexpr const char* kTimeLabelChild = "DailyTimeLeft";
    static constexpr const char* LoadingText1 = "DAILY_LOADING_1";
    static constexpr const char* LoadingText2 = "DAILY_LOADING_2";
    static constexpr const char* LoadingText3 = "DAILY_LOADING_3";
    static constexpr float kLoadingStep = 0.6f;
    // The saved flags: the introduction was read, and the popup is to open once it is.
    static constexpr const char* IntroShownKey = "DailyIntroShown";
    static constexpr const char* OpenPendingKey = "DailyOpenPending";
    // The button's action on the introduction that ends it.
    static constexpr std::int32_t kIntroDone = 1;

    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, markerPrefabs)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, pendingPrefabs)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Transform*>*, anchors)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, loadingObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, unavailableObject)
    // The introduction shown on the first press, hidden until then.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, introObject)
    // Plays its idle animation from the start, its attention one once a challenge is open.
    DO2RUR_FIELD(Public, SkeletonAnimation*, character)
    DO2RUR_FIELD(Private, ZizavEngine::Animation*, unavailableAnimation)
    DO2RUR_FIELD(Private, DailyChallengePopup*, popup)
    DO2RUR_FIELD(Private, ZizavEngine::TextMesh*, timeLabel)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, container)
    DO2RUR_FIELD(Private, bool, showLoading)
    DO2RUR_FIELD(Private, bool, subscribed)
    DO2RUR_FIELD(Private, bool, unavailable)
    DO2RUR_FIELD(Private, bool, checking)
    DO2RUR_FIELD(Private, bool, started)
    // How many reachability checks the board asked for.
    DO2RUR_FIELD(Private, std::int32_t, checkCount)
    DO2RUR_FIELD(Private, std::int32_t, shownMinutes)
    // How many markers and pending markers the last rebuild placed.
    DO2RUR_FIELD(Private, std::int32_t, markerCount)
    DO2RUR_FIELD(Private, std::int32_t, pendingCount)

    void Awake();
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update();
    DO2RUR_METHOD(Update)

    void Rebuild();
    void RefreshIfIdle();
    void OnPressed();
    void OnMenuButton(std::int32_t action, std::int32_t argument) override;
    bool get_Unavailable() { return unavailable; }
    bool get_Checking() { return checking; }
    DailyChallengePopup* get_Popup() { return popup; }
    std::int32_t get_CheckCount() { return checkCount; }
    ZizavEngine::Transform* get_Container();
    std::int32_t get_MarkerCount() { return markerCount; }
    std::int32_t get_PendingCount() { return pendingCount; }
    bool get_ShowsLoading() { return showLoading; }
    static bool GetIntroShown();
    static void SetIntroShown(bool value);
    static bool GetOpenPending();
    static void SetOpenPending(bool value);
    // The remaining time of the day's set as "hours:minutes".
    static std::string FormatTimeLeft(std::int64_t seconds);
    DO2RUR_END

private:
    static void OnManagerReady(System::Object* target);
    // Opens the popup the introduction held back.
    void OpenPending();
    static void RestoreLevelHud(System::Object* target);
    static void OnInternetResult(System::Object* target, bool connected);
    void RequestCheck();
    static void OnRefreshed(System::Object* target);
    // The loading texts in turn, a step per 0.6 s of real time, while the check runs.
    plat::do2rur::Iterator LoadingDots();
    void SetLoadingTexts(const std::string& text);
    void RefreshTimeLabel(bool force);
};
}
