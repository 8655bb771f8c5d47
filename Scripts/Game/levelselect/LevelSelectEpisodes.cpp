/*
 * Builds one episode's level select, turns its pages and starts the levels pressed on it. Start
 * reads the remembered page and the episode's levels, makes the buttons and dots, and hands over
 * to LayoutPages, which places them for the current screen size. Swipes, scrolling, keys and
 * arrows do no more than change currentPage; Update then glides the grid to that page, stores it
 * and shows the arrows that apply. CreateButtons decides which levels show as locked and gives the
 * presses their actions, which come back through OnMenuButton. pressHandled keeps a second level
 * press from acting while the first is loading, and dragging separates a swipe from the glide.
 */
#include "Scripts/Game/levelselect/LevelSelectScreen.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "Content/Manifest/services/Analytics.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/menus/Story.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/collectibles/LevelItemTable.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/ScreenInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TypedEventDeferred.h"
#include "Scripts/Game/content/ContentBundleManager.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/progress/SaveSettings.h"
#include "Scripts/Game/scene/SmallSceneBehaviours.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/levelselect/LevelSelectInternal.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Scripts/Game/levelselect/PageDot.h"

// An episode's pages of level buttons: their layout, cutscene buttons, paging by drag and keys, and
// the presses that start a level.
namespace Cobblecart
{
namespace
{
namespace Menus = Manifest::Menus;
using level_select_internal::PlayUnlockSound;
using level_select_internal::SelectChild;
using level_select_internal::SelectFlow;
using level_select_internal::SelectSetChildActive;
using level_select_internal::SelectSetChildText;

// The first argument of a button's call, as text: a cutscene button's scene; empty without the
// button or its call. A call whose first argument is missing or not an object raises.
System::String* FirstCallText(CallbackHolder* button)
{
    MethodInvocation* call = IsAlive(button) ? button->get_Invocation() : nullptr;
    // An argument that is an object but no string also ends as the empty text, so callers can test
    // the length without a null check.
    System::String* text = call != nullptr ? plat::do2rur::As<System::String>(ArgumentList(call->parameters).GetArgument<System::Object*>(0)) : nullptr;
    return text != nullptr ? text : System::String::New("");
}

void SelectSetActive(CallbackHolder* button, bool value)
{
    if (IsAlive(button))
        button->get_gameObject()->SetActive(value);
}

// A level index given as text; -1 for a text that is no number.
std::int32_t ParseLevelIndex(System::String* text)
{
    // from_chars stops at the first character that is no digit, so the end has to be compared as
    // well: "12a" gives -1, not 12. A negative number does parse, which is why the callers refuse
    // whatever is below zero.
    const std::string digits = Utf8(text);
    std::int32_t index = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    return error == std::errc() && end == digits.data() + digits.size() ? index : -1;
}

// Plays the unlock sound one frame after the opening effect.
plat::do2rur::Iterator OpeningSoundRoutine()
{
    co_yield nullptr;
    PlayUnlockSound();
}
}

// Rounds up: 31 levels at 15 a page give (31 + 14) / 15 = 3 pages, 30 give 2, and 0 give 1. The
// result is at least 1, so clamping a page to 0 .. pageCount - 1 has a valid range.
std::int32_t EpisodeSelectionScreen::PageCountOf(std::int32_t levels, std::int32_t perPage)
{
    // A partly filled last page is a page too, or its levels could never be scrolled to; an
    // episode shorter than a page still shows its levels.
    return std::max(1, perPage > 0 ? (levels + perPage - 1) / perPage : 1);
}

System::String* EpisodeSelectionScreen::GetLevelLabel(std::int32_t index)
{
    // Each fifth level takes a bonus label and is left out of the numbering: index 3 reads "4",
    // index 4 takes the first bonus label, and index 5 gives n = 6 and reads 6 - 1 = "5".
    const std::int32_t n = index + 1;
    if (n % 5 != 0)
        return System::String::New((std::to_string(n - n / 5)).c_str());
    // The range keeps n / 5 - 1 within 0 to 8: index 4 reads entry 0 and index 44 entry 8. From
    // index 49 on, a bonus level gets the fallback.
    if (index >= 4 && index <= 48)
        return System::String::New(Menus::kBonusLabels[n / 5 - 1]);
    return System::String::New(Menus::kBonusFallbackLabel);
}

float EpisodeSelectionScreen::GetButtonSize()
{
    return ButtonSizeOf(static_cast<float>(ZizavEngine::Screen::get_width()), static_cast<float>(ZizavEngine::Screen::get_height()));
}

// In effect the smaller of a seventh of the width and 160/768 of the height, in pixels. At 1024 x
// 768 the width decides with 146.3; at 2048 x 768 a seventh would be 292.6, so the height holds it
// to 160.
float EpisodeSelectionScreen::ButtonSizeOf(float width, float height)
{
    // In a view more than 2.67 times as wide as high the height's bound is below the width's;
    // the height's then holds, or the buttons would not fit the rows.
    return ZizavEngine::Mathf::Clamp(width / 7.0f, width * 80.0f / 1024.0f, height * 160.0f / 768.0f);
}

// How many times slower than the grid the background moves; Update divides by it. It is 4 from an
// aspect of 1.45 up and shrinks in proportion below that: 1024 x 768 has aspect 1.33 and gives
// about 3.68.
float EpisodeSelectionScreen::GetParallaxFactor()
{
    // The floor of 1 keeps a screen that reports no size from causing a division by zero.
    const float width = static_cast<float>(std::max(1, ZizavEngine::Screen::get_width()));
    const float height = static_cast<float>(std::max(1, ZizavEngine::Screen::get_height()));
    const float aspect = width / height;
    return aspect >= 1.45f ? 4.0f : 4.0f / (1.45f / aspect);
}

float EpisodeSelectionScreen::GetGridOffset()
{
    const float width = static_cast<float>(std::max(1, ZizavEngine::Screen::get_width()));
    const float height = static_cast<float>(std::max(1, ZizavEngine::Screen::get_height()));
    const float shift = GetParallaxFactor();
    const float s = GetButtonSize();
    // The same point where LayoutPages puts the first column and the first row: centred for five
    // columns, three quarters up the screen.
    const ZizavEngine::Vector3 point {(width - 4.0f * s) * 0.5f, height * 0.75f, 0.0f};
    ZizavEngine::Camera* camera = get_taggedCamera();
    if (IsAlive(camera))
        return camera->ScreenToWorldPoint(point).x - shift;
    // Without the menu camera, the menu's view about the origin.
    return (point.x / width - 0.5f) * 2.0f * Menus::kViewHalfHeight * width / height - shift;
}

bool EpisodeSelectionScreen::IsInDragBand(float y)
{
    // y counts pixels up from the bottom. On a screen 768 high the band lies between 76.8 and
    // 614.4, both ends excluded.
    const float height = static_cast<float>(ZizavEngine::Screen::get_height());
    return y > height * 0.1f && y < height * 0.8f;
}

System::String* EpisodeSelectionScreen::PageKey()
{
    // The scene's name is part of the key, so scenes keep their pages apart. Start reads and
    // Update writes under this same key.
    return System::String::New((CurrentSceneNameText() + Menus::kPageKeySuffix).c_str());
}

ZizavEngine::Vector3 EpisodeSelectionScreen::WorldOf(float x, float y)
{
    // The menu camera is orthographic and unturned.
    ZizavEngine::Camera* camera = get_taggedCamera();
    // The orthographic size is half the view's height in world units, so the screen's top edge
    // lies one size above the camera and its right edge size * width / height beside it. x may lie
    // outside the screen; the layout uses that for the later pages.
    const float width = static_cast<float>(std::max(1, ZizavEngine::Screen::get_width()));
    const float height = static_cast<float>(std::max(1, ZizavEngine::Screen::get_height()));
    const float size = IsAlive(camera) ? camera->get_orthographicSize() : Menus::kViewHalfHeight;
    const ZizavEngine::Vector3 at = IsAlive(camera) ? camera->get_transform()->get_position() : ZizavEngine::Vector3 {0, 0, 0};
    return ZizavEngine::Vector3 {at.x + (x / width - 0.5f) * 2.0f * size * width / height, at.y + (y / height - 0.5f) * 2.0f * size, 0.0f};
}

float EpisodeSelectionScreen::GridX(std::int32_t page)
{
    const float width = static_cast<float>(ZizavEngine::Screen::get_width());
    // Takes a page counted from 0. Subtracting two world points cancels the camera's own position,
    // which leaves whole view widths: page 0 gives 0, and page 2 gives minus two views, since the
    // grid moves left to bring later pages in.
    return -(WorldOf(width * static_cast<float>(page) + width / 2.0f, 0.0f).x - WorldOf(width / 2.0f, 0.0f).x);
}

// Returns a page counted from 1, unlike currentPage, which counts from 0. With pages 20 units wide
// a grid at -40 gives 2 + 1 = page 3, and one at -29 rounds 1.45 down to 1 and gives page 2.
std::int32_t EpisodeSelectionScreen::PageFromGridX(float gridX, float pageWidth, std::int32_t pageCount)
{
    // Pages stand a whole view apart: over the right edge's distance from the centre (half a
    // view) the third page would be counted as the fourth.
    const std::int32_t page = pageWidth != 0.0f ? ZizavEngine::Mathf::RoundToInt(gridX / -pageWidth) + 1 : 1;
    return std::clamp(page, 1, std::max(1, pageCount));
}

std::int32_t EpisodeSelectionScreen::GetPageFromPosition()
{
    const float width = static_cast<float>(ZizavEngine::Screen::get_width());
    // From the centre to the right edge is half a view, so it is doubled to get the distance
    // between pages.
    const float pageWidth = 2.0f * (WorldOf(width, 0.0f).x - WorldOf(width / 2.0f, 0.0f).x);
    const float x = IsAlive(buttonGrid) ? buttonGrid->get_transform()->get_localPosition().x : 0.0f;
    return PageFromGridX(x, pageWidth, pageCount);
}

// The steps depend on their order: levelsPerPage before it divides, the level count before
// pageCount, pageCount before the clamp and the dots, and the buttons before LayoutPages, which
// reads levelButtons without a null test.
void EpisodeSelectionScreen::Start()
{
    GenericSingleton<GuiManager>::GetInstance();
    if (GameTime::get_IsPaused())
        GameTime::SetPaused(false);
    // LayoutPages divides by this and takes remainders of it, so zero must be gone before then.
    if (levelsPerPage <= 0)
        levelsPerPage = 15;
    // The page count is not known yet, so the stored page is taken as it is and clamped further
    // down; an episode may have fewer pages than when it was stored. With the store closed the
    // screen opens on the first page.
    currentPage = SaveSettings::get_IsOpen() ? SaveSettings::GetInt(Utf8(PageKey()), 0) : 0;
    // Asked for on the way here: the unlock notice, and with the eleventh switch on the first
    // page the code-flag record too, a little later.
    if (GameProgress::GetBool(Menus::kPanelOnEntryKey, false))
    {
        // Deleted before the branches, so one request counts for one visit, whichever branch
        // follows.
        GameProgress::DeleteKey(Menus::kPanelOnEntryKey);
        if (!GameConfig::get_Flag11())
            LevelManager::OpenPanel();
        else if (currentPage == 0)
        {
            TypedEvent<CodeFlagEvent>::SendDeferred(this, CodeFlagEvent(31, false));
            LevelManager::OpenPanel();
        }
    }
    LevelCatalog* catalog = get_sceneRef4();
    EpisodeData* episode = catalog != nullptr ? catalog->GetEpisode(episodeIndex) : nullptr;
    // Without a catalog or an episode the count is 0: the arrays are empty, no button is made, and
    // one empty page remains.
    levelCount = episode != nullptr ? episode->ListedLevelCount() : 0;
    levels = plat::do2rur::NewArray<LevelRecord*>(levelCount);
    for (std::int32_t i = 0; i < levelCount; ++i)
        (*levels)[i] = episode->GetLevel(i);
    const std::int32_t groups = episode != nullptr && episode->starRequirements != nullptr ? episode->starRequirements->Length() : 0;
    starRequirements = plat::do2rur::NewArray<std::int32_t>(groups);
    for (std::int32_t g = 0; g < groups; ++g)
        (*starRequirements)[g] = (*episode->starRequirements)[g];
    pageCount = PageCountOf(levelCount, levelsPerPage);
    buttonGrid = SelectChild(get_gameObject(), Menus::kButtonGrid);
    // Remembered before the layout below, so the first Update does not take the starting size for
    // a change and lay out again.
    lastScreenWidth = ZizavEngine::Screen::get_width();
    lastScreenHeight = ZizavEngine::Screen::get_height();
    currentPage = std::clamp(currentPage, 0, pageCount - 1);
    if (LevelFlowManager* flow = SelectFlow())
        flow->EnterEpisode(this);
    CreateButtons();
    CreatePageDots();
    LayoutPages(currentPage);
    // On a device the arrows stay hidden; elsewhere the page's settling shows them.
    if (GamePlatform::get_IsDevice())
    {
        if (IsAlive(previousButton))
            previousButton->SetActive(false);
        if (IsAlive(nextButton))
            nextButton->SetActive(false);
    }
    if (GameProgress::GetItemsHeldTotal() >= 1)
        TypedEvent<CodeFlagEvent>::Send(CodeFlagEvent(0, true));
}

void EpisodeSelectionScreen::CreatePageDots()
{
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Menus::kPageDots));
    ZizavEngine::Camera* camera = get_taggedCamera();
    const float size = IsAlive(camera) ? camera->get_orthographicSize() : Menus::kViewHalfHeight;
    // A fifth of the half height above the lower edge of a view centred on the origin: with a size
    // of 10 the dots stand at y = -8.
    holder->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, -size / 1.25f, 0.0f});
    // Attached with its world position kept, so the height just set holds wherever the screen
    // object stands.
    holder->get_transform()->SetParent(get_transform(), true);
    pageDots = plat::do2rur::NewArray<PageDot*>(pageCount);
    // Without the prefab no dot is made; the array then holds nulls, which SelectPageDot passes
    // over.
    for (std::int32_t i = 0; i < pageCount && IsAlive(pageDotPrefab); ++i)
    {
        auto* dot = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(pageDotPrefab));
        // The dots are placed within the holder, 1.2 apart, starting half the row's length to the
        // left: three dots stand at -1.8, -0.6 and 0.6.
        dot->get_transform()->SetParent(holder->get_transform(), false);
        // Just before the grid, where the menu camera sees it.
        dot->get_transform()->set_localPosition(
            ZizavEngine::Vector3 {static_cast<float>(pageCount) * -0.5f * 1.2f + static_cast<float>(i) * 1.2f, 0.0f, Menus::kPageDotZ});
        dot->set_name(System::String::New((std::string("Dot") + std::to_string(i)).c_str()));
        dot->SetActive(true);
        (*pageDots)[i] = GetComponentOf<PageDot>(dot);
    }
    SelectPageDot();
}

