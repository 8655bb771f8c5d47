/*
 * Lets a handle be dragged by the pointer and reports press, drag and release through its actions.
 * OnPointerEvent handles the events, CheckRelease makes up a release when they stop coming, and
 * FollowAnchor places the handle while it is not held. isDragging ties these together.
 */
#include "Scripts/Game/buildtray/DragHandle.h"

#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/contraption/LevelBuildGrid.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/math/MatrixMath.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"

namespace Cobblecart
{
ZizavEngine::Vector3 DragHandle::ScreenToWorld(ZizavEngine::Vector3 screenPosition)
{
    if (LevelManager* level = LevelManager::Current(); IsAlive(level))
    {
        PointerRecord record = GetPointerInput();
        // The level's grid converts a whole pointer record, so the given position is put into a
        // local copy. A record without a screen size yet gets the current one.
        record.position = screenPosition;
        if (record.screenHeight <= 0.0f)
        {
            record.screenWidth = static_cast<float>(ZizavEngine::Screen::get_width());
            record.screenHeight = static_cast<float>(ZizavEngine::Screen::get_height());
        }
        return LevelBuildGrid(*level).ScreenToWorld(record);
    }
    ZizavEngine::Camera* camera = CachedBehaviour::get_taggedCamera();
    if (!IsAlive(camera))
        plat::do2rur::RaiseNullReference();
    return camera->ScreenToWorldPoint(screenPosition);
}

bool DragHandle::OnPointerEvent(std::int32_t type, ZizavEngine::Vector3 screenPosition)
{
    if (type == kPointerDrag)
    {
        // There is no separate press event here: the first drag counts as the press, and onPressed
        // runs before the handle moves.
        if (!isDragging)
        {
            isDragging = true;
            if (onPressed != nullptr)
                onPressed->Invoke();
        }
        ZizavEngine::Transform* own = get_transform();
        ZizavEngine::Transform* parent = own->get_parent();
        ZizavEngine::Vector3 local = ScreenToWorld(screenPosition);
        // The world point is turned into the parent's space, so both the local position and the x
        // given to onDragged are relative to the parent. The depth is fixed at -1.
        if (IsAlive(parent))
            local = ZizavEngine::Matrix4x4Math::MultiplyPoint3x4(parent->get_worldToLocalMatrix(), local);
        own->set_localPosition(ZizavEngine::Vector3 {local.x, local.y, -1.0f});
        if (onDragged != nullptr)
            onDragged->Invoke(local.x);
    }
    else if (type == kPointerClick && isDragging)
    {
        isDragging = false;
        if (onReleased != nullptr)
            onReleased->Invoke();
    }
    inputThisFrame = true;
    lastEventType = type;
    return true;
}

void DragHandle::FollowAnchor()
{
    if (isDragging || !IsAlive(anchor))
        return;
    const ZizavEngine::Vector3 at = anchor->get_position();
    // One unit lower in world z than the anchor: an anchor at z 5 puts the handle at 4.
    get_transform()->set_position(ZizavEngine::Vector3 {at.x, at.y, at.z - 1.0f});
}

// Meant to run once per frame. A drag event sets inputThisFrame, and the next check clears it. If
// no event follows by the check after that, a click is made up at the mouse position, which ends
// the drag. That click becomes the last event, so later checks do nothing.
void DragHandle::CheckRelease()
{
    if (inputThisFrame || lastEventType == kPointerClick)
    {
        inputThisFrame = false;
        return;
    }
    OnPointerEvent(kPointerClick, ZizavEngine::Input::get_mousePosition());
}
}
