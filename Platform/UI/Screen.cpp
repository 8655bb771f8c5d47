/*
 * Models the device's screens: a main one built from the device profile on first use, and external
 * ones held in a list until they are disconnected. Sizes are kept unrotated and in points; the
 * interface orientation is applied only when bounds or points are asked for. Callers get raw
 * pointers to screens owned here, so a pointer must not be used after Reset, nor after Disconnect
 * of that screen.
 */
#include "Platform/UI/Screen.h"

#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/queues/NotificationCenter.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Selectors.h"

#include <algorithm>
#include <memory>

namespace plat::ui
{
namespace
{
std::unique_ptr<Screen> s_Main;
// Tells "not read yet" from "read, and the device has no screen"; s_Main is null in both cases.
bool s_Read = false;
std::vector<std::unique_ptr<Screen>> s_External;
}

Screen* Screen::Main()
{
    if (!s_Read)
    {
        s_Read = true;
        const DeviceProfile& device = GetDeviceProfile();
        if (device.mainScreen)
        {
            s_Main.reset(new Screen());
            const ScreenProfile& profile = *device.mainScreen;
            // Portrait whichever way the profile lists the sides: 1024 by 768 is stored as 768 by
            // 1024.
            s_Main->m_Portrait = Size {std::min(profile.width, profile.height), std::max(profile.width, profile.height)};
            s_Main->m_Scale = profile.scale;
            s_Main->m_NativeScale = profile.nativeScale;
            s_Main->m_MaximumFramesPerSecond = profile.maximumFramesPerSecond;
            s_Main->m_DisplayGamut = profile.displayGamut;
        }
    }
    return s_Main.get();
}

std::vector<Screen*> Screen::Screens()
{
    Screen* main = Main();
    std::vector<Screen*> screens;
    if (main != nullptr)
        screens.push_back(main);
    for (const auto& screen : s_External)
        screens.push_back(screen.get());
    return screens;
}

void Screen::Reset()
{
    s_Main.reset();
    s_Read = false;
    s_External.clear();
}

Screen* Screen::Connect(Size pixels, double scale)
{
    std::unique_ptr<Screen> screen(new Screen());
    screen->m_External = true;
    screen->m_HasCurrentMode = false;
    // Pixels become points: 1920 by 1080 at scale 2 is kept as 960 by 540, and PreferredModeSize
    // multiplies back. Unlike the main screen's, the sides are not reordered. The scale must not
    // be zero.
    screen->m_Portrait = Size {pixels.width / scale, pixels.height / scale};
    screen->m_Scale = scale;
    screen->m_NativeScale = scale;
    Screen* added = screen.get();
    // Listed before the post, so an observer that calls Screens finds the new screen.
    s_External.push_back(std::move(screen));
    NotificationCenter::Default().Post("UIScreenDidConnectNotification", added);
    return added;
}

void Screen::Disconnect(Screen* screen)
{
    // Null or the main screen matches nothing here, so the call returns without a notification.
    auto it = std::find_if(s_External.begin(), s_External.end(), [&](const auto& s) { return s.get() == screen; });
    if (it == s_External.end())
        return;
    // Posted before the erase, which destroys the screen; the other order would hand observers a
    // dangling pointer.
    NotificationCenter::Default().Post("UIScreenDidDisconnectNotification", screen);
    s_External.erase(it);
}

Size Screen::PreferredModeSize() const
{
    return Size {m_Portrait.width * m_Scale, m_Portrait.height * m_Scale};
}

std::optional<Size> Screen::CurrentModeSize() const
{
    if (!m_HasCurrentMode)
        return std::nullopt;
    return PreferredModeSize();
}

Rect Screen::Bounds() const
{
    // A main screen of 320 by 480 reports 480 by 320 in landscape. External screens ignore the
    // orientation.
    if (!m_External && IsLandscape(Application::Shared().StatusBarOrientation()))
        return Rect {{0.0, 0.0}, {m_Portrait.height, m_Portrait.width}};
    return Rect {{0.0, 0.0}, m_Portrait};
}

double Screen::Scale() const
{
    return m_Scale;
}

double Screen::NativeScale() const
{
    if (HasNativeSelector("UIScreen", "nativeScale"))
        return m_NativeScale;
    // The cast is unchecked: a method added for this selector must take the screen as its one
    // argument and return a double.
    if (void* method = FindAddedMethod("UIScreen", "nativeScale"))
        return reinterpret_cast<double (*)(const Screen*)>(method)(this);
    RaiseUnrecognizedSelector("UIScreen", "nativeScale");
}

int Screen::MaximumFramesPerSecond() const
{
    if (HasNativeSelector("UIScreen", "maximumFramesPerSecond"))
        return m_MaximumFramesPerSecond;
    // Here the added method must return a long, which is then narrowed to int.
    if (void* method = FindAddedMethod("UIScreen", "maximumFramesPerSecond"))
        return static_cast<int>(reinterpret_cast<long (*)(const Screen*)>(method)(this));
    RaiseUnrecognizedSelector("UIScreen", "maximumFramesPerSecond");
}

std::optional<int> Screen::DisplayGamut() const
{
    if (!HasNativeSelector("UIScreen", "traitCollection") || !HasNativeSelector("UITraitCollection", "displayGamut"))
        return std::nullopt;
    return m_DisplayGamut;
}

// The sides are the portrait ones, while the point comes in the rotated space. On a 320 by 480
// screen, (100, 50) becomes (270, 100) in landscape right, (50, 380) in landscape left and (220,
// 430) upside down.
Point Screen::ConvertPointToFixedCoordinateSpace(Point point) const
{
    double w = m_Portrait.width;
    double h = m_Portrait.height;
    switch (Application::Shared().StatusBarOrientation())
    {
    case kOrientationPortraitUpsideDown: return Point {w - point.x, h - point.y};
    case kOrientationLandscapeRight: return Point {w - point.y, point.x};
    case kOrientationLandscapeLeft: return Point {point.y, h - point.x};
    default: return point;
    }
}
}