// Has to run after each change of currentPage, or the dots would show the old page; LayoutPages,
// NextPage and PreviousPage call it. Before the dots exist it does nothing.
void EpisodeSelectionScreen::SelectPageDot()
{
    for (std::int32_t i = 0; pageDots != nullptr && i < pageDots->Length(); ++i)
        if (PageDot* dot = (*pageDots)[i]; IsAlive(dot))
        {
            if (i == currentPage)
                dot->Select();
            else
                dot->Deselect();
        }
}

// Makes the buttons in level order but does not place them; LayoutPages does that afterwards and
// again on a new screen size. A button is first set up as locked or open, then the cutscene rules
// may replace its press action, so those have to come after the setup.
void EpisodeSelectionScreen::CreateButtons()
{
    levelButtons = plat::do2rur::NewArray<ZizavEngine::GameObject*>(levelCount);
    const std::int32_t e = episodeIndex;
    std::int32_t highestOpen = -1;
    for (std::int32_t i = 0; i < levelCount; ++i)
    {
        const bool bonus = LevelManager::IsBonusLevel(i);
        const bool open = LevelManager::IsLevelOpen(e, i);
        const bool lockedByRule = LevelManager::IsLevelLocked(e, i);
        // The first level of a group of five looks back two levels, past the one with the bonus
        // label: level 5 needs level 3 completed, while level 7 needs level 6. Level 0 has nothing
        // before it.
        const bool previousDone = i == 0 || LevelManager::IsLevelCompleted(e, i % 5 == 0 ? i - 2 : i - 1);
        ZizavEngine::GameObject* prefab = bonus && IsAlive(altButtonPrefab) ? altButtonPrefab : openButtonPrefab;
        // The level's slot in levelButtons stays null; the layout passes over such a slot, and the
        // level does not count towards highestOpen.
        if (!IsAlive(prefab))
            continue;
        auto* button = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
        button->set_name(System::String::New(Menus::kLevelButtonName));
        button->get_transform()->SetParent(IsAlive(buttonGrid) ? buttonGrid->get_transform() : get_transform(), false);
        button->SetActive(true);
        (*levelButtons)[i] = button;
        MenuButton* press = GetComponentOf<MenuButton>(button);
        if (press != nullptr)
        {
            // OnMenuButton receives the index back as the press's argument, which is how it knows
            // the level.
            press->screen = this;
            press->argument = i;
        }
        // A group's first level that the stored lock rule holds stays locked past the level before.
        const bool gated = !bonus && i % 5 == 0 && lockedByRule;
        // A level counted open shows open whatever the other tests say. Otherwise an ordinary
        // level opens once the one before is done, a bonus level stays locked, and so does a gated
        // one: level 10 with level 8 completed still shows its lock while the rule holds it.
        const bool shownLocked = (!previousDone || bonus || gated) && !open;
        // Every button carries its label's text; a locked one hides it.
        SelectSetChildText(button, Menus::kButtonLabel, Utf8(GetLevelLabel(i)));
        if (shownLocked)
        {
            // Bonus levels and those held by the lock rule get the locked press, which
            // OnMenuButton counts and answers with a click animation. A level that merely waits
            // for the one before gets 0.
            if (press != nullptr)
                press->action = (bonus || lockedByRule) ? kLockedLevel : 0;
            SetupLockedButton(button, i, bonus);
            // A locked group's first level offers the group's unlock beside it.
            if (!bonus && lockedByRule && i % 5 == 0 && LevelManager::CheckLevelUnlock(e, i))
                CreateGateOffer(button, i / 5, i / levelsPerPage, e);
        }
        else
        {
            SetupOpenButton(button, press, i, bonus);
            // The index grows through the loop, so this ends as the last open level even where
            // locked ones lie between.
            highestOpen = i;
        }
        // A group just unlocked shows it once.
        if (GameProgress::GetGridFlag(e, i / 5))
        {
            // Five levels share the flag. Clearing it at the first of them keeps the other four,
            // and the next visit, from playing the effect again.
            PlayOpeningEffect();
            GameProgress::SetGridFlag(e, i / 5, false);
        }
        // Until its cutscene was played, the first level's press plays the intro, and the
        // sixteenth's, once open, the mid cutscene.
        if (press != nullptr && i == 0 && IsAlive(introButton) && GetIntroScene()->get_Length() > 0 && !IsCutsceneSeen(GetIntroScene()))
            press->action = kIntroButtonCall;
        if (press != nullptr && i == 15 && open && IsAlive(midButton) && GetMidScene()->get_Length() > 0 && !IsCutsceneSeen(GetMidScene()))
            press->action = kMidButtonCall;
        PlaceRewardMarker(button, i);
        // The button's model reads the level's unlock flag: the screen records its decision there
        // (only a change is written), and the button refreshes itself as it starts.
        if (LevelButton* level = GetComponentOf<LevelButton>(button))
        {
            // The name is set first because the flag below is stored under it; a level with an
            // empty name gets no flag.
            level->levelName = LevelCatalog::GetLevelNameOf(e, i);
            level->levelNumber = i;
            level->episodeIndex = e;
            level->levelSelect = levelSelect;
            if (const std::string name = Utf8(level->levelName); !name.empty() && GameProgress::GetPrefixedBoolB(name) != !shownLocked)
                GameProgress::SetPrefixedBoolB(name, !shownLocked);
        }
    }
    ZizavEngine::GameObject* decorated = nullptr;
    // With 15 levels a page, 22 is the middle button of the second page (22 - 15 = 7: second row,
    // third column) and 37 the same place on the third. An episode that ends before that level has
    // no such button, and PlaceDecoration returns null.
    if (hasFirstPageDecoration && levelCount > 15)
        decorated = PlaceDecoration(22);
    // The second takes over as the teaser's anchor only if it was really made; otherwise the
    // teaser stays with the first.
    if (hasSecondPageDecoration && levelCount > 30)
        if (ZizavEngine::GameObject* second = PlaceDecoration(37))
            decorated = second;
    // The teaser hangs under the last decoration's first child, after the last page.
    if (decorated != nullptr && IsAlive(teaserPrefab) && decorated->get_transform()->get_childCount() > 0)
    {
        teaser = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(teaserPrefab));
        teaser->get_transform()->SetParent(decorated->get_transform()->GetChild(0), false);
        teaser->SetActive(true);
        PlaceTeaser();
    }
    ShowCutsceneButtons(highestOpen);
}

