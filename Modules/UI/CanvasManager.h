#pragma once

#include "Runtime/Modules/ModuleInterfaces.h"

#include <unordered_map>
#include <vector>

class Camera;
class GfxDevice;

namespace UI
{
class Canvas;
class CanvasRenderer;

// The list of root canvases and nested canvases that override sorting; runs the canvases from
// the player loop and draws the screen-space overlay canvases after each display's cameras.
class CanvasManager : public IUISystem
{
public:
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    bool Contains(const Canvas* canvas) const;
    int IndexOf(const Canvas* canvas) const;
    int GetCanvasCount() const { return int(m_Canvases.size()); }
    const std::vector<Canvas*>& GetCanvases() const { return m_Canvases; }
    // By render mode (overlay, camera, world); camera canvases by plane distance, farthest first;
    // overlays by their sorting roots' orders; then by instance ID.
    void SortCanvases();

    // The frame's canvas work, each from its player-loop hook in this order: the rects of the
    // screen-space roots (twice), camera canvases placed before their cameras, the scripts'
    // will-render step and every canvas's batch build, then the camera and world-space canvases
    // queued for the cameras.
    void UpdateCanvasRectTransforms();
    void PlaceCameraCanvases();
    void WillRenderCanvases();
    void EmitCanvasesForCameras();
    // For a camera rendered on request: the world canvases and the camera canvases of that
    // camera, queued for it alone.
    void EmitCanvasesForCamera(Camera& camera);
    // Draws the overlay canvases of the display; returns the draw calls made.
    int RenderOverlays(int displayIndex);
    int GetLastOverlayDrawCalls() const { return m_LastOverlayDrawCalls; }

    // Renderers with changes not yet taken in, listed once each under their canvas (none until a
    // canvas registers them).
    void AddDirtyRenderer(CanvasRenderer* renderer);
    void RemoveDirtyRenderer(CanvasRenderer* renderer);
    bool IsDirtyRenderer(const CanvasRenderer* renderer) const;
    int GetDirtyRendererCount(const Canvas* canvas) const;
    // Takes in the pending transform and sibling changes of every canvas renderer.
    void SyncDirtyElements();
    // Brings the canvas's listed renderers' elements up to date and empties its entry; renderers
    // of inactive objects stay listed.
    void SyncDirtyElements(Canvas* canvas);
    // A destroyed canvas's renderers are listed under no canvas.
    void DropCanvasEntry(Canvas* canvas);

    // The depth test canvas shaders read from "zizav_GUIZTestMode".
    static constexpr float kGUIZTestLessEqual = 4, kGUIZTestAlways = 8;
    static void SetGUIZTestMode(float mode);

private:
    // Before a display's first overlay canvas: an empty stencil, the whole screen as viewport
    // and screen parameters, no depth test.
    void SetupOverlayRendering(GfxDevice& device, int displayIndex);

    std::vector<Canvas*> m_Canvases;
    std::unordered_map<const Canvas*, std::vector<CanvasRenderer*>> m_DirtyRenderers;
    // The entry each listed renderer is in.
    std::unordered_map<const CanvasRenderer*, const Canvas*> m_DirtyEntryOf;
    int m_LastOverlayDrawCalls = 0;
};

// Null until the module starts.
CanvasManager* GetCanvasManagerPtr();
// Creates the manager, publishes it as the UI system and fills the player-loop entries.
void InitializeCanvasModule();
void CleanupCanvasModule();
}
