// A script reading a trivial member of an SDK record through the binding (proxy member, disposed
// test, exported function, pending-failure test) beside the same member read directly from C++,
// in one run: a number field, and a text field, whose binding road also makes and frees a script
// string. Prints the cost per call of each and the ratio; no goal yet.
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/Version.h"
#include "mln/core/Version.h"

#include "Benchmarks/BestTimeReporter.h"
#include "Platform/ScriptRuntime/Api.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace bench
{
// The record both roads read; made through the binding, so the direct road reads the same one.
MlnBinding::Version* s_Proxy = nullptr;
mln::Version* s_Native = nullptr;

void Major_ThroughBinding(benchmark::State& state)
{
    std::int64_t sum = 0;
    for (auto _ : state)
    {
        sum += s_Proxy->GetMajor();
        benchmark::DoNotOptimize(sum);
    }
}

void Major_Direct(benchmark::State& state)
{
    std::int64_t sum = 0;
    for (auto _ : state)
    {
        // Reads the field again each time, as the export does.
        benchmark::DoNotOptimize(s_Native);
        sum += s_Native->Major;
        benchmark::DoNotOptimize(sum);
    }
}

void String_ThroughBinding(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::string text = s_Proxy->GetString();
        benchmark::DoNotOptimize(text);
    }
}

void String_Direct(benchmark::State& state)
{
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(s_Native);
        std::string text = s_Native->String;
        benchmark::DoNotOptimize(text);
    }
}

BENCHMARK(Major_ThroughBinding)->Repetitions(BenchRepetitions(5));
BENCHMARK(Major_Direct)->Repetitions(BenchRepetitions(5));
BENCHMARK(String_ThroughBinding)->Repetitions(BenchRepetitions(5));
BENCHMARK(String_Direct)->Repetitions(BenchRepetitions(5));

class RatioReporter : public BestTimeReporter
{
public:
    void PrintRatio(const char* what, const std::string& binding, const std::string& direct) const
    {
        const double through = Seconds(binding);
        const double plain = Seconds(direct);
        if (through <= 0 || plain <= 0)
            return;
        std::printf("%s per call: through the binding %.2f ns, direct %.2f ns, ratio %.1fx\n", what, through * 1e9,
            plain * 1e9, through / plain);
    }
};
}

int main(int argc, char** argv)
{
    // The binding's failures are script exceptions: the runtime starts first.
    do2rur_init("DO2RUR Root Domain");
    MlnBinding::MlnSdkPInvoke::Ensure();
    MlnBinding::Version proxy;
    proxy.SetMajor(5);
    proxy.SetString("5.1.1.0");
    bench::s_Proxy = &proxy;
    bench::s_Native = static_cast<mln::Version*>(MlnBinding::Version::GetNativePtr(&proxy));

    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("number field (Version.Major)", "Major_ThroughBinding", "Major_Direct");
    reporter.PrintRatio("text field (Version.String)", "String_ThroughBinding", "String_Direct");
    benchmark::Shutdown();
    return proxy.GetMajor() == 5 && proxy.GetString() == "5.1.1.0" ? 0 : 1;
}
