#pragma once

#include "Modules/Substance/ProceduralTexture.h"
#include "Modules/Substance/SubstanceTypes.h"

#include <map>
#include <set>
#include <string>

// The output cache of the materials that generate and cache (loading behaviours 4 and 5): one
// folder per material hash below the cache root, one LZ4-compressed "%u.cache" file per output.
namespace SubstanceCache
{
constexpr uint32_t kMagic = 0xF0000D01;
constexpr size_t kHeaderSize = 20;

// The root the folders go below: the current download cache's folder unless one was set (an
// empty path goes back to that).
void SetRoot(const std::string& root);
std::string GetRoot();

// The bytes of one cache file for the output, or empty (with the error logged) when it cannot
// be compressed. The image's mip byte 0 stands for the full chain.
std::string EncodeCacheFile(const SubstanceOutputImage& image, int32_t outputTextureFormat);
// Whether the bytes are a valid cache file: the magic, a length of exactly C + 20, non-zero
// sizes, and U the size of the mip chain the header describes. Unless header only, decodes the
// pixels into the image (allocated through OnMalloc; the caller frees them with OnFree).
bool DecodeCacheFile(const uint8_t* bytes, size_t size, int32_t outputTextureFormat, bool headerOnly, SubstanceOutputImage* image);

std::string GetCacheFolder(const ProceduralMaterialData& copy);
std::string CacheFilePath(const std::string& folder, const ProceduralTextureRecord& record);
bool ReadCacheFile(const ProceduralMaterialData& copy, std::string& path, std::map<int32_t, SubstanceOutputImage>& outputs, const std::string& folder,
    const ProceduralTextureRecord& record, bool headerOnly);
bool WriteCacheFile(const ProceduralMaterialData& copy, std::string& path, const std::string& folder, const ProceduralTextureRecord& record,
    const SubstanceOutputImage& image);
}

// True when every output was loaded from the cache.
bool LoadFromCache(ProceduralMaterialData& copy, std::set<uint32_t>& loaded, std::map<int32_t, SubstanceOutputImage>& outputs);
void SaveToCache(ProceduralMaterialData& copy, const std::map<int32_t, SubstanceOutputImage>& outputs, const std::set<uint32_t>& loaded);
