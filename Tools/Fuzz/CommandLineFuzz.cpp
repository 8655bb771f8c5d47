// The command line of any arguments (the input split at zero bytes), as the player reads it:
// its own options, then the engine's switches and the boot configuration from the rest.
#include "Classes/Player.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Misc/BootConfig.h"
#include "Runtime/Misc/BootConfigInit.h"
#include "Runtime/Misc/CommandLine.h"
#include "Runtime/Threads/Thread.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <vector>

// Splits each input into arguments, lets the player's options take theirs, and hands the remaining
// engine arguments to the switch parser and then the boot configuration. Lookups by name follow
// each of the two.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> arguments(1, "cobblecart");
    const char* text = reinterpret_cast<const char*>(data);
    // "a", zero, "b" gives two arguments. An empty input, or a zero at the very end, gives an
    // empty last one, because start may equal size. The limit of 256 includes the program name.
    for (size_t start = 0; start <= size && arguments.size() < 256;)
    {
        size_t end = start;
        while (end < size && text[end] != '\0')
            ++end;
        arguments.emplace_back(text + start, end - start);
        start = end + 1;
    }
    // Filled only once arguments is complete, since growing that vector would move its strings and
    // leave these pointers dangling.
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());

    std::string error;
    const std::optional<PlayerOptions> options = ParsePlayerOptions(static_cast<int>(argv.size()), argv.data(), &error);
    std::vector<const char*> engine(1, "cobblecart");
    // When the player's options are refused, the engine still gets a command line, holding just
    // the program name.
    if (options)
        for (const std::string& argument : options->engineArguments)
            engine.push_back(argument.c_str());
    ParseCommandLineSwitches(static_cast<int>(engine.size()), engine.data());
    HasCommandLineArgument("batchmode");
    GetValuesForCommandLineArgument("stackTraceLogType");
    GetFirstValueForCommandLineArgument("screen-quality");
    BootConfigInitFromArguments(engine.data(), static_cast<int>(engine.size()));
    GetBootConfig().GetValue("screen-quality", 1);
    // Ends on an empty command line while the strings behind engine are still alive.
    ParseCommandLineSwitches(0, nullptr);
    return 0;
}
