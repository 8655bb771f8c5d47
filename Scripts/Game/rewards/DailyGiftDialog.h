#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/ui/TouchWidgets.h"

// The daily gift calendar's dialog: a strip of the cycle's gifts, one item a day, slid so that
// the current day stands in the middle, the day numbers around it, the day's gift as its title, a
// countdown to the next gift or a ready text, and the claim button. Opening it first confirms the
// connection (with a time-out); a claim slides the strip on to the next day and lifts the gift.
namespace plat::do2rur
{
class Iterator;
class AssemblyBuilder;
}
namespace ZizavEngine
{
class AnimationCurve;
class Renderer;
class TextMesh;
class Transform;
}

namespace Cobblecart
{
class DailyGiftReward;
class PairSwitch;
struct KeyPressedEvent;

// A gift type's prefab, once looked up (none when it has no prefab).
class GiftPrefabEntry : public System::Object
{
    DO2RUR_CLASS(GiftPrefabEntry, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, type)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, prefab)
    DO2RUR_END
};

// One day's item of the strip: its gift's look (the two looks of the gift's pair switch) with a
// count, and the marks of its state.
class GiftItemSlot : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(GiftItemSlot, ZizavEngine::NuboBehaviour)
public:
    static constexpr std::int32_t kIdle = 0;
    static constexpr std::int32_t kClaimable = 1;
    static constexpr std::int32_t kClaimed = 2;

    DO2RUR_FIELD(Public, ZizavEngine::Transform*, anchor)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, labelObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, claimedMark)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, idleMark)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, selectedMark)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, countLabel)
    DO2RUR_FIELD(Public, PairSwitch*, giftVisual)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<GiftPrefabEntry*>*, prefabCache)

    void Awake();
    DO2RUR_METHOD(Awake)

    void SetSelected(bool selected);
    void SetGifts(DailyGiftReward* gifts);
    ZizavEngine::GameObject* GetPrefab(std::int32_t type);
    void SetState(std::int32_t state);
    void SetCount(std::int32_t count, const char* prefix);
    PairSwitch* get_GiftVisual() { return giftVisual; }
    ZizavEngine::TextMesh* get_CountLabel() { return countLabel; }
    DO2RUR_END
};

// The dialog's controls: a pressed touch button of the dialog calls its bound method (the
// dialog's claim or close).
class GiftDialogControls : public TouchButtonListener
{
    DO2RUR_CLASS(GiftDialogControls, TouchButtonListener)
public:
    void OnPressed(TouchButton* button, System::Object* payload) override;
    DO2RUR_END
};

class DailyGiftDialog : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(DailyGiftDialog, ZizavEngine::NuboBehaviour)
public:
    static constexpr float kItemSpacing = 6.8f;
    static constexpr float kScaleReach = 11.0f;
    static constexpr float kFirstDayWidth = 16.0f;
    static constexpr float kWidth = 21.0f;
    static constexpr float kFirstDayMarkerStretch = 0.8f;
    static constexpr float kCloseDelay = 2.0f;
    static constexpr std::int32_t kEscapeKeyCode = 27;
    static constexpr std::int32_t kLastDay = 29;

    DO2RUR_FIELD(Public, System::String*, multipleGiftsKey)
    // By gift type 0 to 4.
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, giftTitleKeys)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, strip)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, hostObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, closeButton)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, loadingObject)
    DO2RUR_FIELD(Public, float, advanceDuration)
    DO2RUR_FIELD(Public, ZizavEngine::AnimationCurve*, easeCurve)
    DO2RUR_FIELD(Public, ZizavEngine::AnimationCurve*, scaleCurve)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, titleObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, countdownObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, claimButton)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, buttonLabel)
    DO2RUR_FIELD(Public, System::String*, readyText)
    DO2RUR_FIELD(Public, System::String*, waitText)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::TextMesh*>*, dayCells)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, errorText)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, firstDayMarker)
    DO2RUR_FIELD(Public, ZizavEngine::Renderer*, firstDayRenderer)
    // The dialog's backing panel: its x scale is the width in world units.
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, layout)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, claimSound)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, titleLabel)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, countdownLabel)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, items)
    DO2RUR_FIELD(Public, bool, advancing)
    DO2RUR_FIELD(Public, bool, readyShown)
    DO2RUR_FIELD(Public, bool, blocked)
    DO2RUR_FIELD(Public, float, connectTimeout)
    DO2RUR_FIELD(Public, std::int32_t, lastSeconds)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void Update();
    DO2RUR_METHOD(Update)

    void Prepare();
    void BuildStrip();
    void ScaleItems();
    void ShowDay(std::int32_t day, bool instant);
    void UpdateDayCells(std::int32_t day);
    void ShowReady();
    void SetGiftTitle(std::int32_t type, bool multiple);
    void ShowConnectionError(bool show);
    // The claim and close controls' bound calls.
    void Claim();
    DO2RUR_METHOD(Claim)
    void Open();
    void Close();
    DO2RUR_METHOD(Close)
    void OnKey(std::int32_t code);
    // Shows the claim text (true) or the wait text on the button.
    void SetButtonState(bool ready);
    static void SetLocalizedText(ZizavEngine::TextMesh* textMesh, const char* key, std::int32_t width, const std::string& argument);
    static float LanguageScale(bool firstCell);
    // The countdown's text for the seconds left: whole hours (halves to even), minutes, seconds.
    static std::string CountdownText(std::int32_t seconds);
    // The width the title keeps to in the current language.
    static std::int32_t TitleWidth();

    plat::do2rur::Iterator OpenSequence();
    plat::do2rur::Iterator AdvanceSequence(std::int32_t day);
    plat::do2rur::Iterator RevealSequence(std::int32_t day);
    DO2RUR_END

private:
    static void OnKeyPressed(System::Object* target, const KeyPressedEvent& event);
    void SetLayoutWidth(float width);
    float GetLayoutWidth();
    void SetMarkerStretch(float stretch);
    void SetStripX(float x);
    static void SetActiveOf(ZizavEngine::GameObject* object, bool active);
};

void RegisterDailyGiftDialogClasses(plat::do2rur::AssemblyBuilder& a);
}
