#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The front screens' classes, in the game assembly's registration list.
void RegisterMenuClasses(plat::do2rur::AssemblyBuilder& a);

// The classes of the dialogs, texts, clock and achievements, in the same list.
void RegisterScreenClasses(plat::do2rur::AssemblyBuilder& a);
