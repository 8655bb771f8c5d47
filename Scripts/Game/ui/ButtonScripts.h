#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The touch button, its action record and the behaviours that sit beside it.
void RegisterButtonClasses(plat::do2rur::AssemblyBuilder& a);
