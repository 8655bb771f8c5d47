#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The rocket, rope and hanging weight classes, in the game assembly's registration list.
void RegisterHangingPartClasses(plat::do2rur::AssemblyBuilder& a);
