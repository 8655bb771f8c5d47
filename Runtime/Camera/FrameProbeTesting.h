#pragma once

// Pixel checks of presented frames for tests that boot the player; pixels are 0xRRGGBBAA.

#include "Content/Manifest/Materials.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace frameprobe
{
// A root of the active scene by name.
inline GameObject* FindSceneRoot(const char* name)
{
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    return scene != nullptr ? scene->FindRoot(name) : nullptr;
}

// A loaded material by name.
inline Material* FindMaterial(const char* name)
{
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Material>(), materials);
    for (Object* object : materials)
        if (std::strcmp(static_cast<Material*>(object)->GetName(), name) == 0)
            return static_cast<Material*>(object);
    return nullptr;
}

inline uint32_t PackColour(const float (&rgba)[4])
{
    uint32_t pixel = 0;
    for (float channel : rgba)
        pixel = (pixel << 8) | uint32_t(std::lround(channel * 255.0f));
    return pixel;
}

// Equal within `tolerance` in each colour channel, and in alpha unless told otherwise.
inline bool NearPixel(uint32_t a, uint32_t b, int tolerance, bool withAlpha = true)
{
    for (int shift = withAlpha ? 0 : 8; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > tolerance)
            return false;
    return true;
}

inline std::string PixelHex(uint32_t pixel)
{
    char text[16];
    snprintf(text, sizeof(text), "%08x", pixel);
    return text;
}

// A material of the levels in its colour, as the frame holds it.
inline uint32_t LevelMaterialPixel(const char* name)
{
    for (const Manifest::Materials::LevelMaterial& entry : Manifest::Materials::kLevelMaterials)
        if (std::string(entry.name) == name)
            return PackColour(entry.color);
    ADD_FAILURE() << "no material " << name;
    return 0;
}

// The frame's column and row (from the top) under a world point as the camera sees it.
inline std::pair<int, int> FramePoint(const plat::CapturedFrame& frame, const Camera& camera, const Vector3f& world)
{
    const Vector3f screen = camera.WorldToScreenPoint(world);
    const int x = static_cast<int>(screen.x);
    const int y = static_cast<int>(frame.height) - 1 - static_cast<int>(screen.y);
    EXPECT_TRUE(x >= 0 && x < int(frame.width) && y >= 0 && y < int(frame.height)) << x << ", " << y;
    return {std::clamp(x, 0, int(frame.width) - 1), std::clamp(y, 0, int(frame.height) - 1)};
}

// The frame's pixel under a world point.
inline uint32_t PixelAt(const plat::CapturedFrame& frame, const Camera& camera, const Vector3f& world)
{
    const std::pair<int, int> at = FramePoint(frame, camera, world);
    return frame.Pixel(uint32_t(at.first), uint32_t(at.second));
}
} // namespace frameprobe
