/*
 * Counts title gleams and keeps the strength of the latest.
 */
#include "Scripts/Game/menus/TitleShine.h"

namespace Cobblecart
{
void TitleShine::OnTitleGleam(float strength)
{
    ++gleams;
    lastGleam = strength;
}
}
