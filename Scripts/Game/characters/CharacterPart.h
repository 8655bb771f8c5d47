#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Game/parts/PartVariants.h"

namespace ZizavEngine
{
class AudioChorusFilter;
class AudioDistortionFilter;
class AudioEchoFilter;
class AudioHighPassFilter;
class AudioLowPassFilter;
class AudioReverbFilter;
class AudioSource;
class Transform;
} // namespace ZizavEngine

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The living character on the machine's core: a face of eight expressions chosen by its speed
// and by timed reactions, each with a voice that carries copies of the character's own audio
// filters; eyes that wander or look at what happens; two moods that rise with reactions and
// decay; a breathing body while it drives its part of the machine alone; particles of impacts,
// driving and shocks; a body damped near rest; watchers that tell when the machine stands still
// too long or leaves the level's area; and the distances it travels, alone and carried.
namespace Cobblecart
{
class FaceController;
class FaceSpriteSelector;
class ReactionTable;
struct CharacterCheerEvent;
struct CharacterLookEvent;
struct CharacterReactionEvent;
struct CharacterReliefEvent;
struct CharacterRerollEvent;
struct CharacterStillResetEvent;

// One frame of a hit's falling particle emission: the rate is the time left (doubled above two
// seconds) while it lasts, then the particles stop. False once they stopped.
bool FadeHitEmission(ZizavEngine::ParticleSystem* particles, float& timeLeft, float delta);

class CharacterPart : public TypeTenPart
{
    DO2RUR_CLASS(CharacterPart, TypeTenPart)
public:
    // The voices, one set per expression: voiceSetSizes[k] sources of voiceSources in a row.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, voiceSources)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, voiceSetSizes)
    DO2RUR_FIELD(Public, float, fallSpeed)
    DO2RUR_FIELD(Public, float, speedLow)
    DO2RUR_FIELD(Public, float, speedHigh)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, impactParticles)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, drivenParticles)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, shockParticles)
    DO2RUR_FIELD(Public, bool, voiceMuted)
    DO2RUR_FIELD(Public, float, voicePitch)
    DO2RUR_FIELD(Private, std::int32_t, currentExpression)
    DO2RUR_FIELD(Private, float, expressionTime)
    DO2RUR_FIELD(Private, ZizavEngine::AudioSource*, currentVoice)
    DO2RUR_FIELD(Private, float, blinkTimer)
    DO2RUR_FIELD(Private, bool, expressionBusy)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, body)
    DO2RUR_FIELD(Private, FaceSpriteSelector*, faceSelector)
    DO2RUR_FIELD(Private, FaceController*, faceEffect)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, pupil)
    DO2RUR_FIELD(Private, float, shockTimer)
    DO2RUR_FIELD(Private, float, distanceAlone)
    DO2RUR_FIELD(Private, float, distanceLinked)
    DO2RUR_FIELD(Private, ZizavEngine::Vector2, gaze)
    DO2RUR_FIELD(Private, ZizavEngine::Vector2, gazeTarget)
    DO2RUR_FIELD(Private, float, nextGlanceTime)
    DO2RUR_FIELD(Private, bool, lookingAtPoint)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, lookPoint)
    DO2RUR_FIELD(Private, bool, staring)
    DO2RUR_FIELD(Private, float, stareDistance)
    DO2RUR_FIELD(Private, float, stareTimer)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, reactionPoint)
    DO2RUR_FIELD(Private, float, reactionTime)
    DO2RUR_FIELD(Private, std::int32_t, reactionId)
    DO2RUR_FIELD(Private, bool, reactionPending)
    DO2RUR_FIELD(Private, std::int32_t, reliefId)
    DO2RUR_FIELD(Private, bool, reliefPending)
    DO2RUR_FIELD(Private, float, moodA)
    DO2RUR_FIELD(Private, float, moodB)
    DO2RUR_FIELD(Private, bool, moodTimerArmed)
    DO2RUR_FIELD(Private, float, nextMoodTime)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, stillPosition)
    DO2RUR_FIELD(Private, float, stillTime)
    DO2RUR_FIELD(Private, bool, stuckReported)
    DO2RUR_FIELD(Private, bool, faceReady)
    DO2RUR_FIELD(Private, float, breathTime)
    DO2RUR_FIELD(Private, bool, breathingOff)
    DO2RUR_FIELD(Private, ZizavEngine::AudioChorusFilter*, chorusFilter)
    DO2RUR_FIELD(Private, ZizavEngine::AudioDistortionFilter*, distortionFilter)
    DO2RUR_FIELD(Private, ZizavEngine::AudioEchoFilter*, echoFilter)
    DO2RUR_FIELD(Private, ZizavEngine::AudioHighPassFilter*, highPassFilter)
    DO2RUR_FIELD(Private, ZizavEngine::AudioLowPassFilter*, lowPassFilter)
    DO2RUR_FIELD(Private, ZizavEngine::AudioReverbFilter*, reverbFilter)
    DO2RUR_FIELD(Private, float, speed)
    DO2RUR_FIELD(Private, float, lastSpeed)
    DO2RUR_FIELD(Private, ReactionTable*, reactions)
    // Whether the blink of this frame happened (it holds the speed face back for the frame).
    DO2RUR_FIELD(Private, bool, blinkedThisFrame)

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
    void FixedUpdate();
    DO2RUR_METHOD(FixedUpdate)
    void OnCollisionEnter(ZizavEngine::Collision* collision);
    DO2RUR_METHOD(OnCollisionEnter)

    bool get_CheckBounds() { return get_BoundsCheck(); }
    void set_CheckBounds(bool value) { set_BoundsCheck(value); }
    float get_DistanceAlone() { return distanceAlone; }
    float get_DistanceLinked() { return distanceLinked; }
    // Carried by another part of the machine.
    bool get_HasLinkedPart();
    // The machine's part count of the character's connected component.
    std::int32_t get_ComponentTotal();
    std::int32_t get_CurrentExpression() { return currentExpression; }
    bool get_ExpressionBusy() { return expressionBusy; }
    float get_MoodA() { return moodA; }
    float get_MoodB() { return moodB; }
    bool get_Staring() { return staring; }
    bool get_BreathingOff() { return breathingOff; }
    float get_ShockTimer() { return shockTimer; }
    float get_StareDistance() { return stareDistance; }
    ZizavEngine::Vector2 get_Gaze() { return gaze; }
    ZizavEngine::Transform* get_Body() { return body; }
    ZizavEngine::Transform* get_Pupil() { return pupil; }
    ZizavEngine::AudioSource* get_CurrentVoice() { return currentVoice; }
    void set_Moods(float a, float b)
    {
        moodA = a;
        moodB = b;
    }

    // Shows the expression for the seconds, then the neutral face; speed faces wait meanwhile.
    void PlayExpression(std::int32_t kind, float seconds);
    // The face sprite's name of the expression; null for a kind without one.
    static const char* FaceNameOf(std::int32_t kind);
    // The face of the expression, and its voice in a level's run. (The core's own expression,
    // the mark of a finished level, stays the base's.)
    void SetExpression(std::int32_t kind);
    // The machine launched the character: its body sweeps for contacts and no longer breathes.
    void OnLaunched();
    // A part now carries the character (or none does): discrete contacts while carried,
    // continuous ones alone.
    void ConfigurePhysics() override;
    // A blast at the point, within 1.5 units, tears the character from its joints (let go with
    // the strength) and makes the body sweep for contacts.
    void ApplyBlast(ZizavEngine::Vector3 point, std::int32_t strength);
    // The body for the run is the character's own (SetUpBody).
    void EnsureRigidbody() override { SetUpBody(); }
    // The base part's body (constraints, mass, drags, interpolation), with discrete contacts.
    void SetUpBody();

    static void OnLookAt(System::Object* target, const CharacterLookEvent& event);
    static void OnReaction(System::Object* target, const CharacterReactionEvent& event);
    static void OnRelief(System::Object* target, const CharacterReliefEvent& event);
    static void OnCheer(System::Object* target, const CharacterCheerEvent& event);
    static void OnStillReset(System::Object* target, const CharacterStillResetEvent& event);
    static void OnReroll(System::Object* target, const CharacterRerollEvent& event);

    // Expressions.
    static constexpr std::int32_t kNeutral = 0;
    static constexpr std::int32_t kGlad = 1;
    static constexpr std::int32_t kMoving = 2;
    static constexpr std::int32_t kFast = 3;
    static constexpr std::int32_t kFalling = 4;
    static constexpr std::int32_t kShock = 5;
    static constexpr std::int32_t kBlink = 6;
    static constexpr std::int32_t kCruising = 7;
    static constexpr std::int32_t kExpressionCount = 8;
    // Impacts faster than this raise the dust.
    static constexpr float kImpactSpeed = 2.0f;

    // The body's drag and angular drag at the speed: damped up to 2.7 near rest.
    static float DragAt(float speed) { return speed < 1.0f ? 0.2f + (1.0f - speed) * 2.5f : 0.2f; }
    static float AngularDragAt(float speed) { return speed < 1.0f ? 0.2f + (1.0f - speed) * 2.5f : 0.05f; }
    // A mood after `delta` seconds of decay at `perFrame` a sixtieth of a second.
    static float Decayed(float mood, float perFrame, float delta);
    // The speed's face: moving, cruising and fast above the thresholds, falling when off the
    // ground for more than a quarter second faster than the fall speed.
    static std::int32_t SpeedExpression(ZizavEngine::Vector3 velocity, float speedLow, float speedHigh, float fallSpeed, float sinceGround);
    // The breathing body's scale and local place at phase t.
    static ZizavEngine::Vector3 BreathScale(float t);
    static ZizavEngine::Vector3 BreathOffset(float t);
    // Inside the level's area (left x, top y, width, height): not below it, and within a tenth
    // of its width beside it.
    static bool InsideArea(ZizavEngine::Vector3 position, float x, float y, float width, float height);
    DO2RUR_END

private:
    void InitializeCharacter();
    void LoadDistances();
    void TuneDrag();
    void UpdateCharacter();
    void UpdateMood();
    void UpdateGaze();
    void Breathe();
    void WatchStillnessAndBounds();
    std::int32_t ChooseSpeedExpression();
    bool MachineRunning();
    bool InLevelRun();
    plat::do2rur::Iterator PlayExpressionRoutine(std::int32_t kind, float seconds);
    void PlayVoice(std::int32_t kind);
    void CopyFilters(ZizavEngine::GameObject* voice);
    ZizavEngine::Vector3 Velocity();
};
}
