/*
 * These tests drive the immediate-mode calls and their matrix stacks against a recording device,
 * with log messages collected for comparison. The fixture installs that device as both global
 * devices and resets the module state, so a test sees stacks at depth one with identity on top.
 * Calls go in through the GL functions; results are read back from the device's matrices, its list
 * of begun geometry and the collected errors. MatrixStack is also tested alone, without a device.
 */
#include "Runtime/Graphics/drawing/ImmediateMode.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Collects error messages for as long as it is in scope. The callback is registered with this
// object's address, so the destructor has to unregister it before the address goes stale.
struct ImmediateModeErrors
{
    ImmediateModeErrors() { RegisterLogCallback(&Handler, this); }
    ~ImmediateModeErrors() { UnregisterLogCallback(&Handler, this); }
    static void Handler(void* data, const LogEntryData& entry, LogType type, bool)
    {
        if (type == kLogTypeError)
            static_cast<ImmediateModeErrors*>(data)->messages.push_back(entry.message);
    }
    size_t Count(const std::string& message) const
    {
        size_t n = 0;
        for (const std::string& m : messages)
            n += m == message ? 1 : 0;
        return n;
    }
    std::vector<std::string> messages;
};

// A device that notes the immediate geometry it is asked to begin.
class ImmediateRecordingDevice : public GfxDevice
{
public:
    void ImmediateBegin(int primitive, int channelMask, uint32_t flags) override
    {
        // Noted before forwarding. The base call is still needed, because the tests and TearDown
        // ask the device whether geometry is open.
        begins.push_back({primitive, channelMask});
        GfxDevice::ImmediateBegin(primitive, channelMask, flags);
    }
    std::vector<std::pair<int, int>> begins;
};

Matrix4x4f Translation(float x, float y, float z)
{
    // The offset goes in the fourth column, since Get takes row then column.
    Matrix4x4f m(Matrix4x4f::IdentityTag {});
    m.Get(0, 3) = x;
    m.Get(1, 3) = y;
    m.Get(2, 3) = z;
    return m;
}

bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    // Exact comparison without tolerance fits here because the matrices are stored and handed
    // back, not recomputed.
    for (int i = 0; i < 16; ++i)
        if (a.m_Data[i] != b.m_Data[i])
            return false;
    return true;
}

class ImmediateModeTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetImmediateModeState();
        SetGfxDevice(&m_Device);
        SetRealGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body early and can skip its ImmediateEnd, so geometry
        // left open is closed here.
        if (m_Device.IsImmediateOpen())
            m_Device.ImmediateEnd();
        // The device is a member of the fixture and dies with it, so the global pointers are
        // cleared first.
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        ResetImmediateModeState();
    }
    ImmediateRecordingDevice m_Device;
};

TEST(MatrixStack, PushThenPopGivesThePushedMatrixBackAndTheEndsAreRefused)
{
    MatrixStack stack;
    stack.Reset();
    EXPECT_TRUE(SameMatrix(Matrix4x4f::identity, stack.GetMatrix()));
    ImmediateModeErrors errors;
    // Reset leaves one entry, and Pop refuses to remove it: it logs and the depth stays 1.
    stack.Pop();
    EXPECT_EQ(std::vector<std::string> {"Matrix stack empty"}, errors.messages);
    EXPECT_EQ(1, stack.depth);

    const Matrix4x4f moved = Translation(1, 2, 3);
    // Push stores the given matrix in the entry that Pop uncovers, so identity is replaced by
    // moved at depth 1.
    stack.Push(moved);
    stack.Pop();
    EXPECT_TRUE(SameMatrix(moved, stack.GetMatrix()));
    errors.messages.clear();
    // Starting from depth 1, fifteen pushes reach 16 without an error. The next one is refused and
    // the depth stays 16.
    for (int i = 0; i < 15; ++i)
        stack.Push(Translation(float(i), 0, 0));
    EXPECT_TRUE(errors.messages.empty());
    stack.Push(moved);
    EXPECT_EQ(std::vector<std::string> {"Matrix stack full depth reached"}, errors.messages);
    EXPECT_EQ(16, stack.depth);
}

TEST_F(ImmediateModeTests, BeginStartsTheModesPrimitiveWithTheLastPassChannels)
{
    // The second argument, 13, is the channel mask expected at every begin below.
    SetScriptLastPass(7, 13);
    const struct
    {
        int mode, primitive;
    } cases[] = {{1, 3}, {2, 4}, {4, 0}, {5, 1}, {7, 2}};
    for (const auto& c : cases)
    {
        m_Device.begins.clear();
        EXPECT_EQ(nullptr, GLBegin(c.mode));
        // ASSERT rather than EXPECT, because the next lines read begins[0].
        ASSERT_EQ(1u, m_Device.begins.size()) << c.mode;
        EXPECT_EQ(c.primitive, m_Device.begins[0].first) << c.mode;
        EXPECT_EQ(13, m_Device.begins[0].second);
        m_Device.ImmediateEnd();
    }
}

