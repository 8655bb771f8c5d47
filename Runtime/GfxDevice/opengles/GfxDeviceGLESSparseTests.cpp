// Sparse textures on the OpenGL ES device. Mesa's software rasterizer pages nothing, so the
// driver's sparse entry points are stood in for by recording ones; storage and uploads are real.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"

namespace
{
using namespace gles_testing;

// Runs the device's sparse path on a driver that pages nothing, by swapping four entry points for
// fakes. The fakes are plain functions without a context argument, so they share one global: it
// holds the answers they give, the log of page commitments and the real functions they forward
// other requests to. A test sets the answers before it creates a texture, then compares the tile
// size, the log and the number of uploads. The real entry points are put back after each test.
struct SparseDriver
{
    // `sparseLevels` counts the levels paged tile by tile; the levels from that index on are the
    // mip tail. With 2 of 3 levels sparse, the tail is level 2.
    int pageWidth = 64, pageHeight = 64, sparseLevels = 2;
    // Last value given for the sparse flag; still 0 when creation gave up before marking the
    // texture sparse.
    int sparseFlag = 0;
    // "level x,y,z width x height x depth +/-" per page commitment.
    std::vector<std::string> commitments;
    void* realTexParameteri = nullptr;
    void* realGetTexParameteriv = nullptr;
    void* realGetInternalformativ = nullptr;
} s_Driver;

// Only writes the request down. The storage underneath is ordinary and fully present, so uploads
// work whatever was committed.
void RecordPageCommitment(GLenum, GLint level, GLint x, GLint y, GLint z, GLsizei width, GLsizei height, GLsizei depth,
    GLboolean commit)
{
    s_Driver.commitments.push_back(std::to_string(level) + " " + std::to_string(x) + "," + std::to_string(y) + "," +
                                   std::to_string(z) + " " + std::to_string(width) + "x" + std::to_string(height) +
                                   "x" + std::to_string(depth) + (commit ? " +" : " -"));
}

// The sparse flag stops here: a driver without the extension would raise an error for it, and the
// tests' error checks would catch that.
void SparseTexParameteri(GLenum target, GLenum name, GLint value)
{
    if (name == GL_TEXTURE_SPARSE_EXT)
    {
        s_Driver.sparseFlag = value;
        return;
    }
    // Entry points are kept as untyped pointers; the declared GL function lends its signature for
    // the call.
    reinterpret_cast<decltype(&glTexParameteri)>(s_Driver.realTexParameteri)(target, name, value);
}

void SparseGetTexParameteriv(GLenum target, GLenum name, GLint* value)
{
    if (name == GL_NUM_SPARSE_LEVELS_EXT)
    {
        *value = s_Driver.sparseLevels;
        return;
    }
    reinterpret_cast<decltype(&glGetTexParameteriv)>(s_Driver.realGetTexParameteriv)(target, name, value);
}

void SparseGetInternalformativ(GLenum target, GLenum format, GLenum name, GLsizei count, GLint* values)
{
    if (name == GL_VIRTUAL_PAGE_SIZE_X_EXT || name == GL_VIRTUAL_PAGE_SIZE_Y_EXT)
    {
        // One value is written, whatever `count` says: the fake driver offers a single page size.
        values[0] = name == GL_VIRTUAL_PAGE_SIZE_X_EXT ? s_Driver.pageWidth : s_Driver.pageHeight;
        return;
    }
    reinterpret_cast<decltype(&glGetInternalformativ)>(s_Driver.realGetInternalformativ)(target, format, name, count, values);
}

// An engine format number, not a GL enum. The texel buffers below count four bytes per texel for
// it.
constexpr int kRGBA8 = 8;

class GfxDeviceGLESSparseTests : public GfxDeviceGLESTests
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTests::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (m_ES2)
            GTEST_SKIP() << "sparse storage is immutable storage, which OpenGL ES 2.0 lacks";
        // The sparse records' map is made by the start-up initializers, as at engine start.
        RegisterRuntimeInitializeAndCleanup::RunInitializations();
        // Resetting comes before the saves below, which it would otherwise wipe. It also gives
        // each test the default 64x64 pages and an empty log.
        s_Driver = SparseDriver();
        // The real functions are read before any fake is installed; read afterwards, a fake would
        // forward to itself without end.
        s_Driver.realTexParameteri = m_Layer->GetEntryPoint(kGL_glTexParameteri);
        s_Driver.realGetTexParameteriv = m_Layer->GetEntryPoint(kGL_glGetTexParameteriv);
        s_Driver.realGetInternalformativ = m_Layer->GetEntryPoint(kGL_glGetInternalformativ);
        m_RealCommitment = m_Layer->GetEntryPoint(kGL_TexPageCommitment);
        m_Layer->SetEntryPoint(kGL_TexPageCommitment, reinterpret_cast<void*>(&RecordPageCommitment));
        m_Layer->SetEntryPoint(kGL_glTexParameteri, reinterpret_cast<void*>(&SparseTexParameteri));
        m_Layer->SetEntryPoint(kGL_glGetTexParameteriv, reinterpret_cast<void*>(&SparseGetTexParameteriv));
        m_Layer->SetEntryPoint(kGL_glGetInternalformativ, reinterpret_cast<void*>(&SparseGetInternalformativ));
        // Set last, because TearDown also runs after a skipped SetUp, when there are no saved
        // entry points to put back.
        m_Faked = true;
    }

    void TearDown() override
    {
        if (m_Faked)
        {
            // Textures go while the fakes and the record map are still in place. The list may hold
            // one that the test has already deleted.
            for (TextureID texture : m_Textures)
                m_Device->DeleteTexture(texture);
            m_Layer->SetEntryPoint(kGL_TexPageCommitment, m_RealCommitment);
            m_Layer->SetEntryPoint(kGL_glTexParameteri, s_Driver.realTexParameteri);
            m_Layer->SetEntryPoint(kGL_glGetTexParameteriv, s_Driver.realGetTexParameteriv);
            m_Layer->SetEntryPoint(kGL_glGetInternalformativ, s_Driver.realGetInternalformativ);
            RegisterRuntimeInitializeAndCleanup::RunCleanups();
        }
        GfxDeviceGLESTests::TearDown();
    }

    TextureID Sparse(int width, int height, int mipCount, int tile[2])
    {
        const TextureID texture = m_Device->CreateTextureID();
        m_Textures.push_back(texture);
        // Neither 0 is a size the device reports, so the 1x1 of a refused creation is seen to be
        // written by the device.
        tile[0] = tile[1] = 0;
        m_Device->CreateSparseTexture(tile, texture, width, height, kRGBA8, mipCount);
        return texture;
    }

    void* m_RealCommitment = nullptr;
    bool m_Faked = false;
    std::vector<TextureID> m_Textures;
};

