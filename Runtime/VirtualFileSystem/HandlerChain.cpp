/*
 * Combines a list of handlers by walking it from back to front, with different rules for when to
 * stop. Any ends at the first success, Holder picks the member where the entry exists and the
 * query then goes to that one alone, and Enumerate visits them all. Reads, writes and seeks fail
 * here because a successful Open has already moved the entry to a member. Every pointer in the
 * list carries one Hold, taken on entry to the list and given back in the destructor.
 */
#include "Runtime/VirtualFileSystem/HandlerChain.h"

#include <cstring>

// Walks the member and not the parameter, which has been moved from. Handlers must not be null,
// and one listed twice is held twice and released twice.
HandlerChain::HandlerChain(std::vector<FileSystemHandler*> handlers)
    : m_Handlers(std::move(handlers))
{
    for (FileSystemHandler* handler : m_Handlers)
        handler->Hold();
}

// Gives back exactly one hold per list element. For a member whose owner has already given it up,
// this may be the release that deletes it.
HandlerChain::~HandlerChain()
{
    for (FileSystemHandler* handler : m_Handlers)
        handler->LetGo();
}

// Appending makes this handler the first one asked, as the searches run from the back. The hold
// taken here is matched in the destructor.
void HandlerChain::Add(FileSystemHandler* handler)
{
    handler->Hold();
    m_Handlers.push_back(handler);
}

// Members after the first success are not asked, so a changing call such as Delete takes effect in
// one member at most. An empty chain gives false.
template<class Ask>
bool HandlerChain::Any(Ask ask) const
{
    for (auto it = m_Handlers.rbegin(); it != m_Handlers.rend(); ++it)
        if (ask(**it))
            return true;
    return false;
}

// The result carries no extra hold; it stays valid through the chain's own hold, and the callers
// here use it at once.
FileSystemHandler* HandlerChain::Holder(const FileSystemEntry& file) const
{
    for (auto it = m_Handlers.rbegin(); it != m_Handlers.rend(); ++it)
        if ((*it)->Exists(file))
            return *it;
    return nullptr;
}

// A member that fails passes the request to the next older one. When writing, the newest member
// willing to open the file wins, even if an older one already has it.
bool HandlerChain::Open(FileSystemEntry& file, FilePermission permission, uint32_t options)
{
    // The member that opens the entry attaches it to itself.
    return Any([&](FileSystemHandler& handler) { return handler.Open(file, permission, options); });
}

// Fails without touching the buffer or the count, so a caller must not use either afterwards.
bool HandlerChain::ReadAt(FileSystemEntry&, uint64_t, uint64_t, void*, uint64_t*)
{
    return false;
}

bool HandlerChain::Read(FileSystemEntry&, uint64_t, void*, uint64_t*)
{
    return false;
}

