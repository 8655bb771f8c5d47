#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The experience meter, the level gates, the scene mesh combiner, the build configuration and the
// saved settings, in the game assembly's registration list.
void RegisterProgressClasses(plat::do2rur::AssemblyBuilder& a);
