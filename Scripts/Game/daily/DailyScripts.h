#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The daily challenges' classes, in the game assembly's registration list.
void RegisterDailyClasses(plat::do2rur::AssemblyBuilder& a);
