/*
 * Keeps the process-wide stack of shown layers, hands the renderer copies of what to draw, and
 * offers pointer and key input to the layers from the top down. Each ScreenLayer shares its State
 * with the stack, so a State can outlive its layer, and a null owner then marks the layer as gone.
 * g_mutex guards the stack and the frame, image and serial of each State. Handlers are called with
 * the mutex released, because they may call back into the layers.
 */
#include "Platform/Core/ScreenLayers.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace plat
{
struct ScreenLayer::State
{
    uint64_t id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::shared_ptr<const LayerImage> image;
    uint64_t serial = 0;
    // Main thread only.
    ScreenLayer* owner = nullptr;
};

namespace
{
std::mutex g_mutex;
// Shown layers, bottom first.
std::vector<std::shared_ptr<ScreenLayer::State>> g_shown;
// Starts at 1, so a layer's id never equals the 0 that a default Drawn carries.
std::atomic<uint64_t> g_nextId {1};
std::atomic<bool> g_compositing {false};
std::atomic<uint64_t> g_uploads {0};
// The layer a press went to: its moves and release follow it.
std::weak_ptr<ScreenLayer::State> g_pressed;

std::vector<std::shared_ptr<ScreenLayer::State>> shownTopFirst()
{
    // The copy keeps every State alive and the walk valid even if a handler shows, hides or
    // destroys layers meanwhile.
    std::lock_guard<std::mutex> lock(g_mutex);
    return std::vector<std::shared_ptr<ScreenLayer::State>>(g_shown.rbegin(), g_shown.rend());
}
}

ScreenLayer::ScreenLayer()
    : m_state(std::make_shared<State>())
{
    m_state->id = g_nextId++;
    m_state->owner = this;
}

ScreenLayer::~ScreenLayer()
{
    // Leaves the stack first; a copy already taken may still hold the State, and the null owner
    // makes input skip it.
    SetShown(false);
    m_state->owner = nullptr;
}

void ScreenLayer::SetFrame(int x, int y, int width, int height)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    m_state->x = x;
    m_state->y = y;
    m_state->width = std::max(0, width);
    m_state->height = std::max(0, height);
}

void ScreenLayer::SetImage(std::shared_ptr<const LayerImage> image)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    m_state->image = std::move(image);
    // Grows even when the same image is set again, so a change of pixels cannot be missed by
    // comparing image pointers.
    ++m_state->serial;
}

void ScreenLayer::SetShown(bool shown)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Taking the layer out first means it is listed at most once, and showing a shown layer again
    // moves it to the top.
    const auto at = std::find(g_shown.begin(), g_shown.end(), m_state);
    if (at != g_shown.end())
        g_shown.erase(at);
    if (shown)
        g_shown.push_back(m_state);
}

bool ScreenLayer::Shown() const
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return std::find(g_shown.begin(), g_shown.end(), m_state) != g_shown.end();
}

namespace ScreenLayers
{
std::vector<Drawn> Shown()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<Drawn> drawn;
    for (const auto& state : g_shown)
    {
        if (!state->image || state->image->pixels.empty() || state->width == 0 || state->height == 0)
            continue;
        drawn.push_back(Drawn {state->id, state->x, state->y, state->width, state->height, state->image, state->serial});
    }
    return drawn;
}

bool Pointer(int phase, double x, double y)
{
    const auto deliver = [&](const std::shared_ptr<ScreenLayer::State>& state) {
        ScreenLayer* owner = state->owner;
        int left = 0, top = 0;
        {
            // Held only while the frame is read: a handler that calls SetFrame would otherwise
            // lock the same mutex twice and hang.
            std::lock_guard<std::mutex> lock(g_mutex);
            left = state->x;
            top = state->y;
        }
        return owner != nullptr && owner->pointer && owner->pointer(phase, x - left, y - top);
    };
    if (phase != 0)
    {
        const std::shared_ptr<ScreenLayer::State> pressed = g_pressed.lock();
        // Forgotten before the handler runs, so a press that starts inside the handler is not
        // wiped out afterwards.
        if (phase == 3)
            g_pressed.reset();
        if (pressed)
        {
            deliver(pressed);
            return true;
        }
        // A press the game took keeps its moves and release, unless a modal layer came since.
        const auto layers = shownTopFirst();
        return !layers.empty() && layers.front()->owner != nullptr && layers.front()->owner->modal;
    }
    for (const auto& state : shownTopFirst())
    {
        ScreenLayer* owner = state->owner;
        if (owner == nullptr)
            continue;
        bool inside = false;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            // The right and bottom edges are outside: a layer at x 50 with width 30 takes 50 up
            // to, but not including, 80.
            inside = x >= state->x && y >= state->y && x < state->x + state->width && y < state->y + state->height;
        }
        // A modal layer ends the search even when it declines or the pointer is outside it, and is
        // remembered so that the release reaches it too.
        if ((inside && deliver(state)) || owner->modal)
        {
            g_pressed = state;
            return true;
        }
    }
    return false;
}

bool Key(int key, bool down)
{
    for (const auto& state : shownTopFirst())
    {
        ScreenLayer* owner = state->owner;
        if (owner == nullptr)
            continue;
        if (owner->key && owner->key(key, down))
            return true;
        // Reached when the modal layer has no key handler or its handler declined; the key still
        // goes no further down.
        if (owner->modal)
            return true;
    }
    return false;
}

void SetCompositing(bool on)
{
    g_compositing = on;
}

bool Compositing()
{
    return g_compositing;
}

uint64_t UploadCount()
{
    return g_uploads;
}

void CountUpload()
{
    ++g_uploads;
}
}
}
