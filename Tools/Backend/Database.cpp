/*
 * Stores JSON documents, journals and counters in SQLite, through prepared statements cached per
 * connection. A call such as Get or Put finds its connection through a thread-local list: a thread
 * inside a reading transaction is sent to the pooled read-only connection it holds, and otherwise
 * to the main one, guarded by a mutex that Transaction takes. The transaction must therefore be
 * open before the data calls and outlive them. Failures surface as exceptions, on which the
 * transaction's destructor rolls back.
 */
#include "Tools/Backend/Database.h"

#include <sqlite3.h>

#include <iterator>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace backend
{
// A read-only connection of a file database and its prepared statements.
struct Reader
{
    sqlite3* connection = nullptr;
    std::map<std::string, sqlite3_stmt*> statements;
    ~Reader()
    {
        // Statements go first: sqlite3_close refuses a connection that still has unfinalized ones.
        // Closing a null connection does nothing, so a reader that failed to open can be destroyed
        // too.
        for (auto& [sql, statement] : statements)
            sqlite3_finalize(statement);
        sqlite3_close(connection);
    }
};

namespace
{
// The readers this thread's transactions hold, by database.
thread_local std::vector<std::pair<const Database*, Reader*>> t_Readers;

// Searched from the newest entry back, so the innermost reading transaction of a database wins.
// Null means the thread holds no reader and its calls belong on the main connection.
Reader* readerOf(const Database* database)
{
    for (auto it = t_Readers.rbegin(); it != t_Readers.rend(); ++it)
        if (it->first == database)
            return it->second;
    return nullptr;
}

// The most read-only connections one database opens. With eight in use, a ninth reading
// transaction falls back to the main connection and its mutex.
constexpr size_t kReaders = 8;

// Resets a prepared statement when the call that used it ends, however it ends.
struct StatementUse
{
    // Not owned: the connection's statement cache keeps it for the next call. Declare the guard
    // right after Prepare, so that a throw while binding, stepping or parsing still resets it; a
    // statement left mid-step would hold its read open.
    sqlite3_stmt* statement;
    ~StatementUse()
    {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

void bindText(sqlite3_stmt* statement, int index, const std::string& text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, which lets callers bind a temporary such as the
    // result of dump(). The explicit length spares SQLite the search for a terminator.
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt* statement, int column)
{
    // Text is fetched before its size: sqlite3_column_bytes then reports the length of that UTF-8
    // form. A NULL column becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}
}

Database::Database(const std::string& file, bool create)
    : m_File(file)
{
    if (create && file != ":memory:")
    {
        // Made the user's alone before SQLite makes it (with the umask's mode); its journal
        // files take the database's mode.
        const int made = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (made >= 0)
        {
            // The mode given to open counts only when the file is created, so fchmod also narrows
            // a file that was already there. The descriptor is closed before SQLite opens the
            // file, because closing one later would drop the POSIX locks the process holds on it.
            fchmod(made, 0600);
            close(made);
        }
    }
    // SQLite's own connection mutex is left out; m_Mutex, held by a Transaction for its whole
    // life, keeps threads apart instead.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &m_Connection, flags, nullptr) != SQLITE_OK)
    {
        // A failed open usually still leaves a handle, which carries the message and has to be
        // closed. The message is copied first, since it belongs to the handle.
        const std::string message = m_Connection ? sqlite3_errmsg(m_Connection) : "out of memory";
        sqlite3_close(m_Connection);
        m_Connection = nullptr;
        throw std::runtime_error("cannot open the database " + file + ": " + message);
    }
    // A writer waits for another process's reader (and the other way round) instead of failing.
    sqlite3_busy_timeout(m_Connection, 10000);
    if (file != ":memory:")
    {
        Execute("PRAGMA journal_mode=WAL");
        // A write is answered only once it is on the disk: a player's save the backend
        // acknowledged survives a power loss too (one sync of the log per commit).
        Execute("PRAGMA synchronous=FULL");
    }
    // The values live in the rows, the keys in an index of their own: a lookup seeks through
    // small index entries only. (With the keys as the table's own key, a seek that passed a
    // large value read the whole value to compare its keys: one 10 MB message made every later
    // lookup of the collection about 1,700 times slower.) A database of the earlier layout is
    // moved over once.
    Execute("CREATE TABLE IF NOT EXISTS documents(id INTEGER PRIMARY KEY, collection TEXT NOT NULL, key TEXT NOT NULL, "
            "key2 TEXT NOT NULL, value TEXT NOT NULL, UNIQUE(collection, key, key2))");
    // Asked after the CREATE above, so the table surely exists; one just created has the new
    // layout and skips the move. The move is a single transaction: a crash halfway leaves the
    // earlier table whole, and the next start tries again.
    if (KeyedByValues())
    {
        Execute("BEGIN IMMEDIATE");
        Execute("CREATE TABLE documents_moved(id INTEGER PRIMARY KEY, collection TEXT NOT NULL, key TEXT NOT NULL, "
                "key2 TEXT NOT NULL, value TEXT NOT NULL, UNIQUE(collection, key, key2))");
        Execute("INSERT INTO documents_moved(collection, key, key2, value) SELECT collection, key, key2, value FROM documents");
        Execute("DROP TABLE documents");
        Execute("ALTER TABLE documents_moved RENAME TO documents");
        Execute("COMMIT");
    }
    // AUTOINCREMENT never hands out an id twice, even after deletions, so id order is the order of
    // appending. The index below lets Entries read one collection in that order without sorting.
    Execute("CREATE TABLE IF NOT EXISTS journal(id INTEGER PRIMARY KEY AUTOINCREMENT, collection TEXT NOT NULL, "
            "value TEXT NOT NULL)");
    Execute("CREATE INDEX IF NOT EXISTS journal_by_collection ON journal(collection, id)");
    Execute("CREATE TABLE IF NOT EXISTS counters(name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID");
}

Database::~Database()
{
    // The main connection's statements must be finalized before it closes. The pooled readers are
    // closed afterwards, when m_Readers is destroyed.
    for (auto& [sql, statement] : m_Statements)
        sqlite3_finalize(statement);
    sqlite3_close(m_Connection);
}

void Database::Fail(const char* what)
{
    sqlite3* handle = Handle();
    // The low byte is the primary result code: an extended code such as 264 (8 + 256) still counts
    // as SQLITE_READONLY, which is 8. Only a thread holding a reader gets WriteWhileReading, so a
    // caller can tell "repeat this in a write transaction" from a real failure.
    if (readerOf(this) && (sqlite3_errcode(handle) & 0xff) == SQLITE_READONLY)
        throw WriteWhileReading(std::string(what) + ": a write in a reading transaction");
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(handle));
}

sqlite3* Database::Handle()
{
    Reader* reader = readerOf(this);
    return reader ? reader->connection : m_Connection;
}

Reader* Database::TakeReader()
{
    // Another connection to ":memory:" or to an unnamed database would open a separate, empty one,
    // so these have no readers.
    if (m_File == ":memory:" || m_File.empty())
        return nullptr;
    std::lock_guard<std::mutex> lock(m_ReadersMutex);
    if (!m_FreeReaders.empty())
    {
        Reader* reader = m_FreeReaders.back();
        m_FreeReaders.pop_back();
        return reader;
    }
    // Null is not an error here: the Transaction then reads through the main connection. The same
    // holds when the open below fails.
    if (m_Readers.size() >= kReaders)
        return nullptr;
    auto reader = std::make_unique<Reader>();
    if (sqlite3_open_v2(m_File.c_str(), &reader->connection, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        return nullptr;
    sqlite3_busy_timeout(reader->connection, 10000);
    // m_Readers owns the connections until the database is destroyed, while m_FreeReaders only
    // lists the idle ones. The new reader goes straight to the caller and enters the free list
    // through GiveBack. Holding them by pointer keeps handed-out addresses valid when the vector
    // grows.
    m_Readers.push_back(std::move(reader));
    return m_Readers.back().get();
}

void Database::GiveBack(Reader* reader)
{
    std::lock_guard<std::mutex> lock(m_ReadersMutex);
    m_FreeReaders.push_back(reader);
}

bool Database::KeyedByValues()
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_Connection, "SELECT sql FROM sqlite_master WHERE type='table' AND name='documents'", -1, &statement, nullptr) != SQLITE_OK)
        Fail("reading the schema");
    bool earlier = false;
    // SQLite keeps the text of the CREATE TABLE statement in sqlite_master, and the earlier layout
    // is recognised by its WITHOUT ROWID clause.
    if (sqlite3_step(statement) == SQLITE_ROW)
        earlier = columnText(statement, 0).find("WITHOUT ROWID") != std::string::npos;
    sqlite3_finalize(statement);
    return earlier;
}

void Database::Execute(const char* sql)
{
    // sqlite3_exec allocates the error text, so it is copied and freed before the throw.
    char* error = nullptr;
    if (sqlite3_exec(Handle(), sql, nullptr, nullptr, &error) != SQLITE_OK)
    {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(std::string(sql) + ": " + message);
    }
}

void Database::Run(const char* sql)
{
    sqlite3_stmt* statement = Prepare(sql);
    StatementUse use {statement};
    if (sqlite3_step(statement) != SQLITE_DONE)
        Fail(sql);
}

sqlite3_stmt* Database::Prepare(const char* sql)
{
    // A statement belongs to the connection that prepared it, hence a cache for each. Calls with
    // the same SQL text share one statement, so a use has to end before the same text is run again
    // on that connection.
    Reader* reader = readerOf(this);
    auto& statements = reader ? reader->statements : m_Statements;
    auto it = statements.find(sql);
    if (it != statements.end())
        return it->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(reader ? reader->connection : m_Connection, sql, -1, &statement, nullptr) != SQLITE_OK)
        Fail(sql);
    statements.emplace(sql, statement);
    return statement;
}

Database::Transaction::Transaction(Database& database, bool write)
    : m_Database(database)
    , m_Lock(database.m_Mutex)
{
    // BEGIN IMMEDIATE takes SQLite's write lock at once: waiting for another process happens here,
    // not at the first write after some reads. If this throws, m_Lock still releases the mutex.
    m_Database.Run(write ? "BEGIN IMMEDIATE" : "BEGIN");
}

Database::Transaction::Transaction(Database& database, Reading)
    : m_Database(database)
    , m_Lock(database.m_Mutex, std::defer_lock)
    , m_Reader(database.TakeReader())
{
    if (!m_Reader)
    {
        // The mutex is taken only on this path; a transaction with its own reader never waits for
        // the main connection.
        m_Lock.lock();
        m_Database.Run("BEGIN");
        return;
    }
    // Registered before BEGIN runs, because Run picks its connection through this list.
    t_Readers.emplace_back(&database, m_Reader);
    try
    {
        m_Database.Run("BEGIN");
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor threw, so the registration
        // and the reader are given back here.
        t_Readers.pop_back();
        m_Database.GiveBack(m_Reader);
        throw;
    }
}

Database::Transaction::~Transaction()
{
    // Reading transactions normally end here as well, since a rollback of mere reads loses
    // nothing. It runs while the reader is still registered and the mutex still held, so it
    // reaches the right connection.
    if (m_Open)
        try
        {
            m_Database.Run("ROLLBACK");
        }
        catch (const std::exception&)
        {
            // A failed statement may have ended the transaction already.
        }
    if (m_Reader)
    {
        for (auto it = t_Readers.rbegin(); it != t_Readers.rend(); ++it)
            if (it->second == m_Reader)
            {
                // A reverse iterator's base() is the element after it, so stepping on by one first
                // makes base() point at the entry itself.
                t_Readers.erase(std::next(it).base());
                break;
            }
        m_Database.GiveBack(m_Reader);
    }
}

void Database::Transaction::Commit()
{
    m_Database.Run("COMMIT");
    // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
    m_Open = false;
}

std::optional<json> Database::Get(const std::string& collection, const std::string& key, const std::string& key2)
{
    sqlite3_stmt* statement = Prepare("SELECT value FROM documents WHERE collection=?1 AND key=?2 AND key2=?3");
    StatementUse use {statement};
    bindText(statement, 1, collection);
    bindText(statement, 2, key);
    bindText(statement, 3, key2);
    const int step = sqlite3_step(statement);
    if (step == SQLITE_DONE)
        return std::nullopt;
    if (step != SQLITE_ROW)
        Fail("reading a document");
    // A stored JSON null comes back as an optional holding null, distinct from the nullopt of a
    // missing document.
    return json::parse(columnText(statement, 0));
}

std::vector<Database::Document> Database::All(const std::string& collection)
{
    sqlite3_stmt* statement = Prepare("SELECT key, key2, value FROM documents WHERE collection=?1 ORDER BY key, key2");
    StatementUse use {statement};
    bindText(statement, 1, collection);
    std::vector<Document> documents;
    int step;
    // Rows are copied out completely before returning, so the caller may write to the collection
    // while walking the result.
    while ((step = sqlite3_step(statement)) == SQLITE_ROW)
        documents.push_back({columnText(statement, 0), columnText(statement, 1), json::parse(columnText(statement, 2))});
    if (step != SQLITE_DONE)
        Fail("listing documents");
    return documents;
}

std::vector<Database::Document> Database::AllOf(const std::string& collection, const std::string& key)
{
    sqlite3_stmt* statement = Prepare("SELECT key, key2, value FROM documents WHERE collection=?1 AND key=?2 ORDER BY key2");
    StatementUse use {statement};
    bindText(statement, 1, collection);
    bindText(statement, 2, key);
    std::vector<Document> documents;
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW)
        documents.push_back({columnText(statement, 0), columnText(statement, 1), json::parse(columnText(statement, 2))});
    if (step != SQLITE_DONE)
        Fail("listing documents");
    return documents;
}

