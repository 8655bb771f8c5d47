/*
 * Runs a menu screen that lays level-set buttons out in one row or in pages as wide as the view,
 * and fills in each of those buttons. On start the scroller swaps its prefabs for live instances,
 * measures the view, places the buttons and jumps to the page kept for the scene. After that,
 * swipes, keys and scroll codes change only the page number, and the per-frame update slides the
 * content towards it and saves it once it is nearly there. A press comes back to the scroller with
 * the button's slot number and is passed on to that button, which opens its scene. The button
 * itself works out lock, badge, tint and star count when it starts.
 */
#include "Scripts/Game/levelselect/LevelPageScroller.h"

#include "Content/Manifest/menus/Menus.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/progress/SaveSettings.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/levelselect/PageDot.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Cobblecart
{
namespace
{
namespace Menus = Manifest::Menus;

// Gives null both for a dead parent and for a name with no match, so a caller needs only one
// check.
ZizavEngine::GameObject* ScrollerChild(ZizavEngine::GameObject* parent, const char* name)
{
    if (!IsAlive(parent))
        return nullptr;
    ZizavEngine::Transform* found = parent->get_transform()->Find(System::String::New(name));
    return found != nullptr ? found->get_gameObject() : nullptr;
}

void ScrollerSetActive(ZizavEngine::GameObject* object, bool value)
{
    if (IsAlive(object))
        object->SetActive(value);
}
}

// World width of the view: twice the half height times the aspect ratio. A half height of 5 on a
// 1920 by 1080 screen gives 10 * 1920 / 1080, about 17.8. Without a camera the menu's fixed half
// height stands in, and the height is held at 1 or more so that the division can't be by zero.
float LevelPageScroller::VisibleWidth()
{
    const float height = static_cast<float>(std::max(1, ZizavEngine::Screen::get_height()));
    const float size = IsAlive(menuCamera) ? menuCamera->get_orthographicSize() : Menus::kViewHalfHeight;
    return size * 2.0f * static_cast<float>(ZizavEngine::Screen::get_width()) / height;
}

// Maps a pixel column to world x, with the middle of the screen at the camera's x. The column may
// lie beyond the screen: PageX and Layout pass multiples of the screen width to reach later pages.
float LevelPageScroller::WorldXOfScreen(float x)
{
    const float width = static_cast<float>(std::max(1, ZizavEngine::Screen::get_width()));
    const float cameraX = IsAlive(menuCamera) ? menuCamera->get_transform()->get_position().x : 0.0f;
    return cameraX + (x / width - 0.5f) * VisibleWidth();
}

// Local x the content needs for a page to sit in mid view. The sign is negative because the
// content moves left as the page number grows. With the camera at 0, a 1920 pixel screen and a
// view 20 wide, page 1 asks for column 2880, which is 1.5 - 0.5 = 1 view, so the result is -20.
float LevelPageScroller::PageX(std::int32_t page)
{
    const std::int32_t width = ZizavEngine::Screen::get_width();
    return -WorldXOfScreen(static_cast<float>(page * width + width / 2));
}

System::String* LevelPageScroller::PageKey()
{
    return System::String::New((CurrentSceneNameText() + Menus::kPageKeySuffix).c_str());
}

void LevelPageScroller::Start()
{
    GenericSingleton<GuiManager>::GetInstance();
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance())
        flow->SpawnSelectedPrefab();
    // Has to come before Layout: the view width and every pixel-to-world conversion read this
    // camera, and without it they fall back to the fixed half height and x = 0.
    if (ZizavEngine::GameObject* tagged = ZizavEngine::GameObject::FindGameObjectWithTag(System::String::New(Menus::kGuiCameraTag)); IsAlive(tagged))
        menuCamera = GetComponentOf<ZizavEngine::Camera>(tagged);
    content = ScrollerChild(get_gameObject(), Menus::kPageContent);
    // Zero or negative settings count as unset. Both spacings are then replaced together, even if
    // only the minimum was missing.
    if (minSpacing <= 0.0f)
        minSpacing = maxSpacing = 6.0f;
    if (edgeMargin <= 0.0f)
        edgeMargin = 0.65f;
    if (sideMargin <= 0.0f)
        sideMargin = 0.5f;
    const std::int32_t count = buttons != nullptr ? buttons->Length() : 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        // The array starts out holding prefabs and ends up holding their instances in the same
        // slots. Layout, GetEpisodeButton and the press handling all rely on that swap.
        ZizavEngine::GameObject* prefab = (*buttons)[i];
        if (!IsAlive(prefab))
            continue;
        auto* instance = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
        // OnActivate saves the object's name as the last opened set, so the instance has to carry
        // the prefab's own name.
        instance->set_name(prefab->get_name());
        instance->get_transform()->SetParent(IsAlive(content) ? content->get_transform() : get_transform(), false);
        instance->SetActive(true);
        if (MenuButton* button = GetComponentOf<MenuButton>(instance))
        {
            // The slot index travels as the argument and comes back through OnMenuButton, so the
            // order of the array must not change after this.
            button->screen = this;
            button->action = kOpenSet;
            button->argument = i;
        }
        (*buttons)[i] = instance;
    }
    // Noted before the first Update. Otherwise that frame would take the size for a change and
    // jump to page 0, losing the stored page shown below.
    screenWidth = ZizavEngine::Screen::get_width();
    screenHeight = ZizavEngine::Screen::get_height();
    // Layout sets pageCount, which decides whether dots are made and limits the page that ShowPage
    // accepts, so it runs first.
    Layout();
    if (pageCount > 1)
        CreateDots();
    ShowPage(StoredPage());
}

