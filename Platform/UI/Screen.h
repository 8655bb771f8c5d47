#pragma once

#include "Platform/UI/Geometry.h"

#include <optional>
#include <vector>

namespace plat::ui
{
// A screen. The main screen follows the device profile; its bounds follow the application's
// interface orientation (width and height swap between portrait and landscape).
class Screen
{
public:
    // Null when the device has no screen.
    static Screen* Main();
    static std::vector<Screen*> Screens();

    Rect Bounds() const;
    double Scale() const;
    // Native scale and maximum frame rate: from the device when it has them, else from the
    // methods added at run time, else the call raises (ClassRegistry's selectors).
    double NativeScale() const;
    int MaximumFramesPerSecond() const;
    // The trait collection's display gamut; none when the device has no trait collection or
    // its trait collection has no gamut.
    std::optional<int> DisplayGamut() const;

    // Converts a point of the screen's coordinate space (which follows the interface
    // orientation) into its fixed, portrait-up coordinate space.
    Point ConvertPointToFixedCoordinateSpace(Point point) const;

    // Reads the device profile again (tests); forgets external screens.
    static void Reset();

    // External screens (a cable or a mirroring target), listed after the main screen.
    // Connect posts "UIScreenDidConnectNotification" with the new screen as object;
    // Disconnect posts "UIScreenDidDisconnectNotification", then forgets the screen.
    static Screen* Connect(Size pixels, double scale);
    static void Disconnect(Screen* screen);

    // The screen's one mode, its preferred, of its pixel size; the current mode is the
    // preferred one on the main screen and none on an external screen until it is set.
    Size PreferredModeSize() const;
    std::optional<Size> CurrentModeSize() const;
    void SetCurrentModeToPreferred() { m_HasCurrentMode = true; }
    // 0 scales the picture to fit, 2 (none) leaves it as it is.
    int overscanCompensation = 0;

private:
    Screen() = default;
    bool m_External = false;
    bool m_HasCurrentMode = true;
    Size m_Portrait;
    double m_Scale = 1.0;
    double m_NativeScale = 1.0;
    int m_MaximumFramesPerSecond = 60;
    int m_DisplayGamut = 0;
};
}
