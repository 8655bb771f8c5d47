#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The speech bubble, the sheet cell quad, the sprite font, the scene state toggle and the scene
// placement behaviours, in the game assembly's registration list.
void RegisterWidgetClasses(plat::do2rur::AssemblyBuilder& a);
