#pragma once

#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/NuboBehaviour.h"

// An image effect on a camera: the camera's image is drawn through its material, or copied
// unchanged while it has none.
namespace Garage
{
class ScreenTint : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ScreenTint, ZizavEngine::NuboBehaviour)
public:
    void OnRenderImage(ZizavEngine::RenderTexture* source, ZizavEngine::RenderTexture* destination);
    DO2RUR_METHOD(OnRenderImage)

    DO2RUR_FIELD(Public, ZizavEngine::Material*, material)
    DO2RUR_END
};
}
