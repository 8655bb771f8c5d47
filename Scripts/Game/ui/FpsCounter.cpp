/*
 * Counts frames until an interval has run out, then divides the count by the real time the
 * Stopwatch measured and shows the result. Start has to come before Update, since it finds the
 * label and starts the stopwatch, and a disabled counter leaves it early. Each readout begins a
 * new window by clearing the count, refilling timeLeft and restarting the stopwatch.
 */
#include "Scripts/Game/ui/FpsCounter.h"

#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"

#include <cstdio>

namespace Cobblecart
{
void Stopwatch::Start()
{
    startedAt = static_cast<double>(ZizavEngine::Time::get_realtimeSinceStartup());
    running = true;
}

double Stopwatch::get_ElapsedMilliseconds()
{
    if (!running)
        return 0.0;
    return (static_cast<double>(ZizavEngine::Time::get_realtimeSinceStartup()) - startedAt) * 1000.0;
}

void FpsCounter::Ctor()
{
    interval = 0.5f;
    stopwatch = plat::do2rur::New<Stopwatch>();
}

void FpsCounter::Start()
{
    // The choice is made once, here: a later change of alwaysOn does not switch the counter on or
    // off.
    set_enabled(alwaysOn || GamePlatform::get_IsDebugBuild());
    if (!get_enabled())
        return;
    label = GetComponentOf<ZizavEngine::GUIText>(get_gameObject());
    Place();
    if (IsAlive(label))
    {
        label->set_alignment(0);
        label->set_anchor(6);
    }
    Show(kStartText);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    if (stopwatch == nullptr)
        stopwatch = plat::do2rur::New<Stopwatch>();
    stopwatch->Start();
}

void FpsCounter::Update()
{
    timeLeft -= ZizavEngine::Time::get_deltaTime();
    frames += 1.0f;
    if (timeLeft > 0.0f)
        return;
    // The rate uses the measured time, not the nominal interval, so a window that overruns does
    // not distort it: 31 frames in 520 ms give "59.6 FPS".
    Show(FormatRate(frames, stopwatch->get_ElapsedMilliseconds()));
    frames = 0.0f;
    timeLeft = interval;
    Place();
    stopwatch->Restart();
}

std::string FpsCounter::FormatRate(float counted, double milliseconds)
{
    // No real time passed yet: a rate would be infinite.
    if (milliseconds <= 0.0)
        return "- FPS";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f FPS", static_cast<double>(counted) / (milliseconds / 1000.0));
    return text;
}

std::string FpsCounter::get_ShownText()
{
    return shownText != nullptr ? shownText->ToUtf8() : std::string();
}

void FpsCounter::Place()
{
    if (!IsAlive(label))
        return;
    // Half the screen size, negated, is the way from the centre to the lower left corner: 1280 by
    // 720 gives (-640, -360). Update repeats this with each readout, so the label follows a
    // changed screen size.
    label->set_pixelOffset(ZizavEngine::Vector2 {-static_cast<float>(ZizavEngine::Screen::get_width()) / 2.0f, -static_cast<float>(ZizavEngine::Screen::get_height()) / 2.0f});
}

void FpsCounter::Show(const std::string& text)
{
    shownText = System::String::New(text.c_str());
    if (IsAlive(label))
        label->set_text(shownText);
}
}
