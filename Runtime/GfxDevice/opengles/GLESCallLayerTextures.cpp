/*
 * Creates 2D textures whose pages receive memory on demand, and commits or releases those pages,
 * through the call layer's table of entry points. CreateSparseStorage checks the size against the
 * driver's page size, allocates the storage and then uses CommitPages to back the smallest mips.
 * Both methods act on the texture bound to the target, so the caller binds it first.
 */
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/GfxDevice/opengles/GLESCallMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"

#include <algorithm>

bool GLESCallLayer::CreateSparseStorage(uint32_t target, int format, int mipCount, int width, int height,
    int& tileWidth, int& tileHeight, int& sparseLevels)
{
    tileWidth = tileHeight = 0;
    sparseLevels = 0;
    if (m_Entries[kGL_TexPageCommitment] == nullptr || m_Entries[kGL_glGetInternalformativ] == nullptr ||
        m_Entries[kGL_glTexStorage2D] == nullptr)
        return false;
    const GLenum internal = m_Tables.Format(format).internalFormat;
    GLint pageX = 0, pageY = 0;
    GLES_CALL(glGetInternalformativ)
    (target, internal, GL_VIRTUAL_PAGE_SIZE_X_EXT, 1, &pageX);
    GLES_CALL(glGetInternalformativ)
    (target, internal, GL_VIRTUAL_PAGE_SIZE_Y_EXT, 1, &pageY);
    // Written before the checks below, so a caller refused for its size still learns the tile
    // size.
    tileWidth = pageX;
    tileHeight = pageY;
    // A format the driver pages nothing for answers zero; dividing by it below would be undefined.
    if (pageX <= 0 || pageY <= 0)
        return false;
    if (width % pageX != 0 || height % pageY != 0)
    {
        LogString(Format("Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is %ix%i; "
                         "trying to create texture of size %ix%i",
                      pageX, pageY, width, height)
                      .c_str(),
            0, "", __LINE__, kLogModeError);
        return false;
    }
    // The sparse flag has to precede glTexStorage2D, which fixes the texture's storage for good.
    GLES_CALL(glTexParameteri)
    (target, GL_TEXTURE_SPARSE_EXT, 1);
    GLES_CALL(glTexStorage2D)
    (target, mipCount, internal, width, height);
    GLint levels = 0;
    GLES_CALL(glGetTexParameteriv)
    (target, GL_NUM_SPARSE_LEVELS_EXT, &levels);
    sparseLevels = levels;
    // Mips from this level on share one tail. With 3 sparse levels, a 1024x1024 texture has its
    // tail committed at level 3 as 128x128.
    if (levels < mipCount)
        CommitPages(target, levels, 0, 0, 0, std::max(1, width >> levels), std::max(1, height >> levels), 1, true);
    return true;
}

void GLESCallLayer::CommitPages(uint32_t target, int level, int x, int y, int z, int width, int height, int depth,
    bool commit)
{
    if (m_Entries[kGL_TexPageCommitment] == nullptr)
        return;
    GLES_CALL_TYPED(TexPageCommitment, PFNGLTEXPAGECOMMITMENTEXTPROC)
    (target, level, x, y, z, width, height, depth, commit ? GL_TRUE : GL_FALSE);
}