// The label is hidden, not cleared. hint is set for bonus levels and adds the stars earned and
// needed to the lock.
void EpisodeSelectionScreen::SetupLockedButton(ZizavEngine::GameObject* button, std::int32_t index, bool hint)
{
    SelectSetChildActive(button, Menus::kButtonLabel, false);
    for (const char* star : Menus::StarChildNames)
        SelectSetChildActive(button, star, false);
    SelectSetChildActive(button, Menus::LockRootChildName, true);
    SetLockText(button, index, hint);
}

void EpisodeSelectionScreen::SetupOpenButton(ZizavEngine::GameObject* button, MenuButton* press, std::int32_t index, bool bonus)
{
    // Only the lock is switched off here; the label and the stars are left as they are.
    SelectSetChildActive(button, Menus::LockRootChildName, false);
    if (press != nullptr)
    {
        press->action = bonus ? kAltLevel : kLevel;
        press->argument = index;
    }
}

// Returns null when the level has no button or the prefab is missing, and the caller relies on
// that. As a child of the button, the decoration follows it through layouts and page turns.
ZizavEngine::GameObject* EpisodeSelectionScreen::PlaceDecoration(std::int32_t n)
{
    ZizavEngine::GameObject* button = GetLevelButton(n);
    if (!IsAlive(button) || !IsAlive(pageDecorationPrefab))
        return nullptr;
    auto* decoration = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(pageDecorationPrefab));
    decoration->get_transform()->SetParent(button->get_transform(), false);
    // A larger z lies further from the camera, so the decoration stands behind its button.
    decoration->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, 4.0f});
    decoration->SetActive(true);
    return decoration;
}

