/*
 * Holds a layer's geometry, drawing properties and present record behind one mutex, so that one
 * thread can present while another changes or reads the layer. The drawable's pixel size is worked
 * out from bounds and scale at each query and not stored. GLESContext reads that size when it
 * makes renderbuffer storage, then reports each present through RecordPresent, which feeds
 * PresentCount and LastFrame.
 */
#include "Platform/GLES/EAGLLayer.h"

#include <cmath>

namespace plat
{
void EAGLLayer::SetBoundsSize(double width, double height)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Width = width;
    m_Height = height;
}

double EAGLLayer::BoundsWidth() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Width;
}

double EAGLLayer::BoundsHeight() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Height;
}

void EAGLLayer::SetContentsScale(double scale)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Scale = scale;
}

double EAGLLayer::ContentsScale() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Scale;
}

uint32_t EAGLLayer::DrawableWidth() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const double pixels = std::round(m_Width * m_Scale);
    // Zero, negative and NaN sizes all give 0, which GLESContext refuses as storage. Otherwise the
    // nearest whole pixel counts: 33.3 at scale 3 is 99.9 and gives 100.
    return pixels > 0.0 ? uint32_t(pixels) : 0;
}

uint32_t EAGLLayer::DrawableHeight() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const double pixels = std::round(m_Height * m_Scale);
    return pixels > 0.0 ? uint32_t(pixels) : 0;
}

void EAGLLayer::SetOpaque(bool opaque)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Opaque = opaque;
}

bool EAGLLayer::IsOpaque() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Opaque;
}

void EAGLLayer::SetDrawableProperties(const DrawableProperties& properties)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Properties = properties;
}

EAGLLayer::DrawableProperties EAGLLayer::GetDrawableProperties() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Properties;
}

uint64_t EAGLLayer::PresentCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_PresentCount;
}

CapturedFrame EAGLLayer::LastFrame() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Returns a copy, so the caller's frame stays as it is when later presents replace this one.
    return m_LastFrame ? *m_LastFrame : CapturedFrame();
}

void EAGLLayer::RecordPresent(std::shared_ptr<const CapturedFrame> frame)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_PresentCount;
    // A present without a frame is counted but leaves the earlier frame in place. The swap moves
    // the old frame into the parameter, which is released after the mutex is unlocked.
    if (frame)
        m_LastFrame.swap(frame);
}
}
