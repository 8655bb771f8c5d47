/*
 * Draws a scrolling grid of buttons that is rebuilt on each OnGUI call and runs a numbered action
 * as soon as its button is pressed. The labels are read from the stored settings and progress
 * during that call, so the stores hold the menu's state and a fresh MenuState carries the values
 * just drawn to the action. An action number links three places: the label table, the AddButton
 * call and the case in one of the Run...Action handlers. Start must have sized the buttons before
 * drawing, and OnGUI resets the counters before the first button, because AddButton derives the
 * row breaks from them.
 */
#include "Scripts/Game/debug/DebugMenu.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "Content/Manifest/menus/DebugMenu.h"
#include "Content/Manifest/services/Notifications.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/modules/GameCenterModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/achievements/AchievementStore.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/flow/SelectionState.h"
#include "Scripts/Game/notify/NotificationScheduler.h"
#include "Scripts/Game/notify/NotificationService.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/progress/SaveSettings.h"
#include "Scripts/Game/rewards/RewardProgress.h"

namespace Cobblecart
{
namespace
{
namespace Names = Manifest::DebugMenu;
using ZizavEngine::GUILayout;
using ZizavEngine::GUILayoutOption;

constexpr std::int32_t kOptionCount = static_cast<std::int32_t>(std::size(Names::kOptionNames));

// The index goes into kKeys and has nothing to do with action numbers: action 14, for instance,
// uses Key(1). It is not range checked, so callers must pass a valid index.
const char* Key(std::int32_t k)
{
    return Names::kKeys[k];
}

// The action number is also the index of its label, so inserting or removing a table entry shifts
// the captions of the later actions.
System::String* Label(std::int32_t action)
{
    return System::String::New(Names::kActionLabels[action]);
}

System::String* Text(const std::string& text)
{
    return System::String::New(text.c_str());
}

// Receives the outcome of the Game Center reset and ignores it.
void ResetDone(bool)
{
}

// The next value of a cycle; `otherwise` for a value outside it.
std::int32_t NextInCycle(std::initializer_list<std::int32_t> cycle, std::int32_t value, std::int32_t otherwise)
{
    const auto* at = std::find(cycle.begin(), cycle.end(), value);
    // The last element counts as having no successor, so it yields `otherwise` just as an unknown
    // value does. The search stops at the first match, so a repeated closing value is reached as a
    // successor but never used as a starting point.
    if (at == cycle.end() || at + 1 == cycle.end())
        return otherwise;
    return *(at + 1);
}

// A test notification this many seconds from now, in local time.
void ScheduleTest(std::int32_t seconds)
{
    NotificationService* service = GenericSingleton<NotificationService>::GetInstance();
    if (!IsAlive(service))
        return;
    // Rounded down to a whole second, because the DateTime below is built from parts no finer than
    // seconds.
    const std::time_t now = static_cast<std::time_t>(std::floor(NotificationTime::WallSeconds()));
    std::tm local {};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0, hence the two corrections.
    const System::DateTime at = System::DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, System::DateTimeKind::Local);
    // The delay is added in ticks rather than to the seconds field, so it carries over by itself:
    // 23:59:30 plus 60 seconds becomes 00:00:30 on the next day.
    service->ScheduleIfEnabled(System::String::New(Names::kNotificationTitle), System::String::New(Names::kNotificationBody),
        System::DateTime::FromTicks(at.get_Ticks() + seconds * System::DateTime::kTicksPerSecond, System::DateTimeKind::Local), 0, 0);
}

// Every level of every episode of the game data.
template<class F>
void ForEachLevel(F f)
{
    // Episodes are taken as numbered from 0 without gaps, since the first invalid index ends the
    // walk. The callback gets the episode, the level's index, the episode's level count and the
    // level's name.
    for (std::int32_t e = 0; LevelManager::IsValidEpisode(e); ++e)
    {
        const std::vector<std::string> names = LevelManager::GetLevelNames(e);
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(names.size()); ++i)
            f(e, i, static_cast<std::int32_t>(names.size()), names[i]);
    }
}
}

void DebugMenu::Ctor()
{
    scroll = ZizavEngine::Vector2 {0.0f, 0.0f};
    // SizeFor keeps this value when the screen reports no usable dpi, and AddButton divides by it,
    // so it must not be zero.
    columns = 3;
    CachedBehaviour::Ctor();
}

