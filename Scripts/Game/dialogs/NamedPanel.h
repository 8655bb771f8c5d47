#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

// A panel opened by the name of its object: opening shows one child and hides another, unless
// the panels are held closed for the whole game.
namespace Cobblecart
{
class NamedPanel : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(NamedPanel, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, shownChild)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, hiddenChild)

    void Open();
    DO2RUR_METHOD(Open)
    DO2RUR_END

    static bool get_HeldClosed() { return s_HeldClosed; }
    static void set_HeldClosed(bool value) { s_HeldClosed = value; }

private:
    static inline bool s_HeldClosed = false;
};
}
