#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Math/Rectf.h"

#include <map>

class RenderTexture;
class ShaderPropertySheet;
struct RenderSurfaceBase;

namespace ShaderLab
{
// What a grab needs of the camera that renders: the camera code, above this library, installs
// the query.
struct GrabCamera
{
    // The camera's pixel rectangle on the back buffer.
    Rectf pixelRect;
    // The texture the camera renders into; null for the back buffer.
    RenderTexture* targetTexture = nullptr;
    bool hdr = false;
    bool sRGB = false;
};
// Fills the current camera; false when there is none.
using GrabCameraQuery = bool (*)(GrabCamera& camera);
void SetGrabCameraQuery(GrabCameraQuery query);

// The grabs one camera render prepared, by grab name.
class GrabCache
{
public:
    enum : uint32_t
    {
        kFlagDefaultName = 1u << 0,
        kFlagGrabbed = 1u << 1,
    };
    struct Record;

    explicit GrabCache(MemLabelId label = kMemShader)
        : m_Label(label) {}
    ~GrabCache();
    GrabCache(const GrabCache&) = delete;
    GrabCache& operator=(const GrabCache&) = delete;

    Record* Find(int name) const;
    Record* Add(int name);
    int GetCount() const { return int(m_Records.size()); }

private:
    MemLabelId m_Label;
    std::map<int, Record*> m_Records;
};

struct GrabCache::Record
{
    explicit Record(MemLabelId label);
    ~Record();
    // Holds the one texture property the grab publishes.
    ShaderPropertySheet* sheet;
    RenderSurfaceBase* destination = nullptr;
    float texelSize[4] = {};
    // Pixels: x, y, width, height.
    int rect[4] = {};
    uint32_t flags = 0;
};

namespace GrabPass
{
// The property ID of "_GrabTexture", the name of grabs without a texture name.
int GetDefaultGrabName();

// The texture a grab of that name copies into for the camera. The default name always gets a
// new texture (the previous one goes back to the pool); a name grabbed earlier this frame
// gives its texture again with alreadyGrabbed set. copyNow copies the target at once.
RenderTexture* GetGrabTexture(const GrabCamera& camera, int name, bool isDefault, bool copyNow, bool* alreadyGrabbed);
// Grabs at once for the current camera and publishes the texture in the sheet; nothing without
// a camera. A name of -1 is the default name.
RenderTexture* GrabNow(int name, ShaderPropertySheet& globals);
// Records a grab pass's grab (by the pass's grab name, -1 the default) for the camera ahead of
// drawing and publishes its texture; false when no texture could be made.
bool Prepare(GrabCache& cache, int grabName, const GrabCamera& camera, ShaderPropertySheet& globals);
// Performs a recorded grab at draw time (once per frame for a named grab) and publishes it.
void ApplyCached(int name, ShaderPropertySheet& globals, GrabCache& cache);
// End of the frame: every grab texture goes back to the render buffer manager.
void ReleaseFrameTextures();
// Forgets the grab textures without giving them back (engine shut-down).
void Reset();
// Grab textures held this frame, the default one included.
int GetFrameTextureCount();

// The grab rectangle of a back-buffer camera: the pixel rectangle rounded to whole pixels.
void RoundGrabRect(const Rectf& pixelRect, int out[4]);
// Clips x, y, width, height to a texture of that size.
void ClipGrabRect(int rect[4], int width, int height);
}
}
