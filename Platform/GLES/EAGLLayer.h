#pragma once

#include "Platform/GLES/FrameCapture.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace plat
{
// The layer of a view that OpenGL ES renders into. Its drawable is `bounds × contentsScale`
// pixels; the properties a caller sets are kept as set.
class EAGLLayer
{
public:
    struct DrawableProperties
    {
        bool retainedBacking = false;
        // The colour format's name ("EAGLColorFormatRGBA8" is the only one used).
        const char* colorFormat = "EAGLColorFormatRGBA8";
    };

    EAGLLayer() = default;
    virtual ~EAGLLayer() = default;

    void SetBoundsSize(double width, double height);
    double BoundsWidth() const;
    double BoundsHeight() const;
    void SetContentsScale(double scale);
    double ContentsScale() const;
    // Pixel size of the drawable: bounds times contents scale, each rounded to whole pixels.
    uint32_t DrawableWidth() const;
    uint32_t DrawableHeight() const;

    void SetOpaque(bool opaque);
    bool IsOpaque() const;
    void SetDrawableProperties(const DrawableProperties& properties);
    DrawableProperties GetDrawableProperties() const;

    // Presents shown on this layer, and the last one read back (empty until one was).
    uint64_t PresentCount() const;
    CapturedFrame LastFrame() const;

private:
    friend class GLESContext;
    // A captured frame is kept as it is (null when the present read nothing back).
    void RecordPresent(std::shared_ptr<const CapturedFrame> frame);

    mutable std::mutex m_Mutex;
    double m_Width = 0.0;
    double m_Height = 0.0;
    double m_Scale = 1.0;
    bool m_Opaque = false;
    DrawableProperties m_Properties;
    uint64_t m_PresentCount = 0;
    std::shared_ptr<const CapturedFrame> m_LastFrame;
};
}
