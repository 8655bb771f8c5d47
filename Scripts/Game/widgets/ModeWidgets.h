#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/PagerBehaviour.h"
#include "Scripts/Game/dialogs/Dialog.h"

// Small presentation pieces of the game's screens: the race's progress row, one
// level's entry panel, a page selector narrowed to the pages the selection allows, and a
// dialog with a positive and a negative way out.
namespace ZizavEngine
{
class TextMesh;
class Renderer;
}

namespace Cobblecart
{
class CakeRaceRecord;

// Shown only in races: a row of icons of which the race record's collected cakes are lit, the
// record's total score and its featured-part mark.
class GameModeIndicator : public CachedBehaviour
{
    DO2RUR_CLASS(GameModeIndicator, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, icons)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, label)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, extra)

    // Outside races the indicator goes; inside, it shows the race's current record.
    void Start();
    DO2RUR_METHOD(Start)
    void Refresh(CakeRaceRecord* record);
    void OnModeEvent(std::int32_t code);
    DO2RUR_END

private:
    bool InMode();
};

// One level's entry: its number, a value, up to five lit icons and a flag.
class LevelPanel : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelPanel, ZizavEngine::NuboBehaviour)
public:
    static constexpr std::int32_t kIconCount = 5;
    DO2RUR_FIELD(Private, System::Object*, owner)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::TextMesh*>*, numberTexts)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::TextMesh*>*, valueTexts)
    DO2RUR_FIELD(Private, ZizavEngine::Renderer*, flagRenderer)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Renderer*>*, iconRenderers)

    void Start();
    DO2RUR_METHOD(Start)
    void SetOwner(System::Object* value) { owner = value; }
    void Show(std::int32_t levelIndex, CakeRaceRecord* record);
    void ShowValues(std::int32_t index, std::int32_t value, std::int32_t litIcons, bool flag);
    DO2RUR_END
};

// A page selector that starts with only the pages of the selection state's keys.
class FilteredPager : public PagerBehaviour
{
    DO2RUR_CLASS(FilteredPager, PagerBehaviour)
public:
    void StartPager() override;
    // A pager that never became ready does not show.
    void OnBecameVisible();
    DO2RUR_METHOD(OnBecameVisible)
    void OnNextPage() { TurnToNextPage(); }
    void OnPreviousPage() { TurnToPreviousPage(); }
    DO2RUR_END
};

// A dialog closed positively (its positive button) or negatively; each way has its own
// continuation, run before the dialog closes. Closing destroys it.
class ChoiceDialog : public Dialog
{
    DO2RUR_CLASS(ChoiceDialog, Dialog)
public:
    static constexpr std::int32_t kOpenedCode = 60;
    static constexpr std::int32_t kClosedCode = 61;
    static constexpr std::int32_t kSlotIndex = 2;
    static constexpr std::int32_t kSlotState = 1;
    DO2RUR_FIELD(Private, bool, positive)

    void Awake() override;
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnPositive(System::Object* button);
    DO2RUR_METHOD(OnPositive)
    void CloseWithChoice();
    DO2RUR_METHOD(CloseWithChoice)
    bool get_IsPositive() { return positive; }
    DO2RUR_END

private:
    static void DestroySelf(System::Object* target, Dialog* dialog);
    static void ContinuePositive();
    static void ContinueNegative();
};
}
