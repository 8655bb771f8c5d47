/*
 * Lays level buttons out in one row or in pages one view wide, and scrolls between the pages.
 * Start finds the camera and content, runs Layout, which settles the page count, then builds the
 * dots and jumps to a stored page. Keys and swipes only change currentPage, while a drag also
 * moves the content directly; UpdateGrid, meant to run every frame, eases the content towards the
 * current page. Content moves left as the page number grows, so page targets and scroll limits are
 * negated world positions. A changed screen size starts the layout again from page 0.
 */
#include "Scripts/Game/levelselect/LevelGrid.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Content/Manifest/menus/PageGrid.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/progress/SaveSettings.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/levelselect/PageDot.h"

namespace Cobblecart
{
namespace Grid = Manifest::PageGrid;
using GameObjectList = System::Collections::Generic::List<ZizavEngine::GameObject*>;

void LevelGrid::Ctor()
{
    buttons = plat::do2rur::New<GameObjectList>();
    // With these equal limits only a spacing of exactly 6 lies between them; a smaller one is
    // paged and a larger one is pulled in to 6.
    minSpacing = 6.0f;
    maxSpacing = 6.0f;
    edgeMargin = 0.65f;
    sideMargin = 0.5f;
    buttonWidth = 1.0f;
    notifyFlow = true;
    dots = plat::do2rur::New<System::Collections::Generic::List<PageDot*>>();
}

void LevelGrid::OnEnable()
{
    InputBlocker::add_OnBlockChanged(this, &LevelGrid::OnKey);
}

void LevelGrid::OnDisable()
{
    InputBlocker::remove_OnBlockChanged(this, &LevelGrid::OnKey);
}

void LevelGrid::OnKey(System::Object* target, const KeyPressedEvent& event)
{
    // OnEnable registers this handler with the grid itself as target, which is what the unchecked
    // cast relies on.
    static_cast<LevelGrid*>(target)->OnKeyPressed(event.keyCode);
}

// Puts the active scene's name first, so that each scene keeps a page of its own.
std::string LevelGrid::PageKey(const char* suffix)
{
    System::String* scene = ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name();
    return (scene != nullptr ? scene->ToUtf8() : std::string()) + suffix;
}

void LevelGrid::Start()
{
    ZizavEngine::GameObject* tagged = ZizavEngine::GameObject::FindGameObjectWithTag(System::String::New(Grid::GridCameraTag));
    gridCamera = GetComponentOf<ZizavEngine::Camera>(tagged);
    ZizavEngine::Transform* holder = get_transform()->Find(System::String::New(Grid::kContentName));
    content = holder != nullptr ? holder->get_gameObject() : nullptr;
    screenWidth = ZizavEngine::Screen::get_width();
    screenHeight = ZizavEngine::Screen::get_height();
    // Comes after the camera lookup, which ViewWidth and WorldX rely on, and before the dots and
    // GoToPage, which need pageCount.
    Layout();
    if (pageCount > 1)
        BuildPageDots();
    GoToPage(SaveSettings::GetInt(PageKey(Grid::PageKeySuffix), 0));
}

// The orthographic size is half the view's height, so it is doubled and multiplied by the aspect
// ratio: size 5 on 1920 by 1080 gives about 17.78 units.
float LevelGrid::ViewWidth()
{
    return gridCamera->get_orthographicSize() * 2.0f * static_cast<float>(ZizavEngine::Screen::get_width()) / static_cast<float>(ZizavEngine::Screen::get_height());
}

float LevelGrid::WorldX(float screenX)
{
    return gridCamera->ScreenToWorldPoint(ZizavEngine::Vector3 {screenX, 0.0f, 0.0f}).x;
}

// Negates the world x of the page's middle pixel. With a view of 17.78 units on 1920 pixels and
// the camera at x = 0, page 1 has its middle at pixel 2880, or 17.78, so the content goes to
// -17.78.
float LevelGrid::PageTargetX(std::int32_t page)
{
    const std::int32_t width = ZizavEngine::Screen::get_width();
    return -WorldX(static_cast<float>(width * page + width / 2));
}

std::int32_t LevelGrid::ClampPage(std::int32_t page)
{
    // The inner max keeps the upper bound from falling below 0 when there are no pages; std::clamp
    // needs its bounds in order.
    return std::clamp(page, 0, std::max(0, pageCount - 1));
}

void LevelGrid::Layout()
{
    const float w = ViewWidth();
    const std::int32_t n = buttons->Count();
    // Distance from the view's edge to the centre of the first button.
    const float m = sideMargin + edgeMargin + buttonWidth * 0.5f;
    ZizavEngine::Vector3 start {-w * 0.5f + m, 0.0f, 0.0f};
    // One button has no spacing to speak of: it stands alone in the middle of one page.
    if (n < 2)
    {
        pageCount = 1;
        perPage = n;
        if (n == 1 && IsAlive((*buttons)[0]))
            (*buttons)[0]->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f});
    }
    else
    {
        // The gap that would spread all buttons over one view. Three buttons in 17.78 units with
        // the default margins get 14.48 / 2 = 7.24.
        const float spacing = (w - 2.0f * m) / static_cast<float>(n - 1);
        float step = spacing;
        // A per-page limit forces the paged layout even when the buttons would fit in one view.
        if (spacing < minSpacing || maxPerPage > 0)
        {
            // Kept in the field, so that GetPageOfButton works with the same margin as this
            // layout.
            edgeMargin = kPagedEdgeMargin;
            const float m2 = sideMargin + buttonWidth * 0.5f + kPagedEdgeMargin;
            // Whole gaps that fit, plus one: 13 usable units at a spacing of 6 hold two gaps, so
            // three buttons.
            perPage = static_cast<std::int32_t>((w - 2.0f * m2) / minSpacing) + 1;
            if (maxPerPage >= 1 && maxPerPage < perPage)
                perPage = maxPerPage;
            // A very narrow view could give 0 or less, and perPage is a divisor below.
            perPage = std::max(1, perPage);
            start = ZizavEngine::Vector3 {-0.5f * minSpacing * static_cast<float>(perPage - 1), 0.0f, 0.0f};
            // Rounds up: 10 buttons at 3 a page make 4 pages.
            pageCount = n / perPage + (n % perPage != 0 ? 1 : 0);
            step = minSpacing;
        }
        else if (spacing > maxSpacing)
        {
            pageCount = 1;
            // Moves the start inwards by half the width given up, so the row stays centred: the
            // three buttons at 7.24 start at -7.24 + 1.24 = -6 and stand at -6, 0 and 6.
            start.x += (spacing - maxSpacing) * static_cast<float>(n - 1) * 0.5f;
            step = maxSpacing;
        }
        // Between the limits the last layout's paging stands; a first layout has one page.
        if (pageCount < 1 || perPage < 1)
        {
            pageCount = 1;
            perPage = n;
        }
        for (std::int32_t i = 0; i < n; ++i)
        {
            ZizavEngine::GameObject* button = (*buttons)[i];
            if (!IsAlive(button))
                continue;
            ZizavEngine::Vector3 at;
            if (pageCount != 1)
            {
                // Each page's row is centred on its own view width.
                const std::int32_t page = i / perPage;
                // The last page may be short: of 10 buttons at 3 a page, page 3 holds one, which
                // stands at that page's centre.
                const std::int32_t onPage = std::min(perPage, n - page * perPage);
                at = ZizavEngine::Vector3 {-0.5f * minSpacing * static_cast<float>(onPage - 1) + w * static_cast<float>(page) + step * static_cast<float>(i % perPage), 0.0f, 0.0f};
            }
            else
                at = ZizavEngine::Vector3 {start.x + step * static_cast<float>(i), start.y, start.z};
            button->get_transform()->set_position(at);
        }
    }
    scrollMin = -WorldX(static_cast<float>(pageCount * ZizavEngine::Screen::get_width()) - edgeMargin);
    scrollMax = -WorldX(edgeMargin);
    // Hiding an arrow also turns off the key and swipe paging that checks it; a drag in UpdateGrid
    // still turns pages.
    if (GamePlatform::get_IsDevice() || pageCount < 2)
    {
        if (IsAlive(prevButton))
            prevButton->SetActive(false);
        if (IsAlive(nextButton))
            nextButton->SetActive(false);
    }
}

