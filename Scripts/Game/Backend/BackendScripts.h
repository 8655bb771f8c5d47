#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// Registers the game backend client's classes in the game's assembly.
void RegisterBackendClasses(plat::do2rur::AssemblyBuilder& a);
