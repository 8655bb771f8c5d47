#pragma once

// Components and scripts speak degrees, Box2D radians.
inline constexpr float kDegreesToRadians2D = 0.017453292f;
inline constexpr float kRadiansToDegrees2D = 57.29578f;

// The solver's tuning values as run-time variables. The packaged Box2D compiles its own copies
// in as constants, so these reach only the engine's side: the skin radius of the polygons the
// colliders build and the push-out of particle and cast contacts. `Physics2DSettings` sets them.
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
