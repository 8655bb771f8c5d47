#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The experience meter and the level gates, in the game assembly's registration list.
void RegisterProgressClasses(plat::do2rur::AssemblyBuilder& a);
