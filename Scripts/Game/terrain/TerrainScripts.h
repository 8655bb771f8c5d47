#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The path terrain's classes, in the game assembly's registration list.
void RegisterTerrainClasses(plat::do2rur::AssemblyBuilder& a);
