#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The web view bridge, the credits and the small presentation and scene behaviours, in the
// game assembly's registration list.
void RegisterPresentationClasses(plat::do2rur::AssemblyBuilder& a);
