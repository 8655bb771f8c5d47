#include "Scripts/Game/ui/TitleShine.h"

namespace Cobblecart
{
void TitleShine::OnTitleGleam(float strength)
{
    ++gleams;
    lastGleam = strength;
}
}
