#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace plat
{
// The pixels of a layer: 0xAARRGGBB premultiplied by alpha, rows from the top.
struct LayerImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;
};

// A native view's picture over the game's frame (a web page, an ad video): the game's renderer
// draws every shown layer over its frame before presenting it, in the order the layers were
// shown, and the shell gives the layers the player's input before the game. Made, changed and
// destroyed on the main thread; the renderer reads them from its own thread.
class ScreenLayer
{
public:
    ScreenLayer();
    ~ScreenLayer();
    ScreenLayer(const ScreenLayer&) = delete;
    ScreenLayer& operator=(const ScreenLayer&) = delete;

    // Where on the game's frame, in its pixels from the top left; the image is stretched over it.
    void SetFrame(int x, int y, int width, int height);
    // Each new image is uploaded once; an image of no pixels shows nothing.
    void SetImage(std::shared_ptr<const LayerImage> image);
    // A shown layer comes over every layer shown before it.
    void SetShown(bool shown);
    bool Shown() const;

    // The pointer (phases 0 began, 1 moved, 3 ended) in the layer's own pixels from its top
    // left; true when the layer took it. A press the layer takes keeps its moves and release.
    std::function<bool(int phase, double x, double y)> pointer;
    // Keys by the engine's codes (ASCII, 273 to 276 the arrows); true when the layer took it.
    std::function<bool(int key, bool down)> key;
    // A modal layer takes all the player's input while it is the top-most shown one, wherever
    // the pointer is (a full-screen ad): the game underneath hears nothing.
    bool modal = false;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

namespace ScreenLayers
{
struct Drawn
{
    uint64_t id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::shared_ptr<const LayerImage> image;
    // Grows with each image set on the layer.
    uint64_t serial = 0;
};
// The shown layers with an image, bottom first. Any thread.
std::vector<Drawn> Shown();
// The pointer at a frame pixel from the top left: true when a layer took it (main thread).
bool Pointer(int phase, double x, double y);
bool Key(int key, bool down);
// Whether the game's frames have layers drawn over them (set by the renderer that does).
void SetCompositing(bool on);
bool Compositing();
// How many times the renderer uploaded a layer's image (tests check that unchanged images
// are not sent again).
uint64_t UploadCount();
void CountUpload();
}
}
