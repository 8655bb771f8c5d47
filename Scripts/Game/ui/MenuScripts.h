#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The front screens' classes, in the game assembly's registration list.
void RegisterMenuClasses(plat::do2rur::AssemblyBuilder& a);
