#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The breakable prop, the tethered floater and the small state behaviours, in the game assembly's registration list.
void RegisterLevelObjectClasses(plat::do2rur::AssemblyBuilder& a);
