#pragma once

#include "Platform/Core/PixelBuffer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace plat
{
class GLESContext;
class GLESSharegroup;

// A GL texture made by a texture cache from a pixel buffer. The texture gets the pixel
// buffer's content when it is made; later writes on either side are not mirrored.
class GLESCacheTexture
{
public:
    ~GLESCacheTexture();
    GLESCacheTexture(const GLESCacheTexture&) = delete;
    GLESCacheTexture& operator=(const GLESCacheTexture&) = delete;

    uint32_t Target() const { return m_Target; }
    uint32_t Name() const { return m_Name; }
    const std::shared_ptr<PixelBuffer>& Buffer() const { return m_Buffer; }

private:
    friend class GLESTextureCache;
    struct Pending;
    GLESCacheTexture(std::shared_ptr<Pending> pending, std::shared_ptr<GLESSharegroup> sharegroup,
        std::shared_ptr<PixelBuffer> buffer, uint32_t target, uint32_t name);

    std::shared_ptr<Pending> m_Pending;
    std::shared_ptr<GLESSharegroup> m_Sharegroup;
    std::shared_ptr<PixelBuffer> m_Buffer;
    uint32_t m_Target;
    uint32_t m_Name;
};

// Makes GL textures of a context's share group from pixel buffers (the phone's video
// texture cache for OpenGL ES). A texture released while no context of the group is current
// on the releasing thread is deleted by the next Flush.
class GLESTextureCache
{
public:
    // kPixelBufferSuccess and the cache in `out`, or kPixelBufferInvalidArgument without a context.
    static int32_t Create(const std::shared_ptr<GLESContext>& context, std::shared_ptr<GLESTextureCache>* out);

    // Needs a context of the cache's group current. Accepts target GL_TEXTURE_2D, plane 0,
    // a BGRA pixel buffer at least width × height, format GL_BGRA_EXT or GL_RGBA and type
    // GL_UNSIGNED_BYTE; the texture holds RGBA. Anything else: kPixelBufferInvalidArgument.
    int32_t CreateTextureFromImage(const std::shared_ptr<PixelBuffer>& buffer, uint32_t target,
        int32_t internalFormat, int32_t width, int32_t height, uint32_t format,
        uint32_t type, size_t plane, std::shared_ptr<GLESCacheTexture>* out);
    // Deletes the textures released since the last flush (with a context of the group current).
    void Flush(uint64_t options);

    const std::shared_ptr<GLESContext>& Context() const { return m_Context; }
    size_t PendingDeletions() const;

private:
    explicit GLESTextureCache(std::shared_ptr<GLESContext> context);

    std::shared_ptr<GLESContext> m_Context;
    std::shared_ptr<GLESCacheTexture::Pending> m_Pending;
};
}
