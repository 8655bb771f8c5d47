#include "Platform/UI/DisplayLink.h"

#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/queues/Clock.h"
#include "Platform/UI/Selectors.h"

#include <algorithm>

namespace plat::ui
{
namespace
{
std::vector<DisplayLink*>& Links()
{
    static std::vector<DisplayLink*>* links = new std::vector<DisplayLink*>();
    return *links;
}
}

std::shared_ptr<DisplayLink> DisplayLink::Create(Action action)
{
    std::shared_ptr<DisplayLink> link(new DisplayLink(std::move(action)));
    Links().push_back(link.get());
    return link;
}

DisplayLink::~DisplayLink()
{
    auto& links = Links();
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
}

void DisplayLink::AddToRunLoop(RunLoop&, const char* mode)
{
    m_Scheduled = true;
    m_Mode = mode != nullptr ? mode : kRunLoopDefaultMode;
}

void DisplayLink::Invalidate()
{
    m_Valid = false;
    m_Scheduled = false;
}

void DisplayLink::SetPreferredFramesPerSecond(long framesPerSecond)
{
    if (HasNativeSelector("CADisplayLink", "setPreferredFramesPerSecond:"))
    {
        m_PreferredFramesPerSecond = framesPerSecond;
        return;
    }
    if (void* method = FindAddedMethod("CADisplayLink", "setPreferredFramesPerSecond:"))
    {
        reinterpret_cast<void (*)(DisplayLink*, long)>(method)(this, framesPerSecond);
        return;
    }
    RaiseUnrecognizedSelector("CADisplayLink", "setPreferredFramesPerSecond:");
}

double DisplayLink::FramePeriod() const
{
    if (m_PreferredFramesPerSecond > 0)
        return 1.0 / static_cast<double>(std::min<long>(m_PreferredFramesPerSecond, 60));
    return m_FrameInterval / 60.0;
}

int DisplayLink::FireAll()
{
    std::vector<DisplayLink*> links = Links();
    int fired = 0;
    for (DisplayLink* link : links)
    {
        // A link destroyed by an earlier action is no longer listed.
        auto& live = Links();
        if (std::find(live.begin(), live.end(), link) == live.end())
            continue;
        if (!link->m_Valid || !link->m_Scheduled || link->m_Paused)
            continue;
        link->m_Timestamp = Now();
        Action action = link->m_Action;
        action(*link);
        ++fired;
    }
    return fired;
}

std::vector<DisplayLink*> DisplayLink::All()
{
    return Links();
}
}
