/*
 * Reduces touch or mouse state to one pointer record per frame. A replaceable provider function
 * makes the record and GetPointerInput keeps it under the engine's frame count. GetBeganContacts
 * starts from that kept record and goes back to the engine's touches only when several are down
 * and the built-in provider is in use.
 */
#include "Scripts/Game/input/PointerInput.h"

#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"

namespace Cobblecart
{
namespace
{
// The engine's input: the first touch, else the mouse with its two buttons.
PointerRecord EngineInputPointer()
{
    using ZizavEngine::Input;
    PointerRecord record;
    record.screenWidth = static_cast<float>(ZizavEngine::Screen::get_width());
    record.screenHeight = static_cast<float>(ZizavEngine::Screen::get_height());
    record.touchCount = Input::get_touchCount();
    // A touch takes precedence over the mouse: this branch returns early, so the secondary button
    // fields keep the record's defaults.
    if (record.touchCount > 0)
    {
        const ZizavEngine::Touch touch = Input::GetTouch(0);
        const ZizavEngine::Vector2 at = touch.get_position();
        record.position = ZizavEngine::Vector3 {at.x, at.y, 0.0f};
        const ZizavEngine::TouchPhase phase = touch.get_phase();
        record.pressed = phase == ZizavEngine::TouchPhase::Began;
        // A cancelled touch counts as a release, so a press the system interrupts still ends. A
        // touch that has just begun is both pressed and held.
        record.released = phase == ZizavEngine::TouchPhase::Ended || phase == ZizavEngine::TouchPhase::Canceled;
        record.held = !record.released;
        return record;
    }
    record.position = Input::get_mousePosition();
    record.pressed = Input::GetMouseButtonDown(0);
    record.released = Input::GetMouseButtonUp(0);
    record.held = Input::GetMouseButton(0);
    record.secondaryPressed = Input::GetMouseButtonDown(1);
    record.secondaryReleased = Input::GetMouseButtonUp(1);
    record.secondaryHeld = Input::GetMouseButton(1);
    return record;
}

PointerProvider s_Provider = &EngineInputPointer;
PointerRecord s_Record;
int s_RecordFrame = -1;
}

void SetPointerProvider(PointerProvider provider)
{
    s_Provider = provider != nullptr ? provider : &EngineInputPointer;
    // Forgetting the frame makes the next read ask the new provider, even within the same frame.
    s_RecordFrame = -1;
}

PointerProvider GetPointerProvider()
{
    return s_Provider;
}

bool UsesEngineInput()
{
    return s_Provider == &EngineInputPointer;
}

std::vector<PointerRecord> GetBeganContacts()
{
    const PointerRecord& pointer = GetPointerInput();
    std::vector<PointerRecord> began;
    if (!UsesEngineInput() || pointer.touchCount <= 1)
    {
        if (pointer.pressed)
            began.push_back(pointer);
        return began;
    }
    const std::int32_t count = ZizavEngine::Input::get_touchCount();
    for (std::int32_t i = 0; i < count; ++i)
    {
        const ZizavEngine::Touch touch = ZizavEngine::Input::GetTouch(i);
        if (touch.get_phase() != ZizavEngine::TouchPhase::Began)
            continue;
        // The copy keeps the screen size and touch count; only the position and the button state
        // are the contact's own.
        PointerRecord contact = pointer;
        const ZizavEngine::Vector2 at = touch.get_position();
        contact.position = ZizavEngine::Vector3 {at.x, at.y, 0.0f};
        contact.pressed = true;
        contact.released = false;
        contact.held = true;
        began.push_back(contact);
    }
    return began;
}

const PointerRecord& GetPointerInput()
{
    const int frame = ZizavEngine::Time::get_frameCount();
    if (frame != s_RecordFrame)
    {
        // The provider runs once for a frame, so callers in that frame see the same press and
        // release. The returned reference shows later frames' values after a later call.
        s_Record = s_Provider();
        s_RecordFrame = frame;
    }
    return s_Record;
}
}
