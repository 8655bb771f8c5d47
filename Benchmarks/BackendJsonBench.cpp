// Decoding a 1 MB game backend answer with the backend client's JSON codec, and decoding and
// mapping it onto its typed result, beside Tessel's JSON parser (the project's base JSON reader)
// parsing the same text, in the same run; prints each throughput and the ratios.
#include "Benchmarks/BestTimeReporter.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Game/Backend/Api/BackendMessages.h"
#include "Scripts/Game/Backend/Json/JsonCodec.h"
#include "Scripts/Game/Backend/Json/JsonSerializerFacade.h"
#include "Scripts/Game/GameScripts.h"
#include "Tessel/util/JSON.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace bench
{
// The field names of these three types spell the JSON keys that document() writes. A key renamed
// there must be renamed here as well for the typed mapping to fill it.
class Position : public System::Object
{
    DO2RUR_CLASS(Position, System::Object)
public:
    DO2RUR_FIELD(Public, double, x)
    DO2RUR_FIELD(Public, double, y)
    DO2RUR_END
};

class PlayerEntry : public System::Object
{
    DO2RUR_CLASS(PlayerEntry, System::Object)
public:
    DO2RUR_FIELD(Public, std::int64_t, id)
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, double, score)
    DO2RUR_FIELD(Public, std::int32_t, level)
    DO2RUR_FIELD(Public, bool, active)
    DO2RUR_FIELD(Public, System::String*, clan)
    DO2RUR_FIELD(Public, Position*, position)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<System::String*>*, tags)
    DO2RUR_FIELD(Public, System::DateTime, updated)
    DO2RUR_FIELD(Public, System::String*, note)
    DO2RUR_END
};

class PlayersResult : public Cobblecart::BackendResultBase
{
    DO2RUR_CLASS(PlayersResult, Cobblecart::BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<PlayerEntry*>*, players)
    DO2RUR_FIELD(Public, std::int32_t, version)
    DO2RUR_END
};

// main calls this before the first typed decode, and after the game's own registration, since
// PlayersResult derives from one of the game's types.
DO2RUR_ASSEMBLY(RegisterBenchAssembly, "BackendJsonBench.dll")
{
    a.Reg<Position>().Reg<PlayerEntry>().Reg<PlayersResult>();
}
}

DO2RUR_DEFINE(bench::Position, "BackendJsonBench.dll", "Bench", "Position")
DO2RUR_DEFINE(bench::PlayerEntry, "BackendJsonBench.dll", "Bench", "PlayerEntry")
DO2RUR_DEFINE(bench::PlayersResult, "BackendJsonBench.dll", "Bench", "PlayersResult")

namespace
{
// A deterministic answer of player records just under 1 MB: numbers, texts with escapes and
// non-ASCII characters, booleans, nulls, a date, nested objects and arrays.
const std::string& document()
{
    static const std::string text = [] {
        unsigned seed = 12345;
        auto next = [&] {
            // Unsigned arithmetic wraps at 2^32 by definition, so the sequence is the same on each
            // run. The shift drops the low bits, which repeat quickly in such a generator, and the
            // mask leaves 0 to 65535: the first call turns 12345 into 3554416254 and returns
            // 56342.
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) & 0xFFFF;
        };
        std::string out = "{\"players\":[";
        // The loop stops at 1,048,176 bytes. The last record starts below that mark, and with its
        // roughly 300 bytes and the 14-byte tail the text still ends under 1,048,576.
        for (unsigned i = 0; out.size() < (1u << 20) - 400; ++i)
        {
            // snprintf cuts off silently what does not fit, which would leave broken JSON, so a
            // longer record format needs a larger buffer and more slack in the loop's limit.
            char record[512];
            std::snprintf(record, sizeof record,
                "%s{\"id\":%u,\"name\":\"player_%u \\\"caf\xC3\xA9\\\"\",\"score\":%.17g,\"level\":%u,\"active\":%s,\"clan\":null,"
                "\"position\":{\"x\":%.17g,\"y\":%.17g},\"tags\":[\"tag%u\",\"tag%u\",\"tag%u\",\"tag%u\"],"
                "\"updated\":\"2026-12-%02uT10:%02u:%02u.125Z\",\"note\":\"line one\\nline two\\ttabbed / slash \\\\ backslash\"}",
                i == 0 ? "" : ",", i * 7919, next(), next() / 7.0, next() % 100, (next() & 1) == 0 ? "true" : "false", next() * 0.25 - 100, next() * 0.5,
                next() % 50, next() % 50, next() % 50, next() % 50, 1 + next() % 28, next() % 60, next() % 60);
            out += record;
        }
        out += "],\"version\":3}";
        return out;
    }();
    return text;
}

System::String* documentText()
{
    static System::String* text = System::String::New(document().c_str());
    return text;
}

void backendDecode(benchmark::State& state)
{
    System::String* text = documentText();
    for (auto _ : state)
    {
        System::Object* tree = Cobblecart::JsonCodec::Parse(text);
        benchmark::DoNotOptimize(tree);
    }
    // Counts the bytes of the UTF-8 document rather than the script string's length, so that all
    // three cases are measured by the same size.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document().size()));
}

void backendDecodeAndMap(benchmark::State& state)
{
    System::String* text = documentText();
    for (auto _ : state)
    {
        auto* result = Cobblecart::JsonSerializerFacade::DeserializeObject<bench::PlayersResult>(text);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document().size()));
}

void tesselParse(benchmark::State& state)
{
    const std::string& text = document();
    for (auto _ : state)
    {
        // The value is destroyed at the end of each pass, so freeing the parsed tree is part of
        // this time.
        util::JSON value = util::toJSON(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The reporter files times under these function names, and main looks them up as text; after a
// renaming here, printRatio would find 0 and print nothing.
BENCHMARK(backendDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(backendDecodeAndMap)->Unit(benchmark::kMillisecond);
BENCHMARK(tesselParse)->Unit(benchmark::kMillisecond);

// Throughput from the best time per pass of the same 1 MB text.
void printRatio(const BestTimeReporter& reporter, const char* what, const char* ours)
{
    const double mine = reporter.Seconds(ours);
    const double tessel = reporter.Seconds("tesselParse");
    if (mine <= 0 || tessel <= 0)
        return;
    const double megabytes = static_cast<double>(document().size()) / (1024.0 * 1024.0);
    // Both cases read the same bytes, so the ratio of speeds is the inverse ratio of times: 20 ms
    // here against 10 ms for Tessel gives 0.50, and above 1 the client is faster.
    std::printf("%s: backend client %.1f MiB/s, Tessel parse %.1f MiB/s, ratio %.2f\n", what, megabytes / mine, megabytes / tessel, tessel / mine);
}
} // namespace

int main(int argc, char** argv)
{
    do2rur_init("DO2RUR Root Domain");
    RegisterGameScripts();
    bench::RegisterBenchAssembly();
    benchmark::Initialize(&argc, argv);
    // An untimed pass that also builds the shared texts; the printed count shows whether the
    // mapping filled the player list.
    auto* check = Cobblecart::JsonSerializerFacade::DeserializeObject<bench::PlayersResult>(documentText());
    std::printf("answer: %zu bytes, %d players\n", document().size(), check->players->Count());
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "decode", "backendDecode");
    printRatio(reporter, "decode and map", "backendDecodeAndMap");
    benchmark::Shutdown();
    return 0;
}
