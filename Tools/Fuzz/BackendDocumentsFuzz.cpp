// The local backend's documents seed file (--documents) on any bytes: the reader accepts only a
// list of documents of the right shape, and what it accepts goes into the database as the
// backend puts it at start, each document read back as it was given.
#include "Tools/Backend/BackendServer.h"
#include "Tools/Backend/Database.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
std::unique_ptr<backend::Database> s_Database;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    s_Database = std::make_unique<backend::Database>(":memory:");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    const auto documents = backend::BackendServer::ReadDocuments(std::string(reinterpret_cast<const char*>(data), size), &error);
    if (!documents)
    {
        if (error.empty())
            abort();
        return 0;
    }
    if (!documents->is_array())
        abort();
    backend::Database::Transaction transaction(*s_Database);
    for (const backend::json& document : *documents)
    {
        const std::string collection = document.at("collection").get<std::string>();
        const std::string key = document.at("key").get<std::string>(), key2 = document.value("key2", "");
        if (collection.empty())
            abort();
        s_Database->Put(collection, key, key2, document.at("value"));
    }
    // The last document of each key is the one kept.
    for (size_t i = documents->size(); i-- > 0;)
    {
        const backend::json& document = (*documents)[i];
        const auto kept = s_Database->Get(document["collection"].get<std::string>(), document["key"].get<std::string>(), document.value("key2", ""));
        bool later = false;
        for (size_t k = i + 1; k < documents->size(); ++k)
            later = later || ((*documents)[k]["collection"] == document["collection"] && (*documents)[k]["key"] == document["key"] &&
                                 (*documents)[k].value("key2", "") == document.value("key2", ""));
        if (!kept || (!later && *kept != document["value"]))
            abort();
    }
    // Rolled back: each input starts from an empty database.
    return 0;
}
