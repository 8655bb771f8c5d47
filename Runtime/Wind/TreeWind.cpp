/*
 * Eases wind direction and strength towards their targets, adds random gusts and turns the result
 * into phases and curve samples for the shader vectors. SetTarget opens time windows that begin at
 * the last recorded time; the current values and outputs change once Advance moves along them.
 * Within Advance, gusts come first and so see the strength of the previous step, then direction
 * and strength are eased, then their clamped sum w picks the point on the curves. The random
 * generator is shared by all instances, so one tree's gusts shift the sequence another draws.
 */
#include "Runtime/Wind/TreeWind.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kWindEpsilon = 1.1920929e-07f;

struct WindRandomState
{
    uint32_t x, y, z, w;
    WindRandomState()
    {
        uint32_t words[4];
        words[0] = 0;
        // Starts 0, 1, 1812433254 and wraps modulo 2^32. The added 1 keeps the words from all
        // being zero, a state xorshift could never leave.
        for (int i = 1; i < 4; ++i)
            words[i] = words[i - 1] * 1812433253u + 1u;
        x = words[0];
        y = words[1];
        z = words[2];
        w = words[3];
    }
};

WindRandomState& GetWindRandomState()
{
    static WindRandomState state;
    return state;
}

// Normalizes into out; all zero when the length is 0.
void NormalizeWind(const float in[3], float out[3])
{
    float length = std::sqrt(in[0] * in[0] + in[1] * in[1] + in[2] * in[2]);
    for (int i = 0; i < 3; ++i)
        out[i] = length > 0.0f ? in[i] / length : 0.0f;
}

double Clamp01(double value)
{
    return std::min(1.0, std::max(0.0, value));
}
}

float WindCurve::Sample(float strength) const
{
    // Ten points make nine segments: strength 0.5 gives f = 4.5, so points 4 and 5 are mixed in
    // equal parts. The test for i >= 9 also keeps i + 1 inside the array.
    float f = strength * 9.0f;
    int i = static_cast<int>(f);
    if (i >= 9)
        return points[9];
    if (i < 0)
        return points[0];
    float fraction = f - static_cast<float>(i);
    return points[i] * (1.0f - fraction) + points[i + 1] * fraction;
}

