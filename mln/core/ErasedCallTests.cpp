/*
 * Checks how ErasedCall treats empty input, copied state and ownership of its handler. Each test
 * builds calls, copies or moves them, and ends by converting one into a std::function, which takes
 * over the handler and its captured state.
 */
#include "mln/core/ErasedCall.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using mln::core::ErasedCall;

TEST(ErasedCall, EmptyInputsStayEmptyAsFunctions)
{
    const std::vector<ErasedCall<int>> empties = {
        ErasedCall<int>(),
        ErasedCall<int>(nullptr),
        ErasedCall<int>(std::function<void(int)>()),
    };
    for (const ErasedCall<int>& empty : empties)
    {
        EXPECT_FALSE(empty);
        EXPECT_TRUE(empty == nullptr);
        ErasedCall<int> copy = empty;
        // An empty call must turn into an empty std::function, not into one that tests true and
        // throws only when called.
        EXPECT_FALSE(std::move(copy).function());
        EXPECT_THROW(empty(1), std::bad_function_call);
    }
}

TEST(ErasedCall, CallsPassTheArgumentsAndCopiesKeepTheirOwnState)
{
    std::vector<std::string> seen;
    ErasedCall<const std::string&, std::string> call([&seen, count = 0](const std::string& a, std::string b) mutable {
        seen.push_back(a + b + std::to_string(++count));
    });
    ASSERT_TRUE(call);
    EXPECT_FALSE(call == nullptr);
    call("a", "b");
    ErasedCall<const std::string&, std::string> copy = call;
    copy("c", "d");
    call("e", "f");
    std::function<void(const std::string&, std::string)> function = std::move(copy).function();
    ASSERT_TRUE(function);
    function("g", "h");
    // The copy is made when count is 1, so both calls reach 2 on their own, and the function
    // carries the copy's count on to 3.
    EXPECT_EQ(seen, (std::vector<std::string> {"ab1", "cd2", "ef2", "gh3"}));
}

TEST(ErasedCall, ReleasesItsHandlerOnceWithTheLastOwner)
{
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    {
        ErasedCall<> call([held] {});
        held.reset();
        ErasedCall<> copy = call;
        ErasedCall<> moved = std::move(call);
        EXPECT_FALSE(call);
        // One owner is copy's handler and the other is moved's, since held was reset and call
        // emptied.
        EXPECT_EQ(watch.use_count(), 2);
        copy = moved;
        EXPECT_EQ(watch.use_count(), 2);
        std::function<void()> function = std::move(moved).function();
        EXPECT_EQ(watch.use_count(), 2);
    }
    EXPECT_TRUE(watch.expired());
}

} // namespace
