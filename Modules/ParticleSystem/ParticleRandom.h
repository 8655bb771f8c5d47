#pragma once

#include <cstdint>
#include <cstring>

// The particle system's random source: xorshift128, seeded by one 32-bit value through the
// recurrence y(n+1) = y(n) * 1812433253 + 1 so that a seed's state is linear in the seed.
struct XorShift128
{
    uint32_t x = 0, y = 1, z = 0x6C078966u, w = 0x714ACB3Fu;

    void Seed(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }
    static XorShift128 FromSeed(uint32_t seed)
    {
        XorShift128 random;
        random.Seed(seed);
        return random;
    }
    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
    float NextFloat() { return ToUnitFloat(Next()); }

    // (value & 0x7FFFFF) times the float of bits 0x34000001: both 0 and 1 can occur.
    static float ToUnitFloat(uint32_t value)
    {
        const uint32_t bits = 0x34000001u;
        float scale;
        std::memcpy(&scale, &bits, sizeof(scale));
        return static_cast<float>(value & 0x7FFFFFu) * scale;
    }
};

// The first unit float of a generator seeded with (seed + salt): a per-particle value that
// stays fixed for the particle's life.
inline float ParticleRandom01(uint32_t seed, uint32_t salt)
{
    return XorShift128::FromSeed(seed + salt).NextFloat();
}

// Four generators side by side, one per lane of a group of four particles; all x words, then
// all y, z and w words.
struct Random4
{
    uint32_t x[4], y[4], z[4], w[4];

    // Every lane in the state of seed 0.
    Random4()
    {
        for (int i = 0; i < 4; ++i)
            SeedLane(i, 0);
    }
    // Lane i from seed + 367 * i.
    void Seed(uint32_t seed)
    {
        for (int i = 0; i < 4; ++i)
            SeedLane(i, seed + 367u * static_cast<uint32_t>(i));
    }
    void Next(uint32_t out[4])
    {
        for (int i = 0; i < 4; ++i)
        {
            const uint32_t t = x[i] ^ (x[i] << 11);
            x[i] = y[i];
            y[i] = z[i];
            z[i] = w[i];
            w[i] = w[i] ^ (w[i] >> 19) ^ t ^ (t >> 8);
            out[i] = w[i];
        }
    }
    void NextFloat(float out[4])
    {
        uint32_t values[4];
        Next(values);
        for (int i = 0; i < 4; ++i)
            out[i] = XorShift128::ToUnitFloat(values[i]);
    }

private:
    void SeedLane(int lane, uint32_t seed)
    {
        const XorShift128 one = XorShift128::FromSeed(seed);
        x[lane] = one.x;
        y[lane] = one.y;
        z[lane] = one.z;
        w[lane] = one.w;
    }
};
