/*
 * Stamps the time when an ad became ready, failed, was shown or was hidden, and passes each state
 * to the listener together with the current placement.
 */
#include "mln/ads/View.h"

#include "Tessel/lang/System.h"

namespace mln::ads
{
bool View::show(const std::string& name)
{
    placement = name;
    return false;
}

bool View::hide(const std::string& name)
{
    placement = name;
    return false;
}

void View::reportState(Ads::State state)
{
    const int64_t now = static_cast<int64_t>(lang::System::currentTimeMillis());
    if (state == Ads::READY || state == Ads::FAILED)
    {
        loadEndTime = now;
        placement.clear();
    }
    else if (state == Ads::SHOWN)
        shownTime = now;
    else if (state == Ads::HIDDEN)
        hiddenTime = now;
    listener->stateChanged(this, state, placement);
    // Cleared only after the report, so the listener still learns which placement was hidden.
    if (state == Ads::HIDDEN)
        placement.clear();
}
}
