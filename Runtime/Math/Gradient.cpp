/*
 * Stores colour and alpha key lists, evaluates them four times at a time, and bakes them into a
 * sampling table. The setters quantize key times to 16 bits, sort them and repair short lists, so
 * evaluation can rely on sorted times and at least two keys. Evaluation walks the colour list and
 * the alpha list separately, because entry i of the shared colour array serves two unrelated keys.
 * The table builder merges the times of both lists, sorts them and samples the gradient through
 * the same four-lane evaluators.
 */
#include "Runtime/Math/Gradient.h"

#include <algorithm>
#include <utility>

namespace
{
uint16_t TimeToFixed(float t)
{
    // The negated test also catches NaN, which would pass a plain t < 0 check and reach the
    // integer cast.
    if (!(t >= 0.0f))
        t = 0.0f;
    else if (t > 1.0f)
        t = 1.0f;
    // Adding 0.5 before truncation rounds to the nearest step: 0.5 becomes 32767.5 + 0.5 = 32768.
    return static_cast<uint16_t>(t * 65535.0f + 0.5f);
}

// Stable exchange sort over n keys; swap(i, j) exchanges key data, times are compared.
template<typename Swap>
void ExchangeSort(const uint16_t* times, int n, Swap swap)
{
    // After a swap the index steps back one place, so a small time keeps sinking until its left
    // neighbour is not larger. The callback has to exchange the times too, since they are read
    // again on the next pass; without that the loop would not end.
    int i = 0;
    while (i < n - 1)
    {
        // The strict comparison leaves equal times in place, which is what makes the sort stable.
        if (times[i] > times[i + 1])
        {
            swap(i, i + 1);
            i = std::max(i - 1, 0);
        }
        else
            ++i;
    }
}

// The four-lane walk shared by blend and fixed evaluation: lanes are clamped into the key range,
// then settled segment by segment. write(lane, k) sets the lane from key k (fixed) or from the
// segment ending at key k (blend).
template<typename Write>
void WalkKeys(const uint16_t* keyTimes, int n, const float t[4], bool fixed, Write write)
{
    // With fewer than two keys nothing is written, and the caller's initial values stand.
    if (n < 2)
        return;
    // The count fields are public, so the count is capped here to keep the walk inside the
    // eight-entry arrays.
    n = std::min(n, static_cast<int>(Gradient::kMaxKeys));
    float lane[4];
    for (int l = 0; l < 4; ++l)
        lane[l] = std::clamp(t[l], float(keyTimes[0]), float(keyTimes[n - 1]));

    auto anyAtOrBelow = [&](int k) {
        for (int l = 0; l < 4; ++l)
            if (lane[l] <= float(keyTimes[k]))
                return true;
        return false;
    };
    // Finds the first key that some lane does not lie beyond; earlier segments hold no lane and
    // are skipped. Key 0 is a candidate in fixed mode alone, because blending at key k also reads
    // key k - 1.
    int start = -1;
    if (fixed && anyAtOrBelow(0))
        start = 0;
    for (int k = 1; k < n && start < 0; ++k)
        if (anyAtOrBelow(k))
            start = k;
    if (start < 0)
        return;

    bool settled[4] = {false, false, false, false};
    for (int k = start; k < n; ++k)
    {
        bool allSettled = true;
        for (int l = 0; l < 4; ++l)
        {
            if (settled[l])
                continue;
            // An unsettled lane is rewritten at each key and the last write wins. It therefore
            // ends with the first key at or after its time, and values written for earlier keys
            // are provisional.
            write(l, k, lane[l]);
            settled[l] = float(keyTimes[k]) >= lane[l];
            allSettled = allSettled && settled[l];
        }
        if (allSettled)
            break;
    }
}

void Evaluate4(Vector4f out[4], const Gradient& g, const float times[4], bool fixed)
{
    // White and opaque is the result for any lane the walks leave unwritten.
    for (int r = 0; r < 4; ++r)
        out[r] = Vector4f(1.0f, 1.0f, 1.0f, 1.0f);
    float t[4];
    // Times are scaled to the keys' 16-bit units but not rounded, so blending stays continuous
    // between steps.
    for (int l = 0; l < 4; ++l)
        t[l] = times[l] * 65535.0f;

    auto fraction = [](const uint16_t* keyTimes, int k, float lane) {
        // With keys at 13107 and 39321, a lane at 26214 gives 13107 / 26214 = 0.5. The floor on
        // the divisor avoids dividing by zero when two keys share a time.
        float f = (lane - float(keyTimes[k - 1])) / std::max(float(keyTimes[k]) - float(keyTimes[k - 1]), 0.000001f);
        // A lane that lies beyond this segment would give more than 1; its value is replaced at a
        // later key.
        return std::min(f, 1.0f);
    };

    WalkKeys(g.m_ColorTimes, g.m_NumColorKeys, t, fixed, [&](int l, int k, float lane) {
        const ColorRGBAf& b = g.m_Keys[k];
        if (fixed)
        {
            out[0][l] = b.r;
            out[1][l] = b.g;
            out[2][l] = b.b;
            return;
        }
        const ColorRGBAf& a = g.m_Keys[k - 1];
        float f = fraction(g.m_ColorTimes, k, lane);
        out[0][l] = a.r + f * (b.r - a.r);
        out[1][l] = a.g + f * (b.g - a.g);
        out[2][l] = a.b + f * (b.b - a.b);
    });
    // The alpha walk uses its own times and count, so a lane may settle at a different index than
    // it did for colour.
    WalkKeys(g.m_AlphaTimes, g.m_NumAlphaKeys, t, fixed, [&](int l, int k, float lane) {
        if (fixed)
        {
            out[3][l] = g.m_Keys[k].a;
            return;
        }
        float f = fraction(g.m_AlphaTimes, k, lane);
        out[3][l] = g.m_Keys[k - 1].a + f * (g.m_Keys[k].a - g.m_Keys[k - 1].a);
    });
}

void ToColor32x4(ColorRGBA32 out[4], const Vector4f rows[4])
{
    // Transposes the data: rows hold one channel for four times, while each output colour gathers
    // four channels for one time.
    for (int k = 0; k < 4; ++k)
        out[k] = ColorRGBA32(NormalizedToByte(rows[0][k]), NormalizedToByte(rows[1][k]), NormalizedToByte(rows[2][k]),
            NormalizedToByte(rows[3][k]));
}
}

