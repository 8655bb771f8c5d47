#include "Scripts/Game/input/PointerInput.h"

#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/ui/GuiManager.h"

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
    if (record.touchCount > 0)
    {
        const ZizavEngine::Touch touch = Input::GetTouch(0);
        const ZizavEngine::Vector2 at = touch.get_position();
        record.position = ZizavEngine::Vector3 {at.x, at.y, 0.0f};
        const ZizavEngine::TouchPhase phase = touch.get_phase();
        record.pressed = phase == ZizavEngine::TouchPhase::Began;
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

// Whether a widget of the interface lies under the record's point. The GUI manager's hit test is
// asked directly, not its per-frame pass: that pass reads this record, and whichever reader comes
// first in a frame, the answer is then this frame's.
bool OverInterfaceWidget(const PointerRecord& record)
{
    GuiManager* manager = GenericSingleton<GuiManager>::GetStoredInstance();
    if (manager == nullptr)
        return false;
    ZizavEngine::Vector3 at = record.position;
    // The record's pixels, on the screen the interface camera draws.
    if (record.screenWidth > 0.0f && record.screenHeight > 0.0f)
    {
        at.x *= static_cast<float>(ZizavEngine::Screen::get_width()) / record.screenWidth;
        at.y *= static_cast<float>(ZizavEngine::Screen::get_height()) / record.screenHeight;
    }
    return manager->HitTest(at.x, at.y) != nullptr;
}

PointerProvider s_Provider = &EngineInputPointer;
PointerRecord s_Record;
int s_RecordFrame = -1;
}

void SetPointerProvider(PointerProvider provider)
{
    s_Provider = provider != nullptr ? provider : &EngineInputPointer;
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
        PointerRecord contact = pointer;
        const ZizavEngine::Vector2 at = touch.get_position();
        contact.position = ZizavEngine::Vector3 {at.x, at.y, 0.0f};
        contact.pressed = true;
        contact.released = false;
        contact.held = true;
        contact.overGui = OverInterfaceWidget(contact);
        began.push_back(contact);
    }
    return began;
}

const PointerRecord& GetPointerInput()
{
    const int frame = ZizavEngine::Time::get_frameCount();
    if (frame != s_RecordFrame)
    {
        s_Record = s_Provider();
        s_RecordFrame = frame;
        s_Record.overGui = s_Record.overGui || OverInterfaceWidget(s_Record);
    }
    return s_Record;
}
}
