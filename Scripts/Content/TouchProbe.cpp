#include "Scripts/Content/TouchProbe.h"

#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Time.h"

#include <cstring>

namespace Garage
{
TouchJournal& GetTouchJournal()
{
    static TouchJournal journal;
    return journal;
}

void TouchProbe::Update()
{
    using namespace ZizavEngine;
    TouchJournal& journal = GetTouchJournal();
    ++journal.updates;
    const std::int32_t count = Input::get_touchCount();
    plat::do2rur::Array<Touch>* touches = Input::get_touches();
    bool same = touches->Length() == count;
    for (std::int32_t i = 0; same && i < count; ++i)
    {
        const Touch byIndex = Input::GetTouch(i);
        same = std::memcmp(&byIndex, &(*touches)[i], sizeof(Touch)) == 0;
    }
    if (!same)
        ++journal.mismatches;
    for (std::int32_t i = 0; i < touches->Length(); ++i)
    {
        const Touch& touch = (*touches)[i];
        journal.sightings.push_back(TouchSighting {Time::get_frameCount(), count, touch.get_fingerId(), static_cast<std::int32_t>(touch.get_phase()),
            touch.get_position().x, touch.get_position().y, touch.get_deltaPosition().x, touch.get_deltaPosition().y});
    }
}
}
