#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"

// How move events leave a selectable control: not at all, by a geometric search on one axis or
// both, or only to four chosen neighbours.
namespace ZizavEngine::UI
{
class Selectable;

// Bit 0 allows the search left and right, bit 1 up and down; the explicit mode has neither.
enum class NavigationMode : std::int32_t
{
    None = 0,
    Horizontal = 1,
    Vertical = 2,
    Automatic = 3,
    Explicit = 4,
};

struct Navigation
{
    DO2RUR_STRUCT(Navigation)
    NavigationMode get_mode() const { return m_Mode; }
    DO2RUR_METHOD(get_mode)
    void set_mode(NavigationMode value) { m_Mode = value; }
    DO2RUR_METHOD(set_mode)
    Selectable* get_selectOnUp() const { return m_SelectOnUp; }
    DO2RUR_METHOD(get_selectOnUp)
    void set_selectOnUp(Selectable* value) { m_SelectOnUp = value; }
    DO2RUR_METHOD(set_selectOnUp)
    Selectable* get_selectOnDown() const { return m_SelectOnDown; }
    DO2RUR_METHOD(get_selectOnDown)
    void set_selectOnDown(Selectable* value) { m_SelectOnDown = value; }
    DO2RUR_METHOD(set_selectOnDown)
    Selectable* get_selectOnLeft() const { return m_SelectOnLeft; }
    DO2RUR_METHOD(get_selectOnLeft)
    void set_selectOnLeft(Selectable* value) { m_SelectOnLeft = value; }
    DO2RUR_METHOD(set_selectOnLeft)
    Selectable* get_selectOnRight() const { return m_SelectOnRight; }
    DO2RUR_METHOD(get_selectOnRight)
    void set_selectOnRight(Selectable* value) { m_SelectOnRight = value; }
    DO2RUR_METHOD(set_selectOnRight)

    // Automatic, no explicit targets.
    static Navigation Default();
    DO2RUR_METHOD(Default)
    // The mode, then each target by the engine-object comparison (a destroyed one equals null).
    bool Equals(const Navigation& other) const;

    DO2RUR_FIELD(Private, NavigationMode, m_Mode)
    DO2RUR_FIELD(Private, Selectable*, m_SelectOnUp)
    DO2RUR_FIELD(Private, Selectable*, m_SelectOnDown)
    DO2RUR_FIELD(Private, Selectable*, m_SelectOnLeft)
    DO2RUR_FIELD(Private, Selectable*, m_SelectOnRight)
    DO2RUR_END
};
}