std::int32_t LevelPageScroller::StoredPage()
{
    // The settings store is open from the boot scene on; before it, no page was kept.
    return SaveSettings::get_IsOpen() ? SaveSettings::GetInt(Utf8(PageKey()), 0) : 0;
}

void LevelPageScroller::OnEnable()
{
    // The handlers are static and receive this object back as the target. OnDisable must remove
    // the same pairs, or a disabled scroller would go on turning pages.
    InputBlocker::add_OnBlockChanged(this, &LevelPageScroller::OnKeyPressed);
    InputBlocker::add_OnCodeD(this, &LevelPageScroller::OnScrollCode);
    // The first enabling comes before the layout, which shows the stored page itself.
    if (pageCount > 0)
        ShowPage(StoredPage());
}

void LevelPageScroller::OnDisable()
{
    InputBlocker::remove_OnBlockChanged(this, &LevelPageScroller::OnKeyPressed);
    InputBlocker::remove_OnCodeD(this, &LevelPageScroller::OnScrollCode);
}

void LevelPageScroller::OnScrollCode(System::Object* target, const CodeDEvent& event)
{
    // The cast and the alive check drop events whose target is no longer a live scroller.
    if (LevelPageScroller* scroller = plat::do2rur::As<LevelPageScroller>(target); IsAlive(scroller))
        scroller->OnScroll(static_cast<float>(event.code));
}

void LevelPageScroller::OnKeyPressed(System::Object* target, const KeyPressedEvent& event)
{
    if (LevelPageScroller* scroller = plat::do2rur::As<LevelPageScroller>(target); IsAlive(scroller))
        scroller->OnKey(event.keyCode);
}

