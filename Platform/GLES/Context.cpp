/*
 * Makes a context object for an API from 2 up to the device profile's highest version, or returns
 * null.
 */
#include "Platform/GLES/Context.h"

#include "Platform/Core/DeviceProfile.h"

namespace plat::gles
{
std::shared_ptr<Context> Context::Create(int api)
{
    const DeviceProfile& device = GetDeviceProfile();
    if (device.frameworks.count(kOpenGLESFramework) == 0 || api < kAPIOpenGLES2 || api > device.maxGLESVersion)
        return nullptr;
    return std::shared_ptr<Context>(new Context(api));
}
}
