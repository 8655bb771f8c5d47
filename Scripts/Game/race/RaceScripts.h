#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The cake race's mode, cakes, featured part and in-race display, in the game assembly's registration list.
void RegisterRaceClasses(plat::do2rur::AssemblyBuilder& a);
