#include "Scripts/Game/common/InputBlocker.h"

#include "Scripts/Engine/Input.h"

namespace Cobblecart
{
namespace
{
// The keyboard's codes: the printable and control keys, then the keypad, arrows, function and
// modifier keys; mouse and controller buttons are no keys of the keyboard.
constexpr std::int32_t kKeyRanges[][2] = {{8, 127}, {256, 319}};
}

void InputBlocker::Update()
{
    for (const auto& range : kKeyRanges)
        for (std::int32_t code = range[0]; code <= range[1]; ++code)
            if (ZizavEngine::Input::GetKeyDownInt(code))
                RaiseKeyPressed(code);
}
}