void LevelGrid::BuildPageDots()
{
    auto* root = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Grid::DotsRootName));
    root->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, -gridCamera->get_orthographicSize() / 1.25f, 0.0f});
    root->get_transform()->set_parent(get_transform());
    // A dot's index in the list is its page number, so entries from an earlier build have to go.
    dots->Clear();
    for (std::int32_t i = 0; i < pageCount; ++i)
    {
        auto* dot = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(dotPrefab));
        dot->get_transform()->set_parent(root->get_transform());
        dot->get_transform()->set_localPosition(ZizavEngine::Vector3 {static_cast<float>(pageCount) * -0.5f * kDotSpacing + static_cast<float>(i) * kDotSpacing, 0.0f, kDotDepth});
        char name[48];
        std::snprintf(name, sizeof name, Grid::DotNameFormat, static_cast<int>(i), 1);
        dot->set_name(System::String::New(name));
        dot->SetActive(true);
        PageDot* page = GetOrAddComponent<PageDot>(dot);
        dots->Add(page);
        if (i == currentPage)
            page->Select();
        else
            page->Deselect();
    }
}

void LevelGrid::RefreshDots()
{
    for (std::int32_t i = 0; i < dots->Count(); ++i)
        if (PageDot* dot = (*dots)[i]; IsAlive(dot))
        {
            if (i == currentPage)
                dot->Select();
            else
                dot->Deselect();
        }
}

