#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"

// The one dimming backdrop behind whichever modal panel is open: a copy of the prefab the scene
// gives it, made when shown, under the panel's transform and on the panel's sorting layer, and
// gone when hidden.
namespace ZizavEngine
{
class GameObject;
class Transform;
}

namespace Cobblecart
{
class ModalBackdrop
{
public:
    // Shown again it moves to the new owner.
    static void SetShown(bool show, System::Object* owner, System::String* sortingLayerName, ZizavEngine::Transform* parent, ZizavEngine::Vector3 localOffset);
    static bool get_IsShown();
    static ZizavEngine::GameObject* get_Backdrop();
    static System::Object* get_Owner() { return s_Owner; }
    // The backdrop's look; without one nothing is shown.
    static void SetPrefab(ZizavEngine::GameObject* prefab) { s_Prefab = prefab; }

private:
    // Static data is a root of the collector.
    static inline ZizavEngine::GameObject* s_Backdrop = nullptr;
    static inline System::Object* s_Owner = nullptr;
    static inline ZizavEngine::GameObject* s_Prefab = nullptr;
};
}
