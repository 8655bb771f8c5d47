/*
 * Keeps the mouse messages in one process-wide list, each stamped with its frame, in order of
 * arrival.
 */
#include "Scripts/Content/MouseProbe.h"

#include "Scripts/Engine/Time.h"

namespace Garage
{
std::vector<MouseSighting>& GetMouseJournal()
{
    static std::vector<MouseSighting> journal;
    return journal;
}

void MouseProbe::Note(const char* message)
{
    GetMouseJournal().push_back(MouseSighting {ZizavEngine::Time::get_frameCount(), message});
}
}
