/*
 * Scrolls a row of screen-wide pages by dragging, swiping and easing. UpdateScroll moves the
 * content with the held pointer, picks a neighbouring page when a long enough swipe ends, and
 * eases the content to the current page while nothing is pressed. Page changes from swipes,
 * callers or a smaller page count all pass through ChangePage, which checks the range and tells
 * the listeners.
 */
#include "Scripts/Game/levelselect/PageScroller.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <cmath>

#include "Content/Manifest/menus/PageGrid.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/ui/GuiManager.h"

namespace Cobblecart
{
void PageScroller::FindGuiCamera()
{
    guiCamera = GuiManager::FindTaggedComponent();
}

ZizavEngine::Camera* PageScroller::Camera()
{
    if (!IsAlive(guiCamera))
        FindGuiCamera();
    return guiCamera;
}

float PageScroller::WorldX(const ZizavEngine::Vector3& screen)
{
    return Camera()->ScreenToWorldPoint(screen).x;
}

void PageScroller::set_PageCount(std::int32_t value)
{
    if (value < 1)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", Manifest::PageGrid::kPageCountMessage));
    pageCount = value;
    // Fewer pages may leave the current one out of range: with page 4 current and a new count of
    // 3, page 2 becomes current.
    if (currentPage >= value)
        SetCurrentPage(value - 1);
}

bool PageScroller::ChangePage(std::int32_t page)
{
    if (page < 0 || page >= pageCount || page == currentPage)
        return false;
    // Sent before currentPage changes, so a handler that reads the current page still sees the old
    // one.
    if (PageChanged.HasHandlers())
        PageChanged.Send(currentPage, page);
    currentPage = page;
    return true;
}

void PageScroller::SetCurrentPage(std::int32_t page)
{
    // The content eases there in the frame's update.
    ChangePage(page);
}

void PageScroller::SnapToPage(std::int32_t page)
{
    if (ChangePage(page) && IsAlive(content))
        content->set_localPosition(PagePosition(page));
}

ZizavEngine::Vector3 PageScroller::PagePosition(std::int32_t page)
{
    const std::int32_t width = ZizavEngine::Screen::get_width();
    // The page's centre in pixels, counted from the left edge of page 0: with a width of 800, page
    // 2 gives 1600 + 400 = 2000.
    const float screenX = static_cast<float>(page * width + width / 2);
    const float worldX = WorldX(ZizavEngine::Vector3 {screenX, 0.0f, 0.0f});
    const ZizavEngine::Vector3 local = content->get_localPosition();
    return ZizavEngine::Vector3 {Camera()->get_transform()->get_position().x - worldX, local.y, local.z};
}

void PageScroller::UpdateScroll()
{
    if (!IsAlive(content) || !IsAlive(Camera()))
        return;
    PointerInput* pointer = GuiManager::GetPointerInput();
    if (pointer->down)
    {
        pressPointer = pointer->position;
        lastPointer = pointer->position;
    }
    if (pointer->held && !Dialog::get_IsDialogShown())
    {
        const float a = WorldX(lastPointer);
        const float b = WorldX(pointer->position);
        lastPointer = pointer->position;
        ZizavEngine::Vector3 local = content->get_localPosition();
        local.x += b - a;
        content->set_localPosition(local);
        // A drag is not a tap: the buttons under it let go.
        if (std::fabs(b - WorldX(pressPointer)) > kDragThreshold)
            GenericSingleton<GuiManager>::GetInstance()->CancelPointers();
    }
    if (pointer->up)
    {
        // lastPointer stands still while a dialog is shown, so a drag made wholly under a dialog
        // gives 0 and turns no page.
        const float d = lastPointer.x - pressPointer.x;
        if (std::fabs(d) > static_cast<float>(ZizavEngine::Screen::get_width() / kSwipeFraction))
        {
            // A move to the left goes to the next page. On page 0 a move to the right gives -1,
            // which is brought back to 0 and then refused by ChangePage as the current page.
            std::int32_t page = currentPage + (d < 0.0f ? 1 : -1);
            page = page < 0 ? 0 : page > pageCount - 1 ? pageCount - 1
                                                       : page;
            ChangePage(page);
        }
    }
    if (!pointer->down && !pointer->held)
    {
        const ZizavEngine::Vector3 target = PagePosition(currentPage);
        ZizavEngine::Vector3 local = content->get_localPosition();
        const float dx = target.x - local.x, dy = target.y - local.y, dz = target.z - local.z;
        if (dx * dx + dy * dy + dz * dz > kSettledSquared)
        {
            // Covers a share of the remaining distance each frame, so the content slows as it
            // arrives. Unscaled time keeps it moving while the game's time is stopped.
            const float k = ZizavEngine::Time::get_unscaledDeltaTime() * kEaseRate;
            local = ZizavEngine::Vector3 {local.x + dx * k, local.y + dy * k, local.z + dz * k};
            content->set_localPosition(local);
        }
    }
}
}
