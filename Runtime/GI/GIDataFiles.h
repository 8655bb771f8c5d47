#pragma once

#include "Runtime/Misc/Hash128.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

class File;
namespace Geo
{
class IGeoStream;
}
namespace Enlighten
{
struct ClusterAlbedoWorkspaceMaterialData;
struct DataBlock;
struct InputWorkspace;
struct RadProbeSetCore;
struct RadSystemCore;
struct RgbxTexture;
} // namespace Enlighten

// Where a hash's GI data file of a kind lies: "<first two hex digits>/<32 hex digits>.<ext>".
EngineString MakeGIFileRelativePath(const Hash128& hash, const char* extension);
// The variant code of an index: 0 "ref", 1 "sse", 2-4 "nil", 5 and -1 "neo", others "nil".
const char* GIVariantName(int index);
const char* InputWorkspaceVariantName(const Enlighten::InputWorkspace* object);
const char* RadSystemCoreVariantName(const Enlighten::RadSystemCore* object);
const char* RadProbeSetCoreVariantName(const Enlighten::RadProbeSetCore* object);
// The base and the relative path joined, made absolute unless a mounted file system owns the base.
EngineString ResolveGIFilePath(const EngineString& base, const EngineString& relative);
// Opens base + relative, then under "Lightmaps" two folders above an "archive:/" base; logs the
// failure unless quiet.
bool OpenGIFile(File& file, const EngineString& base, const EngineString& relative, bool quiet);

Enlighten::InputWorkspace* ReadInputWorkspace(Geo::IGeoStream& stream, uint32_t blockMask);
Enlighten::ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoWorkspaceMaterialData(Geo::IGeoStream& stream);
Enlighten::RadSystemCore* ReadRadSystemCore(Geo::IGeoStream& stream, uint32_t blockMask);
Enlighten::RadProbeSetCore* ReadRadProbeSetCore(Geo::IGeoStream& stream, uint32_t blockMask);
// One block of the length the file gives; null on a read error.
Enlighten::DataBlock* ReadVisibilityData(Geo::IGeoStream& stream);
void DestroyVisibilityData(Enlighten::DataBlock* block);
// The kit's charting image: width, height, then the texels.
Enlighten::RgbxTexture* ReadRgbxTexture(Geo::IGeoStream& stream);

// An engine image of 32-bit texels ("ecm").
struct GITexelData
{
    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};
GITexelData* CreateGITexelData(int32_t width, int32_t height);
void DestroyGITexelData(GITexelData* data);
bool ReadGITexelData(GITexelData& data, Geo::IGeoStream& stream);
