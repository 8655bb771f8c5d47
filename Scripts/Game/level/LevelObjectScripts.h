#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The script classes of the standard game mode, the mesh sprites and the level objects (the
// plank bridge, the breakable prop, the tethered floater, the small state behaviours, the part
// goal), in the game assembly's registration list.
void RegisterLevelObjectClasses(plat::do2rur::AssemblyBuilder& a);
