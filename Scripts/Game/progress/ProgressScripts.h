#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The experience meter, the level gates and the scene mesh combiner, in the game assembly's registration list.
void RegisterProgressClasses(plat::do2rur::AssemblyBuilder& a);