Gradient::Gradient()
    : m_ColorTimes {0, 65535}, m_AlphaTimes {0, 65535}, m_NumColorKeys(2), m_NumAlphaKeys(2), m_Mode(kModeBlend)
{
    m_Keys[0] = m_Keys[1] = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    for (int i = 2; i < kMaxKeys; ++i)
        m_Keys[i] = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
}

// Writes just the r, g and b of each entry, because the a beside them belongs to the alpha list.
void Gradient::SetColorKeys(const GradientColorKey* keys, int count)
{
    // A negative count becomes 0, and keys past the eighth are ignored before any sorting takes
    // place.
    const int n = std::clamp(count, 0, static_cast<int>(kMaxKeys));
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].r = keys[i].color.r;
        m_Keys[i].g = keys[i].color.g;
        m_Keys[i].b = keys[i].color.b;
        m_ColorTimes[i] = TimeToFixed(keys[i].time);
    }
    m_NumColorKeys = static_cast<uint8_t>(n);
    ExchangeSort(m_ColorTimes, n, [this](int i, int j) {
        // Swapping whole colours here would also move alphas that belong to other keys.
        std::swap(m_Keys[i].r, m_Keys[j].r);
        std::swap(m_Keys[i].g, m_Keys[j].g);
        std::swap(m_Keys[i].b, m_Keys[j].b);
        std::swap(m_ColorTimes[i], m_ColorTimes[j]);
    });
    // Must follow the count assignment, since the repair looks at the stored count.
    ValidateColorKeys();
}

void Gradient::SetAlphaKeys(const GradientAlphaKey* keys, int count)
{
    const int n = std::clamp(count, 0, static_cast<int>(kMaxKeys));
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].a = keys[i].alpha;
        m_AlphaTimes[i] = TimeToFixed(keys[i].time);
    }
    m_NumAlphaKeys = static_cast<uint8_t>(n);
    ExchangeSort(m_AlphaTimes, n, [this](int i, int j) {
        std::swap(m_Keys[i].a, m_Keys[j].a);
        std::swap(m_AlphaTimes[i], m_AlphaTimes[j]);
    });
    ValidateAlphaKeys();
}

