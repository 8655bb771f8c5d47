#include "Classes/UI/Keyboard.h"

#include <memory>

namespace
{
std::unique_ptr<KeyboardDelegate> s_Keyboard;
}

void KeyboardDelegate::Initialize()
{
    s_Keyboard.reset(new KeyboardDelegate());
}

KeyboardDelegate* KeyboardDelegate::Instance()
{
    return s_Keyboard.get();
}
