// The main menu and a level, rendered by the OpenGL ES device, by the Metal device and by the
// Metal device behind the device client: the engine asks each for the same draws (program, mesh
// range, buffers, textures, blend, depth and stencil state, viewport) in the same order. Each
// renders in a process of its own (the engine starts once per process): this program runs itself
// once per device and compares the recordings.
#include "Runtime/GfxDevice/metal/MetalPlayerTesting.h"

#include "Content/Manifest/menus/Menus.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDrawRecording.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/testing/GameTesting.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace gfx_device_parity_startup_tests
{
namespace
{
const char* const kDeviceVariable = "COBBLE_PARITY_DEVICE";
const char* const kOutputVariable = "COBBLE_PARITY_OUTPUT";
const char* const kSource = "Runtime/GfxDevice/GfxDeviceParityStartupTests.cpp";

class GfxDeviceParityRecording : public MetalPlayerTest
{
protected:
    static void SetUpTestSuite()
    {
        // "metal-client": the Metal device behind the client, replaying on the render thread.
        const char* device = std::getenv(kDeviceVariable);
        if (device != nullptr)
            BootMetalPlayer(std::strcmp(device, "metal-client") == 0 ? kGfxThreadingModeAutomatic : kGfxThreadingModeDirect,
                std::strncmp(device, "metal", 5) == 0);
    }
    // A frame, with whatever the render thread replays for it.
    static bool Frame()
    {
        if (!s_Harness->Frames(1))
            return false;
        GetGfxDevice().FinishRenderingAndWait();
        return true;
    }
    // The draws of a few frames, after one that sets every state again.
    static std::vector<std::string> RecordFrames(int count)
    {
        GetGfxDevice().FinishRenderingAndWait();
        GfxDrawRecording::SetEnabled(true);
        std::vector<std::string> lines;
        if (Frame())
        {
            GfxDrawRecording::Take();
            for (int frame = 0; frame < count && Frame(); ++frame)
            {
                lines.push_back("frame");
                for (const GfxDrawRecord& draw : GfxDrawRecording::Take())
                    lines.push_back(GfxDrawRecording::Describe(draw));
            }
        }
        GfxDrawRecording::SetEnabled(false);
        return lines;
    }
};

// Starts this program's recording test with the device, writing its lines to the output.
::testing::AssertionResult RecordInChild(const char* device, const std::string& output, pid_t& child)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string source = std::string("--source=") + kSource;
    const std::string filter = "--gtest_filter=GfxDeviceParityRecording.*";
    std::vector<std::string> variables = {std::string(kDeviceVariable) + "=" + device, std::string(kOutputVariable) + "=" + output};
    std::vector<char*> environment;
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, kDeviceVariable, std::strlen(kDeviceVariable)) != 0 &&
            std::strncmp(*entry, kOutputVariable, std::strlen(kOutputVariable)) != 0)
            environment.push_back(*entry);
    environment.push_back(nullptr);
    std::vector<char*> arguments = {const_cast<char*>(self.c_str()), const_cast<char*>(source.c_str()), const_cast<char*>(filter.c_str()), nullptr};
    if (posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments.data(), environment.data()) != 0)
        return ::testing::AssertionFailure() << "could not start " << self;
    return ::testing::AssertionSuccess();
}

// The recording's lines with each texture named by the order in which the recording first binds
// it: a texture's number is a handle the engine hands out in creation order, and a process that
// made one texture more before the menu (a font page, a pooled target) numbers every later one
// differently while binding the same textures.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::map<std::string, int> ranks;
    for (std::string line; std::getline(in, line);)
    {
        const size_t at = line.find(" textures=");
        if (at != std::string::npos)
        {
            const size_t begin = at + 10;
            const size_t end = line.find(' ', begin);
            std::stringstream ids(line.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
            std::string renamed;
            for (std::string id; std::getline(ids, id, ',');)
            {
                const auto [entry, added] = ranks.emplace(id, int(ranks.size()));
                renamed += (renamed.empty() ? "t" : ",t") + std::to_string(entry->second);
            }
            line = line.substr(0, begin) + renamed + (end == std::string::npos ? "" : line.substr(end));
        }
        lines.push_back(line);
    }
    return lines;
}
}

