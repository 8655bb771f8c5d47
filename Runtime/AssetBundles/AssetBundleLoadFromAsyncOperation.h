#pragma once

#include "Runtime/Archive/ArchiveStorageConverter.h"
#include "Runtime/Files/File.h"
#include "Runtime/SceneManager/PreloadManagerOperation.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/EngineString.h"

#include <atomic>
#include <cstdint>
#include <memory>

class ArchiveStorageReader;
class AssetBundle;

// Turns an archive into a loaded asset bundle: checks its CRC, mounts it under "archive:/",
// opens its serialized files, checks that they fit this runtime and creates the bundle object.
// The first failure is kept as an error code with its message and logged once.
class AssetBundleLoadFromAsyncOperation : public PreloadManagerOperation
{
public:
    enum Error
    {
        kErrorNone = 0,
        kErrorCancelled = 1,
        kErrorInvalidCrc = 2,
        kErrorCacheInitialization = 3,
        kErrorNotAnAssetBundle = 4,
        kErrorNoSerializedData = 5,
        kErrorIncompatible = 6,
        kErrorAlreadyLoaded = 7,
        kErrorReadFailed = 8,
        kErrorDecompressionFailed = 9,
    };
    enum OpenResult
    {
        kOpenReady = 0,
        kOpenNeedsConversion = 1,
        kOpenFailed = -1,
    };

    explicit AssetBundleLoadFromAsyncOperation(MemLabelId label);
    ~AssetBundleLoadFromAsyncOperation() override;

    bool IsDone() override;
    void Perform() override {}
    void IntegrateMainThread() override;
    virtual void Cancel();

    // Keeps only the first error; without a message the error's own text is used.
    void SetError(int code, const char* message = nullptr);
    void LogLoadError();
    // The work step on the calling thread, then the operation's own reference is dropped.
    void RunNow();
    int OpenArchive(const EngineString& path);

    int GetError() const { return m_Error.load(); }
    EngineString GetErrorMessage();
    int32_t GetResult() const { return m_Result.load(); }
    void SetExpectedCrc(uint32_t crc) { m_ExpectedCrc = crc; }
    void SetCompatibilityChecks(bool enabled) { m_CompatibilityChecks = enabled; }
    uint64_t GetTotalCompressedSize() const { return m_TotalCompressedSize; }

protected:
    bool CreateBundleFromArchive();
    bool CreateBundleObject(const EngineString& firstFile);
    bool CheckCrc(ArchiveStorageReader& reader);
    void ReleaseReader();
    void DropSelfReference();

    EngineString m_DataFolder;
    ArchiveStorageReader* m_Reader;
    std::atomic<int32_t> m_Result;
    uint32_t m_ExpectedCrc;
    uint64_t m_TotalCompressedSize;
    std::atomic<int> m_Error;
    Mutex m_MessageMutex;
    EngineString m_ErrorMessage;
    EngineString m_BundleName;
    bool m_CompatibilityChecks;
    bool m_HoldsSelfReference;
    // The data folder lives in the memory file system, acquired for it.
    bool m_AcquiredMemoryFileSystem;
};

// An archive that arrives as bytes, converted into a "mem:/" folder before it is opened.
class AssetBundleLoadFromStreamAsyncOperation : public AssetBundleLoadFromAsyncOperation, public IArchiveStorageConverterListener
{
public:
    static constexpr uint32_t kConversionChunkSize = 131072;

    AssetBundleLoadFromStreamAsyncOperation(MemLabelId label, bool useThread);
    ~AssetBundleLoadFromStreamAsyncOperation() override;

    float GetProgress() override;
    void SetPriority(int priority) override;
    void Cancel() override;

    bool FeedData(const void* bytes, size_t length);
    bool FinishData();

    bool OnHeaderReady(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) override;
    bool OnDirectoryReady(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) override;

protected:
    bool CompleteConversion();

    std::unique_ptr<ArchiveStorageConverter> m_Converter;
    float m_ConversionProgress;
    File m_LockFile;
    bool m_UseThread;
};

// A bundle given as one byte array; its messages name it "Memory".
class AssetBundleLoadFromMemoryAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    explicit AssetBundleLoadFromMemoryAsyncOperation(MemLabelId label);
};

// Loads a bundle from bytes on the calling thread; null on failure (logged).
AssetBundle* LoadAssetBundleFromMemory(const void* bytes, size_t length, uint32_t expectedCrc);