std::vector<Database::Document> Database::Page(const std::string& collection, const std::string& key, const std::string& after,
    const std::string& before, long long limit, bool backwards)
{
    // With second keys a, b, c, d, after "a", before "d" and limit 1, the forward query gives b
    // and the backward one c. An empty `after` sorts below every other key, so a document whose
    // second key is empty is never returned. SQLite takes a negative limit as no limit.
    sqlite3_stmt* statement = Prepare(backwards ? "SELECT key, key2, value FROM documents WHERE collection=?1 AND key=?2 AND key2>?3 "
                                                  "AND (?4='' OR key2<?4) ORDER BY key2 DESC LIMIT ?5"
                                                : "SELECT key, key2, value FROM documents WHERE collection=?1 AND key=?2 AND key2>?3 "
                                                  "AND (?4='' OR key2<?4) ORDER BY key2 LIMIT ?5");
    StatementUse use {statement};
    bindText(statement, 1, collection);
    bindText(statement, 2, key);
    bindText(statement, 3, after);
    bindText(statement, 4, before);
    sqlite3_bind_int64(statement, 5, limit);
    std::vector<Document> documents;
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW)
        documents.push_back({columnText(statement, 0), columnText(statement, 1), json::parse(columnText(statement, 2))});
    if (step != SQLITE_DONE)
        Fail("listing documents");
    return documents;
}