// Tries one row first and measures the gap between neighbours when the row fills the view between
// its margins. Too small a gap switches to pages, too large a gap is capped and the row centred.
// Start must have put live instances into the array by now.
void LevelPageScroller::Layout()
{
    const std::int32_t n = buttons != nullptr ? buttons->Length() : 0;
    // An empty list still counts as one page, so dots, dragging and easing stay off. The drag
    // limits and arrows are left as they were.
    if (n == 0)
    {
        pageCount = 1;
        perPage = 0;
        return;
    }
    const float w = VisibleWidth();
    const float half = 0.5f * Menus::kButtonWorldWidth;
    float margin = sideMargin + half + edgeMargin;
    const float startX = -w / 2.0f + margin;
    // A single button has no gap to divide by. Twice the maximum is over the cap, so it takes the
    // centred branch below and lands at x = 0.
    const float spacing = n > 1 ? (w - 2.0f * margin) / static_cast<float>(n - 1) : maxSpacing * 2.0f;
    if (spacing < minSpacing)
    {
        // These writes outlast the call: after one paged layout, a later one measures its margin
        // with 2 and needs a gap of at least 6.5 to return to a single row.
        edgeMargin = 2.0f;
        minSpacing = 6.5f;
        margin = sideMargin + half + 2.0f;
        // Counts the gaps that fit and adds one for the first button. A view 20 wide with a margin
        // of 3.5 leaves 13, which is two gaps of 6.5, so three buttons fit on a page. The next
        // line rounds up: five buttons need (5 + 3 - 1) / 3 = 2 pages.
        perPage = static_cast<std::int32_t>((w - 2.0f * margin) / 6.5f) + 1;
        pageCount = (n + perPage - 1) / perPage;
        for (std::int32_t i = 0; i < n; ++i)
        {
            const std::int32_t page = i / perPage;
            // The last page may be part full and is centred on its own count. With five buttons,
            // three to a page and a view 20 wide, page 1 holds two, at 20 - 3.25 = 16.75 and
            // 23.25.
            const std::int32_t onPage = std::min(perPage, n - page * perPage);
            const float x = static_cast<float>(page) * w - 0.5f * static_cast<float>(onPage - 1) * 6.5f + 6.5f * static_cast<float>(i % perPage);
            (*buttons)[i]->get_transform()->set_localPosition(ZizavEngine::Vector3 {x, 1.0f, 0.0f});
        }
    }
    else
    {
        perPage = n;
        pageCount = 1;
        // Above the maximum, the row is centred with the capped gap: three buttons at 6 stand at
        // -6, 0 and 6. Otherwise it starts at the left margin and the measured gap carries it to
        // the right one.
        const float used = spacing > maxSpacing ? maxSpacing : spacing;
        const float first = spacing > maxSpacing ? -0.5f * used * static_cast<float>(n - 1) : startX;
        for (std::int32_t i = 0; i < n; ++i)
            (*buttons)[i]->get_transform()->set_localPosition(ZizavEngine::Vector3 {first + used * static_cast<float>(i), 1.0f, 0.0f});
    }
    // Limits for dragging, which reach about half a view beyond the first and last page. With the
    // camera at 0, two pages and a view 20 wide, the pages rest at 0 and -20 while the content can
    // be pulled from roughly 10 to -30.
    minX = -WorldXOfScreen(static_cast<float>(ZizavEngine::Screen::get_width() * pageCount) - edgeMargin);
    maxX = -WorldXOfScreen(edgeMargin);
    // The arrows serve the editor only.
    ScrollerSetActive(prevButton, false);
    ScrollerSetActive(nextButton, false);
}

// Needs pageCount from Layout. The holder hangs on this object and not on the content, so the dots
// stay put while the pages slide, and its name is what RefreshDots later finds it by.
void LevelPageScroller::CreateDots()
{
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Menus::kPageDots));
    holder->get_transform()->SetParent(get_transform(), false);
    const float size = IsAlive(menuCamera) ? menuCamera->get_orthographicSize() : Menus::kViewHalfHeight;
    // Puts the row at four fifths of the half height below the centre: a half height of 5 gives
    // -4.
    holder->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, -size / 1.25f, 0.0f});
    dots = plat::do2rur::NewArray<ZizavEngine::GameObject*>(pageCount);
    for (std::int32_t i = 0; i < pageCount && IsAlive(dotPrefab); ++i)
    {
        auto* dot = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(dotPrefab));
        dot->get_transform()->SetParent(holder->get_transform(), false);
        // Centres the row around the holder: three dots stand at -1.2, 0 and 1.2.
        dot->get_transform()->set_localPosition(ZizavEngine::Vector3 {(static_cast<float>(i) - static_cast<float>(pageCount - 1) * 0.5f) * 1.2f, 0.0f, -0.5f});
        dot->set_name(System::String::New((std::string("Dot") + std::to_string(i)).c_str()));
        dot->SetActive(true);
        (*dots)[i] = dot;
    }
    UpdateDots();
}

// Does nothing until CreateDots has made the array, so ShowPage can call it on a screen with a
// single page.
void LevelPageScroller::UpdateDots()
{
    for (std::int32_t i = 0; dots != nullptr && i < dots->Length(); ++i)
        if (PageDot* dot = GetComponentOf<PageDot>((*dots)[i]))
        {
            if (i == currentPage)
                dot->Select();
            else
                dot->Deselect();
        }
}