void DebugMenu::Start()
{
    // The button sizes are fixed here from the screen as it is at start. OnGUI reads the screen
    // size again for the scroll view and footer but does not recompute the buttons.
    SizeFor(static_cast<float>(ZizavEngine::Screen::get_width()), static_cast<float>(ZizavEngine::Screen::get_height()), ZizavEngine::Screen::get_dpi());
    System::String* name = ZizavEngine::SystemInfo::get_deviceName();
    if (IsAlive(deviceLabel))
        deviceLabel->set_text(Text(DeviceLine(name != nullptr ? name->ToUtf8() : std::string())));
}

// Works out the grid from the physical screen size. At 1920 by 1080 and 160 dpi, the width gives
// 1920 / 160 * 0.5 = 6 columns, each 1920 / 6.6, about 291 wide; the height is 6.75 inches, so a
// button is 1080 / 6.75 = 160 high.
void DebugMenu::SizeFor(float width, float height, float dpi)
{
    // Without a usable dpi the sizes are plain fractions of the screen: a sixth of the height, and
    // a width at which the three default columns take 0.9375 of the row. Returning here also
    // avoids dividing by a zero dpi.
    if (dpi < 1.0f)
    {
        buttonHeight = height * 0.16666667f;
        buttonWidth = width * 0.3125f;
        return;
    }
    // One column per two inches of width, 3 to 10 a row; about an inch high, from a tenth to a
    // third of the height.
    columns = std::clamp(static_cast<std::int32_t>(width / dpi * 0.5f), 3, 10);
    // The factor 1.1 leaves about a tenth of the row free for the gaps between buttons and the
    // scrollbar.
    buttonWidth = width / (static_cast<float>(columns) * 1.1f);
    buttonHeight = height / std::clamp(height / dpi, 3.0f, 10.0f);
}

std::string DebugMenu::DeviceLine(const std::string& deviceName)
{
    std::string name = !deviceName.empty() ? deviceName : std::string(Names::kDefaultDeviceName);
    // The length is in UTF-8 bytes, not characters, so a name with accented letters reaches the
    // limit sooner. A name of exactly 10 bytes gets no prefix, and the default name goes through
    // the same test.
    if (name.size() > 10)
        name = Names::kLongNamePrefix + name;
    return Names::kDevicePrefix + name;
}

// Adds one button to the grid and, if it is pressed, runs its action before returning. Buttons
// added later in the same pass therefore already read the changed values. `captured` hands the
// action the number that the label was built from.
void DebugMenu::AddButton(System::String* label, MenuState* state, std::int32_t action, std::int32_t captured)
{
    // The first button opens a row, and every multiple of `columns` closes the current row and
    // opens another: with 3 columns, buttons 0 to 2 share a row and button 3 starts the next. The
    // last row stays open until EndRow.
    if (buttonCount == 0)
        GUILayout::BeginHorizontal();
    else if (buttonCount % columns == 0)
    {
        GUILayout::EndHorizontal();
        GUILayout::BeginHorizontal();
    }
    auto* options = plat::do2rur::NewArray<GUILayoutOption*>(2);
    (*options)[0] = GUILayout::Width(buttonWidth);
    (*options)[1] = GUILayout::Height(buttonHeight);
    // Labels beyond the capacity of s_Labels are still drawn but not recorded.
    if (s_LabelCount < static_cast<std::int32_t>(std::size(s_Labels)))
        s_Labels[s_LabelCount++] = label != nullptr ? label->ToUtf8() : std::string();
    // Button must stay on the left of the test, because the call also draws the button. With the
    // operands swapped, the kNoAction buttons would not appear.
    if (GUILayout::Button(label, options) && action != kNoAction)
        RunAction(state, action, captured);
    ++buttonCount;
}

// Closes the row that the last AddButton left open, so it needs at least one button before it.
// OnGUI meets this because the switch group adds several unconditionally.
void DebugMenu::EndRow()
{
    GUILayout::EndHorizontal();
}

// `answer` tells whether this choice was confirmed. The flag changes on true alone, but the
// pending question is cleared either way.
void DebugMenu::AnswerYes(bool answer)
{
    if (answer)
        GameProgress::SetBool(Names::kAnswerFlag, true);
    pendingAnswer = 0;
}

// The counterpart of AnswerYes: a confirmed no stores false, while an unconfirmed one leaves the
// flag as it was.
void DebugMenu::AnswerNo(bool answer)
{
    if (answer)
        GameProgress::SetBool(Names::kAnswerFlag, false);
    pendingAnswer = 0;
}

