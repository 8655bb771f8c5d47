#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The rocket, rope, hanging weight, slingshot band and drag toggle classes, in the game assembly's registration list.
void RegisterHangingPartClasses(plat::do2rur::AssemblyBuilder& a);
