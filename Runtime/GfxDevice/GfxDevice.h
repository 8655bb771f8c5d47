#pragma once

// The graphics device as the frame core drives it: frame begin and end, present, the
// invalid-state recovery, sRGB writes, the stereo eye and the frame statistics. The OpenGL ES
// and Metal devices derive from it; the base draws nothing and is always valid.
class GfxDevice
{
public:
    GfxDevice() = default;
    explicit GfxDevice(int renderer) : m_Renderer(renderer) {}
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;
    virtual ~GfxDevice() = default;

    virtual bool IsValidState() { return true; }
    // True when the state may have become valid again.
    virtual bool HandleInvalidState() { return true; }

    virtual void BeginFrame() { m_InsideFrame = true; }
    virtual void EndFrame() { m_InsideFrame = false; }
    bool IsInsideFrame() const { return m_InsideFrame; }

    virtual void PresentFrame() {}
    // Waits until the GPU has done all work given so far (before the interface rotates).
    virtual void FinishRendering() {}
    virtual bool PresentsAtEndOfFrame() const { return true; }
    virtual void ResetFrameStats() {}

    virtual bool GetSRGBWrite() { return m_SRGBWrite; }
    virtual void SetSRGBWrite(bool enable) { m_SRGBWrite = enable; }
    virtual void SetStereoActiveEye(int eye) { m_StereoActiveEye = eye; }
    int GetStereoActiveEye() const { return m_StereoActiveEye; }
    virtual void SetInvertProjectionMatrix(bool enable) { m_InvertProjectionMatrix = enable; }
    bool GetInvertProjectionMatrix() const { return m_InvertProjectionMatrix; }

    // 4 no device, 8 OpenGL ES 2.0, 11 OpenGL ES 3.x, 16 Metal.
    int GetRenderer() const { return m_Renderer; }

    // The frame-statistics stopwatch: restarted once the first scene is in.
    void StartFrameStatsStopwatch(double now)
    {
        m_StopwatchRunning = true;
        m_StopwatchStart = now;
    }
    bool IsFrameStatsStopwatchRunning() const { return m_StopwatchRunning; }
    double GetFrameStatsStopwatchStart() const { return m_StopwatchStart; }

    // Which display is rendered next; no effect on the devices of this player.
    virtual void SetActiveDisplay(int displayIndex) { (void)displayIndex; }
    // The maintenance the device runs once a frame after every display is drawn.
    virtual void FinishFrameMaintenance() {}

protected:
    bool m_InsideFrame = false;
    bool m_SRGBWrite = false;
    bool m_InvertProjectionMatrix = false;
    int m_StereoActiveEye = 0;
    int m_Renderer = 4;
    bool m_StopwatchRunning = false;
    double m_StopwatchStart = 0.0;
};

// The current device; GetGfxDevice must only be called when IsGfxDevice is true.
GfxDevice& GetGfxDevice();
bool IsGfxDevice();
// Installs the device the start-up created (null when it is destroyed); the caller owns it.
void SetGfxDevice(GfxDevice* device);