// Brings the dots in line with a new pageCount after a resize. A single page only hides the
// holder, so going back to the earlier count can show the same dots again; a different count
// rebuilds them.
void LevelPageScroller::RefreshDots()
{
    ZizavEngine::GameObject* holder = ScrollerChild(get_gameObject(), Menus::kPageDots);
    if (pageCount <= 1)
    {
        ScrollerSetActive(holder, false);
        return;
    }
    if (IsAlive(holder) && dots != nullptr && dots->Length() == pageCount)
    {
        holder->SetActive(true);
        UpdateDots();
        return;
    }
    // At once: the new holder goes by the same name.
    if (IsAlive(holder))
        ZizavEngine::Object::DestroyImmediate(holder);
    CreateDots();
}

// Jumps to a page without easing and doesn't save it; Update does the saving.
void LevelPageScroller::ShowPage(std::int32_t index)
{
    // The inner max keeps the upper bound at 0 before the first layout, when pageCount may be 0;
    // std::clamp must not be given a high bound below the low one.
    currentPage = std::clamp(index, 0, std::max(0, pageCount - 1));
    if (IsAlive(content))
    {
        const ZizavEngine::Vector3 at = content->get_transform()->get_localPosition();
        content->get_transform()->set_localPosition(ZizavEngine::Vector3 {pageCount > 1 ? PageX(currentPage) : 0.0f, at.y, at.z});
    }
    UpdateDots();
}

// Changes only the number and the dots; Update then slides the content there over the next frames.
// On the last page the clamp makes it do nothing.
void LevelPageScroller::NextPage()
{
    currentPage = std::clamp(currentPage + 1, 0, std::max(0, pageCount - 1));
    UpdateDots();
}

void LevelPageScroller::PreviousPage()
{
    currentPage = std::clamp(currentPage - 1, 0, std::max(0, pageCount - 1));
    UpdateDots();
}

// Codes 275 and 276 step forward and back only while the matching arrow object is switched on, and
// Layout switches both off. Code 27 leaves the screen whatever the arrows' state.
void LevelPageScroller::OnKey(std::int32_t keyCode)
{
    if (keyCode == 275 && IsAlive(nextButton) && nextButton->get_activeSelf())
        NextPage();
    else if (keyCode == 276 && IsAlive(prevButton) && prevButton->get_activeSelf())
        PreviousPage();
    else if (keyCode == 27)
        GoBack();
}

// Only the sign counts: negative steps forward, positive back, zero does nothing. It is ignored
// during a drag, so the page can't change under the finger, and it depends on the arrows in the
// same way as OnKey.
void LevelPageScroller::OnScroll(float amount)
{
    if (dragging)
        return;
    if (amount < 0.0f && IsAlive(nextButton) && nextButton->get_activeSelf())
        NextPage();
    else if (amount > 0.0f && IsAlive(prevButton) && prevButton->get_activeSelf())
        PreviousPage();
}

void LevelPageScroller::GoBack()
{
    if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled())
        reporter->LogEvent(System::String::New(Menus::kEpisodeBackEvent));
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance())
        flow->ShowScreen1();
}

std::int32_t LevelPageScroller::GetPageUnderContent()
{
    const float edge = -WorldXOfScreen(static_cast<float>(ZizavEngine::Screen::get_width()));
    const float x = IsAlive(content) ? content->get_transform()->get_localPosition().x : 0.0f;
    const std::int32_t page = edge != 0.0f ? static_cast<std::int32_t>(std::lround(x / edge)) : 0;
    return std::clamp(page, 0, pageCount);
}

// True strictly between a tenth and eight tenths of the screen height: on 1000 pixels, 101 to 799
// pass, while 100 and 800 don't.
bool LevelPageScroller::IsInVerticalBand(float y)
{
    const float height = static_cast<float>(ZizavEngine::Screen::get_height());
    return height * 0.1f < y && y < height * 0.8f;
}