// The index must be from 0 to below get_LastLabelCount, as it is not checked. The reference points
// into storage that the next OnGUI pass overwrites, so copy the text to keep it.
const std::string& DebugMenu::GetLastLabel(std::int32_t index)
{
    return s_Labels[index];
}

std::int32_t DebugMenu::get_LastLabelCount()
{
    return s_LabelCount;
}

// The skin's sizes for the screen, set once.
void DebugMenu::StyleSkin(float w)
{
    skin = ZizavEngine::GUI::get_skin();
    const float dpi = ZizavEngine::Screen::get_dpi();
    // The font grows with the pixel density: 160 dpi gives 2 + 16 = 18. A dpi of 1 or less is
    // treated as unknown and gives 15.
    const std::int32_t fontSize = dpi > 1.0f ? static_cast<std::int32_t>(std::floor(2.0f + dpi * 0.1f)) : 15;
    skin->get_label()->set_fontSize(fontSize);
    skin->get_button()->set_fontSize(fontSize);
    skin->get_button()->set_wordWrap(true);
    skin->get_verticalScrollbar()->set_fixedWidth(w * 0.05f);
    skin->get_verticalScrollbarThumb()->set_fixedWidth(w * 0.05f);
    styled = true;
}

// The switches: the option, the frame rate, analytics and the actions up to A33.
void DebugMenu::AddSwitchButtons(MenuState* state)
{
    // 1: the option, shown while its saved index names one.
    const std::int32_t option = SaveSettings::GetInt(Names::kOptionKey, 0);
    // Kept so that action 1 steps from the value shown on the button. An index outside the names
    // is stored here too, but then no option button is drawn.
    state->selectedOption = option;
    if (option >= 0 && option < kOptionCount)
        AddButton(Text(std::string(Names::kOptionPrefix) + Names::kOptionNames[option]), state, 1);
    for (std::int32_t a = 2; a <= 9; ++a)
        AddButton(Label(a), state, a);
    // 10: the frame rate it switches to.
    if (ZizavEngine::Application::get_targetFrameRate() == 60)
        AddButton(Label(10), state, 10);
    else
        AddButton(Label(11), state, 11);
    // 11: the analytics switch, greyed where the configuration has no analytics.
    if (GameConfig::get_AnalyticsEnabled())
    {
        // A missing key reads as on, so the button first offers action 12, which switches it off.
        const bool on = SaveSettings::GetBool(Names::kAnalyticsSwitch, true);
        AddButton(Label(on ? 12 : 13), state, on ? 12 : 13);
    }
    else
    {
        ZizavEngine::GUI::set_color(ZizavEngine::Color {kGrey, kGrey, kGrey, 1.0f});
        AddButton(System::String::New(Names::kAnalyticsOffLabel), state, kNoAction);
        // The colour stays in force for later drawing, so it is set back to white or the rest of
        // the menu would be grey as well.
        ZizavEngine::GUI::set_color(ZizavEngine::Color {1.0f, 1.0f, 1.0f, 1.0f});
    }
    for (std::int32_t a = 14; a <= 33; ++a)
        AddButton(Label(a), state, a);
}

