#include "Runtime/VirtualFileSystem/MemoryFileSystem.h"

#include "Runtime/Files/FilePaths.h"
#include "Runtime/Misc/StringUtility.h"
#include "Runtime/VirtualFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileData.h"

#include <climits>
#include <cstring>
#include <vector>

namespace
{
MemoryFile* MemoryFileOf(const FileSystemEntry& file)
{
    return static_cast<MemoryFile*>(file.data);
}

// The path after the prefix without leading and trailing slashes, as written.
std::string WrittenPath(const char* path, const char* prefix)
{
    std::string rest(PathAfterPrefix(path, prefix, true, INT_MAX));
    while (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    return rest;
}

bool LiesUnder(const std::string& key, const std::string& folder)
{
    return folder.empty() || (key.size() > folder.size() && key.compare(0, folder.size(), folder) == 0 && key[folder.size()] == '/');
}
}

MemoryFileSystem::MemoryFileSystem(const char* prefix, MemLabelId label)
    : m_Prefix(prefix, kMemFile)
    , m_Label(label)
{
    while (!m_Prefix.empty() && m_Prefix[m_Prefix.size() - 1] == '/')
        m_Prefix.resize(m_Prefix.size() - 1);
    m_Nodes.emplace(std::string(), Node());
}

MemoryFileSystem::~MemoryFileSystem()
{
    for (auto& [key, node] : m_Nodes)
        DropData(node);
}

std::string MemoryFileSystem::KeyFor(const char* path) const
{
    std::string key = WrittenPath(path, m_Prefix.c_str());
    for (char& c : key)
        c = ToLowerASCII(c);
    return key;
}

MemoryFileSystem::Node* MemoryFileSystem::FindNode(const std::string& key)
{
    auto found = m_Nodes.find(key);
    return found != m_Nodes.end() ? &found->second : nullptr;
}

const MemoryFileSystem::Node* MemoryFileSystem::FindNode(const std::string& key) const
{
    auto found = m_Nodes.find(key);
    return found != m_Nodes.end() ? &found->second : nullptr;
}

void MemoryFileSystem::DropData(Node& node)
{
    if (node.data != nullptr)
        node.data->Release();
    node.data = nullptr;
}

MemoryFileSystem::Node* MemoryFileSystem::CreateNode(const char* path, bool directory)
{
    const std::string written = WrittenPath(path, m_Prefix.c_str());
    const std::string key = KeyFor(path);
    auto [it, inserted] = m_Nodes.emplace(key, Node());
    if (inserted)
    {
        if (!directory)
            it->second.data = NewSharedObject<MultiBlocksMemoryFileData>(m_Label, MemoryFile::kDefaultBlockSize);
        if (written != key)
            it->second.creationPath = written;
    }
    return &it->second;
}

const std::string& MemoryFileSystem::RecordPath(const std::string& key, const Node& node) const
{
    return node.creationPath.empty() ? key : node.creationPath;
}

bool MemoryFileSystem::Open(FileSystemEntry& file, FilePermission permission, uint32_t)
{
    MemoryFile* open = nullptr;
    {
        Mutex::AutoLock lock(m_Mutex);
        if (permission == kFileReadPermission)
        {
            Node* node = FindNode(KeyFor(file.path.c_str()));
            if (node == nullptr || (node->data != nullptr && node->state == kNodeOpenForWriting))
                return false;
            node->state = kNodeOpenForReading;
            ++node->openFiles;
            open = ZIZAV_NEW(MemoryFile, m_Label)(m_Label, node->data, permission);
        }
        else if (permission == kFileWritePermission || permission == kFileReadWritePermission || permission == kFileAppendPermission)
        {
            Node* node = CreateNode(file.path.c_str(), false);
            if (node->data == nullptr || node->state == kNodeOpenForWriting)
                return false;
            if (node->shared)
            {
                MemoryFileData* own = node->data->Clone();
                if (own == nullptr)
                    return false;
                node->data->Release();
                node->data = own;
                node->shared = false;
            }
            node->state = kNodeOpenForWriting;
            ++node->openFiles;
            open = ZIZAV_NEW(MemoryFile, m_Label)(m_Label, node->data, permission);
            if (permission == kFileWritePermission)
                open->SetLength(0);
            else if (permission == kFileAppendPermission && !open->Seek(0, kFileOriginEnd))
                open->Close();
        }
        else
            return false;
    }
    if (!open->IsOpen())
    {
        file.data = open;
        Close(file);
        file.error = kFileSystemErrorOther;
        return false;
    }
    file.data = open;
    file.handler = this;
    file.accessorHandler = this;
    return true;
}

bool MemoryFileSystem::ReadAt(FileSystemEntry& file, uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead)
{
    MemoryFile* open = MemoryFileOf(file);
    return open != nullptr && open->ReadAt(position, count, buffer, bytesRead);
}

bool MemoryFileSystem::Read(FileSystemEntry& file, uint64_t count, void* buffer, uint64_t* bytesRead)
{
    MemoryFile* open = MemoryFileOf(file);
    return open != nullptr && open->Read(count, buffer, bytesRead);
}

bool MemoryFileSystem::WriteAt(FileSystemEntry& file, uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten)
{
    MemoryFile* open = MemoryFileOf(file);
    return open != nullptr && open->WriteAt(position, count, buffer, bytesWritten);
}

bool MemoryFileSystem::Write(FileSystemEntry& file, uint64_t count, const void* buffer, uint64_t* bytesWritten)
{
    MemoryFile* open = MemoryFileOf(file);
    return open != nullptr && open->Write(count, buffer, bytesWritten);
}

bool MemoryFileSystem::Close(FileSystemEntry& file)
{
    MemoryFile* open = MemoryFileOf(file);
    file.data = nullptr;
    file.error = kFileSystemErrorNone;
    if (open == nullptr)
        return true;
    ZIZAV_DELETE(open, m_Label);
    Mutex::AutoLock lock(m_Mutex);
    if (Node* node = FindNode(KeyFor(file.path.c_str())))
    {
        if (node->openFiles > 0)
            --node->openFiles;
        if (node->openFiles == 0)
            node->state = kNodeClosed;
    }
    return true;
}

bool MemoryFileSystem::Seek(FileSystemEntry& file, uint64_t offset, int origin)
{
    MemoryFile* open = MemoryFileOf(file);
    return open != nullptr && open->Seek(offset, origin);
}

uint64_t MemoryFileSystem::Position(const FileSystemEntry& file) const
{
    MemoryFile* open = MemoryFileOf(file);
    return open != nullptr ? open->Position() : 0;
}

bool MemoryFileSystem::SetFileLength(FileSystemEntry& file, uint64_t length)
{
    MemoryFile* open = MemoryFileOf(file);
    return open != nullptr && open->SetLength(length);
}

uint64_t MemoryFileSystem::Size(const FileSystemEntry& file) const
{
    if (MemoryFile* open = MemoryFileOf(file))
        return open->Size();
    Mutex::AutoLock lock(m_Mutex);
    const Node* node = FindNode(KeyFor(file.path.c_str()));
    return node != nullptr && node->data != nullptr ? node->data->Size() : 0;
}

bool MemoryFileSystem::IsHandled(const char* path) const
{
    return path != nullptr && !m_Prefix.empty() && std::strstr(path, m_Prefix.c_str()) != nullptr;
}

EngineString MemoryFileSystem::ToAbsolute(const char* path) const
{
    return AppendPathName(m_Prefix, EngineString(path));
}

bool MemoryFileSystem::IsAbsolute(const char* path) const
{
    return path != nullptr && !m_Prefix.empty() && std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

bool MemoryFileSystem::Exists(const FileSystemEntry& file) const
{
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(KeyFor(file.path.c_str())) != nullptr;
}

bool MemoryFileSystem::CreateAsDir(FileSystemEntry& file)
{
    const char* path = file.path.c_str();
    if (path[0] == '/' && path[1] != '/')
        ++path;
    Mutex::AutoLock lock(m_Mutex);
    if (FindNode(KeyFor(path)) == nullptr)
        CreateNode(path, true);
    return true;
}

bool MemoryFileSystem::CreateAsFile(FileSystemEntry& file)
{
    Mutex::AutoLock lock(m_Mutex);
    if (FindNode(KeyFor(file.path.c_str())) == nullptr)
        CreateNode(file.path.c_str(), false);
    return true;
}

bool MemoryFileSystem::Delete(FileSystemEntry& file, bool recursive)
{
    Mutex::AutoLock lock(m_Mutex);
    const std::string key = KeyFor(file.path.c_str());
    if (key.empty())
        return false;
    auto found = m_Nodes.find(key);
    if (found == m_Nodes.end())
        return false;
    if (found->second.data == nullptr)
    {
        for (auto it = std::next(found); it != m_Nodes.end() && it->first.compare(0, key.size(), key) == 0;)
        {
            if (!LiesUnder(it->first, key))
            {
                ++it;
                continue;
            }
            if (!recursive)
                return false;
            DropData(it->second);
            it = m_Nodes.erase(it);
        }
    }
    DropData(found->second);
    m_Nodes.erase(found);
    return true;
}

bool MemoryFileSystem::Enumerate(const FileSystemEntry& file, FileEntryInfoList& list, bool recursive, uint32_t, uint32_t filterFlags)
{
    const std::string key = KeyFor(file.path.c_str());
    const bool absolute = IsAbsolute(file.path.c_str());
    Mutex::AutoLock lock(m_Mutex);
    {
        auto it = m_Nodes.find(key);
        if (it == m_Nodes.end())
            return false;
        for (++it; it != m_Nodes.end(); ++it)
        {
            if (!LiesUnder(it->first, key))
            {
                if (it->first.compare(0, key.size(), key) == 0)
                    continue;
                break;
            }
            const size_t childStart = key.empty() ? 0 : key.size() + 1;
            if (!recursive && it->first.find('/', childStart) != std::string::npos)
                continue;
            const std::string& path = RecordPath(it->first, it->second);
            const std::string record = absolute ? std::string(m_Prefix.c_str()) + "/" + path : path;
            const bool directory = it->second.data == nullptr;
            if (EnumerationSkips(record.c_str(), directory, false, filterFlags))
                continue;
            FileEntryInfo& info = list.Add(record.c_str());
            info.isDirectory = directory;
            info.lastModified = it->second.lastModified;
        }
    }
    return true;
}

bool MemoryFileSystem::ExistsUnlessFlagged(FileSystemEntry&, int)
{
    return false;
}

bool MemoryFileSystem::GetParent(const char* path, EngineString& parent) const
{
    const char* slash = std::strrchr(path, '/');
    parent = slash != nullptr ? EngineString(path, size_t(slash - path), kMemFile) : EngineString();
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(KeyFor(parent.c_str())) != nullptr;
}

const char* MemoryFileSystem::GetLastPathComponent(const char* path) const
{
    if (const char* slash = std::strrchr(path, '/'))
        return slash + 1;
    if (const char* backslash = std::strrchr(path, '\\'))
        return backslash + 1;
    return path;
}

bool MemoryFileSystem::IsDirectory(FileSystemEntry& file)
{
    Mutex::AutoLock lock(m_Mutex);
    const Node* node = FindNode(KeyFor(file.path.c_str()));
    return node != nullptr && node->data == nullptr;
}

bool MemoryFileSystem::HasAttributeBit2(FileSystemEntry& file)
{
    Mutex::AutoLock lock(m_Mutex);
    const Node* node = FindNode(KeyFor(file.path.c_str()));
    return node != nullptr && (node->attributes & 4) != 0;
}

bool MemoryFileSystem::IsSymLink(FileSystemEntry&)
{
    return false;
}

int64_t MemoryFileSystem::GetLastModified(FileSystemEntry& file)
{
    Mutex::AutoLock lock(m_Mutex);
    const Node* node = FindNode(KeyFor(file.path.c_str()));
    return node != nullptr ? node->lastModified : 0;
}

bool MemoryFileSystem::IsLocked(FileSystemEntry& file)
{
    Mutex::AutoLock lock(m_Mutex);
    const Node* node = FindNode(KeyFor(file.path.c_str()));
    return node != nullptr && node->data != nullptr && node->state == kNodeOpenForWriting;
}

bool MemoryFileSystem::SetAttributes(FileSystemEntry& file, uint32_t mask, uint32_t values)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyFor(file.path.c_str()));
    if (node == nullptr)
        return false;
    node->attributes = values | (node->attributes & ~mask);
    return true;
}

