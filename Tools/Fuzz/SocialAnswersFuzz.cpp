// The social network's answers and the person's account file as the login stand-in reads them,
// on any bytes: a read succeeds only with non-empty texts, and the graph's fields are the
// object's own text members.
#include "Platform/Social/SocialAnswers.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    plat::social::AccountRecord account;
    if (plat::social::ReadAccountRecord(text, account) && (account.id.empty() || account.secret.empty()))
        abort();
    std::string token = "unchanged", user = "unchanged";
    if (plat::social::ReadGrantedToken(text, token, user))
    {
        if (token.empty() || user.empty())
            abort();
    }
    else if (token != "unchanged" || user != "unchanged")
        abort();
    const auto fields = plat::social::ReadGraphFields(text);
    if (size > plat::social::kMaximumAnswer && !fields.empty())
        abort();
    return 0;
}
