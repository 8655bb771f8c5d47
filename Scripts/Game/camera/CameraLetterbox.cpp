#include "Scripts/Game/camera/CameraLetterbox.h"

#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/VectorMath.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
ZizavEngine::Rect CameraLetterbox::LetterboxRect(ZizavEngine::Rect current, float aspect)
{
    if (aspect >= kMinimumAspect)
        return ZizavEngine::Rect {0.0f, 0.0f, 1.0f, 1.0f};
    current.m_Height = aspect / kMinimumAspect;
    current.m_YMin = (1.0f - current.m_Height) * 0.5f;
    return current;
}

void CameraLetterbox::Refresh()
{
    const std::int32_t height = ZizavEngine::Screen::get_height();
    // No screen yet: nothing to fit.
    if (height <= 0)
        return;
    const float aspect = static_cast<float>(ZizavEngine::Screen::get_width()) / static_cast<float>(height);
    if (aspect == lastAspect)
        return;
    lastAspect = aspect;
    ZizavEngine::Camera* camera = GetComponentOf<ZizavEngine::Camera>(get_gameObject());
    if (!IsAlive(camera))
        return;
    camera->set_rect(LetterboxRect(camera->get_rect(), aspect));
}
}
