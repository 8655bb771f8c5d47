#pragma once

#include "Runtime/Misc/Hash128.h"

#include <cstddef>
#include <vector>

class Light;
class Material;
class RenderSettings;
struct ColorRGBAf;

// SpookyHash V2 of the bytes, seeded with and replacing the running 128-bit value.
void SpookyHashInto(Hash128& hash, const void* data, size_t size);
// Both words zero: the hash of an absent input.
void ClearHash(Hash128& out);
// Each float as the integer trunc(value x 1000 + 0.5), the integers hashed from zero.
void HashQuantizedDirection(Hash128& out, const float direction[3]);
void HashQuantizedMatrix(Hash128& out, const float matrix[16]);
// out = a, then b and c hashed into it.
void CombineHashes(Hash128& out, const Hash128& a, const Hash128& b, const Hash128& c);
// The change hash of a light's GI inputs (its type, placement to thousandths, range, spot angle,
// colour, intensities, shadow settings and the graphics settings' intensity switches); a light
// whose transform moved is brought up to date first.
void ComputeLightHash(Hash128& out, const Light& light);
// The light manager's lights that take part in GI, appended in list order; answers their count.
// Lights stored as assets, disabled ones and those on an inactive game object are skipped, with
// the switch also those not brighter than 0. Mode 0 takes the realtime lights, mode 1 the baked
// and mixed ones and area lights, any other mode every light left.
int CollectGILights(std::vector<Light*>& out, int mode, bool positiveIntensity);
int CollectRealtimeGILights(std::vector<Light*>& out);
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