// Moves the content at once. NextPage and PrevPage change only currentPage and the dots, and leave
// the movement to the easing in UpdateGrid.
void LevelGrid::GoToPage(std::int32_t page)
{
    currentPage = ClampPage(page);
    ZizavEngine::Transform* at = content->get_transform();
    const ZizavEngine::Vector3 local = at->get_localPosition();
    const std::int32_t width = ZizavEngine::Screen::get_width();
    at->set_position(ZizavEngine::Vector3 {-WorldX(static_cast<float>(width * currentPage + width / 2)), local.y, local.z});
    RefreshDots();
}

void LevelGrid::NextPage()
{
    currentPage = ClampPage(currentPage + 1);
    RefreshDots();
}

void LevelGrid::PrevPage()
{
    currentPage = ClampPage(currentPage - 1);
    RefreshDots();
}

std::int32_t LevelGrid::GetPageFromContentPosition()
{
    // A page is one view wide: the world width between the screen's two edges, not the right
    // edge's x alone (half the view from a centred camera, which would read twice the page).
    const float pageWidth = WorldX(static_cast<float>(ZizavEngine::Screen::get_width())) - WorldX(0.0f);
    // Content x falls as the page rises, hence the minus: at -30 with pages of 17.78 units the
    // ratio is 1.69, which rounds to page 2.
    return ClampPage(ZizavEngine::Mathf::RoundToInt(content->get_transform()->get_localPosition().x / -pageWidth));
}

// Works out the columns with the same formula as the paged layout, so the two must change
// together. Index 7 with 3 columns is on page 2; an unknown button gives page 0.
std::int32_t LevelGrid::GetPageOfButton(ZizavEngine::GameObject* button)
{
    const float w = ViewWidth();
    std::int32_t columns = static_cast<std::int32_t>((w - (sideMargin + edgeMargin + buttonWidth * 0.5f) * 2.0f) / minSpacing) + 1;
    if (maxPerPage >= 1 && maxPerPage < columns)
        columns = maxPerPage;
    if (columns < 1)
        return 0;
    for (std::int32_t i = 0; i < buttons->Count(); ++i)
        if ((*buttons)[i] == button)
            return i / columns;
    return 0;
}

bool LevelGrid::IsInSwipeBand(float screenY)
{
    const float height = static_cast<float>(ZizavEngine::Screen::get_height());
    // Both limits are excluded: on a height of 1000 the band runs from above 100 to below 800.
    return screenY > 0.1f * height && screenY < 0.8f * height;
}

void LevelGrid::OnKeyPressed(std::int32_t keyCode)
{
    if (GamePlatform::get_Current() == 1)
        return;
    if (keyCode == 275 && IsAlive(nextButton) && nextButton->get_activeInHierarchy())
        NextPage();
    else if (keyCode == 276 && IsAlive(prevButton) && prevButton->get_activeInHierarchy())
        PrevPage();
}

void LevelGrid::OnSwipe(float dx)
{
    // Ignored during a drag, whose release in UpdateGrid turns the page itself; otherwise one
    // gesture could count twice.
    if (dx < 0.0f && IsAlive(nextButton) && nextButton->get_activeInHierarchy() && !dragging)
        NextPage();
    else if (dx > 0.0f && IsAlive(prevButton) && prevButton->get_activeInHierarchy() && !dragging)
        PrevPage();
}

