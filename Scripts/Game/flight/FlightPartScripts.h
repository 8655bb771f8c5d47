#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The propeller, rotor, detacher, launcher, bomb and wind blower classes, in the game assembly's registration list.
void RegisterFlightPartClasses(plat::do2rur::AssemblyBuilder& a);
