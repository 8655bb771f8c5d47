#pragma once

namespace Manifest
{
// The immediate-mode GUI's default skin in the built-in resources, under the name the engine asks
// for, with its script and the background textures of its looks: a dark outline round a light face
// over a dark one (swapped while held), a dark field face, a light track.
namespace GUI
{
inline constexpr const char* kDefaultSkin = "GameSkin/GameSkin.guiskin";
inline constexpr long long kDefaultSkinID = 10900;
inline constexpr long long kDefaultSkinScriptID = 10901;
inline constexpr long long kRaisedTextureID = 10902;
inline constexpr long long kPressedTextureID = 10903;
inline constexpr long long kFieldTextureID = 10904;
inline constexpr long long kFocusedFieldTextureID = 10905;
inline constexpr const char* kRaisedTexture = "GameSkin raised";
inline constexpr const char* kPressedTexture = "GameSkin pressed";
inline constexpr const char* kFieldTexture = "GameSkin field";
inline constexpr const char* kFocusedFieldTexture = "GameSkin focused field";
// Texture pixels: the outline's width (the styles' border) and the whole side.
inline constexpr int kLookBorder = 2;
inline constexpr int kLookSize = 8;
inline constexpr int kOutline[3] = {16, 24, 40};
inline constexpr int kLightFace[3] = {96, 120, 168};
inline constexpr int kDarkFace[3] = {64, 84, 128};
inline constexpr int kFieldOutline[3] = {15, 23, 41};
inline constexpr int kFieldFace[3] = {31, 36, 51};
inline constexpr int kFocusedFieldFace[3] = {41, 48, 71};
}
}