// The progress lines: the gameplay state, the toggles, the notifications, the flags and the numbers.
void DebugMenu::AddProgressButtons(MenuState* state)
{
    // 32: the gameplay state line, with the current state's name.
    const std::int32_t gameplay = GameProgress::GetInt(Names::kStateKey, 0);
    std::string stateLabel = Names::kStatePrefix;
    // A value without a name leaves the bare prefix as the label, which also keeps the lookup
    // within the table.
    if (gameplay >= 0 && gameplay < static_cast<std::int32_t>(std::size(Names::kStateNames)))
        stateLabel += Names::kStateNames[gameplay];
    AddButton(Text(stateLabel), state, 34);
    for (std::int32_t a = 35; a <= 49; ++a)
        AddButton(Label(a), state, a);
    // The value drawn is kept in the state and action 50 writes its opposite, so a press flips
    // what the button showed. A missing flag counts as true here, while toggle B below starts as
    // false.
    state->toggleA = GameProgress::GetBool(Names::kFlagA, true);
    AddButton(System::String::New(Names::kToggleALabels[state->toggleA ? 1 : 0]), state, 50);
    for (std::int32_t a = 51; a <= 55; ++a)
        AddButton(Label(a), state, a);
    state->toggleB = GameProgress::GetBool(Names::kFlagB, false);
    AddButton(System::String::New(Names::kToggleBLabels[state->toggleB ? 1 : 0]), state, 56);
    if (GameProgress::HasKey(Names::kText1))
        AddButton(Text(Names::kText1Prefix + GameProgress::GetString(Names::kText1, Names::kText1Default)), state, kNoAction);
    AddButton(Label(57), state, 57);
    // 57: the notification service's state.
    NotificationService* notifications = GenericSingleton<NotificationService>::GetInstance();
    // The service must exist before its enabled state is asked for. Of the three outcomes, just
    // the enabled one carries an action, 58, which deletes the switch's key.
    if (!IsAlive(notifications))
        AddButton(System::String::New(Names::kNotificationsMissing), state, kNoAction);
    else if (NotificationService::IsEnabled())
        AddButton(System::String::New(Names::kNotificationsOn), state, 58);
    else
        AddButton(System::String::New(Names::kNotificationsOff), state, kNoAction);
    for (std::int32_t a = 59; a <= 62; ++a)
        AddButton(Label(a), state, a);
    const bool flag2 = GameProgress::GetBool(Names::kFlag2, false);
    AddButton(Text(std::string("F2 ") + (flag2 ? "True" : "False") + Names::kFlag2Suffix), state, 63);
    // 63: the selection value and the two numbers that go with it.
    const std::string selection = std::to_string(SelectionState::get_FirstCounter());
    // Whether the key exists decides the buttons. Without it there is one button, action 66, which
    // writes the key, so the next pass shows the selection and the second number instead.
    if (GameProgress::HasKey(Names::kNumber1))
    {
        const std::int32_t n1 = GameProgress::GetInt(Names::kNumber1, 0);
        AddButton(Text(Names::kSelectionPrefix + selection + Names::kSelectionMiddle + std::to_string(n1)), state, 64);
        const bool hasN2 = GameProgress::HasKey(Names::kNumber2);
        // A missing second number is captured as 0, which lies outside NextN2's cycle, so the
        // first press stores 1.
        const std::int32_t n2 = GameProgress::GetInt(Names::kNumber2, 0);
        AddButton(Text(hasN2 ? Names::kNumber2Start + std::to_string(n2) + Names::kNumber2End : std::string(Names::kNumber2Missing)), state, 65, n2);
    }
    else
        AddButton(Text(Names::kSelectionPrefix + selection + Names::kSelectionNext), state, 66);
    AddButton(Label(67), state, 67);
    // A negative value stands for not set. The menu then offers action 68, which stores 0, and the
    // following pass shows the number, its companion and the reset.
    const std::int32_t n3 = GameProgress::GetInt(Names::kNumber3, -1);
    if (n3 < 0)
        AddButton(Label(68), state, 68);
    else
    {
        // The label shows the stored value plus one, but the button captures the stored value
        // itself: a missing key reads as -1 and shows 0, and a stored 9 shows 10.
        const std::int32_t n4 = GameProgress::GetInt(Names::kNumber4, -1);
        AddButton(Text(Names::kNumber3Prefix + std::to_string(n3)), state, 69, n3);
        AddButton(Text("N4 " + std::to_string(n4 + 1)), state, 70, n4);
        AddButton(Label(71), state, 71);
    }
    for (std::int32_t a = 72; a <= 74; ++a)
        AddButton(Label(a), state, a);
}

// The version line and the close button below the scroll view.
void DebugMenu::DrawFooter(float w, float h)
{
    // The footer uses fixed rectangles instead of the layout. On a screen 1000 high the scroll
    // view takes the top 900 and the close button runs from 920 to 1000, so the two do not
    // overlap.
    ZizavEngine::GUI::Label(ZizavEngine::Rect {0.9f * w, 0.93f * h, 0.1f * w, 0.1f * h},
        Text(Names::kVersionStart + GameConfig::get_Number3() + Names::kVersionMiddle + (GameConfig::get_Text2() != nullptr ? GameConfig::get_Text2()->ToUtf8() : std::string()) +
             Names::kVersionEnd));
    if (ZizavEngine::GUI::Button(ZizavEngine::Rect {0.2f * w, 0.92f * h, 0.6f * w, 0.08f * h}, System::String::New(Names::kCloseLabel)))
        if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance(); IsAlive(flow))
            flow->ShowScreen1(false);
}