bool HandlerChain::WriteAt(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool HandlerChain::Write(FileSystemEntry&, uint64_t, const void*, uint64_t*)
{
    return false;
}

// Nothing is ever open on the chain itself, so there is nothing that could fail. An opened file is
// closed through its accessorHandler.
bool HandlerChain::Close(FileSystemEntry&)
{
    return true;
}

bool HandlerChain::Seek(FileSystemEntry&, uint64_t, int)
{
    return false;
}

uint64_t HandlerChain::Position(const FileSystemEntry&) const
{
    return 0;
}

bool HandlerChain::SetFileLength(FileSystemEntry&, uint64_t)
{
    return false;
}

// Zero stands for a missing entry as well as an empty file; Exists tells them apart.
uint64_t HandlerChain::Size(const FileSystemEntry& file) const
{
    FileSystemHandler* holder = Holder(file);
    return holder != nullptr ? holder->Size(file) : 0;
}

bool HandlerChain::IsHandled(const char* path) const
{
    return Any([&](FileSystemHandler& handler) { return handler.IsHandled(path); });
}

EngineString HandlerChain::ToAbsolute(const char* path) const
{
    // A null path counts as empty for the comparison and the fallback, while the members still
    // receive the null.
    const char* input = path != nullptr ? path : "";
    for (auto it = m_Handlers.rbegin(); it != m_Handlers.rend(); ++it)
    {
        EngineString absolute = (*it)->ToAbsolute(path);
        // An unchanged path is taken as "no answer" and the search goes on. If all members return
        // it unchanged, as for a path that is already absolute, the input comes back.
        if (std::strcmp(absolute.c_str(), input) != 0)
            return absolute;
    }
    return EngineString(input);
}

bool HandlerChain::IsAbsolute(const char* path) const
{
    return Any([&](FileSystemHandler& handler) { return handler.IsAbsolute(path); });
}

bool HandlerChain::GetParent(const char* path, EngineString& parent) const
{
    return Any([&](FileSystemHandler& handler) { return handler.GetParent(path, parent); });
}

const char* HandlerChain::GetLastPathComponent(const char* path) const
{
    for (auto it = m_Handlers.rbegin(); it != m_Handlers.rend(); ++it)
        if (const char* component = (*it)->GetLastPathComponent(path))
            return component;
    return nullptr;
}

// A missing entry gives false, the same answer as for a plain file.
bool HandlerChain::IsDirectory(FileSystemEntry& file)
{
    FileSystemHandler* holder = Holder(file);
    return holder != nullptr && holder->IsDirectory(file);
}

bool HandlerChain::HasAttributeBit2(FileSystemEntry& file)
{
    FileSystemHandler* holder = Holder(file);
    return holder != nullptr && holder->HasAttributeBit2(file);
}

bool HandlerChain::IsSymLink(FileSystemEntry& file)
{
    FileSystemHandler* holder = Holder(file);
    return holder != nullptr && holder->IsSymLink(file);
}

int64_t HandlerChain::GetLastModified(FileSystemEntry& file)
{
    FileSystemHandler* holder = Holder(file);
    return holder != nullptr ? holder->GetLastModified(file) : 0;
}

// Unlike the queries above, this does not pick the holder first: a lock reported by an older
// member counts even if a newer one has the entry unlocked.
bool HandlerChain::IsLocked(FileSystemEntry& file)
{
    return Any([&](FileSystemHandler& handler) { return handler.IsLocked(file); });
}

bool HandlerChain::TestEntry(FileSystemEntry& file, int value)
{
    return Any([&](FileSystemHandler& handler) { return handler.TestEntry(file, value); });
}

// If a newer member refuses, the change can land in an older one.
bool HandlerChain::SetAttributes(FileSystemEntry& file, uint32_t mask, uint32_t values)
{
    return Any([&](FileSystemHandler& handler) { return handler.SetAttributes(file, mask, values); });
}

bool HandlerChain::CreateAsFile(FileSystemEntry& file)
{
    return Any([&](FileSystemHandler& handler) { return handler.CreateAsFile(file); });
}

bool HandlerChain::CreateAsDir(FileSystemEntry& file)
{
    return Any([&](FileSystemHandler& handler) { return handler.CreateAsDir(file); });
}

// Removes the entry from one member only. With the same path in two members, the older copy
// remains and Exists still answers true after a successful delete.
bool HandlerChain::Delete(FileSystemEntry& file, bool recursive)
{
    return Any([&](FileSystemHandler& handler) { return handler.Delete(file, recursive); });
}

bool HandlerChain::DeleteAll(FileSystemEntry& file)
{
    return Delete(file, true);
}

bool HandlerChain::ResolveLink(FileSystemEntry& file, FileSystemEntry& target)
{
    return Any([&](FileSystemHandler& handler) { return handler.ResolveLink(file, target); });
}

bool HandlerChain::Lock(FileSystemEntry& file, int operation)
{
    return Any([&](FileSystemHandler& handler) { return handler.Lock(file, operation); });
}

// Both entries go to the same member, so a copy succeeds only where one member can serve both
// ends.
bool HandlerChain::Copy(FileSystemEntry& from, FileSystemEntry& to)
{
    return Any([&](FileSystemHandler& handler) { return handler.Copy(from, to); });
}

bool HandlerChain::Move(FileSystemEntry& from, FileSystemEntry& to)
{
    return Any([&](FileSystemHandler& handler) { return handler.Move(from, to); });
}

FileSystemHash HandlerChain::GetHash(FileSystemEntry& file)
{
    for (auto it = m_Handlers.rbegin(); it != m_Handlers.rend(); ++it)
    {
        const FileSystemHash hash = (*it)->GetHash(file);
        // An all-zero hash means that the member has none to offer, so the next one is asked.
        if (!hash.IsZero())
            return hash;
    }
    return FileSystemHash();
}

bool HandlerChain::ExistsUnlessFlagged(FileSystemEntry& file, int flag)
{
    return Any([&](FileSystemHandler& handler) { return handler.ExistsUnlessFlagged(file, flag); });
}

bool HandlerChain::Enumerate(const FileSystemEntry& file, FileEntryInfoList& list, bool recursive, uint32_t reserved, uint32_t filterFlags)
{
    bool any = false;
    // The call stands to the left of the "or" so that it runs for each member; the other way
    // round, listing would stop after the first success. Records for a path found in two members
    // are not merged here.
    for (auto it = m_Handlers.rbegin(); it != m_Handlers.rend(); ++it)
        any = (*it)->Enumerate(file, list, recursive, reserved, filterFlags) || any;
    return any;
}

bool HandlerChain::Touch(FileSystemEntry&)
{
    return false;
}

bool HandlerChain::Exists(const FileSystemEntry& file) const
{
    return Holder(file) != nullptr;
}
