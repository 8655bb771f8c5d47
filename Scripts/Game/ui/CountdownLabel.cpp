/*
 * Counts down to a fixed end moment on the real-time clock, so the seconds left are computed
 * afresh each time and uneven frames add no drift. Start shows the first value and hands Tick to
 * the coroutine runner; Tick rewrites the text when the whole second changes. The formatter has to
 * be set before Start for the first value to appear.
 */
#include "Scripts/Game/ui/CountdownLabel.h"

#include <cmath>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/CoroutineRunner.h"

namespace Cobblecart
{
void CountdownLabel::Ctor(ZizavEngine::TextMesh* mesh)
{
    textMesh = mesh;
    // No real value is below 0, so -1 means that nothing has been shown yet.
    shownSeconds = -1;
}

void CountdownLabel::SetFormatter(System::Object* target, CountdownFormatter format)
{
    formatterTarget = target;
    formatter = reinterpret_cast<std::intptr_t>(format);
}

void CountdownLabel::Start(std::int32_t seconds)
{
    endTime = static_cast<double>(ZizavEngine::Time::get_realtimeSinceStartup()) + static_cast<double>(seconds);
    running = true;
    // Raised before Tick gets its copy, so a Tick from an earlier Start no longer matches and
    // ends.
    ++generation;
    Show(get_SecondsLeft());
    if (CoroutineRunner* runner = CoroutineRunner::get_Instance(); IsAlive(runner))
        runner->StartCoroutine(Tick(generation));
}

void CountdownLabel::Stop()
{
    running = false;
    // Without this, a Start soon after Stop would set running again and revive the old Tick beside
    // the new one.
    ++generation;
}

std::int32_t CountdownLabel::get_SecondsLeft()
{
    const double left = endTime - static_cast<double>(ZizavEngine::Time::get_realtimeSinceStartup());
    // Rounded up: 2.1 seconds left show as 3, and 0 appears only once the end time is reached.
    return left > 0.0 ? static_cast<std::int32_t>(std::ceil(left)) : 0;
}

void CountdownLabel::Show(std::int32_t seconds)
{
    shownSeconds = seconds;
    auto format = reinterpret_cast<CountdownFormatter>(formatter);
    if (format != nullptr && IsAlive(textMesh))
        textMesh->set_text(format(formatterTarget, seconds));
}

plat::do2rur::Iterator CountdownLabel::Tick(std::int32_t started)
{
    while (running && generation == started)
    {
        // Start has already shown the first value and stored it in shownSeconds, so an unchanged
        // second costs no text update. The 0 is shown before the loop ends.
        const std::int32_t left = get_SecondsLeft();
        if (left != shownSeconds)
            Show(left);
        if (left <= 0)
        {
            running = false;
            break;
        }
        co_yield nullptr;
    }
}
}