void DebugMenu::OnGUI()
{
    // A new state for each pass. The Add...Buttons methods fill its fields before adding the
    // buttons whose actions read them, so a field must be set ahead of its AddButton call.
    auto* state = plat::do2rur::New<MenuState>();
    state->menu = this;
    const float w = static_cast<float>(ZizavEngine::Screen::get_width());
    const float h = static_cast<float>(ZizavEngine::Screen::get_height());
    if (!styled)
        StyleSkin(w);
    auto* viewOptions = plat::do2rur::NewArray<GUILayoutOption*>(2);
    (*viewOptions)[0] = GUILayout::Width(w);
    (*viewOptions)[1] = GUILayout::Height(h - h * 0.1f);
    scroll = GUILayout::BeginScrollView(scroll, viewOptions);
    buttonCount = 0;
    // The recorded labels describe the latest pass, so the list restarts together with the button
    // count.
    s_LabelCount = 0;

    AddSwitchButtons(state);
    AddProgressButtons(state);

    // The order matters: the open row is closed first, then the scroll view around it, and then
    // the footer is drawn outside both.
    EndRow();
    GUILayout::EndScrollView();
    DrawFooter(w, h);
    ZizavEngine::GUI::set_skin(nullptr);
}

// Gives a level its stars and marks the matching indexed states. For n = 2 it stores 2 stars and
// marks indices 0 and 1; indices from n upwards are not written. Values outside 0 to 3 are clamped
// first.
void DebugMenu::SetLevelStars(const std::string& levelName, std::int32_t n)
{
    n = std::clamp(n, 0, 3);
    GameProgress::SetStars(levelName, n);
    GameProgress::SetSuffixFlagA(levelName);
    for (std::int32_t k = 0; k < n; ++k)
        GameProgress::SetIndexedState(levelName, k, true, false);
}

void DebugMenu::ResetAchievements(bool withPlatform)
{
    // Both resets are limited to platform value 0; elsewhere the call does nothing, whatever
    // `withPlatform` says.
    if (GamePlatform::get_Current() != 0)
        return;
    if (AchievementStore* store = GenericSingleton<AchievementStore>::GetInstance(); IsAlive(store))
        store->ClearAll();
    if (withPlatform)
        ZizavEngine::SocialPlatforms::GameCenter::GameCenterPlatform::ResetAllAchievements(
            ZizavEngine::SocialPlatforms::GameCenter::BoolCallback::Bind<&ResetDone>());
}

void DebugMenu::SetGroupFlags(std::int32_t group, std::int32_t kind, bool allButLast)
{
    plat::do2rur::Array<BasePart*>* variants = ObjectNameFlags::GetGroupObjectsOfType(group, kind, false);
    const std::int32_t count = variants != nullptr ? variants->Length() : 0;
    // With `allButLast`, 5 objects get the flag on indices 0 to 3. An empty or null list gives a
    // limit of 0 or -1, so the loop body does not run.
    for (std::int32_t i = 0; i < (allButLast ? count - 1 : count); ++i)
        ObjectNameFlags::Set((*variants)[i], Names::kGroupFlag);
}

void DebugMenu::FillPartStocks()
{
    // Every part type but the none type, 37 and the plain wheel: each stock ends at exactly 99.
    for (const std::int32_t type : Manifest::PartTypes::kKnown)
        if (type != 0 && type != 37 && type != 38)
        {
            const std::string name = std::to_string(type);
            // The call adds to the stock, so it is given the difference: a stock of 30 gets 69
            // more, and one of 120 gets -21.
            GameProgress::AddTypeCounts(name, kFullStock - GameProgress::GetTypeCountA(name), true);
        }
}

void DebugMenu::AddRandomCollectibles()
{
    LevelCatalog* catalogue = CachedBehaviour::get_sceneRef4();
    plat::do2rur::Array<ZizavEngine::GameObject*>* items = IsAlive(catalogue) ? catalogue->rewardCollectibles : nullptr;
    const std::int32_t count = items != nullptr ? items->Length() : 0;
    // One collectible leaves no draw in [1, 1).
    if (count < 2)
        return;
    // The upper bound of Range is exclusive. With 5 collectibles this makes 1 to 4 draws of 1 to 5
    // items each. The same collectible can come up again, and a draw that hits a dead object adds
    // nothing.
    for (std::int32_t n = ZizavEngine::Random::Range(1, count); n > 0; --n)
        if (ZizavEngine::GameObject* item = (*items)[ZizavEngine::Random::Range(0, count)]; IsAlive(item))
            GameProgress::AddItems(item->get_name()->ToUtf8(), ZizavEngine::Random::Range(1, 6));
}

