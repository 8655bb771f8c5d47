/*
 * Drives the face, eyes, sounds and particles of a riding character. Update moves the eyes each
 * frame, then blinks and picks a face from the body's motion unless expressionLocked is set. The
 * timed coroutines hold that lock while they show a face of their own, started by cheers, hard
 * hits or other callers. Face changes other than blinks go through SetExpression, which also
 * records the time that ComputeExpression uses to hold a face for a while.
 */
#include "Scripts/Game/characters/PassengerCharacterPart.h"

#include "Content/Manifest/parts/Passenger.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/creatures/EyeController.h"
#include "Scripts/Game/characters/CharacterEvents.h"
#include "Scripts/Game/characters/CharacterPart.h"
#include "Scripts/Game/sprites/MeshSprite.h"

#include <cmath>

namespace Cobblecart::Passengers
{
namespace
{
namespace Passenger = Manifest::Passenger;
using ZizavEngine::Vector2;
using ZizavEngine::Vector3;

float Length(const Vector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

ZizavEngine::Transform* ChildNamed(ZizavEngine::Transform* parent, const char* name)
{
    return IsAlive(parent) ? parent->Find(System::String::New(name)) : nullptr;
}
}

void CharacterPart::Ctor()
{
    BasePart::Ctor();
}

void CharacterPart::Awake()
{
    BasePart::Awake();
    expression = kResting;
    // ChildNamed hands a missing parent on as null, so a character without one of these children
    // ends up with null eyes, pupils or face, which the later code checks for.
    ZizavEngine::Transform* holder = ChildNamed(ChildNamed(get_transform(), Passenger::kHeadChild), Passenger::kEyesChild);
    eyes = IsAlive(holder) ? GetComponentOf<EyeController>(holder->get_gameObject()) : nullptr;
    ZizavEngine::Transform* eyesTransform = IsAlive(eyes) ? eyes->get_transform() : nullptr;
    pupils = ChildNamed(eyesTransform, Passenger::kPupilsChild);
    ZizavEngine::Transform* faceChild = ChildNamed(eyesTransform, Passenger::kEyesChild);
    face = IsAlive(faceChild) ? GetComponentOf<MeshSpriteSelector>(faceChild->get_gameObject()) : nullptr;
}

void CharacterPart::OnEnable()
{
    TypedEvent<CharacterCheerEvent>::AddListener(this, &CharacterPart::OnCheer);
}

void CharacterPart::OnDisable()
{
    TypedEvent<CharacterCheerEvent>::RemoveListener(this, &CharacterPart::OnCheer);
}

void CharacterPart::OnCheer(System::Object* target, const CharacterCheerEvent&)
{
    if (auto* self = plat::do2rur::As<CharacterPart>(target); IsAlive(self))
        self->StartCoroutine(self->ShowExpressionFor(kCheer, 2.5f));
}

const char* CharacterPart::ExpressionSpriteName(std::int32_t code)
{
    return code >= 0 && code < Passenger::kExpressionCodes ? Passenger::kFaceNames[code] : nullptr;
}

void CharacterPart::SetExpression(std::int32_t code)
{
    // Asking for the current face again neither restarts its sound nor renews expressionTime, so
    // the automatic choice can call this every frame.
    if (code == expression)
        return;
    plat::do2rur::Array<ZizavEngine::AudioSource*>* sounds = code == kHit ? hitSounds : code == kScared ? scaredSounds
                                                                                                        : nullptr;
    // A code without a sprite name leaves the old sprite showing but is still stored as the
    // current expression below.
    if (const char* name = ExpressionSpriteName(code); name != nullptr && name[0] != '\0' && IsAlive(face))
        face->SelectByName(System::String::New(name));
    if (sounds != nullptr && sounds->Length() > 0 && GenericSingleton<GameSoundManager>::IsInstantiated())
    {
        // Only one expression sound runs at a time; the previous one is cut off before its
        // successor starts.
        if (IsAlive(expressionSound))
            expressionSound->Stop();
        expressionSound = GenericSingleton<GameSoundManager>::GetInstance()->PlayRandomSoundUnder(sounds, get_transform());
    }
    expressionTime = ZizavEngine::Time::get_time();
    expression = code;
}

std::int32_t CharacterPart::ComputeExpression()
{
    // Keeps the face from flickering when the speed hovers around a limit: one set at time 10
    // stays until 11 has passed.
    if (ZizavEngine::Time::get_time() <= expressionTime + 1.0f)
        return expression;
    ZizavEngine::Rigidbody* rigidbody = GetBody();
    const Vector3 v = IsAlive(rigidbody) ? rigidbody->get_velocity() : Vector3 {0, 0, 0};
    // Vertical speed counts extra. Falling straight down at 10 gives 10 + 0.3 * 10 = 13 against
    // scaredSpeed, and 10 against scaredFallSpeed; passing either limit is enough. A part without
    // a body counts as standing still.
    return Length(v) + 0.3f * std::fabs(v.y) > scaredSpeed || -v.y > scaredFallSpeed ? kScared : kResting;
}

void CharacterPart::UpdateEyes()
{
    if (!IsAlive(eyes))
        return;
    Vector3 target {0, 0, 0};
    if (followTouch)
    {
        ZizavEngine::Camera* camera = EyeController::PointerCamera();
        // Without a camera the touch has no world position, so the eyes keep their last target.
        if (!IsAlive(camera))
            return;
        const Vector3 p = camera->ScreenToWorldPoint(ZizavEngine::Input::get_mousePosition());
        const Vector3 own = get_transform()->get_position();
        target = Vector3 {p.x - own.x, p.y - own.y, 0.0f};
    }
    else
    {
        const float t = ZizavEngine::Time::get_time();
        const float n = ZizavEngine::Mathf::PerlinNoise(t * 0.6f, -1.5234f);
        // The wander clock runs at an uneven pace set by noise, so the gaze lingers and then moves
        // on. A noise value of 0.25 gives 0.25^1.5 = 0.125 of the frame's time.
        wanderTime += std::pow(ZizavEngine::Mathf::Clamp01(n), 1.5f) * ZizavEngine::Time::get_deltaTime();
        const Vector3 w {2.0f * ZizavEngine::Mathf::PerlinNoise(wanderTime, 0.123f) - 1.0f, 2.0f * ZizavEngine::Mathf::PerlinNoise(wanderTime, 5.9123f) - 1.0f, 0.0f};
        const float length = Length(w);
        if (length > 1e-6f)
        {
            // Rescales the length to length^1.2 and keeps the direction: 0.5 becomes about 0.44,
            // while 1 stays 1. The check above avoids dividing by zero and leaves the target at
            // zero.
            const float scale = std::pow(length, 1.2f) / length;
            target = Vector3 {w.x * scale, w.y * scale, 0.0f};
        }
    }
    eyes->SetLookTarget(target.x, target.y, target.z);
}

void CharacterPart::Update()
{
    UpdateEyes();
    if (!expressionLocked)
    {
        blinkTimer -= ZizavEngine::Time::get_deltaTime();
        bool blinked = false;
        // The timer also runs down behind other faces, so a blink that came due meanwhile happens
        // on the first unlocked frame back at rest.
        if (blinkTimer <= 0.0f && expression == kResting)
        {
            // Selected directly and not through SetExpression, so expression stays kResting and
            // its time is not renewed.
            if (IsAlive(face))
                face->SelectByName(System::String::New(ExpressionSpriteName(kBlink)));
            if (IsAlive(pupils))
            {
                const Vector2 r = ZizavEngine::Random::get_insideUnitCircle();
                pupils->set_localPosition(Vector3 {r.x * 0.05f, r.y * 0.05f, 0.0f});
            }
            blinkTimer = ZizavEngine::Random::Range(2.5f, 5.0f);
            blinked = true;
        }
        ContraptionController* machine = get_Contraption();
        // Ends the whole update, so the emission fade and the limp check below are not reached
        // either.
        if (!IsAlive(machine) || !machine->get_IsPhysicsActive())
            return;
        const std::int32_t chosen = ComputeExpression();
        // A change to kScared in a blinking frame waits for a later frame, so it does not replace
        // the blink at once.
        if (!blinked)
            SetExpression(chosen);
    }
    FadeHitEmission(hitParticles, hitEmissionTime, ZizavEngine::Time::get_deltaTime());
    // The limp flag makes the slowdown apply once; repeated each frame, the factor 0.01 would
    // shrink the follow speed towards nothing.
    if (!limp && GetComponentOf<ZizavEngine::Rigidbody>(get_gameObject()) == nullptr)
    {
        if (IsAlive(eyes))
            eyes->ScaleFollowSpeed(0.01f);
        limp = true;
    }
}

void CharacterPart::OnCollisionEnter(ZizavEngine::Collision* collision)
{
    BasePart::OnCollisionEnter(collision);
    if (collision == nullptr)
        return;
    const float s = Length(collision->get_relativeVelocity());
    // The limits overlap: a speed of 5 plays only the impact particles, 7 plays the hit reaction
    // as well, and exactly 4 plays neither.
    if (s >= 6.0f)
    {
        StartCoroutine(ShowExpressionFor(kHit, 1.0f));
        if (IsAlive(hitParticles))
            hitParticles->Play(true);
        hitEmissionTime = 4.0f;
    }
    if (s > 4.0f && IsAlive(impactParticles))
        impactParticles->Play(true);
    if (expression == kScared && IsAlive(scaredImpactParticles))
        scaredImpactParticles->Play(true);
}

void CharacterPart::EnsureRigidbody()
{
    BasePart::EnsureRigidbody();
    if (ZizavEngine::Rigidbody* rigidbody = GetBody(); IsAlive(rigidbody))
    {
        // Set after the base call, which provides the body and would otherwise have the last word
        // on its damping.
        rigidbody->set_drag(0.5f);
        rigidbody->set_angularDrag(1.0f);
    }
}

plat::do2rur::Iterator CharacterPart::ShowExpressionFor(std::int32_t code, float seconds)
{
    expressionLocked = true;
    SetExpression(code);
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(seconds);
    // Only the lock is lifted; the face stays until Update chooses again. A cheer of 2.5 seconds
    // has outlasted the one-second hold by then, so motion decides at once.
    expressionLocked = false;
}

plat::do2rur::Iterator CharacterPart::PlayExpressionAnimation(std::int32_t code)
{
    const char* name = ExpressionSpriteName(code);
    if (name == nullptr || name[0] == '\0' || !IsAlive(face))
        co_return;
    SpriteAnimation* entry = face->FindByName(System::String::New(name));
    float duration = 0.0f;
    // The end time of the last frame serves as the length of the animation. An entry without
    // frames gives 0, and the lock then lasts only for the shortest wait.
    if (entry != nullptr && entry->frames != nullptr && entry->frames->Count() > 0)
        duration = (*entry->frames)[entry->frames->Count() - 1]->endTime;
    expressionLocked = true;
    SetExpression(code);
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(duration);
    expressionLocked = false;
}

plat::do2rur::Iterator CharacterPart::ShowExpressionThenRestore(std::int32_t code, float seconds, std::int32_t restoreCode)
{
    expressionLocked = true;
    SetExpression(code);
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(seconds);
    expressionLocked = false;
    // Going through SetExpression renews the time, so a restored face that differs from the shown
    // one is held for another second before motion can replace it.
    SetExpression(restoreCode);
}

void CharacterPart::ShowExpressionBriefly(std::int32_t code, std::int32_t restoreCode)
{
    StartCoroutine(ShowExpressionThenRestore(code, 1.0f, restoreCode));
}
}
