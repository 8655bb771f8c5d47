#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The switch part, the count dialog, the record list, the arrow gizmo, the typed call and the
// small scene behaviours, in the game assembly's registration list.
void RegisterUtilityTypeClasses(plat::do2rur::AssemblyBuilder& a);
