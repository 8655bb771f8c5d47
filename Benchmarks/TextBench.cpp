// 10,000 characters of mixed rich text (bold, colour and size tags among plain words) laid out
// with the built-in dynamic font, wrapped to a width and made into a text mesh, and in the same
// run a plain loop of FreeType glyph-index and advance lookups over the same characters with a
// warm cache. After the table it prints characters per second of both and their time ratio.
#include "BestTimeReporter.h"

#include "Classes/PlayerBoot.h"
#include "Content/Manifest/Project.h"
#include "Runtime/SceneManager/FirstSceneLoad.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Platform/GLES/FrameCapture.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kCharacters = 10000;
constexpr float kWrapWidth = 1200.0f;

struct Bench
{
    // Before the harness: it goes after it, with the display the engine drew into.
    std::unique_ptr<PlayerBundle> bundle;
    std::unique_ptr<plat::testing::LifecycleHarness> harness;
    TextRendering::Font* font = nullptr;
    FT_Face face = nullptr;
    std::vector<uint16_t> text;

    bool Boot()
    {
        bundle = std::make_unique<PlayerBundle>(COBBLE_DEFAULT_DATA);
        if (bundle->Path().empty())
            return false;
        plat::SetPresentCapture(false);
        plat::testing::HarnessOptions options = bundle->Options();
        // The phone at its own two pixels per point (the tests run it at one): what a frame costs there.
        options.profile = plat::FixedProfile();
        options.captureStdout = false;
        harness = std::make_unique<plat::testing::LifecycleHarness>(options);
        // The engine's test scene, whose sign draws text, by name as the first scene.
        SetFirstSceneName(Manifest::kTestScene);
        if (StartPlayer(*harness) != nullptr || !harness->Frames(2))
            return false;
        font = TextRendering::GetBuiltinFont();
        if (font == nullptr || font->GetPrivate().m_FaceCache.empty())
            return false;
        face = font->GetPrivate().m_FaceCache.begin()->second;
        const char* words[] = {"tray ", "<b>run</b> ", "wheel ", "<color=#ff3030>motor</color> ", "frame ", "<size=40>goal</size> ", "box, ", "cart. "};
        std::string mixed;
        for (int i = 0; int(mixed.size()) < kCharacters; ++i)
            mixed += words[i % 8];
        mixed.resize(kCharacters);
        // Whole tags only: cut back to the last complete word.
        mixed.resize(mixed.rfind(' ') + 1);
        while (int(mixed.size()) < kCharacters)
            mixed += 'x';
        text.assign(mixed.begin(), mixed.end());
        return true;
    }
    ~Bench()
    {
        if (harness != nullptr)
            harness->Terminate();
    }
};

std::unique_ptr<Bench> s_Bench;

Bench* TheBench()
{
    if (s_Bench == nullptr)
    {
        s_Bench = std::make_unique<Bench>();
        if (!s_Bench->Boot())
        {
            std::fprintf(stderr, "TextBench: the player did not start on the default data set\n");
            s_Bench->font = nullptr;
        }
    }
    return s_Bench->font != nullptr ? s_Bench.get() : nullptr;
}

// The cache is emptied each time, so every iteration lays out and meshes the whole text.
void Text_LayoutAndMesh(benchmark::State& state)
{
    Bench* bench = TheBench();
    if (bench == nullptr)
        return state.SkipWithError("no player");
    TextRendering::TextRenderingModule& module = TextRendering::GetTextRenderingModule();
    for (auto _ : state)
    {
        TextRendering::ClearTextMeshCache();
        TextRendering::CachedTextMesh& entry = module.GetGeneratedTextMesh(bench->text.data(), int(bench->text.size()), bench->font, 0, 0, kWrapWidth, 4,
            1, true, false, ColorRGBA32(255, 255, 255, 255), 1, 0, 0);
        benchmark::DoNotOptimize(entry.rect);
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}

// FreeType alone: the glyph index and the advance of every character, at the font's size.
void Text_FreeTypeLookups(benchmark::State& state)
{
    Bench* bench = TheBench();
    if (bench == nullptr)
        return state.SkipWithError("no player");
    FT_Set_Pixel_Sizes(bench->face, 0, FT_UInt(bench->font->m_FontSize));
    long sum = 0;
    const auto lookUp = [&] {
        for (uint16_t c : bench->text)
        {
            FT_Fixed advance = 0;
            FT_Get_Advance(bench->face, FT_Get_Char_Index(bench->face, c), FT_LOAD_NO_HINTING, &advance);
            sum += advance;
        }
    };
    lookUp();
    for (auto _ : state)
        lookUp();
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kCharacters);
}

BENCHMARK(Text_LayoutAndMesh)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);
BENCHMARK(Text_FreeTypeLookups)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);

class RatioReporter : public BestTimeReporter
{
public:
    void PrintRatios() const
    {
        const double text = Seconds("Text_LayoutAndMesh");
        const double freetype = Seconds("Text_FreeTypeLookups");
        if (text <= 0 || freetype <= 0)
            return;
        std::printf("\n%d characters of rich text: layout and mesh %.0f characters/s, FreeType lookups %.0f characters/s\n", kCharacters,
            kCharacters / text, kCharacters / freetype);
        std::printf("layout and mesh / FreeType lookups time: %.2fx\n", text / freetype);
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
    s_Bench.reset();
    return 0;
}