bool MemoryFileSystem::Lock(FileSystemEntry&, int)
{
    Mutex::AutoLock lock(m_Mutex);
    return false;
}

bool MemoryFileSystem::Touch(FileSystemEntry&)
{
    Mutex::AutoLock lock(m_Mutex);
    return false;
}

bool MemoryFileSystem::Copy(FileSystemEntry& from, FileSystemEntry& to)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* source = FindNode(KeyFor(from.path.c_str()));
    if (source == nullptr || source->data == nullptr || source->state == kNodeOpenForWriting)
        return false;
    Node* target = CreateNode(to.path.c_str(), true);
    if (target == source)
        return true;
    if (target->state == kNodeOpenForWriting)
        return false;
    DropData(*target);
    source->data->Retain();
    target->data = source->data;
    target->shared = true;
    source->shared = true;
    return true;
}

bool MemoryFileSystem::Move(FileSystemEntry& from, FileSystemEntry& to)
{
    Mutex::AutoLock lock(m_Mutex);
    const std::string fromKey = KeyFor(from.path.c_str());
    const std::string toKey = KeyFor(to.path.c_str());
    if (fromKey.empty() || fromKey == toKey)
        return false;
    Node* existing = FindNode(toKey);
    if (existing != nullptr && (existing->data == nullptr || existing->state == kNodeOpenForWriting))
        return false;
    auto source = m_Nodes.find(fromKey);
    if (source == m_Nodes.end())
        return false;
    // A folder cannot move into itself.
    if (source->second.data == nullptr && LiesUnder(toKey, fromKey))
        return false;
    std::vector<std::string> moved {fromKey};
    if (source->second.data == nullptr)
        for (auto it = std::next(source); it != m_Nodes.end() && it->first.compare(0, fromKey.size(), fromKey) == 0; ++it)
            if (LiesUnder(it->first, fromKey))
                moved.push_back(it->first);
    for (const std::string& key : moved)
    {
        const Node& node = m_Nodes[key];
        if (node.data != nullptr && node.state == kNodeOpenForWriting)
            return false;
    }
    const std::string toWritten = WrittenPath(to.path.c_str(), m_Prefix.c_str());
    for (const std::string& key : moved)
    {
        Node item = m_Nodes[key];
        const std::string written = RecordPath(key, item);
        const std::string newPath = toWritten + written.substr(std::min(written.size(), fromKey.size()));
        Node* target = CreateNode((std::string(m_Prefix.c_str()) + "/" + newPath).c_str(), true);
        DropData(*target);
        target->data = item.data;
        target->lastModified = item.lastModified;
        target->attributes = item.attributes;
        target->shared = item.shared;
        target->state = kNodeClosed;
        target->openFiles = 0;
        m_Nodes.erase(key);
    }
    return true;
}
