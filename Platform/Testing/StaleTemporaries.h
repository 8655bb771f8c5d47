#pragma once

#include <functional>
#include <string>
#include <vector>

namespace plat::testing
{
// Puts in `folder`, beside `file`, what interrupted saves of it leave ("<file>.XXXXXX": one
// untouched for an hour, one just written) and files that are no stale temporaries of it (a
// damaged copy, another file's temporary, a fixed "<file>.tmp" another writer may be using);
// runs `open`; answers the names whose presence afterwards is wrong: only the hour-old temporary
// of the file may be gone. The files it put there are removed again.
std::vector<std::string> WronglyKeptOrRemoved(const std::string& folder, const std::string& file, const std::function<void()>& open);
}
