#pragma once

#include "Runtime/Misc/Hash128.h"

#include <cstddef>

class Material;
class RenderSettings;
struct ColorRGBAf;

// SpookyHash V2 of the bytes, seeded with and replacing the running 128-bit value.
void SpookyHashInto(Hash128& hash, const void* data, size_t size);
// The material's saved properties (in any order), its GI flags, keywords, the colour space and
// the albedo boost; zero for none.
Hash128 ComputeMaterialPropertiesHash(const Material* material);
// The skybox material's properties, the sun's direction (to thousandths) and the ambient intensity.
Hash128 ComputeSkyboxHash(const RenderSettings& settings, const Material* skybox);
// The change hash of the scene's ambient settings; zero stands for no input.
Hash128 ComputeAmbientHash(const RenderSettings& settings);
// Six faces of size x size linear RGBA floats from the ambient settings: the skybox material
// drawn from the cube's centre (times the ambient intensity), three colours, one colour, or a
// skybox without material as its sky colour. False without a buffer, and for a skybox that no
// frame or render texture can be had for.
bool CaptureEnvironmentCube(const RenderSettings& settings, int size, float* buffer);
// A face image (format 5: bytes as a, r, g, b; 20: floats as r, g, b, a) into its place in the
// buffer, linear: decode(exposure x v) for gamma values, decode(exposure x encode(v)) otherwise;
// alpha 1. Other formats are left out.
void ConvertFaceToLinear(float* buffer, float exposure, const void* image, int format, int size, int face, bool gamma);
void FillEnvironmentWithColor(const ColorRGBAf& colour, int size, float* buffer);
