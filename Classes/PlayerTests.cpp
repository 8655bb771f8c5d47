/*
 * Checks how the player's command line becomes a PlayerOptions and how those options become the
 * settings of the main loop. The tests go through the Parse helper, which supplies the program
 * name, and then compare fields, the loop settings from MainLoopOptionsFor, or the exact error
 * text. No window or engine is started by the tests themselves; the clock they use is a manual one
 * whose address is merely compared.
 */
#include "Classes/Player.h"

#include "Platform/Core/queues/Clock.h"
#include "Platform/UI/ApplicationMain.h"

#include <gtest/gtest.h>

namespace
{
// Takes the arguments without a program name and puts one in front, as main would receive them.
// The vector is a copy, so the insertion leaves the caller's list alone.
std::optional<PlayerOptions> Parse(std::vector<const char*> argv, std::string* error = nullptr)
{
    argv.insert(argv.begin(), "cobblecart");
    return ParsePlayerOptions(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(PlayerOptions, OwnOptionsStartWithTwoDashesAndTheRestGoToTheEngine)
{
    // "-screen-quality" and its value "Low" stand in the middle of the player's own options on
    // purpose: they must come out in engineArguments, in order and behind the program name,
    // without upsetting the options around them.
    std::optional<PlayerOptions> options = Parse({"--frames", "12", "-screen-quality", "Low", "--fast", "--deterministic", "--home", "saves", "--size", "800x600", "--screenshot", "last.png", "--audio-wav", "mixed.wav", "--scene", "Meadow"});
    ASSERT_TRUE(options);
    EXPECT_EQ(12, options->frames);
    EXPECT_TRUE(options->fast);
    EXPECT_TRUE(options->deterministic);
    EXPECT_EQ("saves", options->home);
    EXPECT_EQ(800, options->width);
    EXPECT_EQ(600, options->height);
    EXPECT_EQ("last.png", options->screenshot);
    EXPECT_FALSE(options->window);
    EXPECT_EQ("mixed.wav", options->audioWav);
    EXPECT_EQ("Meadow", options->scene);
    EXPECT_EQ((std::vector<std::string> {"cobblecart", "-screen-quality", "Low"}), options->engineArguments);

    // With no arguments parsing still succeeds, and these values are what a plain run gets.
    std::optional<PlayerOptions> defaults = Parse({});
    ASSERT_TRUE(defaults);
    EXPECT_EQ(600, defaults->frames);
    EXPECT_FALSE(defaults->deterministic);
    EXPECT_EQ(1334, defaults->width);
    EXPECT_EQ(750, defaults->height);
    EXPECT_EQ("", defaults->screenshot);
    EXPECT_FALSE(defaults->window);
    EXPECT_EQ("", defaults->scene);
    EXPECT_EQ("", defaults->events);
    EXPECT_FALSE(defaults->metal);
    EXPECT_TRUE(Parse({"--metal"})->metal);
    EXPECT_FALSE(defaults->help);
    EXPECT_TRUE(Parse({"--frames", "3", "--help"})->help);
    // --window is given as well because --events alone is refused, as the table of bad options
    // below shows.
    std::optional<PlayerOptions> replayed = Parse({"--window", "--events", "play.txt"});
    ASSERT_TRUE(replayed);
    EXPECT_EQ("play.txt", replayed->events);

    EXPECT_EQ("", defaults->backend);
    // The secret option yields the file's path as written; "secret" here is a file name, not the
    // contents.
    std::optional<PlayerOptions> online = Parse({"--backend", "https://127.0.0.1:4443/", "--backend-secret-file", "secret"});
    ASSERT_TRUE(online);
    EXPECT_EQ("https://127.0.0.1:4443/", online->backend);
    EXPECT_EQ("secret", online->backendSecretFile);

    // A size without --frames must not bring back the headless limit: frames stays -1 and reaches
    // the loop as maxRefreshes.
    std::optional<PlayerOptions> windowed = Parse({"--window", "--size", "320x240"});
    ASSERT_TRUE(windowed);
    EXPECT_TRUE(windowed->window);
    EXPECT_EQ(320, windowed->width);
    // A window runs until it is closed unless --frames limits it; headless keeps its default.
    EXPECT_EQ(-1, windowed->frames);
    EXPECT_EQ(-1, MainLoopOptionsFor(*windowed, nullptr).maxRefreshes);
    // --frames comes before --window here, so the window's default of -1 must not overwrite a
    // number already given.
    EXPECT_EQ(40, Parse({"--frames", "40", "--window"})->frames);
    EXPECT_EQ(PlayerOptions::kHeadlessFrames, Parse({"--size", "320x240"})->frames);
}

// The two switches are independent: --fast only turns pacing off, and --deterministic only hands
// the loop a clock to step. The four cases are all the combinations.
TEST(PlayerOptions, FastRunsTheFramesBackToBackAndDeterministicStepsTheClock)
{
    plat::ManualClock clock;
    struct Case
    {
        std::vector<const char*> argv;
        bool paced;
        bool stepped;
    };
    const Case cases[] = {
        {{}, true, false},
        {{"--fast"}, false, false},
        {{"--deterministic"}, true, true},
        {{"--fast", "--deterministic"}, false, true},
    };
    for (const Case& c : cases)
    {
        std::optional<PlayerOptions> options = Parse(c.argv);
        ASSERT_TRUE(options);
        plat::ui::MainLoopOptions loop = MainLoopOptionsFor(*options, &clock);
        EXPECT_EQ(c.paced, loop.paced) << c.argv.size();
        // Compares addresses: the loop must get the very clock passed in, or null when the run is
        // not deterministic.
        EXPECT_EQ(c.stepped ? &clock : nullptr, loop.steppedClock) << c.argv.size();
        EXPECT_EQ(600, loop.maxRefreshes);
    }
}

// A refused command line gives no options and one complete message, compared as a whole, so a
// change of wording in the parser has to be made here too.
TEST(PlayerOptions, BadOptionsSayWhatIsWrong)
{
    struct Case
    {
        std::vector<const char*> argv;
        const char* error;
    } cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames wants a whole number of 1 or more, not '0'"},
        {{"--frames", "12x"}, "--frames wants a whole number of 1 or more, not '12x'"},
        {{"--size", "800"}, "--size wants WIDTHxHEIGHT in pixels (1 to 16384 each), not '800'"},
        {{"--size", "0x600"}, "--size wants WIDTHxHEIGHT in pixels (1 to 16384 each), not '0x600'"},
        {{"--size", "800x600x2"}, "--size wants WIDTHxHEIGHT in pixels (1 to 16384 each), not '800x600x2'"},
        {{"--home", ""}, "--home needs a folder"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--screenshot", ""}, "--screenshot needs a file path"},
        {{"--scene"}, "--scene needs a value"},
        {{"--scene", ""}, "--scene needs a scene name"},
        {{"--fullscreen"}, "unknown option --fullscreen"},
        {{"--audio-wav"}, "--audio-wav needs a value"},
        {{"--audio-wav", ""}, "--audio-wav needs a file path"},
        {{"--events"}, "--events needs a value"},
        {{"--window", "--events", ""}, "--events needs a file path"},
        {{"--events", "play.txt"}, "--events replays mouse events at the window: it needs --window"},
        {{"--backend"}, "--backend needs a value"},
        {{"--backend", "127.0.0.1:8080"}, "--backend wants an http:// or https:// address with a host, not '127.0.0.1:8080'"},
        {{"--backend", "ftp://host"}, "--backend wants an http:// or https:// address with a host, not 'ftp://host'"},
        {{"--backend", "http://"}, "--backend wants an http:// or https:// address with a host, not 'http://'"},
        {{"--backend", "http://:80/x"}, "--backend wants an http:// or https:// address with a host, not 'http://:80/x'"},
        {{"--backend", "http://user@evil/"}, "--backend wants an http:// or https:// address with a host, not 'http://user@evil/'"},
        {{"--backend", "http://127.0.0.1:1", "--backend-secret-file", ""}, "--backend-secret-file needs a file path"},
        {{"--backend-secret-file", "secret"}, "--backend-secret-file goes with --backend"},
        {{"--metal", "--screenshot", "a.png"}, "--metal records the frames without drawing them: it takes neither --window nor --screenshot"},
        {{"--metal", "--window"}, "--metal records the frames without drawing them: it takes neither --window nor --screenshot"},
    };
    for (const Case& c : cases)
    {
        // Made anew for each case, so a message left by an earlier case cannot satisfy the
        // comparison.
        std::string error;
        EXPECT_FALSE(Parse(c.argv, &error)) << c.error;
        EXPECT_EQ(c.error, error);
    }
}
}