TEST_F(GfxDeviceGLESSparseTests, ASparseTextureTakesTheDriversPageSizeAndCommitsTheMipTailAtOnce)
{
    // The texture's levels are 128, 64 and 32 texels wide. The tail is expected as one commitment
    // on its first level, at that level's size: with one sparse level that is level 1, and level 2
    // gets no commitment of its own.
    const struct
    {
        int sparseLevels;
        std::vector<std::string> commitments;
    } cases[] = {
        {2, {"2 0,0,0 32x32x1 +"}},
        {1, {"1 0,0,0 64x64x1 +"}},
        // Every level sparse: no tail.
        {3, {}},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.sparseLevels);
        s_Driver.commitments.clear();
        s_Driver.sparseFlag = 0;
        s_Driver.sparseLevels = row.sparseLevels;
        int tile[2];
        Sparse(128, 128, 3, tile);
        EXPECT_EQ(64, tile[0]);
        EXPECT_EQ(64, tile[1]);
        EXPECT_EQ(1, s_Driver.sparseFlag);
        EXPECT_EQ(row.commitments, s_Driver.commitments);
    }
    // GL keeps an error until it is asked for, so one check at the end covers all the rows.
    EXPECT_EQ(GLenum(GL_NO_ERROR), m_Layer->Entry<decltype(&glGetError)>(kGL_glGetError)());
}

TEST_F(GfxDeviceGLESSparseTests, ATileWithDataCommitsItsPageAndUploadsItAndATileWithoutReleasesThePage)
{
    // All three levels are sparse, so there is no tail and each page belongs to a tile.
    s_Driver.sparseLevels = 3;
    int tile[2];
    const TextureID texture = Sparse(128, 128, 3, tile);
    // One full 64x64 page, 16384 bytes, serves every row, including the level that takes only
    // 32x32 of it.
    const std::vector<uint8_t> texels(64 * 64 * 4, 0x5A);
    const struct
    {
        // The rows run in order on one texture: the fifth releases the page that the first
        // committed.
        int tileX, tileY, mip;
        bool withData;
        bool accepted;
        const char* commitment;
        int uploads;
    } cases[] = {
        {1, 0, 0, true, true, "0 64,0,0 64x64x1 +", 1},
        {0, 1, 0, true, true, "0 0,64,0 64x64x1 +", 1},
        {0, 0, 1, true, true, "1 0,0,0 64x64x1 +", 1},
        // The smallest level is half a page: the page is committed whole, the upload is its size.
        {0, 0, 2, true, true, "2 0,0,0 64x64x1 +", 1},
        {1, 0, 0, false, true, "0 64,0,0 64x64x1 -", 0},
        // No such level.
        {0, 0, 3, true, false, nullptr, 0},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(std::to_string(row.tileX) + "," + std::to_string(row.tileY) + " mip " + std::to_string(row.mip));
        s_Driver.commitments.clear();
        // The call counter runs on through the test, so each row compares the difference.
        const uint64_t uploads = m_Layer->CallCount(kGL_glTexSubImage2D);
        EXPECT_EQ(row.accepted, m_Device->UploadSparseTextureTile(texture, row.tileX, row.tileY, row.mip,
                                    row.withData ? texels.data() : nullptr, row.withData ? int(texels.size()) : 0, 256));
        EXPECT_EQ(row.commitment != nullptr ? std::vector<std::string> {row.commitment} : std::vector<std::string> {},
            s_Driver.commitments);
        EXPECT_EQ(uploads + uint64_t(row.uploads), m_Layer->CallCount(kGL_glTexSubImage2D));
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), m_Layer->Entry<decltype(&glGetError)>(kGL_glGetError)());
}