void DebugMenu::CountKind(std::int32_t kind)
{
    // The kind's key is written as the other part-kind families write theirs.
    GameProgress::AddTypeTotal(std::to_string(kind), 1);
}

void DebugMenu::CompleteSequenceLevels()
{
    LevelCatalog* catalogue = CachedBehaviour::get_sceneRef4();
    plat::do2rur::Array<LevelRecord*>* levels = IsAlive(catalogue) ? catalogue->sequenceLevels : nullptr;
    // The last one is left for the tester to play.
    for (std::int32_t i = 0; levels != nullptr && i < levels->Length() - 1; ++i)
        if (LevelRecord* record = (*levels)[i]; record != nullptr)
        {
            // The sequence's progress is kept under the records' base names.
            const std::string name = record->get_BaseName()->ToUtf8();
            // Works on the progress keys directly instead of through SetLevelStars, so the indexed
            // states are not marked here, but a best time is stored as well.
            GameProgress::SetStars(name, 3);
            GameProgress::SetBestTime(name, kSequenceBestValue);
            GameProgress::SetSuffixFlagA(name);
        }
}

// The closing 1 makes the cycle wrap: 501 goes to 1, and 1 goes on to 2 because the search finds
// the first 1. A value not in the list also restarts at 1.
std::int32_t DebugMenu::NextN2(std::int32_t value)
{
    return NextInCycle({1, 2, 3, 5, 10, 50, 100, 250, 500, 501, 1}, value, 1);
}

// Wraps like NextN2 but through 0: 503 goes to 0, and an unlisted value such as 7 goes to 0 too.
std::int32_t DebugMenu::NextN3(std::int32_t value)
{
    return NextInCycle({0, 1, 2, 3, 4, 5, 8, 10, 25, 50, 75, 100, 175, 250, 425, 500, 501, 502, 503, 0}, value, 0);
}

// The steps sit one below round numbers because the button shows the value plus one: 9, 24 and 49
// appear as 10, 25 and 50. 99999 wraps to -1, and an unlisted value is returned unchanged, so the
// press has no effect on it.
std::int32_t DebugMenu::NextN4(std::int32_t value)
{
    return NextInCycle({-1, 0, 1, 2, 3, 4, 9, 24, 49, 149, 499, 999, 9999, 99999, -1}, value, value);
}

void DebugMenu::StepSelection()
{
    // Widened so that the step past the top of an open range stays at the top.
    GameProgress::SetInt(Names::kNumber1, SelectionState::ClampToRange(static_cast<std::int64_t>(SelectionState::get_FirstCounter()) + 1));
    // The second number belongs to the selection just left, so it is dropped and the menu shows it
    // as missing until it is stepped again.
    GameProgress::DeleteKey(Names::kNumber2);
}

// Removing the first number brings back the single selection button of action 66, and the default
// value is written under its own key.
void DebugMenu::ResetSelection()
{
    GameProgress::DeleteKey(Names::kNumber1);
    GameProgress::DeleteKey(Names::kNumber2);
    GameProgress::SetInt(Key(17), SelectionState::get_DefaultValue());
}

