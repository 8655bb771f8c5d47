/*
 * Copies pixel buffers into new GL textures and arranges for each name to be deleted while a
 * context of its share group is current. The cache and its textures share one pending list: a
 * texture destroyed without such a context leaves its name there, and Flush deletes what has
 * gathered. As the textures own the list jointly, they may outlive the cache.
 */
#include "Platform/GLES/GLESTextureCache.h"

#include "Platform/GLES/GLESContext.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace plat
{
struct GLESCacheTexture::Pending
{
    // Textures can be released on one thread while another flushes, so the list needs its own
    // lock.
    std::mutex mutex;
    std::vector<uint32_t> names;
};

namespace
{
// Compares groups, not contexts, because a texture name is valid in every context of its group.
// False when no context is current.
bool GroupIsCurrent(const std::shared_ptr<GLESSharegroup>& sharegroup)
{
    std::shared_ptr<GLESContext> current = CurrentGLESContext();
    return current && current->Sharegroup() == sharegroup;
}
}

GLESCacheTexture::GLESCacheTexture(std::shared_ptr<Pending> pending, std::shared_ptr<GLESSharegroup> sharegroup,
    std::shared_ptr<PixelBuffer> buffer, uint32_t target, uint32_t name)
    : m_Pending(std::move(pending)), m_Sharegroup(std::move(sharegroup)), m_Buffer(std::move(buffer)), m_Target(target), m_Name(name)
{
}

GLESCacheTexture::~GLESCacheTexture()
{
    if (GroupIsCurrent(m_Sharegroup))
    {
        GLuint name = m_Name;
        glDeleteTextures(1, &name);
        return;
    }
    std::lock_guard<std::mutex> lock(m_Pending->mutex);
    m_Pending->names.push_back(m_Name);
}

int32_t GLESTextureCache::Create(const std::shared_ptr<GLESContext>& context, std::shared_ptr<GLESTextureCache>* out)
{
    if (out == nullptr)
        return kPixelBufferInvalidArgument;
    // Cleared before the other checks, so a failure leaves null and not an earlier cache.
    out->reset();
    if (!context)
        return kPixelBufferInvalidArgument;
    out->reset(new GLESTextureCache(context));
    return kPixelBufferSuccess;
}

GLESTextureCache::GLESTextureCache(std::shared_ptr<GLESContext> context)
    : m_Context(std::move(context)), m_Pending(std::make_shared<GLESCacheTexture::Pending>())
{
}

int32_t GLESTextureCache::CreateTextureFromImage(const std::shared_ptr<PixelBuffer>& buffer, uint32_t target,
    int32_t internalFormat, int32_t width, int32_t height,
    uint32_t format, uint32_t type, size_t plane,
    std::shared_ptr<GLESCacheTexture>* out)
{
    if (out == nullptr)
        return kPixelBufferInvalidArgument;
    out->reset();
    // The order matters: buffer is tested before it is used, and the sizes are known to be
    // positive before the casts, where a negative one would become huge.
    const bool shapeOk = buffer && target == GL_TEXTURE_2D && plane == 0 && width > 0 && height > 0 &&
                         size_t(width) <= buffer->Width() && size_t(height) <= buffer->Height() &&
                         (internalFormat == GL_RGBA || internalFormat == GL_BGRA_EXT) &&
                         (format == GL_BGRA_EXT || format == GL_RGBA) && type == GL_UNSIGNED_BYTE;
    if (!shapeOk || !GroupIsCurrent(m_Context->Sharegroup()))
        return kPixelBufferInvalidArgument;

    // Stored as RGBA so that the texture can also be a render target.
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    // Rows are read at the buffer's own stride and written tightly packed. With GL_BGRA_EXT the
    // bytes 10, 20, 30, 255 become 30, 20, 10, 255; with GL_RGBA they stay as they are.
    for (int32_t y = 0; y < height; ++y)
    {
        const uint8_t* source = buffer->BaseAddress() + size_t(y) * buffer->BytesPerRow();
        uint8_t* dest = &rgba[size_t(y) * width * 4];
        for (int32_t x = 0; x < width; ++x, source += 4, dest += 4)
        {
            const bool bgra = format == GL_BGRA_EXT;
            dest[0] = bgra ? source[2] : source[0];
            dest[1] = source[1];
            dest[2] = bgra ? source[0] : source[2];
            dest[3] = source[3];
        }
    }
    // The caller's 2D binding is put back after the upload.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    if (glGetError() != GL_NO_ERROR)
    {
        glDeleteTextures(1, &name);
        return kPixelBufferError;
    }
    out->reset(new GLESCacheTexture(m_Pending, m_Context->Sharegroup(), buffer, GL_TEXTURE_2D, name));
    return kPixelBufferSuccess;
}

void GLESTextureCache::Flush(uint64_t)
{
    if (!GroupIsCurrent(m_Context->Sharegroup()))
        return;
    std::vector<uint32_t> names;
    {
        // The names are swapped out under the lock and deleted after it, so a releasing thread
        // does not wait for GL.
        std::lock_guard<std::mutex> lock(m_Pending->mutex);
        names.swap(m_Pending->names);
    }
    if (!names.empty())
        glDeleteTextures(GLsizei(names.size()), names.data());
}

size_t GLESTextureCache::PendingDeletions() const
{
    std::lock_guard<std::mutex> lock(m_Pending->mutex);
    return m_Pending->names.size();
}
}