void EpisodeSelectionScreen::PlaceTeaser()
{
    if (!IsAlive(teaser))
        return;
    ZizavEngine::Transform* at = teaser->get_transform();
    const ZizavEngine::Vector3 was = at->get_localPosition();
    // One and a half screen widths is one whole view right of the centre, so with the camera at x
    // = 0 the teaser stands a page beyond the decoration it hangs under. The view's width changes
    // with the aspect, so LayoutPages calls this again; y and z keep their values.
    at->set_localPosition(ZizavEngine::Vector3 {WorldOf(static_cast<float>(ZizavEngine::Screen::get_width()) * 1.5f, 0.0f).x, was.y, was.z});
}

bool EpisodeSelectionScreen::IsCutsceneSeen(System::String* sceneName)
{
    // A scene without an entry reads 0 and counts as unseen.
    return GameProgress::GetInt(Utf8(sceneName) + Manifest::Story::kSeenSuffix, 0) == 1;
}

System::String* EpisodeSelectionScreen::GetIntroScene()
{
    // The scene is read from the button's own call, so the seen test and the button's press speak
    // of the same scene.
    return FirstCallText(introButton);
}

System::String* EpisodeSelectionScreen::GetMidScene()
{
    return FirstCallText(midButton);
}

System::String* EpisodeSelectionScreen::GetOutroScene()
{
    return FirstCallText(outroButton);
}

