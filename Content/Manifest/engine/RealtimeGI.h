#pragma once

namespace Manifest
{
// A corner of a room with realtime GI in the engine's test scene, far behind the camera (which
// looks along +z from z = -10), out of every picture: a red wall facing +x and a white floor
// facing +y, one GI system in one atlas, its precomputed data in the scene's GI folder.
namespace RealtimeGI
{
inline constexpr const char* kWall = "GIWall";
inline constexpr const char* kFloor = "GIFloor";
inline constexpr const char* kWallMaterial = "GIWallRed";
inline constexpr const char* kFloorMaterial = "GIFloorWhite";
inline constexpr float kWallColor[4] = {0.9f, 0.08f, 0.08f, 1.0f};
inline constexpr float kFloorColor[4] = {0.9f, 0.9f, 0.9f, 1.0f};
// The corner where wall and floor meet; each is kExtent units square.
inline constexpr float kCorner[3] = {-40.0f, 0.0f, -60.0f};
inline constexpr float kExtent = 2.0f;
// Clusters per edge of each quad, output texels per edge of each quad's chart.
inline constexpr int kCells = 6;
inline constexpr int kChartTexels = 8;
inline constexpr int kAtlasSize = 16;
// The scene's GI folder under the data folder, from its path "Assets/Scenes/Garage.zizav".
inline constexpr const char* kGIFolder = "Assets/Scenes/GI/Garage";
// The system's identities, as the 16 bytes of each hash.
inline constexpr unsigned char kInputSystemHash[16] = {0x9a, 0x17, 0x6e, 0x31, 0x00, 0x5c, 0x42, 0x8b, 0x1d, 0x73, 0xe0, 0x24, 0xc8, 0x55, 0x0f, 0x61};
inline constexpr unsigned char kRadiositySystemHash[16] = {0x3c, 0xd1, 0x08, 0x9e, 0x47, 0x2a, 0xb6, 0x13, 0x70, 0xef, 0x5d, 0x84, 0x29, 0xa3, 0x66, 0x0b};
// The probe set over the scene's four light probes (Manifest::LightProbeSet): their realtime
// values are the room's bounce as each probe sees it.
inline constexpr unsigned char kProbeSetHash[16] = {0x6d, 0x2e, 0x91, 0x04, 0xb7, 0x5f, 0x38, 0xc2, 0x0a, 0xe6, 0x73, 0x19, 0xd4, 0x8b, 0x42, 0x7c};
inline constexpr unsigned char kAtlasHash[16] = {0x51, 0x0e, 0xc4, 0x7b, 0x93, 0x28, 0xda, 0x46, 0x1f, 0xb0, 0x65, 0x3e, 0x87, 0x02, 0xf9, 0x5a};
inline constexpr unsigned char kWallMaterialHash[16] = {0xa1, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01};
// The GI debug views' shaders: a GI texture at its UVs, a renderer's lightmap UVs as a wireframe.
inline constexpr const char* kDebugTextureShader = "Hidden/GIDebug/TextureUV";
inline constexpr const char* kDebugUVLayoutShader = "Hidden/GIDebug/UV1sAsPositions";
inline constexpr unsigned char kFloorMaterialHash[16] = {0xf1, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02};
} // namespace RealtimeGI
} // namespace Manifest