void Gradient::ValidateColorKeys()
{
    // The time of a single key is dropped: its colour is spread over the whole range. With no keys
    // at all, the colour already held in entry 0 is used.
    if (m_NumColorKeys >= 2)
        return;
    m_NumColorKeys = 2;
    m_Keys[1].r = m_Keys[0].r;
    m_Keys[1].g = m_Keys[0].g;
    m_Keys[1].b = m_Keys[0].b;
    m_ColorTimes[0] = 0;
    m_ColorTimes[1] = 65535;
}

void Gradient::ValidateAlphaKeys()
{
    if (m_NumAlphaKeys >= 2)
        return;
    m_NumAlphaKeys = 2;
    m_Keys[1].a = m_Keys[0].a;
    m_AlphaTimes[0] = 0;
    m_AlphaTimes[1] = 65535;
}

// The caller picks blend or fixed by choosing the function; the gradient's own mode is not
// consulted here.
void Gradient::EvaluateBlend4(Vector4f out[4], const Gradient& gradient, const float times[4])
{
    Evaluate4(out, gradient, times, false);
}

void Gradient::EvaluateFixed4(Vector4f out[4], const Gradient& gradient, const float times[4])
{
    Evaluate4(out, gradient, times, true);
}

void EvaluateColor32x4Blend(ColorRGBA32 out[4], const Gradient& gradient, const float times[4])
{
    Vector4f rows[4];
    Gradient::EvaluateBlend4(rows, gradient, times);
    ToColor32x4(out, rows);
}

void EvaluateColor32x4Fixed(ColorRGBA32 out[4], const Gradient& gradient, const float times[4])
{
    Vector4f rows[4];
    Gradient::EvaluateFixed4(rows, gradient, times);
    ToColor32x4(out, rows);
}

void OptimizedGradient::Build(const Gradient& gradient)
{
    // Capping both counts at eight bounds the merged list at 16 times, the size of the table.
    const int numColor = std::min<int>(gradient.m_NumColorKeys, Gradient::kMaxKeys);
    const int numAlpha = std::min<int>(gradient.m_NumAlphaKeys, Gradient::kMaxKeys);
    // One conversion for both lists, so a colour and an alpha key at the same time always merge.
    const float kScale = 1.0f / 65535.0f;
    int n = 0;
    for (int i = 0; i < numColor; ++i)
        times[n++] = float(gradient.m_ColorTimes[i]) * kScale;
    for (int j = 0; j < numAlpha; ++j)
        times[n++] = float(gradient.m_AlphaTimes[j]) * kScale;

    for (int i = 0; i < n - 1; ++i)
    {
        int k = i + 1;
        while (k < n)
        {
            if (times[k] == times[i])
            {
                // The last time fills the duplicate's slot. k stays put so that the moved value is
                // compared too, and the order this disturbs is restored by the sort below.
                std::swap(times[k], times[n - 1]);
                --n;
            }
            else
                ++k;
        }
    }

    // Fixed mode samples one 16-bit step before each key. A key at 0 yields a slightly negative
    // time, which the evaluator clamps back to the first key.
    if (gradient.m_Mode == Gradient::kModeFixed)
        for (int i = 0; i < n; ++i)
            times[i] -= kScale;

    int i = 0;
    while (i < n - 1)
    {
        if (times[i] > times[i + 1])
        {
            std::swap(times[i], times[i + 1]);
            i = std::max(i - 1, 0);
        }
        else
            ++i;
    }

    // A closing time of 1 is added even if a key already sits there; when all 16 slots are taken
    // it replaces the last time instead.
    if (n <= 15)
        times[n++] = 1.0f;
    else
        times[n - 1] = 1.0f;
    // The evaluators read four times per call, so the last group is filled up. With n = 5, entries
    // 5 to 7 become 1 but are not included in count.
    for (int p = n; p % 4 != 0; ++p)
        times[p] = 1.0f;

    for (int k = 0; k < n; k += 4)
    {
        if (gradient.m_Mode == Gradient::kModeBlend)
            EvaluateColor32x4Blend(colors + k, gradient, times + k);
        else
            EvaluateColor32x4Fixed(colors + k, gradient, times + k);
    }
    count = n;
    // Starts at 1 because entry 0 has no predecessor; inverseDeltas[0] is not written.
    for (int k = 1; k < n; ++k)
        inverseDeltas[k] = 1.0f / (times[k] - times[k - 1]);
}