// These buttons replay cutscenes, so each one stays hidden until its scene was seen. The first
// showing of the intro and the mid scene comes from the level presses set in CreateButtons.
void EpisodeSelectionScreen::ShowCutsceneButtons(std::int32_t highestOpen)
{
    SelectSetActive(introButton, IsCutsceneSeen(GetIntroScene()));
    const bool longEpisode = levelCount >= 16;
    System::String* mid = GetMidScene();
    // With midButtonPage at 1, level 15 or a later one must be open, which is the sixteenth level;
    // an episode of fewer than 16 levels shows neither this button nor the outro's.
    SelectSetActive(midButton, highestOpen >= midButtonPage * 15 && longEpisode && mid->get_Length() > 0 && IsCutsceneSeen(mid));
    System::String* outro = GetOutroScene();
    SelectSetActive(outroButton, longEpisode && outro->get_Length() > 0 && IsCutsceneSeen(outro));
}

void EpisodeSelectionScreen::PlayOpeningEffect()
{
    // Without the prefab the unlock sound is left out too, since it is started at the end of this
    // method.
    if (!IsAlive(effectPrefab))
        return;
    auto* effect = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(effectPrefab));
    // Before the grid: the menu camera stands closer to it than 90 units.
    effect->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, 0.0f, Menus::kOpeningEffectZ});
    effect->SetActive(true);
    // The particles stand on the effect or on a child turned to emit upwards.
    if (auto* particles = plat::do2rur::As<ZizavEngine::ParticleSystem>(effect->GetComponentInChildren(TypeOfClass<ZizavEngine::ParticleSystem>())); IsAlive(particles))
        particles->Play(true);
    StartCoroutine(OpeningSoundRoutine());
}

void EpisodeSelectionScreen::PlaceRewardMarker(ZizavEngine::GameObject* button, std::int32_t index)
{
    LevelItemTable* items = LevelItemTable::get_Instance();
    std::int32_t entry = -1;
    // The order matters: entry holds a usable position only after FindEntry succeeded. A marker
    // appears while flag A is set and flag B is not.
    if (items == nullptr || !items->FindEntry(episodeIndex, index, entry) || !items->GetFlagA(entry) || items->GetFlagB(entry))
        return;
    const std::int32_t kind = items->GetKind(entry);
    ZizavEngine::GameObject* prefab = defaultKindPrefab;
    // Kinds count from 1 and the array from 0, so kind 3 takes element 2. A kind outside 1 to 6,
    // or beyond the array, takes the default prefab; an empty element in the array gives no
    // marker.
    if (kind >= 1 && kind <= 6 && kindPrefabs != nullptr && kind <= kindPrefabs->Length())
        prefab = (*kindPrefabs)[kind - 1];
    if (!IsAlive(prefab))
        return;
    auto* marker = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
    marker->get_transform()->SetParent(button->get_transform(), false);
    // Up and to the right of the button's centre, and one unit nearer the camera so that the
    // button does not cover it.
    marker->get_transform()->set_localPosition(ZizavEngine::Vector3 {1.25f, 1.25f, -1.0f});
    // A child does not take over its parent's layer, and cameras choose what they draw by layer,
    // so it is copied from the button.
    marker->set_layer(button->get_layer());
    marker->SetActive(true);
    if (auto* animation = GetComponentOf<ZizavEngine::Animation>(marker))
        animation->Play();
}

void EpisodeSelectionScreen::SetLockText(ZizavEngine::GameObject* button, std::int32_t index, bool hint)
{
    // Both parts are switched either way, so a lock without the hint hides whatever the prefab
    // shows.
    SelectSetChildActive(button, Menus::kLockHintText, hint);
    SelectSetChildActive(button, Menus::kLockHintStar, hint);
    if (!hint)
        return;
    std::int32_t earned = 0;
    std::int32_t required = 0;
    // Fills both numbers through its reference parameters; with 12 stars earned of 20 the text is
    // 12, the separator, 20.
    LevelManager::GetBonusStars(episodeIndex, index, earned, required);
    SelectSetChildText(button, Menus::kLockHintText, std::to_string(earned) + Menus::kLockHintSeparator + std::to_string(required));
}

// Puts the grid on the page at once, without the glide, and places the buttons from the current
// screen size. Called by Start and again by Update when the size changes; apart from the teaser it
// moves existing objects and makes none.
void EpisodeSelectionScreen::LayoutPages(std::int32_t page)
{
    currentPage = page;
    const float width = static_cast<float>(ZizavEngine::Screen::get_width());
    const float height = static_cast<float>(ZizavEngine::Screen::get_height());
    const float s = GetButtonSize();
    const std::int32_t columns = 5;
    // Leaves the same margin on both sides of five columns: at 1024 x 768 the button size is
    // 146.3, so the columns run from 219.4 to 804.6.
    const float originX = (width - s * static_cast<float>(columns - 1)) * 0.5f;
    const float originY = height * 0.75f;
    // With 15 levels a page the three rows stand at 0.75, 0.53 and 0.31 of the screen's height.
    const float rowSpacing = height * 0.22f;
    ZizavEngine::Camera* camera = get_taggedCamera();
    const float eyeZ = IsAlive(camera) ? camera->get_transform()->get_position().z : Menus::kCameraPosition[2];
    const bool pullFirstRow = episodeIndex > 0 && !GameProgress::GetFlagA();
    // A drag may go a quarter of a view past the first and the last page. In view widths, three
    // pages scroll between -2.25 and 0.25, while the pages themselves rest at 0, -1 and -2.
    scrollMinX = -(WorldOf(width * static_cast<float>(pageCount) - width / 4.0f, 0).x - WorldOf(width / 2.0f, 0).x);
    scrollMaxX = -(WorldOf(width / 4.0f, 0).x - WorldOf(width / 2.0f, 0).x);
    if (IsAlive(buttonGrid))
    {
        const ZizavEngine::Vector3 at = buttonGrid->get_transform()->get_localPosition();
        buttonGrid->get_transform()->set_localPosition(ZizavEngine::Vector3 {GridX(page), at.y, at.z});
    }
    for (std::int32_t n = levelCount - 1; n >= 0; --n)
    {
        ZizavEngine::GameObject* button = (*levelButtons)[n];
        if (!IsAlive(button))
            continue;
        // At 15 a page, level 22 is on page 1 with r = 7, so row 1 and column 2. The column comes
        // from n, not from r, which agrees as long as levelsPerPage is a multiple of five.
        const std::int32_t p = n / levelsPerPage;
        const std::int32_t r = n % levelsPerPage;
        const ZizavEngine::Vector3 world =
            WorldOf(originX + s * static_cast<float>(n % 5) + width * static_cast<float>(p), originY - rowSpacing * static_cast<float>(r / 5));
        // The point is set as a position within the grid, so moving the grid moves the pages
        // together.
        button->get_transform()->set_localPosition(ZizavEngine::Vector3 {world.x, world.y, 0.0f});
        // The screen point's depth is 20 from the unturned camera.
        ZizavEngine::Vector3 at = button->get_transform()->get_position();
        // Depth is set in world space, after x and y, because it is measured from the camera and
        // not from the grid. In a later episode the first page's first row stands nearer the
        // camera until flag A is set.
        at.z = eyeZ + kButtonDepth - (p == 0 && r < 5 && pullFirstRow ? kFirstRowPull : 0.0f);
        button->get_transform()->set_position(at);
    }
    SelectPageDot();
    PlaceTeaser();
}

