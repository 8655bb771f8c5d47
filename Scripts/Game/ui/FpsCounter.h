/*
 * Declares a frame-rate display and the real-time stopwatch it owns. The counter keeps the frame
 * count and the countdown to the next readout, while the stopwatch supplies the time that the
 * count is divided by.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"

// A frame-rate readout in the screen's lower left corner, shown in debug builds or when asked.
namespace ZizavEngine
{
class GUIText;
}

namespace Cobblecart
{
// Measures real time, whatever the game's time scale.
class Stopwatch : public System::Object
{
    DO2RUR_CLASS(Stopwatch, System::Object)
public:
    // Seconds since startup, kept as a double; it means something only while running is true, and
    // the elapsed time reads 0 until then.
    DO2RUR_FIELD(Private, double, startedAt)
    DO2RUR_FIELD(Private, bool, running)
    void Start();
    // Nothing is accumulated: starting again simply moves the origin to now.
    void Restart() { Start(); }
    bool get_IsRunning() { return running; }
    double get_ElapsedMilliseconds();
    DO2RUR_END
};

class FpsCounter : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(FpsCounter, ZizavEngine::NuboBehaviour)
public:
    static constexpr const char* kStartText = "FPS";
    DO2RUR_FIELD(Public, bool, alwaysOn)
    DO2RUR_FIELD(Private, ZizavEngine::GUIText*, label)
    DO2RUR_FIELD(Public, float, interval)
    DO2RUR_FIELD(Private, float, frames)
    DO2RUR_FIELD(Private, float, timeLeft)
    DO2RUR_FIELD(Private, Stopwatch*, stopwatch)
    DO2RUR_FIELD(Private, System::String*, shownText)
    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    ZizavEngine::GUIText* get_Label() { return label; }
    Stopwatch* get_Stopwatch() { return stopwatch; }
    float get_Frames() { return frames; }
    std::string get_ShownText();
    // Depends on its two arguments alone, so 30 frames in 500 ms give "60.0 FPS" without a counter
    // or a label.
    static std::string FormatRate(float frames, double milliseconds);
    DO2RUR_END

private:
    void Place();
    void Show(const std::string& text);
};
}
