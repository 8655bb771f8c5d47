#pragma once

// Components and scripts speak degrees, Box2D radians.
inline constexpr float kDegreesToRadians2D = 0.017453292f;
inline constexpr float kRadiansToDegrees2D = 57.29578f;

// The solver's tuning values as run-time variables; `Physics2DSettings` sets them. The packaged
// Box2D (2.4.1) takes only some of them at run time: the polygon radius goes on every shape the
// colliders build, and the restitution velocity threshold on every fixture and contact. The
// library compiles the rest in as constants of its solver (b2_maxLinearCorrection,
// b2_maxAngularCorrection, b2_maxTranslation, b2_maxRotation, b2_baumgarte, b2_toiBaumgarte,
// b2_timeToSleep and the two sleep tolerances): Box2D's own stepping keeps its defaults, which are
// also these fields' defaults, and the engine's own contact code (particle push-out) reads them.
struct Physics2DTuning
{
    float polygonRadius = 0.01f;
    float velocityThreshold = 1.0f;
    float maxLinearCorrection = 0.2f;
    float maxAngularCorrection = 8.0f * 0.017453292f;
    float maxTranslation = 2.0f;
    float maxTranslationSquared = 4.0f;
    float maxRotation = 0.5f * 3.14159265f;
    float maxRotationSquared = 0.25f * 3.14159265f * 3.14159265f;
    float baumgarte = 0.2f;
    float toiBaumgarte = 0.75f;
    float timeToSleep = 0.5f;
    float linearSleepTolerance = 0.01f;
    float angularSleepTolerance = 2.0f * 0.017453292f;
};

Physics2DTuning& GetPhysics2DTuning();