// Each subscription has its removal in OnDisable under the same platform test. A new one needs
// both, or a disabled screen would go on receiving the event.
void EpisodeSelectionScreen::OnEnable()
{
    ScreenInput::add_OnInput(ScreenInput::InputEventHandler::Bind<&EpisodeSelectionScreen::OnScreenInput>(this));
    TypedEvent<GameCommandEvent>::AddListener(this, &EpisodeSelectionScreen::OnCommand);
    InputBlocker::add_OnBlockChanged(this, &EpisodeSelectionScreen::OnKeyPressed);
    // Scrolling comes with the keyboard of a desktop.
    if (!GamePlatform::get_IsDevice())
        InputBlocker::add_OnCodeD(this, &EpisodeSelectionScreen::OnScrollCode);
}

void EpisodeSelectionScreen::OnDisable()
{
    // The handler is bound anew here, so its removal relies on two bindings of the same method and
    // object comparing equal.
    ScreenInput::remove_OnInput(ScreenInput::InputEventHandler::Bind<&EpisodeSelectionScreen::OnScreenInput>(this));
    TypedEvent<GameCommandEvent>::RemoveListener(this, &EpisodeSelectionScreen::OnCommand);
    InputBlocker::remove_OnBlockChanged(this, &EpisodeSelectionScreen::OnKeyPressed);
    if (!GamePlatform::get_IsDevice())
        InputBlocker::remove_OnCodeD(this, &EpisodeSelectionScreen::OnScrollCode);
}

// The listeners for commands, scrolling and keys are static and get their screen as an object; one
// that is gone or of another type is passed over.
void EpisodeSelectionScreen::OnCommand(System::Object* target, const GameCommandEvent& command)
{
    if (auto* screen = plat::do2rur::As<EpisodeSelectionScreen>(target); IsAlive(screen))
        screen->CancelDrag(command.command);
}

void EpisodeSelectionScreen::CancelDrag(std::int32_t argument)
{
    // Ends the drag without turning a page, so the next Update glides the grid back to
    // currentPage. Command 0 leaves the drag alone.
    if (argument != 0)
        dragging = false;
}

void EpisodeSelectionScreen::OnScrollCode(System::Object* target, const CodeDEvent& event)
{
    if (auto* screen = plat::do2rur::As<EpisodeSelectionScreen>(target); IsAlive(screen))
        screen->OnScroll(static_cast<float>(event.code));
}

void EpisodeSelectionScreen::OnScroll(float amount)
{
    // The arrow's visibility stands for permission: Update shows it once the grid has settled and
    // a page lies that way. Scroll events that arrive during a glide are therefore dropped and do
    // not run through several pages.
    if (amount < 0.0f && IsAlive(nextButton) && nextButton->get_activeSelf() && !dragging)
        NextPage();
    else if (amount > 0.0f && IsAlive(previousButton) && previousButton->get_activeSelf() && !dragging)
        PreviousPage();
}

void EpisodeSelectionScreen::OnKeyPressed(System::Object* target, const KeyPressedEvent& event)
{
    if (auto* screen = plat::do2rur::As<EpisodeSelectionScreen>(target); IsAlive(screen))
        screen->OnKey(event.keyCode);
}

void EpisodeSelectionScreen::OnKey(std::int32_t keyCode)
{
    // 27 is Escape. The back button sends the same code through OnMenuButton, so both leave the
    // same way.
    if (keyCode == 27)
    {
        if (LevelFlowManager* flow = SelectFlow())
            flow->ShowScreen2();
    }
    // The arrow keys turn pages except on the platform of code 1.
    else if (keyCode == 275 && GamePlatform::get_Current() != 1 && IsAlive(nextButton) && nextButton->get_activeSelf())
        NextPage();
    else if (keyCode == 276 && GamePlatform::get_Current() != 1 && IsAlive(previousButton) && previousButton->get_activeSelf())
        PreviousPage();
}

// Changes the page number alone; Update moves the grid there over the next frames. On the last
// page the clamp leaves it where it is.
void EpisodeSelectionScreen::NextPage()
{
    currentPage = std::clamp(currentPage + 1, 0, pageCount - 1);
    SelectPageDot();
}

void EpisodeSelectionScreen::PreviousPage()
{
    currentPage = std::clamp(currentPage - 1, 0, pageCount - 1);
    SelectPageDot();
}

// Gives null before the buttons are made, for an index outside the episode, and for a level whose
// button could not be made.
ZizavEngine::GameObject* EpisodeSelectionScreen::GetLevelButton(std::int32_t index)
{
    return levelButtons != nullptr && index >= 0 && index < levelButtons->Length() ? (*levelButtons)[index] : nullptr;
}

