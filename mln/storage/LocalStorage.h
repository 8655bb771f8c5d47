#pragma once

#include <memory>
#include <string>
#include <vector>

namespace mln::storage
{
class LocalStorageImpl;

// One string kept in one encrypted file of the app-data folder. Loaded whole at construction;
// written whole, replacing the file, when an object whose content was set is destroyed.
class LocalStorage
{
public:
    // Throws mln::Exception "LocalStorageImpl: file could not be loaded." on a read failure.
    explicit LocalStorage(const std::string& fileName);
    LocalStorage(const LocalStorage&) = delete;
    LocalStorage& operator=(const LocalStorage&) = delete;
    // Saves when dirty; a failed save is dropped and the old file stays.
    ~LocalStorage();

    // Empty for a missing file or one that does not decrypt.
    const std::string& content() const;
    void setContent(const std::string& content);

    // The key of every local storage file (16, 24 or 32 bytes): a setting, whose default is
    // the fixed key of earlier files.
    static void setKey(const std::vector<unsigned char>& key);
    static std::vector<unsigned char> defaultKey();

private:
    std::unique_ptr<LocalStorageImpl> m_impl;
};

class LocalStorageImpl
{
public:
    explicit LocalStorageImpl(const std::string& fileName);
    void load();
    void save();

    // Taken once at construction: the object reads and writes its file under one key.
    std::vector<unsigned char> key;
    std::string content;
    std::string fileName;
    bool dirty = false;
};

} // namespace mln::storage
