#pragma once

// The internal calls of the script TouchScreenKeyboard, over the shell's one keyboard.
void RegisterKeyboardInternalCalls();
