#pragma once

#include "Platform/UI/Geometry.h"

#include <memory>
#include <vector>

namespace plat::ui
{
class View;
class Window;

enum TouchPhase : int
{
    kTouchPhaseBegan = 0,
    kTouchPhaseMoved = 1,
    kTouchPhaseStationary = 2,
    kTouchPhaseEnded = 3,
    kTouchPhaseCancelled = 4,
};

// One finger on the screen, the same object from its beginning to its end.
class Touch
{
public:
    int Phase() const { return m_Phase; }
    // In window coordinates when `view` is null, else relative to the view's frame origin.
    Point LocationInView(const View* view) const;
    Point PreviousLocationInView(const View* view) const;
    int TapCount() const { return m_TapCount; }
    double Timestamp() const { return m_Timestamp; }
    View* GetView() const { return m_View; }
    Window* GetWindow() const { return m_Window; }
    int Type() const { return 0; }
    double Force() const { return 0.0; }
    double MaximumPossibleForce() const { return 0.0; }

private:
    friend class Application;
    int m_Phase = kTouchPhaseBegan;
    Point m_Location;
    Point m_Previous;
    int m_TapCount = 1;
    double m_Timestamp = 0.0;
    View* m_View = nullptr;
    Window* m_Window = nullptr;
};

using TouchSet = std::vector<std::shared_ptr<Touch>>;

// The event that carries touches: every touch currently on the screen.
class Event
{
public:
    const TouchSet& AllTouches() const { return m_All; }
    double Timestamp() const { return m_Timestamp; }

private:
    friend class Application;
    TouchSet m_All;
    double m_Timestamp = 0.0;
};
}
