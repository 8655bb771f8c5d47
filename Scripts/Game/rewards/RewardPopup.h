#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"

namespace ZizavEngine
{
class TextMesh;
} // namespace ZizavEngine

// The reward popup on the GUI layer: a title and a value text, shown in front of the camera it
// is given, in a style and display mode of the caller's.
namespace Cobblecart
{
class RewardPopup : public CachedBehaviour
{
    DO2RUR_CLASS(RewardPopup, CachedBehaviour)
public:
    static constexpr float kCameraDistance = 10.0f;

    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, titleText)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, valueText)
    DO2RUR_FIELD(Public, std::int32_t, style)
    DO2RUR_FIELD(Public, std::int32_t, mode)

    // Found later even while hidden; hides itself until shown.
    void Awake();
    DO2RUR_METHOD(Awake)
    // The scene's popup shows the texts; nothing when the scene has none.
    static void Show(std::int32_t style, std::int32_t mode, ZizavEngine::Component* camera, System::String* title, System::String* value);
    DO2RUR_END
};
}