TEST_F(ImmediateModeTests, BeginRefusesTheOtherModesWithAnArgumentException)
{
    for (int mode : {0, 3, 6, 8, -1})
    {
        // A refused mode must reach neither the recorded list nor the device's open state, so both
        // are checked after the exception.
        m_Device.begins.clear();
        ScriptingExceptionPtr exception = GLBegin(mode);
        ASSERT_NE(nullptr, exception) << mode;
        EXPECT_EQ("Invalid mode for GL.Begin: " + std::to_string(mode), static_cast<System::Exception*>(exception)->get_Message()->ToUtf8());
        EXPECT_TRUE(m_Device.begins.empty());
        EXPECT_FALSE(m_Device.IsImmediateOpen());
    }
}

TEST_F(ImmediateModeTests, PopMatrixLoadsWhatPushMatrixSaved)
{
    // Three different translations, so a matrix restored from the wrong stack would show up.
    const Matrix4x4f projection = Translation(0, 0, -5), view = Translation(1, 0, 0), world = Translation(0, 2, 0);
    m_Device.SetProjectionMatrix(projection);
    m_Device.SetViewMatrix(view);
    m_Device.SetWorldMatrix(world);
    GLPushMatrix();
    GLLoadOrtho();
    m_Device.SetViewMatrix(Translation(9, 9, 9));
    m_Device.SetWorldMatrix(Translation(3, 3, 3));
    GLPopMatrix();
    EXPECT_TRUE(SameMatrix(projection, m_Device.GetProjectionMatrix()));
    EXPECT_TRUE(SameMatrix(view, m_Device.GetViewMatrix()));
    EXPECT_TRUE(SameMatrix(world, m_Device.GetWorldMatrix()));
}

TEST_F(ImmediateModeTests, PopOnFreshStacksLogsForEachStackAndLoadsIdentity)
{
    m_Device.SetWorldMatrix(Translation(4, 0, 0));
    ImmediateModeErrors errors;
    GLPopMatrix();
    // One error each from the projection, view and world stacks.
    EXPECT_EQ(3u, errors.Count("Matrix stack empty"));
    EXPECT_TRUE(SameMatrix(Matrix4x4f::identity, m_Device.GetWorldMatrix()));
    EXPECT_TRUE(SameMatrix(Matrix4x4f::identity, m_Device.GetViewMatrix()));
    EXPECT_TRUE(SameMatrix(Matrix4x4f::identity, m_Device.GetProjectionMatrix()));
}

TEST_F(ImmediateModeTests, TheSixteenthPushLogsOncePerStackAndNinePerStackWithStereoOn)
{
    for (int stereo : {0, 2})
    {
        // Each round starts again at depth 1; without this the second round would begin with full
        // stacks.
        ResetImmediateModeState();
        m_Device.SetSinglePassStereo(stereo);
        ImmediateModeErrors errors;
        for (int i = 0; i < 15; ++i)
            GLPushMatrix();
        EXPECT_EQ(0u, errors.Count("Matrix stack full depth reached"));
        GLPushMatrix();
        // The count is the total over all stacks: 3 with stereo 0 and 9 with stereo 2.
        EXPECT_EQ(stereo != 0 ? 9u : 3u, errors.Count("Matrix stack full depth reached")) << stereo;
    }
    m_Device.SetSinglePassStereo(0);
}

TEST_F(ImmediateModeTests, LoadOrthoMapsTheUnitSquareToClipSpaceAndKeepsTheWorldMatrix)
{
    const Matrix4x4f world = Translation(0.25f, 0, 0);
    m_Device.SetWorldMatrix(world);
    GLLoadOrtho();
    EXPECT_TRUE(SameMatrix(world, m_Device.GetWorldMatrix()));
    EXPECT_TRUE(SameMatrix(Matrix4x4f::identity, m_Device.GetViewMatrix()));
    const Matrix4x4f& p = m_Device.GetProjectionMatrix();
    // (0, 0) and (1, 1) reach the corners of clip space.
    EXPECT_FLOAT_EQ(-1.0f, p.Get(0, 3));
    EXPECT_FLOAT_EQ(-1.0f, p.Get(1, 3));
    // At x = 1 the result is scale plus offset. With offset -1 the scale must be 2, so 0 maps to
    // -1 and 1 maps to 1.
    EXPECT_FLOAT_EQ(1.0f, p.Get(0, 0) + p.Get(0, 3));
    EXPECT_FLOAT_EQ(1.0f, p.Get(1, 1) + p.Get(1, 3));
}
}