// Receives the actions of the level buttons, the arrows, the back button and the unlock offers.
// The two cutscene actions run the call stored in the intro or mid button, even while that button
// is hidden; an action that matches nothing is ignored.
void EpisodeSelectionScreen::OnMenuButton(std::int32_t action, std::int32_t argument)
{
    // The press methods take the level as text and turn it back into a number themselves.
    System::String* index = System::String::New(std::to_string(argument).c_str());
    if (action == kLevel)
        OnLevelPressed(index);
    else if (action == kAltLevel)
        OnAltLevelPressed(index);
    else if (action == kLockedLevel)
    {
        ++lockedPresses;
        if (auto* player = GetComponentOf<ClickAnimationPlayer>(GetLevelButton(argument)))
            player->OnClick();
    }
    else if (action == kBack)
        OnKey(27);
    else if (action == kPreviousPage)
        PreviousPage();
    else if (action == kNextPage)
        NextPage();
    else if (action == kOpenGateOffer)
        OpenGateOffer(argument);
    else if (action == kPayGateOffer)
        PayGateOffer(argument);
    else if (action == kCloseGateOffer)
        CloseGateOffer(argument);
    else if (CallbackHolder* button = action == kIntroButtonCall ? introButton : action == kMidButtonCall ? midButton
                                                                                                          : nullptr;
             IsAlive(button))
        if (MethodInvocation* call = button->get_Invocation())
            call->Invoke();
}

// Asks the catalog anew and does not use the array filled in Start; a missing episode or an index
// outside it gives null.
LevelRecord* EpisodeSelectionScreen::GetLevelRecord(std::int32_t index)
{
    LevelCatalog* catalog = get_sceneRef4();
    EpisodeData* episode = catalog != nullptr ? catalog->GetEpisode(episodeIndex) : nullptr;
    return episode != nullptr && index >= 0 && index < episode->ListedLevelCount() ? episode->GetLevel(index) : nullptr;
}

// True means the cutscene is loading with the level's record, so the caller must not load the
// level as well. False leaves the level to the caller: there is no cutscene, it was seen, or it
// could not be loaded.
bool EpisodeSelectionScreen::PlayCutsceneFirst(std::int32_t index)
{
    if (cutscene == nullptr || !cutscene->hasCutscene || GameProgress::GetBool(Utf8(cutscene->seenKey), false))
        return false;
    LevelFlowManager* flow = SelectFlow();
    if (flow == nullptr || !flow->LoadCutsceneLevel(GetLevelRecord(index), cutscene->sceneName))
        return false;
    // Marked as seen only after the load was accepted, so a failed one leaves the cutscene for the
    // next press.
    GameProgress::SetBool(Utf8(cutscene->seenKey), true);
    return true;
}

void EpisodeSelectionScreen::OnLevelPressed(System::String* text)
{
    // A drag of the pages cancels the press before it becomes a click.
    if (pressHandled)
        return;
    // Held from here until loading takes the player away, so a second press does nothing. It is
    // given back when the text is no level or the level does not load; after a cutscene has
    // started it stays held.
    pressHandled = true;
    AnalyticsReporter::LogSceneEvent(Menus::kLevelPressedEvent, Utf8(text));
    const std::int32_t index = ParseLevelIndex(text);
    if (index < 0)
    {
        pressHandled = false;
        return;
    }
    LevelFlowManager* flow = SelectFlow();
    if (PlayCutsceneFirst(index))
        return;
    if (flow == nullptr || !flow->LoadLevel(index))
        pressHandled = false;
}

void EpisodeSelectionScreen::OnAltLevelPressed(System::String* text)
{
    // Works without pressHandled, and hands the flow manager the level's record where
    // OnLevelPressed hands it the index.
    AnalyticsReporter::LogSceneEvent(Menus::kLevelPressedEvent, Utf8(text));
    const std::int32_t index = ParseLevelIndex(text);
    if (index < 0 || PlayCutsceneFirst(index))
        return;
    if (LevelFlowManager* flow = SelectFlow())
        flow->LoadEpisodeLevel(GetLevelRecord(index));
}

void EpisodeSelectionScreen::OnIntroPressed()
{
    if (LevelFlowManager* flow = SelectFlow())
        flow->PlayIntroCutscene();
    // Marks the screen's cutscene as seen too, so the next level press goes straight to its level
    // and PlayCutsceneFirst does not play it.
    if (cutscene != nullptr && cutscene->hasCutscene)
        GameProgress::SetBool(Utf8(cutscene->seenKey), true);
}

void EpisodeSelectionScreen::OnMidPressed(std::int32_t flag)
{
    if (LevelFlowManager* flow = SelectFlow())
        flow->PlayMidCutscene(flag != 0);
}

void EpisodeSelectionScreen::OnOutroPressed()
{
    if (LevelFlowManager* flow = SelectFlow())
        flow->PlayOutroCutscene();
}

plat::do2rur::Iterator EpisodeSelectionScreen::LoadWhenBundleReady(std::int32_t index, System::String* bundleName)
{
    // Looks once a frame, for as long as the bundle is not loaded, then goes on like a level
    // press: the cutscene first, otherwise the level.
    while (!ContentBundleManager::IsLoaded(bundleName))
        co_yield nullptr;
    if (PlayCutsceneFirst(index))
        co_return;
    if (LevelFlowManager* flow = SelectFlow())
        flow->LoadLevel(index);
}

void EpisodeSelectionScreen::OnScreen10Pressed()
{
    if (LevelFlowManager* flow = SelectFlow())
        flow->ShowScreen10();
}

void EpisodeSelectionScreen::OnPanelPressed()
{
    LevelManager::OpenPanel();
}

void EpisodeSelectionScreen::OnHostPressed()
{
    // When Open reports false, pressHandled keeps its value, so a panel that did not open neither
    // blocks the level presses nor frees one already being handled.
    PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance();
    if (GameConfig::get_Flag2() || !IsAlive(host))
        return;
    // Held only while the panel is open: its close gives the level presses back.
    pressHandled = host->Open(ZizavEngine::Events::ZizavAction<>::Bind<&EpisodeSelectionScreen::ReleasePress>(this)) || pressHandled;
}