void LevelGrid::UpdateGrid()
{
    const std::int32_t width = ZizavEngine::Screen::get_width();
    const std::int32_t height = ZizavEngine::Screen::get_height();
    if (width != screenWidth || height != screenHeight)
    {
        screenWidth = width;
        screenHeight = height;
        // The content returns to page 0 first, because Layout writes world positions counted from
        // that page.
        GoToPage(0);
        Layout();
        ZizavEngine::Transform* root = get_transform()->Find(System::String::New(Grid::DotsRootName));
        const std::int32_t children = root != nullptr ? root->get_childCount() : 0;
        if (pageCount < 2)
        {
            if (children < 2)
                BuildPageDots();
            else
                root->get_gameObject()->SetActive(false);
        }
        else if (root == nullptr || children < 2)
            BuildPageDots();
        else
            RefreshDots();
    }
    if (pageCount < 2)
        return;
    ZizavEngine::Transform* at = content->get_transform();
    if (!dragging)
    {
        const ZizavEngine::Vector3 local = at->get_localPosition();
        const ZizavEngine::Vector3 target {PageTargetX(currentPage), local.y, local.z};
        ZizavEngine::Vector3 now = at->get_position();
        // Each frame covers the share k of the remaining way: with k = 0.1 and 10 units left it
        // moves 1 unit, so it slows down as it gets near.
        const float k = ZizavEngine::Time::get_deltaTime() * kEaseRate;
        now = ZizavEngine::Vector3 {now.x + (target.x - now.x) * k, now.y + (target.y - now.y) * k, now.z + (target.z - now.z) * k};
        at->set_position(now);
        const float dx = target.x - now.x, dy = target.y - now.y, dz = target.z - now.z;
        // Saves only near the target and only a changed page, so that no write happens on every
        // frame. The default of -1 matches no page, so even page 0 is stored the first time.
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < 1.0f && SaveSettings::GetInt(PageKey(Grid::PageSaveKeySuffix), -1) != currentPage)
            SaveSettings::SetIntAndSave(PageKey(Grid::PageSaveKeySuffix), currentPage);
    }
    // Tested after the easing, so that a blocked grid still slides into place.
    if (inputBlocked)
        return;
    PointerInput* pointer = GuiManager::GetPointerInput();
    const auto onArrow = [&] {
        ZizavEngine::GameObject* under = IsAlive(pointer->target) ? pointer->target->get_gameObject() : nullptr;
        return under != nullptr && (under == prevButton || under == nextButton);
    };
    // A press on an arrow belongs to that button and must not begin a drag.
    if (pointer->down && !onArrow())
    {
        pressPos = ZizavEngine::Vector2 {pointer->position.x, pointer->position.y};
        lastPos = pressPos;
        dragging = true;
    }
    if (pointer->held && dragging)
    {
        // Both points are read before lastPos moves on; their difference in world units is how far
        // the content follows the pointer.
        const float a = WorldX(lastPos.x);
        const float b = WorldX(pointer->position.x);
        lastPos = ZizavEngine::Vector2 {pointer->position.x, pointer->position.y};
        ZizavEngine::Vector3 local = at->get_localPosition();
        // The limits are sorted first, so that the clamp gets a valid range whichever is larger.
        local.x = std::clamp(local.x + b - a, std::min(scrollMin, scrollMax), std::max(scrollMin, scrollMax));
        at->set_localPosition(local);
        // A drag is not a tap: the buttons under it let go.
        if (std::fabs(b - WorldX(pressPos.x)) > 1.0f)
            GenericSingleton<GuiManager>::GetInstance()->CancelPointers();
    }
    if (pointer->up && dragging)
    {
        // Measured in pixels from the press to the last held position, against a fraction of the
        // screen width. A shorter drag keeps currentPage, and the easing pulls the content back
        // once dragging is cleared.
        const float d = lastPos.x - pressPos.x;
        const float swipe = static_cast<float>(width / kSwipeFraction);
        if (d < -swipe)
            NextPage();
        else if (d > swipe)
            PrevPage();
        currentPage = ClampPage(currentPage);
        dragging = false;
    }
}
}
