#pragma once

#include <cstdint>

// A quantity at wind strengths 0, 1/9, ... 1.
struct WindCurve
{
    float points[10];
    // Linear between neighbouring points; the end points outside [0, 1].
    float Sample(float strength) const;
};

// The process-wide xorshift-128 generator of the wind (seed 0).
class WindRandom
{
public:
    static uint32_t Next();
    // In [0, 1].
    static float NextFloat();
    // a × r + b × (1 − r) with a fresh r.
    static double Between(double a, double b);
};

// The wind acting on one kind of tree: follows its owner's target direction and strength with
// a smoothed response, adds random gusts, advances ten oscillation phases and fills sixteen
// shader vectors.
struct TreeWind
{
    struct Vector4
    {
        float x, y, z, w;
    };

    struct Parameters
    {
        float strengthResponse;
        float directionResponse;
        float anchorLift;
        float anchorDistanceScale;
        WindCurve rates[10]; // R0 ... R9
        float v1, v2;
        WindCurve k1to5[5];
        float v3, v4, v5;
        WindCurve k6to8[3];
        float v6, v7, v8;
        WindCurve k9to13[5];
        float v9, unused1[4], v10;
        WindCurve k14to18[5];
        float v11, unused2[4], v12;
        WindCurve k19;
        float v13, v14, unused3[4];
        float movementScale, unused4[5];
        float gustFrequency; // percent chance per update
        float gustStrengthMin, gustStrengthMax;
        float gustDurationMin, gustDurationMax;
        float gustRiseScale, gustFallScale;
        float anchorOffset[3];
        float overallScale;  // V15
        uint8_t options[10]; // [3] option A, [9] option B
    };

    struct State
    {
        float strength;
        float direction[3];
        double lastTime = -1.0;
        bool gustingEnabled;
        float gust;
        double gustTarget, gustRiseEnd, gustEnd, gustStart, gustStartValue, gustFallStart;
        float strengthTarget;
        double strengthStart, strengthEnd;
        float strengthAtStart;
        float directionTarget[3];
        float directionMidpoint[3];
        double directionStart, directionEnd;
        float directionAtStart[3];
        float movement[2];
        float phaseSteps[10];
        float phases[10];
    };

    Parameters params {};
    State state {};
    Vector4 outputs[16] {};

    void SetTimeBase(double time) { state.lastTime = time; }
    // The owner passes a unit direction.
    void SetTarget(const float direction[3], float strength);
    void Advance(bool enabled, double time);
    void UpdateGust(double time, double elapsed);
    void ComputeBranchAnchor(float out[3]) const;

private:
    void SetRestOutputs();
};