// Null covers a missing array, an index out of range and an object without the component.
EpisodeButton* LevelPageScroller::GetEpisodeButton(std::int32_t index)
{
    if (buttons == nullptr || index < 0 || index >= buttons->Length())
        return nullptr;
    return GetComponentOf<EpisodeButton>((*buttons)[index]);
}

// Receives presses from the buttons wired in Start, with the argument as their slot. A locked set
// is ignored here too, even though its press component is removed when it starts.
void LevelPageScroller::OnMenuButton(std::int32_t action, std::int32_t argument)
{
    if (action == kBack)
        GoBack();
    else if (action == kOpenSet)
        if (EpisodeButton* button = GetEpisodeButton(argument); button != nullptr && !button->get_IsLocked())
            button->OnActivate(nullptr);
}

void LevelPageScroller::Update()
{
    if (ZizavEngine::Screen::get_width() != screenWidth || ZizavEngine::Screen::get_height() != screenHeight)
    {
        screenWidth = ZizavEngine::Screen::get_width();
        screenHeight = ZizavEngine::Screen::get_height();
        // A new size changes how many buttons fit on a page, so the old page number loses its
        // meaning and the view restarts at page 0. Layout must come before RefreshDots, which
        // compares the dots with the new pageCount.
        ShowPage(0);
        Layout();
        RefreshDots();
    }
    // A single page has nothing to drag, ease or save, so the pointer isn't read at all.
    if (pageCount <= 1 || !IsAlive(content))
        return;
    ZizavEngine::Transform* moved = content->get_transform();
    ZizavEngine::Vector3 at = moved->get_localPosition();
    if (!dragging)
    {
        const float target = PageX(currentPage);
        // Covers a share of the remaining way each frame, four times the frame time: at 0.02
        // seconds that is 8 percent, so the slide slows down as it nears the page.
        at.x += (target - at.x) * ZizavEngine::Time::get_deltaTime() * 4.0f;
        moved->set_localPosition(at);
        // Saves only within one world unit of the target and only when the stored page differs, so
        // settling on a page writes once and not every frame.
        if (std::fabs(target - at.x) < 1.0f && SaveSettings::get_IsOpen() && StoredPage() != currentPage)
            SaveSettings::SetIntAndSave(Utf8(PageKey()), currentPage);
    }
    PointerInput* pointer = GuiManager::GetPointerInput();
    const ZizavEngine::Vector2 position {pointer->position.x, pointer->position.y};
    const bool onArrow = pointer->target != nullptr &&
                         ((IsAlive(prevButton) && pointer->target->get_gameObject() == prevButton) || (IsAlive(nextButton) && pointer->target->get_gameObject() == nextButton));
    // A press on an arrow must not begin a drag, or its release could turn the page by swipe as
    // well.
    if (pointer->down && !onArrow)
    {
        pressPosition = lastPosition = position;
        dragging = true;
    }
    // Turns pointer pixels into world units, so the content keeps pace with the finger: a view 20
    // wide on 1920 pixels makes 96 pixels one unit.
    const float unitsPerPixel = VisibleWidth() / static_cast<float>(std::max(1, ZizavEngine::Screen::get_width()));
    if (pointer->held && dragging)
    {
        // Adds only the movement since the last frame, which is why lastPosition is renewed right
        // after.
        at.x = std::clamp(at.x + (position.x - lastPosition.x) * unitsPerPixel, minX, maxX);
        moved->set_localPosition(at);
        lastPosition = position;
        // More than one world unit away from where it began, the press counts as a drag and is
        // cancelled, so that swiping across a button doesn't open it.
        if (std::fabs(position.x - pressPosition.x) * unitsPerPixel > 1.0f)
            GenericSingleton<GuiManager>::GetInstance()->CancelPointers();
    }
    if (pointer->up && dragging)
    {
        // The net distance in pixels from the press to the last held position, so dragging out and
        // back cancels itself. On 1920 pixels the threshold is 120: d = -150 goes to the next
        // page, 150 to the previous one, and 80 lets the content slide back.
        const float d = lastPosition.x - pressPosition.x;
        const float step = static_cast<float>(ZizavEngine::Screen::get_width()) / 16.0f;
        if (d < -step)
            NextPage();
        else if (d > step)
            PreviousPage();
        // Ending the drag lets the easing above take over from the next frame, starting wherever
        // the content was let go.
        dragging = false;
        UpdateDots();
    }
}

