// The player booted on the default data set runs each frame through its slots: the filled early
// slots in their fixed order, the fixed-step block once for every fixed step the time manager
// finds due, then the filled late slots; frame, fixed and scaled time move on by the frame; and
// a logged message reaches the log callbacks (which know it came from the main thread), the log
// handlers and the console; the early cursor step tells the screen whether the pointer is on
// it, and the late shader step serves the shader queue. Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace player_loop_startup_tests
{
namespace
{
constexpr int kSlots = PlayerLoopCallbacks::kSlotCount;

std::vector<int> s_Ran;
PlayerLoopCallback s_Original[kSlots];

template<int N>
void Recorded()
{
    s_Ran.push_back(N);
    s_Original[N]();
}

template<int... N>
void Wrap(std::integer_sequence<int, N...>)
{
    ((s_Original[N] = gPlayerLoopCallbacks.entries[N], gPlayerLoopCallbacks.entries[N] = s_Original[N] ? &Recorded<N> : nullptr), ...);
}

void Unwrap()
{
    for (int slot = 0; slot < kSlots; ++slot)
        gPlayerLoopCallbacks.entries[slot] = s_Original[slot];
}

// Runs of slots in the order a frame calls them: single slots and inclusive ranges.
std::vector<int> Order(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<int> slots;
    for (const std::pair<int, int>& run : runs)
        for (int slot = run.first; slot <= run.second; ++slot)
            slots.push_back(slot);
    return slots;
}

const std::vector<int> kEarly = Order({{0, 1}, {3, 3}, {2, 2}, {4, 6}, {8, 27}, {36, 36}, {28, 35}, {37, 37}});
const std::vector<int> kFixed = Order({{38, 38}, {51, 51}, {39, 50}});
const std::vector<int> kLate = Order({{52, 55}, {60, 60}, {56, 59}, {61, 61}, {63, 63}, {62, 62}, {64, 75}, {80, 82}, {113, 113}, {76, 78}, {83, 92},
    {79, 79}, {93, 94}, {114, 114}, {95, 100}, {112, 112}, {102, 103}, {115, 115}, {104, 111}});

void AppendFilled(const std::vector<int>& order, std::vector<int>& out)
{
    for (int slot : order)
        if (s_Original[slot] != nullptr)
            out.push_back(slot);
}

constexpr const char* kLine = "A line the frame core logs for its test";
int s_CallbackHits = 0;
LogType s_CallbackType = kLogTypeError;
bool s_CallbackOnMainThread = false;
int s_HandlerHits = 0;

void OnLogEntry(const LogEntryData& entry, LogType type, bool isMainThread)
{
    if (std::string(entry.message) == kLine)
    {
        ++s_CallbackHits;
        s_CallbackType = type;
        s_CallbackOnMainThread = isMainThread;
    }
}

void OnLogHandler(LogType type, const char* format, va_list args)
{
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    if (type == kLogTypeWarning && std::string(text).find(kLine) != std::string::npos)
        ++s_HandlerHits;
}

TEST(PlayerLoopStartup, AFrameRunsItsFilledSlotsInOrderWithTheFixedBlockPerDueStepAndTimeMovesOn)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::LifecycleHarness harness(bundle.Options());
    ASSERT_TRUE(BootTestScene(harness));
    ASSERT_TRUE(harness.Frames(3));

    TimeManager& time = GetTimeManager();
    const float fixedStep = time.GetFixedDeltaTime();
    ASSERT_GT(fixedStep, 0.0f);
    const double frameSeconds = 2.5 * fixedStep;
    ASSERT_GE(time.GetMaximumTimestep(), frameSeconds);
    ASSERT_EQ(time.GetTimeScale(), 1.0f);
    const int frames = time.GetFrameCount();
    const double fixedBefore = time.GetFixedTime();
    const double before = time.GetCurTime();

    Wrap(std::make_integer_sequence<int, kSlots> {});
    s_Ran.clear();
    const bool ran = harness.Frames(1, frameSeconds);
    Unwrap();
    ASSERT_TRUE(ran);

    // Two or three fixed steps were due (what the earlier frames left over decides which).
    const double fixedSteps = (time.GetFixedTime() - fixedBefore) / fixedStep;
    const int steps = int(std::lround(fixedSteps));
    EXPECT_NEAR(fixedSteps, steps, 1e-3);
    EXPECT_GE(steps, 2);
    EXPECT_LE(steps, 3);
    std::vector<int> expected;
    AppendFilled(kEarly, expected);
    for (int i = 0; i < steps; ++i)
        AppendFilled(kFixed, expected);
    AppendFilled(kLate, expected);
    EXPECT_EQ(s_Ran, expected);
    // The data set's modules fill slots of every phase.
    EXPECT_GT(expected.size(), size_t(steps) * 2 + 20);

    EXPECT_EQ(time.GetFrameCount(), frames + 1);
    EXPECT_NEAR(time.GetCurTime() - before, frameSeconds, 1e-4);

    // A message goes through the entry routine to the callbacks, the handlers and the console.
    ASSERT_TRUE(RegisterLogCallback(&OnLogEntry));
    RegisterLogHandler(&OnLogHandler);
    ASSERT_TRUE(harness.Step([] { LogString(kLine, 0, "", 7, kLogModeWarning); }));
    UnregisterLogCallback(&OnLogEntry);
    EXPECT_EQ(s_CallbackHits, 1);
    EXPECT_EQ(s_CallbackType, kLogTypeWarning);
    EXPECT_TRUE(s_CallbackOnMainThread);
    EXPECT_EQ(s_HandlerHits, 1);
    EXPECT_NE(harness.StdoutText().find(kLine), std::string::npos);

    // Early in the frame the screen learns whether the pointer's last position lies on it.
    struct PointerCase
    {
        float x, y;
        bool inside;
    };
    bool stepped = harness.Step([] {
        ScreenManager& screen = GetScreenManager();
        InputManager& input = GetInputManager();
        const float width = float(screen.GetWidth()), height = float(screen.GetHeight());
        const Vector2f kept = input.GetMousePosition();
        for (const PointerCase& pointer : {PointerCase {width * 0.5f, height * 0.5f, true}, PointerCase {0.0f, 0.0f, true},
                 PointerCase {-1.0f, height * 0.5f, false}, PointerCase {width, 0.0f, false}, PointerCase {0.0f, height, false}})
        {
            screen.SetCursorInside(!pointer.inside);
            input.SetMousePosition(Vector2f(pointer.x, pointer.y));
            ASSERT_NE(gPlayerLoopCallbacks.entries[13], nullptr);
            gPlayerLoopCallbacks.entries[13]();
            EXPECT_EQ(screen.GetCursorInside(), pointer.inside) << pointer.x << "," << pointer.y;
        }
        input.SetMousePosition(kept);
    });
    ASSERT_TRUE(stepped);

    // The shader step near the end of the frame gives a shader queued for it the error shader.
    stepped = harness.Step([] {
        ScriptMapper* mapper = GetScriptMapper();
        ASSERT_NE(mapper, nullptr);
        Shader* shader = mapper->FindShader(EngineString(Manifest::Shaders::kUIDefault));
        ASSERT_NE(shader, nullptr);
        ASSERT_TRUE(shader->IsSupported());
        Shader::QueueForErrorShader(shader);
        ASSERT_NE(gPlayerLoopCallbacks.entries[105], nullptr);
        gPlayerLoopCallbacks.entries[105]();
        EXPECT_FALSE(shader->IsSupported());
    });
    ASSERT_TRUE(stepped);

    ASSERT_TRUE(harness.Frames(2));
    ASSERT_TRUE(harness.ResignActive());
    harness.Terminate();
    EXPECT_FALSE(harness.AbortReason().has_value());
}
}
}