long long Database::Count(const std::string& collection, const std::string& key)
{
    sqlite3_stmt* statement = Prepare("SELECT COUNT(*) FROM documents WHERE collection=?1 AND key=?2");
    StatementUse use {statement};
    bindText(statement, 1, collection);
    bindText(statement, 2, key);
    // COUNT(*) yields one row even when nothing matches, so zero is a normal result and a missing
    // row is a failure.
    if (sqlite3_step(statement) != SQLITE_ROW)
        Fail("counting documents");
    return sqlite3_column_int64(statement, 0);
}

void Database::Put(const std::string& collection, const std::string& key, const std::string& key2, const json& value)
{
    // Changed in place when it exists: its row and the keys' index stay where they are, so the
    // commit writes the row's page alone.
    sqlite3_stmt* statement = Prepare("INSERT INTO documents(collection, key, key2, value) VALUES(?1, ?2, ?3, ?4) "
                                      "ON CONFLICT(collection, key, key2) DO UPDATE SET value=excluded.value");
    StatementUse use {statement};
    bindText(statement, 1, collection);
    bindText(statement, 2, key);
    bindText(statement, 3, key2);
    // dump() throws on strings that are not UTF-8; this happens before the step, so the stored
    // document stays as it was.
    bindText(statement, 4, value.dump());
    if (sqlite3_step(statement) != SQLITE_DONE)
        Fail("writing a document");
}

