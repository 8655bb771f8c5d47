/*
 * Keeps the readiness flag and sends the notice on its change from unset to set; setting it again
 * while set is silent.
 */
#include "Scripts/Game/flow/SceneLoader.h"

namespace Cobblecart
{
void SceneLoader::set_IsReady(bool ready)
{
    const bool became = ready && !s_Ready;
    s_Ready = ready;
    if (became)
        s_Handlers.Send();
}

void SceneLoader::add_Ready(System::Object* target, ReadyHandler handler)
{
    if (handler != nullptr)
        s_Handlers.Add(target, handler);
}

void SceneLoader::remove_Ready(System::Object* target, ReadyHandler handler)
{
    s_Handlers.Remove(target, handler);
}
}
