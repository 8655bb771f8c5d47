/*
 * Turns one look vector into a local position and scale for each pupil. Start records where the
 * pupils rest, and Pose measures from that, so it has to run before the first Update. The look
 * comes from the pointer or from a stored target, which wins when it is set; Update limits its
 * length, builds a single turn from it and hands that same turn to every living entry.
 */
#include "Scripts/Game/creatures/EyeController.h"

#include "Content/Manifest/parts/Eyes.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
using ZizavEngine::Quaternion;
using ZizavEngine::QuaternionMath;
using ZizavEngine::Vector3;
using ZizavEngine::Vector3Math;

void EyeEntry::Ctor()
{
    travel = 1.0f;
    squash = ZizavEngine::Vector2 {1.0f, 1.0f};
}

// Swings a point at depth travel by the turn and reads the result back flat. With a rest position
// of zero and travel 1, a 30 degree turn about y moves x by 0.5 and gives sx = cos 30 = 0.87.
void EyeEntry::Pose(Quaternion turn, Vector3& position, Vector3& scale)
{
    const Vector3 offset {restPosition.x, restPosition.y, travel};
    const Vector3 moved = turn * offset;
    const Quaternion tilt = QuaternionMath::FromToRotation(offset, moved);
    float sx = (tilt * Vector3Math::right()).x;
    float sy = (tilt * Vector3Math::up()).y;
    float x = moved.x, y = moved.y;
    // A locked axis keeps both its rest coordinate and its full size, since a pupil that does not
    // slide must not narrow either.
    if (lockX)
    {
        x = restPosition.x;
        sx = 1.0f;
    }
    if (lockY)
    {
        y = restPosition.y;
        sy = 1.0f;
    }
    position = Vector3 {x, y, restPosition.z};
    // Squash blends between no narrowing at 0 and the full cosine at 1: sx = 0.8 with squash 0.5
    // gives 0.9.
    scale = Vector3 {1.0f - squash.x + sx * squash.x, 1.0f - squash.y + sy * squash.y, 1.0f};
}

void EyeController::Ctor()
{
    lookScale = 0.2f;
    lookDepth = -0.5f;
}

void EyeController::Start()
{
    // Runs once per controller, because a second capture would take an already shifted pupil as
    // its rest position.
    if (!initialized)
    {
        initialized = true;
        for (std::int32_t i = 0; eyes != nullptr && i < eyes->Count(); ++i)
        {
            EyeEntry* eye = (*eyes)[i];
            if (eye != nullptr && IsAlive(eye->pupil))
                eye->restPosition = eye->pupil->get_transform()->get_localPosition();
        }
    }
    hasTarget = false;
}

void EyeController::SetLookTarget(float x, float y, float z)
{
    if (followPointer)
        return;
    lookTarget = Vector3 {x, y, z};
    hasTarget = true;
}

void EyeController::ScaleFollowSpeed(float factor)
{
    for (std::int32_t i = 0; eyes != nullptr && i < eyes->Count(); ++i)
        if (EyeEntry* eye = (*eyes)[i]; eye != nullptr)
            eye->restPosition.z *= factor;
}

ZizavEngine::Camera* EyeController::PointerCamera()
{
    namespace Eyes = Manifest::Eyes;
    ZizavEngine::GameObject* tagged = ZizavEngine::GameObject::FindGameObjectWithTag(System::String::New(Eyes::kCameraTag));
    if (!IsAlive(tagged))
        tagged = ZizavEngine::GameObject::FindGameObjectWithTag(System::String::New(Eyes::kFallbackCameraTag));
    return IsAlive(tagged) ? GetComponentOf<ZizavEngine::Camera>(tagged) : nullptr;
}

Quaternion EyeController::TurnFor(Vector3 look)
{
    // The depth fixes how far a look can turn the eye: a full look of 1 along x with the defaults
    // gives (0.2, 0, -0.5), about 22 degrees.
    const Vector3 dir = Vector3Math::Normalize(Vector3 {look.x * lookScale, look.y * lookScale, lookDepth});
    return QuaternionMath::FromToRotation(Vector3 {0.0f, 0.0f, lookDepth}, dir);
}

void EyeController::Update()
{
    ZizavEngine::Transform* own = get_transform();
    if (followPointer)
    {
        // Without a camera the eyes keep their last look rather than stare at the origin.
        if (ZizavEngine::Camera* camera = PointerCamera(); IsAlive(camera))
        {
            const Vector3 d = camera->ScreenToWorldPoint(ZizavEngine::Input::get_mousePosition()) - own->get_position();
            // Depth is dropped and the offset damped, so a pointer 2 units to the right gives 0.6
            // and the length limit below is reached at about 3.3 units.
            lookVector = Vector3 {0.3f * d.x, 0.3f * d.y, 0.0f};
        }
    }
    if (hasTarget)
        lookVector = lookTarget;
    lookVector = QuaternionMath::Inverse(own->get_rotation()) * lookVector;
    if (Vector3Math::SqrMagnitude(lookVector) > 1.0f)
        lookVector = Vector3Math::Normalize(lookVector);
    const Quaternion turn = TurnFor(lookVector);
    for (std::int32_t i = 0; eyes != nullptr && i < eyes->Count(); ++i)
    {
        EyeEntry* eye = (*eyes)[i];
        if (eye == nullptr || !IsAlive(eye->pupil))
            continue;
        Vector3 position, scale;
        eye->Pose(turn, position, scale);
        ZizavEngine::Transform* pupil = eye->pupil->get_transform();
        pupil->set_localPosition(position);
        pupil->set_localScale(scale);
    }
}
}