bool Database::Erase(const std::string& collection, const std::string& key, const std::string& key2)
{
    sqlite3_stmt* statement = Prepare("DELETE FROM documents WHERE collection=?1 AND key=?2 AND key2=?3");
    StatementUse use {statement};
    bindText(statement, 1, collection);
    bindText(statement, 2, key);
    bindText(statement, 3, key2);
    if (sqlite3_step(statement) != SQLITE_DONE)
        Fail("erasing a document");
    // Tells whether the document existed. The count is that of the connection's latest completed
    // write, so it is read before anything else runs there.
    return sqlite3_changes(Handle()) > 0;
}

void Database::EraseAll(const std::string& collection)
{
    sqlite3_stmt* statement = Prepare("DELETE FROM documents WHERE collection=?1");
    StatementUse use {statement};
    bindText(statement, 1, collection);
    if (sqlite3_step(statement) != SQLITE_DONE)
        Fail("erasing documents");
}

void Database::EraseAllOf(const std::string& collection, const std::string& key)
{
    sqlite3_stmt* statement = Prepare("DELETE FROM documents WHERE collection=?1 AND key=?2");
    StatementUse use {statement};
    bindText(statement, 1, collection);
    bindText(statement, 2, key);
    if (sqlite3_step(statement) != SQLITE_DONE)
        Fail("erasing documents");
}