uint32_t WindRandom::Next()
{
    WindRandomState& s = GetWindRandomState();
    // The oldest word must be mixed into t before the shift below overwrites it.
    uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

float WindRandom::NextFloat()
{
    // 23 bits fit a float exactly. The largest value, 8388607, gives 1.0, so both ends of the
    // range can occur.
    return static_cast<float>(Next() & 0x7FFFFFu) * (1.0f / 8388607.0f);
}

double WindRandom::Between(double a, double b)
{
    double r = NextFloat();
    return a * r + b * (1.0 - r);
}

void TreeWind::SetTarget(const float direction[3], float strength)
{
    State& s = state;
    const double now = s.lastTime;
    // Compared with the stored target, so passing the same direction again does not restart a turn
    // under way.
    if (direction[0] != s.directionTarget[0] || direction[1] != s.directionTarget[1] || direction[2] != s.directionTarget[2])
    {
        float dot = s.direction[0] * direction[0] + s.direction[1] * direction[1] + s.direction[2] * direction[2];
        // k is 1 for no turn and 0 for a reversal. With a response of 2, a reversal takes 2, a
        // right angle 1.5 and a tiny turn about 1.
        float k = (dot + 1.0f) * 0.5f;
        double duration = params.directionResponse * (1.0f - k) + 0.5f * params.directionResponse * k;
        s.directionStart = now;
        s.directionEnd = now + duration;
        float mean[3];
        for (int i = 0; i < 3; ++i)
        {
            s.directionAtStart[i] = s.direction[i];
            mean[i] = (s.direction[i] + direction[i]) * 0.5f;
            s.directionTarget[i] = direction[i];
        }
        NormalizeWind(mean, s.directionMidpoint);
    }
    // A strength that is not a number is passed over: taken, it would hold the current strength
    // at NaN for good, since every later window starts from it.
    if (std::isfinite(strength) && strength != s.strengthTarget)
    {
        // A change of 1 takes the full response and a tiny one half of it: with a response of 4, a
        // change of 0.5 takes 3.
        float a = std::fabs(strength - s.strength);
        double duration = params.strengthResponse * a + 0.5f * params.strengthResponse * (1.0f - a);
        s.strengthStart = now;
        s.strengthEnd = now + duration;
        s.strengthAtStart = s.strength;
        s.strengthTarget = strength;
    }
}

void TreeWind::UpdateGust(double time, double elapsed)
{
    State& s = state;
    // A new gust may start when none is running or while one holds its peak, but not during a rise
    // or fall.
    if (time > s.gustEnd || (s.gustRiseEnd < time && time < s.gustFallStart))
    {
        double r = WindRandom::NextFloat();
        // The elapsed time stands on both sides, so the chance does not depend on it. When it is 0
        // the strict comparison fails and no gust starts.
        if (elapsed * (1.0 - r) < params.gustFrequency * elapsed * 0.01)
        {
            s.gustStart = time;
            s.gustStartValue = s.gust;
            s.gustTarget = WindRandom::Between(params.gustStrengthMin, params.gustStrengthMax);
            // Limits the gust to the room the strength leaves: at strength 0.8, a draw of 0.7
            // becomes about 0.2.
            if (s.gustTarget > 1.0 - s.strength)
                s.gustTarget = 1.0 - s.strength;
            double a = std::fabs(s.gustTarget - s.strength);
            double b = params.strengthResponse * a + 0.5 * params.strengthResponse * (1.0 - a);
            // A gust that starts from a peak may have a lower target; its first phase then goes
            // down and uses the fall scale.
            double scale = s.gustTarget > s.gust ? params.gustRiseScale : params.gustFallScale;
            s.gustRiseEnd = time + scale * WindRandom::Between(b, 2.0 * b);
            s.gustFallStart = s.gustRiseEnd + WindRandom::Between(params.gustDurationMin, params.gustDurationMax);
            s.gustEnd = s.gustFallStart + params.gustFallScale * WindRandom::Between(2.0 * b, 3.0 * b);
        }
    }
    if (time < s.gustRiseEnd)
    {
        double t = (time - s.gustStart) / (s.gustRiseEnd - s.gustStart);
        // A logistic curve: about 0.0025 at t = 0, 0.5 halfway and 0.9975 at the end. Between rise
        // and fall nothing writes the gust, so it keeps the last value reached here.
        double rise = 1.0 / (1.0 + std::exp(-(12.0 * t - 6.0)));
        s.gust = static_cast<float>(s.gustTarget * rise + s.gustStartValue * (1.0 - rise));
    }
    // This still runs after gustEnd, where t exceeds 1 and the result soon turns negative; the
    // clamp below then holds the gust at 0. A gust started in this update has its fall start
    // ahead, so it is not touched.
    if (time > s.gustFallStart && s.gustEnd > 0.0 && s.gustFallStart < s.gustEnd)
    {
        double t = (time - s.gustFallStart) / (s.gustEnd - s.gustFallStart);
        double fall = 0.5 * t + 0.5 / (1.0 + std::exp(-(12.0 * t - 6.0)));
        s.gust = static_cast<float>(s.gustTarget * (1.0 - fall));
    }
    s.gust = std::min(1.0f, std::max(0.0f, s.gust));
}

void TreeWind::ComputeBranchAnchor(float out[3]) const
{
    // The lift is added before normalizing, so it tilts the direction without changing the
    // distance from the offset.
    float lifted[3] = {state.direction[0], state.direction[1] + params.anchorLift, state.direction[2]};
    float v[3];
    NormalizeWind(lifted, v);
    for (int i = 0; i < 3; ++i)
        out[i] = params.anchorOffset[i] + v[i] * params.overallScale * params.anchorDistanceScale;
}

void TreeWind::SetRestOutputs()
{
    // Components not assigned here, such as z and w of o[4] and the whole of o[15], keep their
    // earlier values.
    Vector4* o = outputs;
    o[0] = {1, 0, 0, 0};
    o[1] = {0, 0, 1, 1};
    o[2] = o[3] = o[9] = o[12] = {0, 0, 0, 0};
    o[4].x = o[4].y = 0;
    o[5].x = o[5].y = o[5].z = 0;
    o[6].x = o[6].y = o[6].z = 0;
    o[7].x = o[7].y = 0;
    o[8].x = o[8].y = 0;
    o[8].z = 1;
    o[10].x = o[10].y = o[10].z = 0;
    o[11].x = o[11].y = 0;
    o[11].z = 1;
    o[13].x = o[13].y = o[13].z = 0;
    o[14] = {0, 0, 0, 1};
}

void TreeWind::Advance(bool enabled, double time)
{
    State& s = state;
    const Parameters& p = params;
    // -1 marks a wind that has no recorded time yet; its first step has no length, whatever the
    // clock shows.
    double elapsed = s.lastTime == -1.0 ? 0.0 : time - s.lastTime;
    // Recorded before the disabled return, so that enabling the wind again does not add the whole
    // pause to the phases.
    s.lastTime = time;
    if (!enabled)
    {
        SetRestOutputs();
        return;
    }
    if (s.gustingEnabled)
        UpdateGust(time, elapsed);

    // Direction: eased through the midpoint, so a turn never passes through a jump.
    double td = s.directionEnd <= s.directionStart ? 1.0 : Clamp01((time - s.directionStart) / (s.directionEnd - s.directionStart));
    // Half linear, half smoothstep: 0, 0.5 and 1 map to themselves, while 0.25 gives about 0.203.
    double q = 0.5 * td + 0.5 * td * td * (3.0 - 2.0 * td);
    float direction[3];
    for (int i = 0; i < 3; ++i)
    {
        if (q >= 0.5)
        {
            double u = (q - 0.5) * 2.0;
            direction[i] = static_cast<float>(s.directionMidpoint[i] * (1.0 - u) + s.directionTarget[i] * u);
        }
        else
        {
            double u = 2.0 * q;
            direction[i] = static_cast<float>(s.directionAtStart[i] * (1.0 - u) + s.directionMidpoint[i] * u);
        }
    }
    // A straight blend of two unit vectors is shorter than 1, so the length is restored here.
    NormalizeWind(direction, s.direction);

    // An empty strength window (no response time) takes the target at once, as the direction does.
    double ts = s.strengthEnd <= s.strengthStart ? 1.0 : Clamp01((time - s.strengthStart) / (s.strengthEnd - s.strengthStart));
    double c = ts * ts * (3.0 - 2.0 * ts);
    s.strength = static_cast<float>(s.strengthTarget * c + s.strengthAtStart * (1.0 - c));

    const float w = std::min(1.0f, std::max(0.0f, s.strength + s.gust));
    s.movement[0] += static_cast<float>(elapsed * s.direction[0] * w * p.movementScale);
    s.movement[1] += static_cast<float>(elapsed * s.direction[1] * w * p.movementScale);
    for (int k = 0; k < 10; ++k)
    {
        // Phases add up rate times elapsed time, so a change of strength alters their speed
        // without making them jump.
        s.phaseSteps[k] = static_cast<float>(elapsed * p.rates[k].Sample(w));
        s.phases[k] += s.phaseSteps[k];
    }

    // Maps the numbers 1 to 19 onto the separate arrays of Parameters: K(7) is k6to8[1].
    auto K = [&](int n) {
        if (n <= 5)
            return p.k1to5[n - 1].Sample(w);
        if (n <= 8)
            return p.k6to8[n - 6].Sample(w);
        if (n <= 13)
            return p.k9to13[n - 9].Sample(w);
        if (n <= 18)
            return p.k14to18[n - 14].Sample(w);
        return p.k19.Sample(w);
    };
    const float* P = s.phases;
    Vector4* o = outputs;
    o[0] = {s.direction[0], s.direction[1], s.direction[2], w};
    o[1] = {P[0], K(1), p.v1 == 0.0f ? 1.0f : 1.0f / p.v1, p.v2};
    o[2] = {P[1], K(3), P[2], K(6)};
    o[3] = {p.v4, p.v5, p.v7, p.v8};
    o[4].x = K(5);
    o[4].y = K(8);
    float anchor[3];
    ComputeBranchAnchor(anchor);
    // Splits the anchor into a unit direction in xyz and its length in w; an anchor of no length
    // gives zeros instead of a division by 0.
    float length = std::sqrt(anchor[0] * anchor[0] + anchor[1] * anchor[1] + anchor[2] * anchor[2]);
    if (length > 0.0f)
        o[5] = {anchor[0] / length, anchor[1] / length, anchor[2] / length, length};
    else
        o[5] = {0, 0, 0, 0};
    o[6].x = K(2);
    o[6].y = p.options[3] != 0 ? K(4) * p.overallScale : K(4);
    o[6].z = p.options[9] != 0 ? K(7) * p.overallScale : K(7);
    o[7].x = p.v3;
    o[7].y = p.v6;
    o[8].x = P[3];
    o[8].y = K(9);
    o[8].z = p.v10;
    o[9] = {P[4], K(10), K(11), K(12)};
    const float r5 = p.rates[5].Sample(w);
    o[10].x = K(13);
    // A rate below the epsilon gives 0 in place of a huge or infinite quotient. Otherwise, v9 = 3
    // at a rate of 5 would give 6.
    o[10].y = r5 < kWindEpsilon ? 0.0f : 10.0f * p.v9 / r5;
    o[10].z = P[5];
    o[11].x = P[6];
    o[11].y = K(14);
    o[11].z = p.v12;
    o[12] = {P[7], K(15), K(16), K(17)};
    const float r8 = p.rates[8].Sample(w);
    o[13].x = K(18);
    o[13].y = r8 < kWindEpsilon ? 0.0f : 10.0f * p.v11 / r8;
    o[13].z = P[8];
    o[14] = {P[9], K(19), p.v13, p.v14};
}
