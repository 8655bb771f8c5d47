#pragma once

// A switch that holds the level flow's command prompts back while a scene object of its own
// needs the screen (a tutorial step, a running presentation).
namespace Cobblecart
{
class LevelCommandGate
{
public:
    static bool IsSuppressed() { return s_Suppressed; }
    static void SetSuppressed(bool suppressed) { s_Suppressed = suppressed; }

private:
    static inline bool s_Suppressed = false;
};
}
