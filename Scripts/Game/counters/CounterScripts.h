/*
 * Declares the counters' registration call, with the builder type only forward-declared.
 */
#pragma once

namespace plat::do2rur
{
class AssemblyBuilder;
}

void RegisterCounterClasses(plat::do2rur::AssemblyBuilder& a);
