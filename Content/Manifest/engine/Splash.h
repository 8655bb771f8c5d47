#pragma once

namespace Manifest
{
// The engine logo of the splash screen, in the built-in resources: a texture and a sprite over
// all of it, both under the logo's name.
namespace Splash
{
inline constexpr const char* kEngineLogo = "ZizavSplash-cube.png";
inline constexpr long long kEngineLogoTextureID = 10760;
inline constexpr long long kEngineLogoSpriteID = 10761;
inline constexpr int kEngineLogoSize = 64;
// The logo: a white square over the middle half, on a transparent ground.
inline constexpr int kEngineLogoInset = 16;
}
} // namespace Manifest
