#pragma once

namespace mln::ads
{
// The MRAID 2.0 interface injected at the start of every "mraid" page: window.mraid for the
// creative, window.mraidbridge for the container's calls and events.
extern const char* const kMraidScript;
}
