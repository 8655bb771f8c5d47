#pragma once

#include "Platform/Core/values/Json.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace backend
{
using json = nlohmann::json;
struct Reader;

// The backend's state in one SQLite file: JSON documents by collection and a two-part key,
// append-only journals and counters. One connection, in WAL mode with a busy timeout, serves
// every thread; a Transaction holds it for one exchange, so writes never meet each other and
// other processes (a test reading the file) read beside the writer without "database is locked".
class Database
{
public:
    // `file` ":memory:" keeps the state in memory; `create` false refuses a file that is missing.
    explicit Database(const std::string& file, bool create = true);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Holds the connection for one transaction: a write one ("BEGIN IMMEDIATE") is committed by
    // Commit and rolled back when it ends without; a read one sees one snapshot.
    // A write in a Transaction of kReading: the request is to be answered in a write one.
    struct WriteWhileReading : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };
    struct Reading
    {
    };
    static constexpr Reading kReading {};

    class Transaction
    {
    public:
        explicit Transaction(Database& database, bool write = true);
        // A read transaction on a read-only connection of its own (of a file database), beside
        // other such readers and the writer: reads need not wait for one another. A write in it
        // throws WriteWhileReading. Without a free reader it is a read transaction as above.
        Transaction(Database& database, Reading);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void Commit();

    private:
        Database& m_Database;
        std::unique_lock<std::mutex> m_Lock;
        struct Reader* m_Reader = nullptr;
        bool m_Open = true;
    };

    struct Document
    {
        std::string key;
        std::string key2;
        json value;
    };

    // The calls below run inside a Transaction of this thread.
    std::optional<json> Get(const std::string& collection, const std::string& key, const std::string& key2 = "");
    // The documents of a collection in key order (bytewise), or those of one first key.
    std::vector<Document> All(const std::string& collection);
    std::vector<Document> AllOf(const std::string& collection, const std::string& key);
    // At most `limit` documents of one first key whose second keys lie strictly between `after`
    // and `before` ("" for no bound), nearest `after` first or, `backwards`, nearest `before`
    // first: read through the key's index, so the others' values are never read.
    std::vector<Document> Page(const std::string& collection, const std::string& key, const std::string& after, const std::string& before,
        long long limit, bool backwards);
    // How many documents the first key has, without reading them.
    long long Count(const std::string& collection, const std::string& key);
    void Put(const std::string& collection, const std::string& key, const std::string& key2, const json& value);
    void Put(const std::string& collection, const std::string& key, const json& value) { Put(collection, key, "", value); }
    bool Erase(const std::string& collection, const std::string& key, const std::string& key2 = "");
    void EraseAll(const std::string& collection);
    void EraseAllOf(const std::string& collection, const std::string& key);
    void Append(const std::string& collection, const json& entry);
    std::vector<json> Entries(const std::string& collection);
    // The counter's next value, from 1.
    int64_t Next(const std::string& counter);

    const std::string& File() const { return m_File; }

private:
    void Execute(const char* sql);
    // Runs a statement without results through its prepared form.
    void Run(const char* sql);
    // The connection of this thread's transaction: its reader's, else the writer's.
    sqlite3* Handle();
    struct Reader* TakeReader();
    void GiveBack(struct Reader* reader);
    // Whether the documents table is of the earlier layout, keyed by its keys with the values.
    bool KeyedByValues();
    sqlite3_stmt* Prepare(const char* sql);
    [[noreturn]] void Fail(const char* what);

    std::string m_File;
    sqlite3* m_Connection = nullptr;
    std::mutex m_Mutex;
    std::map<std::string, sqlite3_stmt*> m_Statements;
    std::mutex m_ReadersMutex;
    std::vector<std::unique_ptr<struct Reader>> m_Readers;
    std::vector<struct Reader*> m_FreeReaders;
};
}
