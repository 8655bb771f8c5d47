/*
 * Finds, switches and labels named children of an object, and reaches the flow manager and its
 * shared unlock sound. The child helpers go through SelectChild and do nothing when the child is
 * absent, so prefabs may leave out parts.
 */
#pragma once

#include <string>

#include "Content/Manifest/menus/Story.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"

// What the level select screen's sources share.
namespace Cobblecart::level_select_internal
{
// Null for a dead parent or an unknown name; callers that use the result directly must check it.
inline ZizavEngine::GameObject* SelectChild(ZizavEngine::GameObject* parent, const char* name)
{
    if (!IsAlive(parent))
        return nullptr;
    ZizavEngine::Transform* found = parent->get_transform()->Find(System::String::New(name));
    return found != nullptr ? found->get_gameObject() : nullptr;
}

inline void SelectSetChildActive(ZizavEngine::GameObject* parent, const char* name, bool value)
{
    if (ZizavEngine::GameObject* child = SelectChild(parent, name))
        child->SetActive(value);
}

// A child without a TextMesh is left alone.
inline void SelectSetChildText(ZizavEngine::GameObject* parent, const char* name, const std::string& text)
{
    if (ZizavEngine::GameObject* child = SelectChild(parent, name))
        if (auto* mesh = GetComponentOf<ZizavEngine::TextMesh>(child))
            mesh->set_text(System::String::New((text).c_str()));
}

// The result can be null, and the callers here test it before use.
inline LevelFlowManager* SelectFlow()
{
    return GenericSingleton<LevelFlowManager>::GetInstance();
}

// The unlock clip of the catalogue's shared sounds.
inline void PlayUnlockSound()
{
    // Each link from flow to catalogue to sound may be missing, and the sound is then skipped.
    LevelFlowManager* flow = SelectFlow();
    LevelCatalog* catalog = flow != nullptr ? flow->get_LevelData() : nullptr;
    ZizavEngine::AudioSource* sound = catalog != nullptr ? catalog->SharedSound(&SharedContent::unlockPanelSound) : nullptr;
    if (IsAlive(sound) && GenericSingleton<GameSoundManager>::IsInstantiated())
        GenericSingleton<GameSoundManager>::GetInstance()->PlaySound(sound);
}
}