namespace
{
// Each group's handler leaves the actions outside its group alone.

// The player's progress: the reset, the stars, the achievements, the collectibles.
void RunProgressAction(std::int32_t action)
{
    switch (action)
    {
    case 3:
        // Progress and settings are separate stores, so each is cleared and saved by itself. The
        // upgrade runs after the deletion and before the save, so that what it writes is part of
        // the saved data. The platform's achievements are not reset here, unlike in action 8.
        GameProgress::DeleteAllLocal();
        GameProgress::UpgradeProgressData(true);
        GameProgress::Save();
        SaveSettings::DeleteAll();
        SaveSettings::Save();
        if (GamePlatform::get_Current() == 0)
            if (AchievementStore* store = GenericSingleton<AchievementStore>::GetInstance(); IsAlive(store))
                store->ClearAll();
        break;
    case 4:
        ForEachLevel([](std::int32_t, std::int32_t, std::int32_t, const std::string& name) { DebugMenu::SetLevelStars(name, 1); });
        break;
    case 5:
        for (std::int32_t e = 0; LevelManager::IsValidEpisode(e); ++e)
        {
            const std::vector<std::string> names = LevelManager::GetLevelNames(e);
            const std::int32_t count = static_cast<std::int32_t>(names.size());
            // Shorter episodes are skipped, since with 3 levels the draw below would have an empty
            // range.
            if (count < 4)
                continue;
            // Leaves one random level unfinished, along with the last two. With 15 levels, r is 0
            // to 11 and the loop covers 0 to 12, so 12 levels get three stars while r, 13 and 14
            // keep what they had.
            const std::int32_t r = ZizavEngine::Random::Range(0, count - 3);
            for (std::int32_t i = 0; i <= count - 3; ++i)
                if (i != r)
                    DebugMenu::SetLevelStars(names[i], 3);
        }
        break;
    case 6:
        ForEachLevel([](std::int32_t, std::int32_t, std::int32_t, const std::string& name) { DebugMenu::SetLevelStars(name, 3); });
        break;
    case 8:
        DebugMenu::ResetAchievements(true);
        break;
    case 27:
        DebugMenu::CompleteSequenceLevels();
        break;
    case 28:
        DebugMenu::AddRandomCollectibles();
        break;
    default:
        break;
    }
}

// The parts: the stocks and the variants' name flags.
void RunPartAction(std::int32_t action)
{
    switch (action)
    {
    case 9:
        DebugMenu::FillPartStocks();
        break;
    case 42:
        for (std::int32_t group = 1; group <= 4; ++group)
            DebugMenu::SetGroupFlags(group);
        break;
    case 43:
    case 44:
    case 45:
    case 46:
        // Actions 43 to 46 map to groups 1 to 4, so their numbers must stay consecutive and in
        // group order.
        DebugMenu::SetGroupFlags(action - 42);
        break;
    case 47:
        for (std::int32_t group = 1; group <= 4; ++group)
            DebugMenu::SetGroupFlags(group, 3);
        break;
    case 59:
        for (std::int32_t group = 1; group <= 3; ++group)
            DebugMenu::SetGroupFlags(group, 7, true);
        break;
    default:
        break;
    }
}

// The settings and the runtime: the option, the frame rate, analytics, the toggles, the
// preferences, the fault and the collector.
void RunSettingsAction(MenuState* state, std::int32_t action)
{
    switch (action)
    {
    case 1:
        // Steps to the next option, and past the last one deletes the key, which then reads as 0.
        // With 3 options the presses go 0, 1, 2 and back to 0.
        if (state->selectedOption + 1 < kOptionCount)
            SaveSettings::SetIntAndSave(Names::kOptionKey, state->selectedOption + 1);
        else
        {
            state->selectedOption = 0;
            SaveSettings::DeleteKey(Names::kOptionKey);
        }
        break;
    // The menu offers this while the target is 60 and action 11 at any other rate, so the one
    // button alternates between 25 and 60.
    case 10:
        ZizavEngine::Application::set_targetFrameRate(25);
        break;
    case 11:
        ZizavEngine::Application::set_targetFrameRate(60);
        break;
    case 12:
        SaveSettings::SetBoolAndSave(Names::kAnalyticsSwitch, false);
        break;
    case 13:
        SaveSettings::SetBoolAndSave(Names::kAnalyticsSwitch, true);
        break;
    case 50:
        GameProgress::SetBool(Names::kFlagA, !state->toggleA);
        break;
    case 51:
        plat::do2rur::RaiseNullReference();
    case 52:
        do2rur_gc_collect(-1);
        break;
    case 56:
        GameProgress::SetBool(Names::kFlagB, !state->toggleB);
        break;
    case 57:
        ZizavEngine::PlayerPrefs::DeleteAll();
        break;
    default:
        break;
    }
}

// The notifications: the test ones and the switch's key.
void RunNotificationAction(std::int32_t action)
{
    switch (action)
    {
    case 53:
        ScheduleTest(60);
        break;
    case 54:
        ScheduleTest(90);
        break;
    case 55:
        ScheduleTest(120);
        break;
    case 58:
        GameProgress::DeleteKey(Manifest::NotificationService::EnabledKey);
        break;
    default:
        break;
    }
}

// The game's own keys: flags, counters, texts, the state, the timer.
void RunKeyAction(std::int32_t action)
{
    switch (action)
    {
    case 14:
        GameProgress::SetBool(Key(1), true);
        break;
    case 16:
        GameProgress::SetBool(Key(2), true);
        break;
    case 17:
        GameProgress::AddToCounterE(10);
        break;
    case 18:
    case 19:
    case 20:
        // Maps actions 18 to 20 to kinds 0 to 2.
        DebugMenu::CountKind(action - 18);
        break;
    case 21:
        GameProgress::AddToCounterA(10);
        GameProgress::AddToCounterB(10);
        GameProgress::AddToCounterC(10);
        GameProgress::AddToCounterD(10);
        break;
    case 22:
        GameProgress::EnsurePrefixedInt(Key(3));
        break;
    case 23:
        GameProgress::SetPrefixedBool(Key(4), true);
        break;
    case 24:
        GameProgress::SetPrefixedBool(Key(5), true);
        break;
    case 26:
        GameProgress::SetString(Key(6), Names::kText6Value);
        GameProgress::DeleteKey(Key(7));
        break;
    case 29:
        GameProgress::SetBool(Key(8), true);
        break;
    case 30:
    case 31:
        GameProgress::SetInt(Names::kStateKey, action == 30 ? 3 : 1);
        break;
    case 32:
        GameProgress::SetInt(Names::kStateKey, 2);
        break;
    case 33:
        GameProgress::SetBool(Key(9), true);
        break;
    case 36:
        GameProgress::SetInt(Key(10), 0);
        break;
    case 37:
        GameProgress::AddToCounterF(1000);
        break;
    case 38:
        GameProgress::AddToCounterAndNotify(100);
        break;
    case 39:
        GameProgress::SetInt(Key(11), -1);
        break;
    case 41:
        // Presses add up: a missing key reads as -1, so the first stores -301 and the second -601.
        // Action 39 puts it back to -1.
        GameProgress::SetInt(Key(11), GameProgress::GetInt(Key(11), -1) - 300);
        break;
    case 48:
        GameProgress::DeleteKey(Key(12));
        break;
    case 49:
        GameProgress::SetBool(Key(13), false);
        break;
    case 61:
    case 62:
        GameProgress::SetInt(Key(14), action == 61 ? 1 : 5);
        GameProgress::SetInt(Key(15), 0);
        GameProgress::SetInt(Key(16), -1);
        break;
    case 72:
        GameProgress::DeleteKey(Key(18));
        break;
    case 73:
        // The keys are tested first so that an absent one stays absent; writing false would create
        // it and change what HasKey reports.
        if (GameProgress::HasKey(Key(19)))
            GameProgress::SetBool(Key(19), false);
        if (GameProgress::HasKey(Key(20)))
            GameProgress::SetBool(Key(20), false);
        break;
    case 74:
        // Raises the value but never lowers it: a missing key or a 3 becomes 7, while a 9 stays.
        if (GameProgress::GetInt(Key(21), 0) <= 6)
            GameProgress::SetInt(Key(21), 7);
        break;
    default:
        break;
    }
}

// The four numbers' buttons, with the value the button captured when it was drawn.
void RunNumberAction(std::int32_t action, std::int32_t captured)
{
    switch (action)
    {
    case 65:
        // Steps from the captured number rather than reading the key again, so the result follows
        // from what the button showed.
        GameProgress::SetInt(Names::kNumber2, DebugMenu::NextN2(captured));
        break;
    case 66:
        DebugMenu::StepSelection();
        break;
    case 67:
        DebugMenu::ResetSelection();
        break;
    case 68:
        GameProgress::SetInt(Names::kNumber3, 0);
        break;
    case 69:
        GameProgress::SetInt(Names::kNumber3, DebugMenu::NextN3(captured));
        break;
    case 70:
        GameProgress::SetInt(Names::kNumber4, DebugMenu::NextN4(captured));
        break;
    case 71:
        GameProgress::DeleteKey(Names::kNumber3);
        GameProgress::DeleteKey(Names::kNumber4);
        break;
    default:
        break;
    }
}
}

// Passes the action to each group in turn, and a group's default case ignores numbers that are not
// its own. A new action needs a case in exactly one handler; a number repeated in two of them
// would run both.
void DebugMenu::RunAction(MenuState* state, std::int32_t action, std::int32_t captured)
{
    // The groups' actions are apart, so at most one handler acts. The buttons that only show
    // values, and the actions of game services this build has not got, do nothing.
    RunProgressAction(action);
    RunPartAction(action);
    RunSettingsAction(state, action);
    RunNotificationAction(action);
    RunKeyAction(action);
    RunNumberAction(action, captured);
}
}
