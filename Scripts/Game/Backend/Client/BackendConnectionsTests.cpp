#include "Scripts/Game/Backend/Client/BackendConnections.h"

#include "Platform/ScriptRuntime/ManagedException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace backendconnectionstests
{
using namespace Cobblecart;

plat::do2rur::Array<std::uint8_t>* Bytes(const std::string& text)
{
    auto* array = plat::do2rur::NewArray<std::uint8_t>(static_cast<std::int32_t>(text.size()));
    if (!text.empty())
        std::memcpy(array->Data(), text.data(), text.size());
    return array;
}

// A gzip answer inflates up to the backend's own limit; past it the answer is refused with a
// clear message before it grows further (a 600 KB answer once grew the player by 600 MB).
TEST(BackendAnswerBodies, InflateUpToTheLimitAndNoFurther)
{
    const std::string small = "{\"code\":200}";
    EXPECT_EQ(small, BackendResponseHandling::ReadBody(BackendResponseHandling::Gzip(Bytes(small)))->ToUtf8());
    EXPECT_EQ(small, BackendResponseHandling::ReadBody(Bytes(small))->ToUtf8());

    const std::string largest(BackendResponseHandling::kMaxInflatedBytes, ' ');
    EXPECT_EQ(largest.size(), BackendResponseHandling::ReadBody(BackendResponseHandling::Gzip(Bytes(largest)))->ToUtf8().size());

    auto* tooLarge = BackendResponseHandling::Gzip(Bytes(largest + " "));
    try
    {
        BackendResponseHandling::ReadBody(tooLarge);
        ADD_FAILURE() << "an answer past the limit was inflated";
    }
    catch (const plat::do2rur::ManagedException& e)
    {
        EXPECT_EQ(BackendResponseHandling::kInflatedTooLarge, e.Get()->get_Message()->ToUtf8());
    }
}
} // namespace backendconnectionstests
