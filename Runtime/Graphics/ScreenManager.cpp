/*
 * Collects resolution requests as four pending values until ApplyPendingResolution fills the gaps
 * from the current state and passes them to the virtual SetResolutionImmediate. It also turns
 * player settings into orientation requests and mask bits, and owns the one global manager. Size,
 * cursor and resolution are read through virtual getters, so a derived screen's answers are the
 * ones used.
 */
#include "Runtime/Graphics/ScreenManager.h"

#include "PlatformDependent/iPhonePlayer/DisplayList.h"
#include "Runtime/Graphics/textures/LowerResBlitTexture.h"

namespace
{
ScreenManager* s_ScreenManager = nullptr;
}

void ScreenManager::RequestResolution(int width, int height, int fullScreen, int refreshRate)
{
    m_PendingWidth = width;
    m_PendingHeight = height;
    m_PendingFullScreen = fullScreen;
    m_PendingRefreshRate = refreshRate;
}

bool ScreenManager::ApplyPendingResolution()
{
    if (m_PendingWidth == -1 && m_PendingHeight == -1 && m_PendingFullScreen == -1 && m_PendingRefreshRate == -1)
        return false;
    int width = m_PendingWidth != -1 ? m_PendingWidth : GetWidth();
    int height = m_PendingHeight != -1 ? m_PendingHeight : GetHeight();
    bool fullScreen = m_PendingFullScreen != -1 ? m_PendingFullScreen == 1 : GetIsFullscreen();
    int refreshRate = m_PendingRefreshRate != -1 ? m_PendingRefreshRate : GetCurrentResolution().refreshRate;
    SetResolutionImmediate(width, height, fullScreen, refreshRate);
    // Cleared whatever SetResolutionImmediate returned: the result true says that a request was
    // pending, not that the size changed.
    m_PendingWidth = m_PendingHeight = m_PendingFullScreen = m_PendingRefreshRate = -1;
    return true;
}

void ScreenManager::RequestCurrentResolution()
{
    const int width = m_PendingWidth != -1 ? m_PendingWidth : GetWidth();
    const int height = m_PendingHeight != -1 ? m_PendingHeight : GetHeight();
    const bool fullScreen = m_PendingFullScreen != -1 ? m_PendingFullScreen == 1 : GetIsFullscreen();
    const int refreshRate = m_PendingRefreshRate != -1 ? m_PendingRefreshRate : GetCurrentResolution().refreshRate;
    // Leaves all four values given, so the next ApplyPendingResolution goes through even if
    // nothing was pending before.
    RequestResolution(width, height, fullScreen, refreshRate);
}

void ScreenManager::SetCursorInside(bool inside)
{
    m_CursorInside = inside ? 1 : 0;
    SetShowCursor(GetShowCursor() && !GetLockCursor());
}

void ScreenManager::UpdateCursorInside(float mouseX, float mouseY)
{
    SetCursorInside(mouseX >= 0.0f && mouseY >= 0.0f && mouseX < static_cast<float>(GetWidth()) && mouseY < static_cast<float>(GetHeight()));
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow ? 1 : 0;
    // Forbidding the lock also releases it; allowing it again does not restore a lock.
    if (!allow)
        SetLockCursor(false);
}

void ScreenManager::InitOrientationFromPlayerSettings(int defaultOrientation)
{
    // The last two are not in counting order: setting 2 requests orientation 4 and setting 3
    // requests orientation 3.
    static const int kOrientations[] = {1, 2, 4, 3};
    if (defaultOrientation >= 0 && defaultOrientation < 4)
        RequestOrientation(kOrientations[defaultOrientation]);
}

void ScreenManager::SetAllowedAutorotation(int maskBits, bool enable)
{
    if (enable)
        m_AutorotationMask |= maskBits;
    else
        m_AutorotationMask &= ~maskBits;
}

ScreenManager& GetScreenManager()
{
    // Needs a manager to be set; callers that may run earlier can test GetScreenManagerPtr
    // instead.
    return *s_ScreenManager;
}

ScreenManager* GetScreenManagerPtr()
{
    return s_ScreenManager;
}

void SetScreenManager(ScreenManager* manager)
{
    // Passing the current manager again must not delete it, or the global would be left pointing
    // at a destroyed object.
    if (manager != s_ScreenManager)
        delete s_ScreenManager;
    s_ScreenManager = manager;
}

void ScreenManager::InitAutorotationFromPlayerSettings(bool portrait, bool portraitUpsideDown, bool landscapeRight, bool landscapeLeft)
{
    SetAllowedAutorotation(1, portrait);
    SetAllowedAutorotation(2, portraitUpsideDown);
    // Each bit is 1 shifted by the orientation number less one: landscape right is orientation 4
    // and bit 8, landscape left is orientation 3 and bit 4.
    SetAllowedAutorotation(8, landscapeRight);
    SetAllowedAutorotation(4, landscapeLeft);
}

Rectf ScreenManager::GetDisplayRect(int displayIndex) const
{
    if (IsMainDisplay(displayIndex))
        return Rectf(0, 0, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
    const DisplayRecord* display = GetDisplayRecord(displayIndex);
    if (display == nullptr)
        return Rectf(0, 0, 0, 0);
    return Rectf(0, 0, static_cast<float>(display->width), static_cast<float>(display->height));
}

ScreenManager::~ScreenManager()
{
    // Looked up by instance ID, so a texture that is already gone is skipped rather than destroyed
    // twice.
    if (Object* texture = Object::IDToPointer(m_LowerResBlitTexture))
        DestroySingleObject(texture);
}

LowerResBlitTexture* ScreenManager::GetLowerResBlitTexture()
{
    // If the stored ID no longer finds the texture, a new one is made below and its ID replaces
    // the old.
    if (auto* texture = dynamic_cast<LowerResBlitTexture*>(Object::IDToPointer(m_LowerResBlitTexture)))
        return texture;
    LowerResBlitTexture* texture = CreateObjectOfType<LowerResBlitTexture>();
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetHideFlags(61);
    texture->OnLoaded(4);
    m_LowerResBlitTexture = texture->GetInstanceID();
    return texture;
}
