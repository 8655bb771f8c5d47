#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Game/creatures/EyeController.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/sprites/MeshSprite.h"

namespace ZizavEngine
{
class AudioSource;
class Transform;
} // namespace ZizavEngine

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

namespace Cobblecart
{
struct CharacterCheerEvent;
} // namespace Cobblecart

// A character riding in the machine as a part of its own: eyes that follow the touch or wander,
// a blinking face whose expression follows how fast it moves and falls or is set by the game for
// a while, a sound per expression, dust and sparks on hard impacts, and eyes gone limp once
// the part is no longer joined to the machine.
namespace Cobblecart::Passengers
{
class CharacterPart : public BasePart
{
    DO2RUR_CLASS(CharacterPart, BasePart)
public:
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, impactParticles)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, scaredImpactParticles)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, hitParticles)
    DO2RUR_FIELD(Public, float, scaredSpeed)
    DO2RUR_FIELD(Public, float, scaredFallSpeed)
    DO2RUR_FIELD(Public, bool, followTouch)
    DO2RUR_FIELD(Private, float, hitEmissionTime)
    DO2RUR_FIELD(Private, EyeController*, eyes)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, pupils)
    DO2RUR_FIELD(Private, float, wanderTime)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, scaredSounds)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, hitSounds)
    DO2RUR_FIELD(Private, std::int32_t, expression)
    DO2RUR_FIELD(Private, float, expressionTime)
    DO2RUR_FIELD(Private, MeshSpriteSelector*, face)
    DO2RUR_FIELD(Private, float, blinkTimer)
    DO2RUR_FIELD(Private, bool, expressionLocked)
    DO2RUR_FIELD(Private, ZizavEngine::AudioSource*, expressionSound)
    DO2RUR_FIELD(Private, bool, limp)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void Update();
    DO2RUR_METHOD(Update)
    void OnCollisionEnter(ZizavEngine::Collision* collision);
    DO2RUR_METHOD(OnCollisionEnter)

    void SetExpression(std::int32_t code);
    DO2RUR_METHOD(SetExpression)
    // The timed expressions: automatic faces and blinks wait while one runs.
    plat::do2rur::Iterator ShowExpressionFor(std::int32_t code, float seconds);
    plat::do2rur::Iterator PlayExpressionAnimation(std::int32_t code);
    plat::do2rur::Iterator ShowExpressionThenRestore(std::int32_t code, float seconds, std::int32_t restoreCode);
    void ShowExpressionBriefly(std::int32_t code, std::int32_t restoreCode);
    // The face sprite's name of the code; null for a code without one.
    static const char* ExpressionSpriteName(std::int32_t code);
    // The expression motion asks for: frightened when fast or falling fast, else resting; the
    // current one within a second of the last change.
    std::int32_t ComputeExpression();

    // A passenger can be carried by another part.
    bool IsFlagF() override { return true; }
    // Its body for the run is the base part's, damped more.
    void EnsureRigidbody() override;

    std::int32_t get_Expression() { return expression; }
    bool get_ExpressionLocked() { return expressionLocked; }
    bool get_Limp() { return limp; }
    float get_HitEmissionTime() { return hitEmissionTime; }
    EyeController* get_Eyes() { return eyes; }
    ZizavEngine::Transform* get_Pupils() { return pupils; }
    MeshSpriteSelector* get_Face() { return face; }
    ZizavEngine::AudioSource* get_ExpressionSound() { return expressionSound; }

    static void OnCheer(System::Object* target, const CharacterCheerEvent& event);

    static constexpr std::int32_t kResting = 0;
    static constexpr std::int32_t kCheer = 1;
    static constexpr std::int32_t kScared = 3;
    static constexpr std::int32_t kHit = 5;
    static constexpr std::int32_t kBlink = 6;
    DO2RUR_END

private:
    void UpdateEyes();
};
}
