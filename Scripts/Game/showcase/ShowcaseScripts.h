#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The showcase of saved machines, in the game assembly's registration list.
void RegisterShowcaseClasses(plat::do2rur::AssemblyBuilder& a);
