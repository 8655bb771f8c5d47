#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
// How a page book opens in a level, beside its level manager: a special book, or at the page
// object the level code set (cleared by the book once read), else at the episode's page object.
class PageBookOpening : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PageBookOpening, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, bool, specialBook)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, openAtPage)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, episodeObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, defaultEpisodeObject)
    // The level's opening; a level without one gets one with the defaults (the book's first
    // spread).
    static PageBookOpening* Of(ZizavEngine::Component* level) { return IsAlive(level) ? GetOrAddComponent<PageBookOpening>(level->get_gameObject()) : nullptr; }
    ZizavEngine::GameObject* GetCurrentEpisodeObject() { return IsAlive(episodeObject) ? episodeObject : defaultEpisodeObject; }
    DO2RUR_END
};
}
