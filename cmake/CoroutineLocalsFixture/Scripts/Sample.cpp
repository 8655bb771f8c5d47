// Coroutines for the coroutine-locals check: the first three keep native state across a yield,
// the others do not.
#include <map>
#include <string>
#include <vector>

namespace fixture
{
struct Owner
{
    std::vector<int> values;
};

plat::do2rur::Iterator ByValue(std::string url)
{
    co_yield nullptr;
}

plat::do2rur::Iterator Locals()
{
    const std::map<std::string, int> counts;
    Owner owner;
    std::vector<int> listed {1, 2};
    for (int i = 0; i < 3; ++i)
        co_yield nullptr;
    for (const std::string id : Names())
    {
        co_yield nullptr;
    }
}

plat::do2rur::Iterator Temporary(System::String* name)
{
    co_yield Start(name->ToUtf8());
}

plat::do2rur::Iterator Scoped(System::String* name)
{
    {
        const std::string text = name->ToUtf8();
        Use(text);
    }
    const std::string* kept = nullptr;
    const std::vector<int>& shared = Shared();
    co_yield nullptr;
    const std::string after = "no yield follows";
}
}
