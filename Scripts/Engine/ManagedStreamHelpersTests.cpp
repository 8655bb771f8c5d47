/*
 * Checks the stream helpers against a byte stream held in memory, once for results and once for
 * refusals. Stream builds the input, Address wraps a local variable as the result address, and
 * Raised turns an exception into text, so that a refusal can be compared as a string.
 */
#include "Scripts/Engine/ManagedStreamHelpers.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/EngineTestClasses.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using ZizavEngine::ManagedStreamHelpers;

// "Class: message" of what the call raised, or "" for none.
std::string Raised(const std::function<void()>& call)
{
    // Only managed exceptions become text; any other kind passes through and fails the test. A
    // null message leaves just the class name, a colon and a space.
    try
    {
        call();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        System::String* message = e.Get()->get_Message();
        return std::string(do2rur_class_get_name(do2rur_object_get_class(e.Get()))) + ": " + (message != nullptr ? message->ToUtf8() : "");
    }
    return "";
}

// Copies the text byte by byte into a new script array, without the terminating zero, so the
// stream's length equals the length of the text. The two flags let a case switch off reading or
// seeking.
eventtest::ByteStream* Stream(const char* text, bool canRead = true, bool canSeek = true)
{
    auto* stream = plat::do2rur::New<eventtest::ByteStream>();
    const std::string bytes(text);
    stream->bytes = plat::do2rur::NewArray<std::uint8_t>(static_cast<std::int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        (*stream->bytes)[static_cast<std::int32_t>(i)] = static_cast<std::uint8_t>(bytes[i]);
    stream->canRead = canRead;
    stream->canSeek = canSeek;
    return stream;
}

// Holds only the raw pointer, so the variable behind it must outlive the helper call.
System::IntPtr Address(void* value)
{
    System::IntPtr address;
    address.m_value = value;
    return address;
}

TEST(ManagedStreamHelpers, TheEngineReadsSeeksAndMeasuresAScriptStream)
{
    eventtest::ByteStream* stream = Stream("cobblecart");
    // Starts at -1, which no successful call gives, so a result that was not written shows up.
    std::int64_t length = -1;
    ManagedStreamHelpers::ManagedStreamLength(stream, Address(&length));
    EXPECT_EQ(length, 10);

    std::int64_t position = -1;
    const struct
    {
        std::int64_t offset;
        std::int32_t origin;
        std::int64_t expected;
    } seeks[] = {{6, 0, 6}, {-2, 1, 4}, {-3, 2, 7}};
    // The rows depend on their order, since the stream keeps its position: 6 from the start is 6,
    // 2 back from there is 4, and 3 back from the end at 10 is 7. The read below starts from that
    // last position.
    for (const auto& s : seeks)
    {
        ManagedStreamHelpers::ManagedStreamSeek(s.offset, s.origin, stream, Address(&position));
        EXPECT_EQ(position, s.expected) << s.origin;
    }

    auto* buffer = plat::do2rur::NewArray<std::uint8_t>(8);
    std::int32_t read = -1;
    // Seven bytes asked from position 7 give the last three, placed at the offset.
    ManagedStreamHelpers::ManagedStreamRead(buffer, 2, 7, stream, Address(&read));
    EXPECT_EQ(read, 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer->Data()) + 2, 3), "art");
    // The byte just before the offset is still zero, so the read did not begin too early.
    EXPECT_EQ((*buffer)[1], 0);
    // The stream now stands at its end, where a read gives 0 bytes and raises nothing.
    ManagedStreamHelpers::ManagedStreamRead(buffer, 0, 4, stream, Address(&read));
    EXPECT_EQ(read, 0);
}

TEST(ManagedStreamHelpers, BadStreamsAndAddressesAreRefusedInOrder)
{
    std::int64_t result = 0;
    // Where a row has two faults, the expected message is that of the earlier check: the first has
    // neither address nor stream, the third can neither read nor seek.
    const struct
    {
        const char* name;
        eventtest::ByteStream* stream;
        void* address;
        std::string expected;
    } cases[] = {
        {"no address before no stream", nullptr, nullptr, "ArgumentException: Return value address cannot be 0."},
        {"no stream", nullptr, &result, "ArgumentNullException: ManagedStreamHelpers.ValidateLoadFromStream() is called with a null stream."},
        {"unreadable before unseekable", Stream("x", false, false), &result, "ArgumentException: Stream does not support reading."},
        {"unseekable", Stream("x", true, false), &result, "ArgumentException: Stream does not support seeking."},
    };
    // Each row goes through all three operations, which must refuse it with the same text because
    // they share their checks.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* buffer = plat::do2rur::NewArray<std::uint8_t>(1);
        EXPECT_EQ(Raised([&] { ManagedStreamHelpers::ManagedStreamRead(buffer, 0, 1, c.stream, Address(c.address)); }), c.expected);
        EXPECT_EQ(Raised([&] { ManagedStreamHelpers::ManagedStreamSeek(0, 0, c.stream, Address(c.address)); }), c.expected);
        EXPECT_EQ(Raised([&] { ManagedStreamHelpers::ManagedStreamLength(c.stream, Address(c.address)); }), c.expected);
    }
    // The rows that have an address all point to this one variable, so a zero here shows that no
    // refused call wrote a result.
    EXPECT_EQ(result, 0);
    // The empty string means no exception, so the validation also accepts a good stream when
    // called directly.
    EXPECT_EQ(Raised([] { ManagedStreamHelpers::ValidateLoadFromStream(Stream("ok")); }), "");
}
}