// Three stars a level, less 45 or 90 depending on the two flags and the size of the set; the
// limits are inclusive. For 45 levels the full 135 becomes 90 with either flag alone and 45 with
// both. For 30 levels, 90 becomes 45 with either flag or both. Below 90 nothing is taken off.
std::int32_t EpisodeButton::EpisodeTotal(std::int32_t levelCount, bool first, bool second)
{
    std::int32_t total = 3 * levelCount;
    if (!first)
    {
        if (total >= 90 && second)
            total -= 45;
    }
    else if (total >= 135 && second)
        total -= 90;
    else if (total >= 90)
        total -= 45;
    return total;
}

void EpisodeButton::Start()
{
    LevelCatalog* catalog = get_sceneRef4();
    // A name already set wins over the kind. It must be settled first, because the availability
    // check, the key of the new flag and the scene opened on a press all use it.
    if (Utf8(sceneName).empty())
    {
        if (setKind == kSequence)
            sceneName = System::String::New(Menus::kSequenceScene);
        else if (setKind == kCustom)
            sceneName = System::String::New(Menus::kCustomScene);
        else
            sceneName = SceneTable::GetEpisodeSceneName(episodeIndex);
    }
    if (IsAlive(extraPrefab))
    {
        auto* extra = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(extraPrefab));
        // EpisodeButtonExtra looks for the button on its parent, so the parent is set before the
        // object is switched on.
        extra->get_transform()->SetParent(get_transform(), false);
        extra->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, -0.5f, 0.0f});
        // Its own component decides whether it stays shown.
        extra->SetActive(true);
    }
    const bool available = SceneTable::IsAvailable(sceneName);
    // An unavailable set without a lock prefab doesn't count as locked: it keeps its press
    // component and OnMenuButton still lets it through.
    locked = !available && IsAlive(lockPrefab);
    if (locked)
    {
        if (MenuButton* press = GetComponentOf<MenuButton>(get_gameObject()))
            ZizavEngine::Object::DestroyImmediate(press);
        auto* lock = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(lockPrefab));
        lock->get_transform()->SetParent(get_transform(), false);
        lock->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, -0.5f, 0.0f});
        lock->SetActive(true);
        for (std::int32_t i = 0; hideWhenLocked != nullptr && i < hideWhenLocked->Length(); ++i)
            ScrollerSetActive((*hideWhenLocked)[i], false);
    }
    if (IsAlive(newBadgePrefab))
    {
        // Without a badge shown it keeps none, so a press leaves the stored flag alone.
        ZizavEngine::GameObject* anchor = ScrollerChild(get_gameObject(), Menus::kBadgeAnchor);
        // The flag defaults to true, so a set that was never opened shows as new.
        if (available && GameProgress::GetBool(Utf8(sceneName) + Menus::kNewFlagSuffix, true) && anchor != nullptr)
        {
            auto* badge = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(newBadgePrefab));
            badge->get_transform()->SetParent(anchor->get_transform(), false);
            badge->get_transform()->set_localPosition(ZizavEngine::Vector3 {0, 0, 0});
            badge->SetActive(true);
            // From here on the field holds the badge on show and no longer the prefab; OnActivate
            // reads it as the sign that a badge was displayed.
            newBadgePrefab = badge;
        }
        else
            newBadgePrefab = nullptr;
    }
    if (ZizavEngine::GameObject* background = ScrollerChild(get_gameObject(), Menus::kEpisodeBackground))
        if (auto* renderer = GetComponentOf<ZizavEngine::SpriteRenderer>(background))
        {
            backgroundMaterial = renderer->get_material();
            backgroundMaterial->set_color(tint);
            // Only a manager already running: one made here would lack the level's own table.
            if (GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetInstance())
                sounds->RegisterMaterial(backgroundMaterial);
        }
    // Each kind has its own maximum: sequence levels count three each, custom levels bring their
    // own number of available stars, and episodes go through EpisodeTotal. A missing catalog or
    // list gives a total of 0.
    if (setKind == kSequence)
        collected = CountSequenceStars(), total = 3 * (catalog != nullptr && catalog->sequenceLevels != nullptr ? catalog->sequenceLevels->Length() : 0);
    else if (setKind == kCustom)
    {
        collected = CountCustomStars();
        total = 0;
        for (std::int32_t i = 0; catalog != nullptr && catalog->customLevels != nullptr && i < catalog->customLevels->Length(); ++i)
            if (LevelRecord* record = (*catalog->customLevels)[i])
                total += record->availableStars;
    }
    else
    {
        collected = CountEpisodeStars();
        EpisodeData* episode = catalog != nullptr ? catalog->GetEpisode(episodeIndex) : nullptr;
        total = EpisodeTotal(episode != nullptr ? episode->ListedLevelCount() : 0, firstGate, secondGate);
    }
    if (ZizavEngine::GameObject* label = ScrollerChild(get_gameObject(), Menus::kEpisodeStarsLabel))
        if (auto* text = GetComponentOf<ZizavEngine::TextMesh>(label))
            text->set_text(System::String::New((std::to_string(collected) + Menus::kStarSeparator + std::to_string(total)).c_str()));
}

