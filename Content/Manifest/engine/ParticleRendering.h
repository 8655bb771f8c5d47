#pragma once

namespace Manifest
{
// How the particles are drawn: two shaders of our own over a soft round sprite the tool draws.
namespace ParticleRendering
{
inline constexpr const char* kAdditiveShader = "Particles/Additive";
inline constexpr const char* kAlphaBlendedShader = "Particles/Alpha Blended";
inline constexpr const char* kAdditiveMaterial = "ParticleAdditive";
inline constexpr const char* kAlphaBlendedMaterial = "ParticleAlphaBlended";
inline constexpr const char* kSpriteTexture = "ParticleSoftRound";
inline constexpr int kSpriteSize = 64;
// The effects that glow (additive); the others are dust and smoke over what is behind.
inline constexpr const char* kAdditiveEffects[] = {"CoreBreakEffect", "ExplosionEffect", "CaptureEffect", "BoostVisual", "PickupSparkle", "RocketFuse", "RocketExhaust", "GateGlints"};
// Particles are at most this share of the view's height.
inline constexpr float kMaxParticleSize = 0.5f;
// Legacy particles in the first scene: embers rising from a point left of the badge, drawn
// additively by a material of their own.
inline constexpr const char* kEmbers = "Embers";
inline constexpr const char* kEmbersMaterial = "LegacyEmbers";
inline constexpr float kEmbersPosition[] = {-10.5f, 0.0f, 0.0f};
inline constexpr float kEmbersColor[4] = {1.0f, 0.55f, 0.15f, 1.0f};
}
} // namespace Manifest
