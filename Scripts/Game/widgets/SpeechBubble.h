#pragma once

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// A short localized text beside a target of the scene: it follows the target every frame, keeps
// its body inside the right edge of the GUI camera's view by sliding the body (and, far out, its
// tail) left, opens with an animation once it has a text and closes at the next touch.
namespace ZizavEngine
{
class Camera;
class TextMesh;
class Transform;
}

namespace Cobblecart
{
class LocalizedText;

class SpeechBubble : public CachedBehaviour
{
    DO2RUR_CLASS(SpeechBubble, CachedBehaviour)
public:
    static constexpr float kClosedScale = 0.001f;
    // Beyond this overflow the tail follows the body, this far behind.
    static constexpr float kTailSlack = 7.0f;

    DO2RUR_FIELD(Public, LocalizedText*, localizer)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, textMesh)
    DO2RUR_FIELD(Public, System::String*, text)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, target)
    DO2RUR_FIELD(Public, ZizavEngine::Camera*, guiCamera)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, body)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, tail)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, bodyOrigin)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, tailOrigin)
    DO2RUR_FIELD(Public, bool, closing)

    void set_Text(System::String* value) { text = value; }
    void set_Target(ZizavEngine::Transform* value) { target = value; }
    void SetText(System::String* value);
    void Close();
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    DO2RUR_END

private:
    plat::do2rur::Iterator OpenRoutine();
    plat::do2rur::Iterator DestroyRoutine();
    bool IsAnimating();
    void PlayClip(const char* clip);
};
}
