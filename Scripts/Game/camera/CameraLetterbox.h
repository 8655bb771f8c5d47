#pragma once

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// Keeps its camera's picture at an aspect ratio of at least 4:3: on narrower screens the
// picture keeps its width and is centred between bars above and below.
namespace Cobblecart
{
class CameraLetterbox : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CameraLetterbox, ZizavEngine::NuboBehaviour)
public:
    static constexpr float kMinimumAspect = 4.0f / 3.0f;

    void Start() { Refresh(); }
    DO2RUR_METHOD(Start)
    // Cheap while the screen's aspect stays the same, so it runs every frame.
    void Update() { Refresh(); }
    DO2RUR_METHOD(Update)
    void Refresh();
    // The viewport for a screen of the aspect, from the camera's current one.
    static ZizavEngine::Rect LetterboxRect(ZizavEngine::Rect current, float aspect);
    float GetLastAspect() { return lastAspect; }

    DO2RUR_FIELD(Private, float, lastAspect)
    DO2RUR_END
};
}
