#pragma once

namespace ZizavEngine
{
class GameObject;
}

// The menu's object while a menu is up, for screens that hide it while they cover it (the
// object may be gone).
namespace Cobblecart
{
class MenuObjectHolder
{
public:
    static ZizavEngine::GameObject* get_Current() { return s_Current; }
    static void set_Current(ZizavEngine::GameObject* value) { s_Current = value; }

private:
    // Static data is a root of the collector.
    static inline ZizavEngine::GameObject* s_Current = nullptr;
};
}
