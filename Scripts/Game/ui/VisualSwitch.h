#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

// On a child of the core part: shows or hides the renderers of its object and the objects under
// it, so that an accessory can stand in for the part's own look.
namespace Cobblecart
{
class VisualSwitch : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(VisualSwitch, ZizavEngine::NuboBehaviour)
public:
    void SetVisualsShown(bool shown);
    DO2RUR_METHOD(SetVisualsShown)
    DO2RUR_END
};
}