void Database::Append(const std::string& collection, const json& entry)
{
    sqlite3_stmt* statement = Prepare("INSERT INTO journal(collection, value) VALUES(?1, ?2)");
    StatementUse use {statement};
    bindText(statement, 1, collection);
    bindText(statement, 2, entry.dump());
    if (sqlite3_step(statement) != SQLITE_DONE)
        Fail("appending to a journal");
}

std::vector<json> Database::Entries(const std::string& collection)
{
    sqlite3_stmt* statement = Prepare("SELECT value FROM journal WHERE collection=?1 ORDER BY id");
    StatementUse use {statement};
    bindText(statement, 1, collection);
    std::vector<json> entries;
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW)
        entries.push_back(json::parse(columnText(statement, 0)));
    if (step != SQLITE_DONE)
        Fail("reading a journal");
    return entries;
}

int64_t Database::Next(const std::string& counter)
{
    // Counted, then read: a RETURNING clause would gather its row in a temporary table of its own.
    sqlite3_stmt* count = Prepare("INSERT INTO counters(name, value) VALUES(?1, 1) ON CONFLICT(name) DO UPDATE SET value=value+1");
    {
        // The inner scope resets the counting statement before the value is read. A new name is
        // inserted as 1, and the next call finds the conflict and makes it 2. Both statements rely
        // on the surrounding transaction to keep other writers out between them; if it rolls back,
        // the number is handed out again.
        StatementUse use {count};
        bindText(count, 1, counter);
        if (sqlite3_step(count) != SQLITE_DONE)
            Fail("counting");
    }
    sqlite3_stmt* read = Prepare("SELECT value FROM counters WHERE name=?1");
    StatementUse use {read};
    bindText(read, 1, counter);
    if (sqlite3_step(read) != SQLITE_ROW)
        Fail("counting");
    return sqlite3_column_int64(read, 0);
}
}
