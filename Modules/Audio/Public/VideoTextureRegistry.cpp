/*
 * Keeps one process-wide list of video textures, without owning them, and walks it in order of
 * joining; adding ignores null and duplicates, removing ignores strangers.
 */
#include "Modules/Audio/Public/VideoTextureRegistry.h"

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>

namespace
{
dynamic_array<VideoTexture*>& Registry()
{
    static dynamic_array<VideoTexture*> s_Registry(kMemVideo);
    return s_Registry;
}
}

void RegisterVideoTexture(VideoTexture* texture)
{
    dynamic_array<VideoTexture*>& registry = Registry();
    if (texture != nullptr && std::find(registry.begin(), registry.end(), texture) == registry.end())
        registry.push_back(texture);
}

void UnregisterVideoTexture(VideoTexture* texture)
{
    dynamic_array<VideoTexture*>& registry = Registry();
    auto it = std::find(registry.begin(), registry.end(), texture);
    if (it != registry.end())
        registry.erase(it);
}

int GetVideoTextureCount()
{
    return static_cast<int>(Registry().size());
}

void ForEachVideoTexture(void (*operation)(VideoTexture& texture))
{
    // The walk uses a copy because an operation may change the list under it; a texture that joins
    // meanwhile waits for the next walk.
    const dynamic_array<VideoTexture*> entries(Registry(), kMemTempAlloc);
    for (VideoTexture* texture : entries)
    {
        // The pointer is only compared until it is found, since a texture that left may already be
        // destroyed.
        const dynamic_array<VideoTexture*>& registry = Registry();
        if (std::find(registry.begin(), registry.end(), texture) != registry.end())
            operation(*texture);
    }
}
