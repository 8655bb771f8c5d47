#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The hint hand, its steps, the guided tutorial, the menu's hint, the web links and the cake race's records and tracks, in the game assembly's registration list.
void RegisterTutorialClasses(plat::do2rur::AssemblyBuilder& a);