TEST_F(GfxDeviceParityRecording, RecordsTheMainMenuAndALevel)
{
    const char* device = std::getenv(kDeviceVariable);
    const char* output = std::getenv(kOutputVariable);
    if (device == nullptr || output == nullptr)
        GTEST_SKIP() << "run by GfxDeviceParityStartup with a device";
    ASSERT_NE(nullptr, s_Harness);
    if (std::strncmp(device, "metal", 5) == 0)
        ASSERT_NE(nullptr, dynamic_cast<GfxDeviceMetal*>(&GetRealGfxDevice()));
    else
        ASSERT_NE(nullptr, dynamic_cast<GfxDeviceGLES*>(&GetRealGfxDevice()));
    ASSERT_EQ(std::strcmp(device, "metal-client") == 0, GetGfxThreadingMode() == kGfxThreadingModeThreaded);
    // Every device's process draws its random numbers from one seed: the engine seeds from the
    // clock at start.
    ASSERT_TRUE(s_Harness->Step([] { ZizavEngine::Random::InitState(20270101); }));
    ASSERT_TRUE(FramesUntilActive(Manifest::Menus::kMainMenuScene));
    // Scenery moves by each frame's time, which differs between the processes: held still, every
    // device's process sorts the same draws.
    ASSERT_TRUE(s_Harness->Step([] { HoldScenesStill(); }));
    std::vector<std::string> lines = {"main menu"};
    for (const std::string& line : RecordFrames(3))
        lines.push_back(line);
    // The level's bodies (the greeter's antenna rig) swing by the fixed steps, whose count follows
    // each frame's time: with the game's clock stopped they keep the pose the scene gives them.
    ASSERT_TRUE(s_Harness->Step([] { ZizavEngine::Time::set_timeScale(0.0f); }));
    ASSERT_TRUE(LoadLevel());
    // The level scatters some of its scenery at random: every device's process lays it out from one seed.
    ASSERT_TRUE(s_Harness->Step([] {
        ScatterSceneryFromSeed(20270101u);
        HoldScenesStill();
    }));
    lines.push_back("level");
    for (const std::string& line : RecordFrames(3))
        lines.push_back(line);
    std::ofstream out(output);
    for (const std::string& line : lines)
        out << line << "\n";
    out.close();
    ASSERT_TRUE(out.good()) << output;
}

TEST(GfxDeviceParityStartup, TheMainMenuAndALevelAskEveryDeviceForTheSameDraws)
{
    if (std::getenv(kDeviceVariable) != nullptr)
        GTEST_SKIP() << "a recording process";
    char folder[] = "/tmp/cobble-parity-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    // The OpenGL ES device, the Metal device, and the Metal device behind the client with its
    // render thread.
    const char* const devices[3] = {"gles", "metal", "metal-client"};
    std::string outputs[3];
    pid_t children[3] = {-1, -1, -1};
    for (int i = 0; i < 3; ++i)
    {
        outputs[i] = std::string(folder) + "/" + devices[i] + ".txt";
        ASSERT_TRUE(RecordInChild(devices[i], outputs[i], children[i]));
    }
    for (int i = 0; i < 3; ++i)
    {
        int status = 0;
        ASSERT_EQ(children[i], waitpid(children[i], &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << devices[i] << ": the recording process failed: " << status;
    }
    std::vector<std::string> lines[3];
    for (int i = 0; i < 3; ++i)
        lines[i] = ReadLines(outputs[i]);
    std::filesystem::remove_all(folder);
    ASSERT_GT(lines[0].size(), 10u) << "the OpenGL ES device drew the frames";
    size_t draws = 0;
    for (const std::string& line : lines[0])
        draws += line.compare(0, 8, "program=") == 0 ? 1 : 0;
    EXPECT_GT(draws, 0u);
    for (int i = 1; i < 3; ++i)
    {
        for (size_t k = 0; k < std::min(lines[0].size(), lines[i].size()); ++k)
            ASSERT_EQ(lines[0][k], lines[i][k]) << "line " << k << " (OpenGL ES first, " << devices[i] << " second)";
        EXPECT_EQ(lines[0].size(), lines[i].size()) << devices[i];
    }
}
}
