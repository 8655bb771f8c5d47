#pragma once

// Whether the game's first part is ready for the start screen: the boot sequence sets it once
// its splashes are done; the boot loader waits for it.
namespace Cobblecart
{
class BootReadyFlag
{
public:
    static bool get_IsReady() { return s_Ready; }
    static void set_IsReady(bool ready) { s_Ready = ready; }

private:
    static inline bool s_Ready = false;
};
}
