#pragma once

#include <memory>

namespace plat::gles
{
// OpenGL ES API versions a context is made for.
enum API
{
    kAPIOpenGLES2 = 2,
    kAPIOpenGLES3 = 3,
};

// An OpenGL ES rendering context (the phone's EAGLContext). Only contexts the device supports
// can be made: the OpenGL ES framework must be present and the API no higher than the device's
// highest version (DeviceProfile).
class Context
{
public:
    static std::shared_ptr<Context> Create(int api);
    int GetAPI() const { return m_API; }

private:
    explicit Context(int api) : m_API(api) {}
    int m_API;
};
}
