#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The breakable prop, the tethered floater, the small state behaviours and the part goal, in the game assembly's registration list.
void RegisterLevelObjectClasses(plat::do2rur::AssemblyBuilder& a);
