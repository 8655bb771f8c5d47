#pragma once

#include <memory>
#include <string>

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

private:
    std::unique_ptr<LocalStorageImpl> m_impl;
};

class LocalStorageImpl
{
public:
    explicit LocalStorageImpl(const std::string& fileName);
    void load();
    void save();

    std::string content;
    bool dirty = false;

private:
    std::string m_fileName;
};

} // namespace mln::storage