TEST_F(GfxDeviceGLESSparseTests, ASizeOfPartPagesIsRefusedWithTheMessageAndLeavesNoSparseRecord)
{
    ScopedLogCapture logs;
    int tile[2];
    // 100 is not a multiple of the 64 page width, while the height of 64 is exactly one page.
    const TextureID texture = Sparse(100, 64, 1, tile);
    EXPECT_EQ(1, tile[0]);
    EXPECT_EQ(1, tile[1]);
    EXPECT_EQ(std::vector<std::string> {"Sparse textures on OpenGL must be multiple of tile size. Tile size for this "
                                        "format is 64x64; trying to create texture of size 100x64"},
        logs.Errors());
    EXPECT_EQ(0, s_Driver.sparseFlag);
    const std::vector<uint8_t> texels(64 * 64 * 4, 1);
    // The identifier exists but has no sparse record, so the tile is turned down before any page
    // is committed.
    EXPECT_FALSE(m_Device->UploadSparseTextureTile(texture, 0, 0, 0, texels.data(), int(texels.size()), 256));
    EXPECT_TRUE(s_Driver.commitments.empty());
}

TEST_F(GfxDeviceGLESSparseTests, ADriverWithoutPagesGivesTileSizeOneAndNoTiles)
{
    for (const bool pageless : {true, false})
    {
        SCOPED_TRACE(pageless ? "page size 0" : "no page commitment");
        s_Driver.pageWidth = pageless ? 0 : 64;
        // Two ways of having no pages: a commitment function with page width 0, then a 64 page
        // width without the function. TearDown puts the real pointer back after either.
        m_Layer->SetEntryPoint(kGL_TexPageCommitment, pageless ? reinterpret_cast<void*>(&RecordPageCommitment) : nullptr);
        int tile[2];
        const TextureID texture = Sparse(128, 128, 1, tile);
        EXPECT_EQ(1, tile[0]);
        EXPECT_EQ(1, tile[1]);
        // Null data asks to release a page, and that is refused too when there is no record.
        EXPECT_FALSE(m_Device->UploadSparseTextureTile(texture, 0, 0, 0, nullptr, 0, 0));
        EXPECT_TRUE(s_Driver.commitments.empty());
    }
}

TEST_F(GfxDeviceGLESSparseTests, ADeletedTextureHasNoTilesAndOneMadeAgainGetsFreshStorage)
{
    s_Driver.sparseLevels = 1;
    int tile[2];
    const TextureID texture = Sparse(128, 128, 1, tile);
    // Made again at another size: immutable storage cannot be given twice (GL would refuse the
    // second), so it is a new GL texture.
    s_Driver.pageWidth = 32;
    // The page is now 32 wide and still 64 high, so the 64x64 texture has two tiles side by side.
    m_Device->CreateSparseTexture(tile, texture, 64, 64, kRGBA8, 1);
    EXPECT_EQ(32, tile[0]);
    EXPECT_EQ(GLenum(GL_NO_ERROR), m_Layer->Entry<decltype(&glGetError)>(kGL_glGetError)());
    s_Driver.commitments.clear();
    const std::vector<uint8_t> texels(32 * 64 * 4, 2);
    // Tile (1, 0) must land at x 32. An offset of 64 would mean that the first creation's page
    // size was still in use.
    EXPECT_TRUE(m_Device->UploadSparseTextureTile(texture, 1, 0, 0, texels.data(), int(texels.size()), 128));
    EXPECT_EQ(std::vector<std::string> {"0 32,0,0 32x64x1 +"}, s_Driver.commitments);

    m_Device->DeleteTexture(texture);
    s_Driver.commitments.clear();
    // Deleting the texture took its sparse record along, so the old identifier no longer reaches
    // any page.
    EXPECT_FALSE(m_Device->UploadSparseTextureTile(texture, 0, 0, 0, texels.data(), int(texels.size()), 128));
    EXPECT_TRUE(s_Driver.commitments.empty());
}
}