// Counterpart of the registration in Start. Whether the manager still exists is asked first, since
// it may be gone before the button.
void EpisodeButton::OnDestroy()
{
    if (GameSoundManager::get_Exists())
        GenericSingleton<GameSoundManager>::GetInstance()->UnregisterMaterial(backgroundMaterial);
}

// Stays shown only under a live episode button whose episode has its first level, index 0, open;
// without such a parent it hides itself.
void EpisodeButtonExtra::Start()
{
    ZizavEngine::Transform* parent = get_transform()->get_parent();
    EpisodeButton* button = parent != nullptr ? GetComponentOf<EpisodeButton>(parent->get_gameObject()) : nullptr;
    get_gameObject()->SetActive(IsAlive(button) && LevelManager::IsLevelOpen(button->get_EpisodeIndex(), 0));
}

// Clears the new flag only if a badge was on show, records this set as the last one opened, then
// asks the flow for the scene. The target isn't used, which is why OnMenuButton can pass null.
void EpisodeButton::OnActivate(ZizavEngine::GameObject* target)
{
    (void)target;
    if (newBadgePrefab != nullptr)
        GameProgress::SetBool(Utf8(sceneName) + Menus::kNewFlagSuffix, false);
    // The settings remember the last opened level set, written through at once.
    SaveSettings::SetStringAndSave(Menus::kLastLevelSetKey, Utf8(get_gameObject()->get_name()));
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance())
        flow->ShowScreen3(sceneName);
}

// Adds up the saved stars under each level's name. It goes through the same listed levels that
// EpisodeTotal gets its count from, and a missing catalog or episode gives 0.
std::int32_t EpisodeButton::CountEpisodeStars()
{
    LevelCatalog* catalog = get_sceneRef4();
    EpisodeData* episode = catalog != nullptr ? catalog->GetEpisode(episodeIndex) : nullptr;
    std::int32_t sum = 0;
    for (std::int32_t i = 0; episode != nullptr && i < episode->ListedLevelCount(); ++i)
        sum += GameProgress::GetStars(Utf8(episode->GetLevel(i)->name));
    return sum;
}

// Custom and sequence levels are looked up by their base name, while episode levels use their name
// field; the keys must match those the stars were saved under.
std::int32_t EpisodeButton::CountCustomStars()
{
    LevelCatalog* catalog = get_sceneRef4();
    std::int32_t sum = 0;
    for (std::int32_t i = 0; catalog != nullptr && catalog->customLevels != nullptr && i < catalog->customLevels->Length(); ++i)
        sum += GameProgress::GetStars(Utf8((*catalog->customLevels)[i]->get_BaseName()));
    return sum;
}

std::int32_t EpisodeButton::CountSequenceStars()
{
    LevelCatalog* catalog = get_sceneRef4();
    std::int32_t sum = 0;
    for (std::int32_t i = 0; catalog != nullptr && catalog->sequenceLevels != nullptr && i < catalog->sequenceLevels->Length(); ++i)
        sum += GameProgress::GetStars(Utf8((*catalog->sequenceLevels)[i]->get_BaseName()));
    return sum;
}
}