void EpisodeSelectionScreen::OnSceneAnalytics()
{
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    if (reporter == nullptr)
        return;
    LevelFlowManager* flow = SelectFlow();
    AnalyticsParameters* values = AnalyticsParameters::Make();
    // Without a flow manager the event is still sent, with an empty level name.
    values->Set(Manifest::Analytics::kLevelKey, flow != nullptr ? Utf8(flow->GetCurrentLevelName()) : std::string());
    reporter->LogEvent(Menus::kSceneShownEvent, values);
}

void EpisodeSelectionScreen::LogEvent(System::String* name, System::String* value)
{
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    if (reporter == nullptr || name == nullptr)
        return;
    AnalyticsParameters* values = AnalyticsParameters::Make();
    values->Set(Manifest::Analytics::kSceneValueKey, Utf8(value));
    reporter->LogEvent(name, values);
}

// Runs in a fixed order: a new screen size, the glide to currentPage or the drag that replaces it,
// the turn on release, and last the background, which follows the grid's final position for the
// frame.
void EpisodeSelectionScreen::Update()
{
    if (ZizavEngine::Screen::get_width() != lastScreenWidth || ZizavEngine::Screen::get_height() != lastScreenHeight)
    {
        lastScreenWidth = ZizavEngine::Screen::get_width();
        lastScreenHeight = ZizavEngine::Screen::get_height();
        // Comes before the grid's position is read below, so the glide starts from the new layout
        // and not from a place that fitted the old size.
        LayoutPages(currentPage);
    }
    if (!IsAlive(buttonGrid))
        return;
    ZizavEngine::Transform* grid = buttonGrid->get_transform();
    ZizavEngine::Vector3 at = grid->get_localPosition();
    if (!dragging)
    {
        const float target = GridX(currentPage);
        // Covers a share of the remaining way each frame, so it slows down towards the page. At 60
        // frames a second the share is 4 / 60: of 20 units left it moves 1.33. The cap of 1 lets a
        // frame longer than a quarter second land on the page and not shoot past it.
        at.x += (target - at.x) * std::min(1.0f, ZizavEngine::Time::get_deltaTime() * 4.0f);
        grid->set_localPosition(at);
        const bool settled = std::fabs(target - at.x) < 1.0f;
        // Written only when the stored page differs, so resting on a page does not save each
        // frame. The default of -1 matches no page, so a missing entry is written the first time.
        if (settled && SaveSettings::get_IsOpen() && SaveSettings::GetInt(Utf8(PageKey()), -1) != currentPage)
            SaveSettings::SetIntAndSave(Utf8(PageKey()), currentPage);
        // Off a device the arrows show once the page has settled, each where a page lies its way.
        if (!GamePlatform::get_IsDevice())
        {
            if (IsAlive(previousButton))
                previousButton->SetActive(settled && currentPage > 0);
            if (IsAlive(nextButton))
                nextButton->SetActive(settled && currentPage < pageCount - 1 && pageCount > 1);
        }
    }
    // An offer dialog takes the pointer while it is open.
    if (dialogOpenA || dialogOpenB)
        return;
    PointerInput* pointer = GuiManager::GetPointerInput();
    const ZizavEngine::Vector2 position {pointer->position.x, pointer->position.y};
    // A press on an arrow is the arrow's, not a drag of the pages.
    if (pointer->down && !IsOnArrow(pointer->target))
    {
        // dragStart stays for the whole drag and measures its length; dragCurrent follows the
        // pointer and gives the movement since the last frame.
        dragStart = dragCurrent = position;
        dragging = true;
    }
    // The world width of one pixel, by which pointer movement becomes grid movement: with an
    // orthographic size of 10 on 768 rows it is 20 / 768, about 0.026.
    const float unitsPerPixel = WorldOf(1.0f, 0).x - WorldOf(0.0f, 0).x;
    if (pointer->held && dragging)
    {
        at.x = std::clamp(at.x + (position.x - dragCurrent.x) * unitsPerPixel, scrollMinX, scrollMaxX);
        grid->set_localPosition(at);
        dragCurrent = position;
        // From 0.2 units on the arrows go; they come back through the glide once the drag has
        // ended and the page has settled.
        if (std::fabs(position.x - dragStart.x) * unitsPerPixel > 0.2f && !GamePlatform::get_IsDevice())
        {
            if (IsAlive(previousButton))
                previousButton->SetActive(false);
            if (IsAlive(nextButton))
                nextButton->SetActive(false);
        }
        // Beyond one unit the touch counts as a swipe, and its press is withdrawn so that the
        // level button under the finger does not start its level.
        if (std::fabs(position.x - dragStart.x) * unitsPerPixel > 1.0f)
            GenericSingleton<GuiManager>::GetInstance()->CancelPointers();
    }
    if (pointer->up && dragging)
    {
        // Measured in pixels over the whole drag: on a screen 1024 wide, more than 64 to the right
        // goes back a page and more than 64 to the left goes on one. A shorter drag changes
        // nothing, and however long it is, one drag turns one page at most.
        const float d = dragCurrent.x - dragStart.x;
        const float step = static_cast<float>(ZizavEngine::Screen::get_width()) / 16.0f;
        if (d > step)
            PreviousPage();
        else if (d < -step)
            NextPage();
        // Hands the grid back to the glide, which takes it to the chosen page from the next frame
        // on.
        dragging = false;
    }
    if (IsAlive(background))
    {
        ZizavEngine::Transform* back = background->get_transform();
        const ZizavEngine::Vector3 was = back->get_localPosition();
        // With a factor of 4, a grid at -20 puts the background at -5.
        back->set_localPosition(ZizavEngine::Vector3 {grid->get_localPosition().x / GetParallaxFactor(), was.y, was.z});
    }
}

bool EpisodeSelectionScreen::IsOnArrow(HierarchyNotifier* target)
{
    if (!IsAlive(target))
        return false;
    // The pointer may rest on a part inside an arrow, so the parents are searched up to the root.
    for (ZizavEngine::Transform* at = target->get_transform(); at != nullptr; at = at->get_parent())
        if (at->get_gameObject() == previousButton || at->get_gameObject() == nextButton)
            return true;
    return false;
}
}
