/*
 * Turns touch events into the pull of a handle that fires at its end stop. OnInput tracks the
 * press and passes movement to Drag, which moves the handle between restValue and firedValue and
 * calls Fire past the latter; a quick release starts TapRoutine, which plays the pull by itself.
 * Update springs the handle back whenever isDragging is off, so that flag decides who moves it,
 * while isBusy shuts out input during the played pull.
 */
#include "Scripts/Game/screens/DragLever.h"

#include "Content/Manifest/menus/DragLever.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/SoundCue.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
using ZizavEngine::QuaternionMath;
using ZizavEngine::Vector3;
using ZizavEngine::Vector3Math;

void DragLever::Start()
{
    ZizavEngine::GameObject* eye = ZizavEngine::GameObject::Find(System::String::New(Manifest::DragLever::CameraLookupName));
    inputCamera = IsAlive(eye) ? GetComponentOf<ZizavEngine::Camera>(eye) : nullptr;
}

float DragLever::LeverAngle()
{
    float a = QuaternionMath::EulerAngles(handle->get_localRotation()).z;
    if (a > 0.0f)
        a -= 360.0f;
    return a;
}

void DragLever::SetEuler(Vector3 euler)
{
    handle->set_localRotation(QuaternionMath::Euler(euler));
}

void DragLever::OnInput(std::int32_t code, Vector3 screenPosition)
{
    if (isBusy)
        return;
    switch (code)
    {
    case kPress:
        // Stamped before the camera check, so a tap still works when no camera was found.
        pressTime = ZizavEngine::Time::get_realtimeSinceStartup();
        if (!IsAlive(inputCamera))
            return;
        lastTouchWorld = inputCamera->ScreenToWorldPoint(screenPosition);
        isDragging = true;
        break;
    case kRelease:
        if (ZizavEngine::Time::get_realtimeSinceStartup() - pressTime < tapMaxSeconds)
            StartCoroutine(TapRoutine());
        isDragging = false;
        break;
    case kCancel:
        isDragging = false;
        break;
    case kDrag:
        Drag(screenPosition);
        break;
    default:
        break;
    }
}

void DragLever::Drag(Vector3 screenPosition)
{
    if (!isDragging || !IsAlive(inputCamera) || !IsAlive(handle))
        return;
    const Vector3 p = inputCamera->ScreenToWorldPoint(screenPosition);
    // Only the vertical movement since the last event counts. For a lever, dragFactor turns world
    // units into degrees.
    const float d = (p.y - lastTouchWorld.y) * dragFactor;
    lastTouchWorld = p;
    if (kind == kLever)
    {
        const float h = LeverAngle() + d;
        // The fired end lies below the rest end. With rest 0 and fired -60, a lever at -50 pulled
        // by -15 would reach -65, so it is set to -60 and fires.
        if (h < firedValue.z)
        {
            SetEuler(firedValue);
            Fire();
        }
        else if (h > restValue.z)
            SetEuler(restValue);
        else
            SetEuler(Vector3 {0.0f, 0.0f, h});
        return;
    }
    // Along the handle's own y axis.
    handle->set_position(handle->get_position() + QuaternionMath::Rotate(handle->get_rotation(), Vector3 {0.0f, d, 0.0f}));
    if (handle->get_localPosition().y < firedValue.y)
    {
        handle->set_localPosition(firedValue);
        Fire();
    }
    else if (handle->get_localPosition().y > restValue.y)
        handle->set_localPosition(restValue);
}

// Each frame covers a share of the remaining way, about 0.32 at a frame time of 0.016 s. isLocked
// stops only this return; drags still move the handle.
void DragLever::Update()
{
    if (isDragging || isLocked || !IsAlive(handle))
        return;
    const float t = ZizavEngine::Time::get_deltaTime() * 20.0f;
    if (kind == kLever)
        SetEuler(Vector3Math::Slerp(Vector3 {0.0f, 0.0f, LeverAngle()}, restValue, t));
    else
        handle->set_localPosition(Vector3Math::Lerp(handle->get_localPosition(), restValue, t));
}

void DragLever::SetOffset(float x, float y, float z)
{
    if (!IsAlive(handle))
        return;
    const Vector3 at = restValue + Vector3 {x, y, z};
    if (kind == kLever)
        SetEuler(at);
    else
        handle->set_localPosition(at);
}

void DragLever::Fire()
{
    // Ends the drag, so further movement is ignored until a new press and Update can return the
    // handle.
    isDragging = false;
    ++fireCount;
    if (IsAlive(messageTarget) && messageName != nullptr && messageName->get_Length() > 0)
        messageTarget->SendMessage(messageName, nullptr, 1);
    if (IsAlive(fireCue))
        fireCue->Play();
}

plat::do2rur::Iterator DragLever::TapRoutine()
{
    if (isBusy)
        co_return;
    if (IsAlive(tapCue))
        tapCue->Play();
    isBusy = true;
    isAnimating = true;
    co_yield nullptr;
    // Set after the first yield because the release that started this routine clears the flag
    // right after StartCoroutine. Without it, Update would pull the handle back during the
    // animation.
    isDragging = true;
    float x = 1.0f;
    do
    {
        // x runs from 1 (rest) to 0 (fired) at 3 per second, so the pull takes about a third of a
        // second.
        x -= ZizavEngine::Time::get_deltaTime() * 3.0f;
        if (IsAlive(handle))
        {
            if (kind == kLever)
                SetEuler(Vector3Math::Slerp(firedValue, restValue, x));
            else
                handle->set_localPosition(Vector3Math::Lerp(firedValue, restValue, x));
        }
        co_yield nullptr;
    } while (x > 0.0f);
    isAnimating = false;
    Fire();
    // Cleared after Fire, so input arriving while the message is handled is still dropped.
    isBusy = false;
}
}
