/*
 * Rebuilds the player's store from a file plus the command line, or from the command line alone.
 * File text is split into lines and arguments into keys and values, and both end in
 * BootConfigStore::Append. Since the file goes first, its value for a key sits at index 0, ahead
 * of one given as an argument.
 */
#include "Runtime/Misc/BootConfigInit.h"

#include "Runtime/Misc/BootConfig.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Misc/StringUtility.h"
#include "Runtime/Utilities/TempArray.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>

namespace
{
bool OpensKey(const char* argument)
{
    // An empty argument stops at the first test, so argument[1] is not read. The cast matters
    // because isalpha is undefined for negative char values.
    return argument[0] == '-' && std::isalpha(static_cast<unsigned char>(argument[1]));
}

void AppendArguments(BootConfigStore& store, const char* const* argv, int argc)
{
    // Arguments ahead of the first key have nothing to attach to and are dropped.
    const char* key = nullptr;
    for (int i = 0; i < argc; ++i)
    {
        const char* argument = argv[i];
        if (argument == nullptr)
            continue;
        if (OpensKey(argument))
        {
            key = argument + 1;
            // Appending null records the key at once, so a switch without values still exists.
            store.Append(key, nullptr);
        }
        else if (key != nullptr)
        {
            store.Append(key, argument);
        }
    }
}

void AppendFileLine(BootConfigStore& store, const EngineString& line)
{
    size_t equals = line.find('=');
    // The first '=' splits the line: "a=b=c" gives key "a" and value "b=c".
    EngineString key = Trim(equals == EngineString::npos ? line : line.substr(0, equals));
    if (key.empty())
        return;
    // A bare "key" has no values, whereas "key=" gets one empty value.
    if (equals == EngineString::npos)
        store.Append(key.c_str(), nullptr);
    else
        store.Append(key.c_str(), Trim(line.substr(equals + 1)).c_str());
}

void AppendFileText(BootConfigStore& store, const char* text, size_t length)
{
    size_t start = 0;
    // Running to i == length handles a last line that has no newline.
    for (size_t i = 0; i <= length; ++i)
    {
        if (i < length && text[i] != '\n')
            continue;
        AppendFileLine(store, EngineString(text + start, i - start));
        start = i + 1;
    }
}
}

int BootConfigInitFromFile(const char* const* argv, int argc, const char* pathFormat, ...)
{
    va_list arguments;
    va_start(arguments, pathFormat);
    EngineString path = VFormat(pathFormat, arguments);
    va_end(arguments);

    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return 0;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0)
    {
        std::fclose(file);
        return 0;
    }
    // The extra byte keeps the buffer from having zero size for an empty file.
    TempArray<char> text(static_cast<size_t>(length) + 1);
    size_t read = std::fread(text.data(), 1, static_cast<size_t>(length), file);
    std::fclose(file);

    BootConfigStore& store = GetBootConfig();
    // Clearing waits until the file has been read, so the early returns leave the old entries in
    // place.
    store.Clear();
    AppendFileText(store, text.data(), read);
    AppendArguments(store, argv, argc);
    return 1;
}

void BootConfigInitFromArguments(const char* const* argv, int argc)
{
    BootConfigStore& store = GetBootConfig();
    store.Clear();
    AppendArguments(store, argv, argc);
}
