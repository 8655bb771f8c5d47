#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

// Shows the shared cross-promotion panel while this is enabled and hides it when disabled; in the
// excluded scene it only hides it.
namespace Cobblecart
{
class SceneStateToggle : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SceneStateToggle, ZizavEngine::NuboBehaviour)
public:
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    DO2RUR_END
};
}
