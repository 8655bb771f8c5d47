/*
 * Registers each listed descriptor class name under the Metal framework; the function-local static
 * makes repeated calls harmless.
 */
#include "Platform/Metal/MetalClasses.h"

#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/DeviceProfile.h"

namespace plat
{
void RegisterMetalClasses()
{
    static const bool registered = [] {
        for (const char* name : kMetalDescriptorClassNames)
            RegisterClass(name, nullptr, kMetalFramework);
        return true;
    }();
    (void)registered;
}
}
