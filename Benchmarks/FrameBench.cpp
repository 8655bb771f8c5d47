// The player's frame loop on the default data set, headless on the software rasterizer, for
// 300 frames of the first scene, and in the same run a raw GL program that clears a target of
// the same size and draws as many textured quads per frame as the player's camera draws.
// After the table it prints frames per second of both and the player's time over the raw
// program's (goal: at most 2x on llvmpipe).
#include "BestTimeReporter.h"

#include "Classes/PlayerBoot.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest.h"
#include "Runtime/SceneManager/FirstSceneLoad.h"
#include "Classes/Zizav/GlesHelper.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/GLES/GLESContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int kFrames = 300;

// The player booted once on a copy of the data set; every iteration steps it further.
struct Player
{
    // Before the harness: it goes after it, with the display the engine drew into.
    std::unique_ptr<PlayerBundle> bundle;
    std::unique_ptr<plat::testing::LifecycleHarness> harness;
    int width = 0;
    int height = 0;
    int drawsPerFrame = 0;

    bool Boot()
    {
        bundle = std::make_unique<PlayerBundle>(COBBLE_DEFAULT_DATA);
        if (bundle->Path().empty())
            return false;
        plat::SetPresentCapture(false);
        plat::testing::HarnessOptions options = bundle->Options();
        // The benchmark's table goes to standard output while the player runs.
        options.captureStdout = false;
        harness = std::make_unique<plat::testing::LifecycleHarness>(options);
        // The scripts registered as the player registers them: the scenes' script components find their classes.
        // The engine's test scene, by name, as the first scene.
        SetFirstSceneName(Manifest::kTestScene);
        if (StartPlayer(*harness, RegisterScriptModules) != nullptr || !harness->Frames(2) || !IsGfxDevice())
            return false;
        width = GetScreenManager().GetWidth();
        height = GetScreenManager().GetHeight();
        drawsPerFrame = GetRenderManager().GetLastDrawCount();
        return drawsPerFrame > 0;
    }
    ~Player()
    {
        if (harness != nullptr)
            harness->Terminate();
    }
};

// Made on first use and ended before main returns: the engine's own statics must outlive it.
std::unique_ptr<Player> s_Player;

Player& ThePlayer()
{
    if (s_Player == nullptr)
    {
        s_Player = std::make_unique<Player>();
        if (!s_Player->Boot())
        {
            std::fprintf(stderr, "FrameBench: the player did not start on the default data set\n");
            s_Player->drawsPerFrame = 0;
        }
    }
    return *s_Player;
}

void Frames_Player(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (player.drawsPerFrame == 0)
        return state.SkipWithError("no player");
    for (auto _ : state)
    {
        if (!player.harness->Frames(kFrames))
            return state.SkipWithError("the player ended");
        // The frames are drawn in the display's context: wait there for the last of them.
        ContextScopeGLES scope(GetMainDisplayContextGLES());
        glFinish();
    }
    state.counters["draws/frame"] = player.drawsPerFrame;
    state.SetItemsProcessed(state.iterations() * kFrames);
}

const char* const kQuadVertex = "#version 300 es\n"
                                "in vec2 position;\n"
                                "uniform vec4 placement;\n"
                                "out vec2 uv;\n"
                                "void main() { uv = position; gl_Position = vec4(placement.xy + position * placement.zw, 0.5, 1.0); }\n";
const char* const kQuadFragment = "#version 300 es\n"
                                  "precision mediump float;\n"
                                  "uniform sampler2D tex;\n"
                                  "in vec2 uv;\n"
                                  "out vec4 color;\n"
                                  "void main() { color = texture(tex, uv); }\n";

GLuint Compile(GLenum kind, const char* text)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// The baseline: the same number of textured quads a frame, each about a crate's size, on a
// target of the player's size with a depth and stencil buffer, flushed every frame as the
// player's present does.
void Frames_RawGL(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (player.drawsPerFrame == 0)
        return state.SkipWithError("no player");
    std::shared_ptr<plat::GLESContext> previous = plat::CurrentGLESContext();
    std::shared_ptr<plat::GLESContext> context = plat::GLESContext::Create(3);
    if (!context || !plat::SetCurrentGLESContext(context))
        return state.SkipWithError("no OpenGL ES 3 context");

    GLuint framebuffer = 0, color = 0, depth = 0, texture = 0, buffer = 0;
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, player.width, player.height);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, player.width, player.height);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    glViewport(0, 0, player.width, player.height);

    std::vector<uint8_t> pixels(64 * 64 * 4);
    for (int i = 0; i < 64 * 64; ++i)
    {
        const uint8_t v = ((i % 64) / 8 + (i / 64) / 8) % 2 == 0 ? 255 : 0;
        pixels[size_t(i) * 4] = pixels[size_t(i) * 4 + 1] = pixels[size_t(i) * 4 + 2] = v;
        pixels[size_t(i) * 4 + 3] = 255;
    }
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kQuadVertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kQuadFragment));
    glBindAttribLocation(program, 0, "position");
    glLinkProgram(program);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "tex"), 0);
    const GLint placement = glGetUniformLocation(program, "placement");
    const float corners[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.19f, 0.3f, 0.47f, 1.0f);

    // Each quad about the size of a crate in the player's view: 70 pixels square.
    const float quadWidth = 140.0f / float(player.width);
    const float quadHeight = 140.0f / float(player.height);
    for (auto _ : state)
    {
        for (int frame = 0; frame < kFrames; ++frame)
        {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            for (int quad = 0; quad < player.drawsPerFrame; ++quad)
            {
                glUniform4f(placement, -0.9f + 0.45f * float(quad), -0.6f, quadWidth, quadHeight);
                glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            }
            glFlush();
        }
        glFinish();
    }
    state.counters["draws/frame"] = player.drawsPerFrame;
    state.SetItemsProcessed(state.iterations() * kFrames);

    glDeleteProgram(program);
    glDeleteBuffers(1, &buffer);
    glDeleteTextures(1, &texture);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    plat::SetCurrentGLESContext(previous);
}

// The software rasterizer shares the machine: the best of a few repetitions is compared.
BENCHMARK(Frames_Player)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(3));
BENCHMARK(Frames_RawGL)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(3));

class RatioReporter : public BestTimeReporter
{
public:
    void PrintRatios() const
    {
        const double player = Seconds("Frames_Player");
        const double raw = Seconds("Frames_RawGL");
        if (player <= 0 || raw <= 0)
            return;
        std::printf("\n%d frames of the test scene at %dx%d, %d draws each: player %.1f frames/s, raw GL %.1f frames/s\n", kFrames,
            ThePlayer().width, ThePlayer().height, ThePlayer().drawsPerFrame, kFrames / player, kFrames / raw);
        std::printf("player / raw GL time: %.2fx (goal: at most 2x)\n", player / raw);
    }
};
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    std::fflush(stdout);
    s_Player.reset();
    return 0;
}
