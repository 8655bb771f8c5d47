#include "Scripts/Game/input/InputBlocker.h"

#include "Scripts/Engine/Input.h"
#include "Scripts/Game/contraption/BuildScreenEvents.h"

#include <algorithm>
#include <cmath>

namespace Cobblecart
{
namespace
{
// The keyboard's codes: the printable and control keys, then the keypad, arrows, function and
// modifier keys; mouse and controller buttons are no keys of the keyboard.
constexpr std::int32_t kKeyRanges[][2] = {{8, 127}, {256, 319}};
// The arrow keys send the build screen's shift commands, as its arrow buttons do.
constexpr std::int32_t kArrowKeys[][2] = {{static_cast<std::int32_t>(ZizavEngine::KeyCode::LeftArrow), kShiftLeftCommand},
    {static_cast<std::int32_t>(ZizavEngine::KeyCode::RightArrow), kShiftRightCommand}, {static_cast<std::int32_t>(ZizavEngine::KeyCode::UpArrow), kShiftUpCommand},
    {static_cast<std::int32_t>(ZizavEngine::KeyCode::DownArrow), kShiftDownCommand}};

// The wheel's turn in whole notches, positive away from the user; a turn of less than a notch
// (a touchpad's) still counts as one, so that the screens' scroll hears every turn.
std::int32_t WheelCode(float notches)
{
    const auto whole = static_cast<std::int32_t>(std::lround(std::clamp(notches, -1000.0f, 1000.0f)));
    return notches > 0.0f ? std::max(1, whole) : std::min(-1, whole);
}
}

void InputBlocker::Update()
{
    for (const auto& range : kKeyRanges)
        for (std::int32_t code = range[0]; code <= range[1]; ++code)
            if (ZizavEngine::Input::GetKeyDownInt(code))
            {
                RaiseKeyPressed(code);
                for (const auto& [key, command] : kArrowKeys)
                    if (code == key)
                        TypedEvent<ScreenCommand>::Send(ScreenCommand {command});
            }
    // The mouse wheel is the scroll code of the pages a desktop turns.
    if (const float wheel = ZizavEngine::Input::get_mouseScrollDelta().y; wheel != 0.0f && std::isfinite(wheel))
        Dispatch<CodeDEvent>(WheelCode(wheel));
}

void InputBlocker::RaiseKeyPressed(std::int32_t keyCode)
{
    RaiseToTop(KeyPressedEvent {keyCode});
}

void InputBlocker::Register(System::Object* blocker)
{
    if (blocker == nullptr)
        return;
    if (s_Blockers == nullptr || s_BlockerCount == s_Blockers->Length())
    {
        auto* grown = plat::do2rur::NewArray<System::Object*>(s_BlockerCount < 8 ? 16 : s_BlockerCount * 2);
        for (std::int32_t i = 0; i < s_BlockerCount; ++i)
            (*grown)[i] = (*s_Blockers)[i];
        s_Blockers = grown;
    }
    (*s_Blockers)[s_BlockerCount++] = blocker;
}

void InputBlocker::Unregister(System::Object* blocker)
{
    // The first registration of the blocker goes.
    for (std::int32_t i = 0; i < s_BlockerCount; ++i)
        if ((*s_Blockers)[i] == blocker)
        {
            for (std::int32_t j = i + 1; j < s_BlockerCount; ++j)
                (*s_Blockers)[j - 1] = (*s_Blockers)[j];
            (*s_Blockers)[--s_BlockerCount] = nullptr;
            return;
        }
}

bool InputBlocker::IsTop(System::Object* blocker)
{
    return s_BlockerCount > 0 && (*s_Blockers)[s_BlockerCount - 1] == blocker;
}
}
