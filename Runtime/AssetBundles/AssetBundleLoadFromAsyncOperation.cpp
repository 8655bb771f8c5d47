/*
 * Takes an archive, given as a path or as bytes, to a registered AssetBundle. Bytes go through
 * FeedData and FinishData, where a converter writes them to a "__data" file in a memory folder,
 * and OpenArchive then leaves a ready reader in m_Reader. CreateBundleFromArchive, run by
 * IntegrateMainThread or RunNow, mounts that reader, opens its serialized files and hands reader
 * and folder to the bundle object. The steps share m_Error, and a code set there keeps later ones
 * from starting. Until the hand-over the operation owns the reader, the folder and its hold on the
 * memory file system, and its destructor frees whatever is left.
 */
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"

#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Archive/AssetBundleFileSystem.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Compression/Compression.h"
#include "Runtime/Files/CachingManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/PathNames.h"
#include "Runtime/Files/TemporaryCacheDirectory.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/CRC32.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem.h"

#include <cstring>
#include <vector>

namespace
{
// Types with this class ID are matched by script hash instead of by runtime class hash.
constexpr int32_t kNuboBehaviourTypeClassID = 114;
// Only sets the read buffer size; the CRC state carries over between pieces, so the result does
// not depend on it.
constexpr uint32_t kCrcPieceSize = 32768;
constexpr int kDataFolderAttempts = 5;

// The cases follow the values of the Error enum and must change with it. SetError uses the text as
// a format string with the bundle name as sole argument, so each text needs exactly one %s.
const char* ErrorText(int code)
{
    switch (code)
    {
    case 1: return "Cancelled loading AssetBundle '%s'.";
    case 2: return "AssetBundle '%s' has invalid crc!";
    case 3: return "Failed to initialize cache for the AssetBundle '%s'.";
    case 4: return "The '%s' file is not a valid AssetBundle.";
    case 5: return "The AssetBundle '%s' can't be loaded because it doesn't have serialized data.";
    case 6: return "The AssetBundle '%s' can't be loaded because it was not built with the right version or build target.";
    case 7: return "The AssetBundle '%s' can't be loaded because another AssetBundle with the same files is already loaded.";
    case 8: return "Failed to read data for the AssetBundle '%s'.";
    case 9: return "Failed to decompress data for the AssetBundle '%s'.";
    default: return "The AssetBundle '%s' can't be loaded because of internal error.";
    }
}

bool HasBundlePrefix(const char* path)
{
    // The counts are the literals' lengths without the terminator, so these are case-sensitive
    // tests on the start of the path.
    return std::strncmp(path, "BuildPlayer-", 12) == 0 || std::strncmp(path, "CustomAssetBundle", 17) == 0 || std::strncmp(path, "CAB", 3) == 0;
}

Hash128 ToHash(const uint32_t (&words)[4])
{
    Hash128 hash;
    // Copies the words in memory order without swapping bytes; the memcmp in
    // TypeCompatibilityError relies on both hashes having the same layout.
    std::memcpy(hash.bytes, words, sizeof(hash.bytes));
    return hash;
}

// Empty when the file's types fit the runtime, else the message.
EngineString TypeCompatibilityError(const SerializedFile& file, const EngineString& bundleName)
{
    // A file that carries type trees is accepted without comparing any hash.
    if (file.HasTypeTrees())
        return EngineString();
    BuildSettings* settings = GetBuildSettingsPtr();
    for (const TypeRecord& record : file.GetTypes())
    {
        if (record.type == nullptr)
            continue;
        const bool script = record.type->classID == kNuboBehaviourTypeClassID;
        Hash128 expected = {};
        // Scripts are looked up by the script ID in the record, since they share one class ID;
        // other types are looked up by their runtime type.
        if (settings != nullptr)
            expected = script ? settings->GetScriptHash(ToHash(record.scriptID)) : settings->GetRuntimeClassHash(record.type);
        const Hash128 stored = ToHash(record.typeHash);
        if (std::memcmp(expected.bytes, stored.bytes, sizeof(stored.bytes)) == 0)
            continue;
        // The first mismatch decides; later records are not examined.
        return Format(script ? "The AssetBundle '%s' could not be loaded because it references scripts that are not compatible with the currently loaded ones. Rebuild the AssetBundle to fix this error."
                             : "The AssetBundle '%s' could not be loaded because it contains run-time classes of incompatible version. Rebuild the AssetBundle to fix this error.",
            bundleName.c_str());
    }
    return EngineString();
}
}

AssetBundleLoadFromAsyncOperation::AssetBundleLoadFromAsyncOperation(MemLabelId label)
    : PreloadManagerOperation(label)
    , m_DataFolder(kMemFile)
    , m_Reader(nullptr)
    , m_Result(0)
    , m_ExpectedCrc(0)
    , m_TotalCompressedSize(0)
    , m_Error(kErrorNone)
    , m_ErrorMessage(kMemFile)
    , m_BundleName("<no name>", kMemFile)
    , m_CompatibilityChecks(true)
    , m_HoldsSelfReference(true)
    , m_AcquiredMemoryFileSystem(false)
{
    // The operation holds a reference to itself, so it outlives its creator's Release until
    // DropSelfReference gives this one up.
    Retain();
}

AssetBundleLoadFromAsyncOperation::~AssetBundleLoadFromAsyncOperation()
{
    // The reader goes before the folder that holds its file, and the folder before the memory file
    // system it lives in. After a hand-over to a bundle, the folder name is empty and the flag is
    // false, so neither is touched.
    ReleaseReader();
    if (!m_DataFolder.empty())
        GetFileSystem().Delete(m_DataFolder.c_str(), true);
    if (m_AcquiredMemoryFileSystem)
        GetFileSystem().ReleaseMemoryFileSystem();
}

void AssetBundleLoadFromAsyncOperation::ReleaseReader()
{
    if (m_Reader != nullptr)
        m_Reader->Release();
    m_Reader = nullptr;
}

void AssetBundleLoadFromAsyncOperation::DropSelfReference()
{
    if (!m_HoldsSelfReference)
        return;
    // Cleared before Release, which may destroy this object. The flag also makes a second call
    // harmless, for example RunNow after Cancel.
    m_HoldsSelfReference = false;
    Release();
}

bool AssetBundleLoadFromAsyncOperation::IsDone()
{
    // An error ends the operation at once, even if the base class has not run its work step yet.
    return m_Error.load() != kErrorNone || PreloadManagerOperation::IsDone();
}

void AssetBundleLoadFromAsyncOperation::IntegrateMainThread()
{
    if (!CreateBundleFromArchive())
        LogLoadError();
}

void AssetBundleLoadFromAsyncOperation::Cancel()
{
    // Only records the code; CreateBundleFromArchive sees it on entry and gives up the reader. An
    // earlier error stays in place.
    SetError(kErrorCancelled);
}

void AssetBundleLoadFromAsyncOperation::SetError(int code, const char* message)
{
    int none = kErrorNone;
    // The exchange succeeds only while the code is still kErrorNone. If OnHeaderReady has set
    // kErrorCacheInitialization, a later kErrorDecompressionFailed from FeedData changes neither
    // code nor message.
    if (!m_Error.compare_exchange_strong(none, code))
        return;
    Mutex::AutoLock lock(m_MessageMutex);
    m_ErrorMessage = message != nullptr ? EngineString(message) : Format(ErrorText(code), m_BundleName.c_str());
}

EngineString AssetBundleLoadFromAsyncOperation::GetErrorMessage()
{
    Mutex::AutoLock lock(m_MessageMutex);
    // The copy is made under the lock, so the caller can use it without holding the mutex.
    return m_ErrorMessage;
}

void AssetBundleLoadFromAsyncOperation::LogLoadError()
{
    const int code = m_Error.load();
    // Cancelling is a request and not a failure, so it is not logged.
    if (code != kErrorNone && code != kErrorCancelled)
        LogString(GetErrorMessage().c_str(), 0, "", 0, kLogModeError);
}

void AssetBundleLoadFromAsyncOperation::RunNow()
{
    if (!CreateBundleFromArchive())
        LogLoadError();
    // Must stay last, as it can destroy the operation. A caller that wants the result afterwards
    // needs a reference of its own.
    DropSelfReference();
}

bool AssetBundleLoadFromAsyncOperation::CheckCrc(ArchiveStorageReader& reader)
{
    // Zero means that no CRC was asked for, and the data is not read.
    if (m_ExpectedCrc == 0)
        return true;
    uint32_t state = CRC32Begin();
    std::vector<uint8_t> piece(kCrcPieceSize);
    const uint64_t total = reader.GetUncompressedSize();
    for (uint64_t at = 0; at < total;)
    {
        uint64_t read = 0;
        // A read of zero bytes has to end the loop, or it would never advance. The CRC of what was
        // read so far is then compared as usual. For 70000 bytes and full reads, the pieces are
        // 32768, 32768 and 4464.
        if (!reader.Read(at, std::min<uint64_t>(kCrcPieceSize, total - at), piece.data(), &read) || read == 0)
            break;
        state = CRC32Update(state, piece.data(), size_t(read));
        at += read;
    }
    const uint32_t crc = CRC32End(state);
    if (crc == m_ExpectedCrc)
        return true;
    SetError(kErrorInvalidCrc, Format("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'", m_ExpectedCrc, crc, m_BundleName.c_str()).c_str());
    return false;
}

// Leaves m_Reader set only for kOpenReady. Of the failures, only a CRC mismatch sets an error
// here; for the others the caller must choose one.
int AssetBundleLoadFromAsyncOperation::OpenArchive(const EngineString& path)
{
    ReleaseReader();
    m_Reader = NewSharedObject<ArchiveStorageReader>(kMemFile);
    if (m_Reader->Open(path, true) != ArchiveStorageReader::kStatusOk)
    {
        ReleaseReader();
        return kOpenFailed;
    }
    // Such an archive cannot be mounted as it stands. This is reported separately from a failure
    // so that the caller can convert it first.
    if (!m_Reader->HasDirectory() || m_Reader->HasCompressedStreamedBlocks())
    {
        m_Reader->ReleaseFile();
        ReleaseReader();
        return kOpenNeedsConversion;
    }
    if (!CheckCrc(*m_Reader))
    {
        m_Reader->ReleaseFile();
        ReleaseReader();
        return kOpenFailed;
    }
    // Starts from zero because CompleteConversion may open the same archive twice, which would
    // otherwise double the sum.
    m_TotalCompressedSize = 0;
    for (const ArchiveStorageBlock& block : m_Reader->GetBlocks())
        m_TotalCompressedSize += block.compressedSize;
    m_Reader->ReleaseFile();
    return kOpenReady;
}

bool AssetBundleLoadFromAsyncOperation::CreateBundleFromArchive()
{
    if (m_Error.load() != kErrorNone)
    {
        ReleaseReader();
        return false;
    }
    if (m_Reader == nullptr)
        return false;
    const std::vector<ArchiveNode>& nodes = m_Reader->GetNodes();
    EngineString prefix(kMemFile);
    if (!nodes.empty() && HasBundlePrefix(nodes[0].path.c_str()))
    {
        // The mount folder is the first node's file name up to its last dot: "CAB-12.a.b" gives
        // "CAB-12.a/", and the node itself becomes "archive:/CAB-12.a/CAB-12.a.b". Without a known
        // prefix the nodes sit directly under "archive:/".
        EngineString name = GetLastPathNameComponent(nodes[0].path);
        const size_t dot = name.rfind('.');
        prefix = (dot == EngineString::npos ? name : name.substr(0, dot)) + "/";
    }
    // Has to match the prefix used for the paths below, and be set before the archive is mounted.
    m_Reader->SetMountPrefix(prefix);
    std::vector<EngineString> files;
    for (const ArchiveNode& node : nodes)
        if (node.flags & kArchiveNodeSerializedFile)
            files.push_back(EngineString("archive:/") + prefix + node.path);
    if (files.empty())
    {
        SetError(kErrorNoSerializedData);
        return false;
    }

    PersistentManager& manager = GetPersistentManager();
    // Held from the check for loaded files until they are opened, so that no other load can open
    // the same paths in between. Each way out below must unlock.
    manager.LockStreams();
    for (const EngineString& file : files)
        if (manager.IsStreamLoaded(file.c_str()))
        {
            manager.UnlockStreams();
            SetError(kErrorAlreadyLoaded);
            return false;
        }
    // Mounted before the streams are opened, since their "archive:/" paths lead into this archive.
    GetArchiveRedirectFileSystem().AddArchive(m_Reader);
    // Undoes a partial load. The argument opened is the number of files already open: a failure at
    // index 2 unloads files 0 and 1. The archive is removed only after its streams are closed. A
    // null message selects the standard text.
    auto fail = [&](size_t opened, const char* message) {
        manager.UnlockStreams();
        SetError(kErrorIncompatible, message);
        for (size_t i = 0; i < opened; ++i)
            manager.UnloadStream(files[i].c_str(), true);
        GetArchiveRedirectFileSystem().RemoveArchive(m_Reader);
        return false;
    };
    for (size_t i = 0; i < files.size(); ++i)
        if (manager.LoadExternalStream(files[i].c_str(), files[i].c_str(), 256, 0, -1) == 0)
            return fail(i, nullptr);
    // Runs once all files are open, so a mismatch in any of them has to unload the whole set.
    if (m_CompatibilityChecks)
        for (const EngineString& file : files)
        {
            const SerializedFile* serialized = manager.SerializedFileForPath(file.c_str());
            const EngineString message = serialized != nullptr ? TypeCompatibilityError(*serialized, m_BundleName) : EngineString();
            if (!message.empty())
                return fail(files.size(), message.c_str());
        }
    manager.UnlockStreams();
    // The bundle object is looked for in the first serialized file only.
    return CreateBundleObject(files[0]);
}

bool AssetBundleLoadFromAsyncOperation::CreateBundleObject(const EngineString& firstFile)
{
    PersistentManager& manager = GetPersistentManager();
    AssetBundle* bundle = nullptr;
    // The bundle object is expected under local ID 1 or 2. The first ID whose stored class matches
    // decides, even if loading that object then fails.
    for (int64_t localID : {int64_t(1), int64_t(2)})
    {
        if (manager.StoredClassAtPath(firstFile.c_str(), localID) != TypeOf<AssetBundle>())
            continue;
        Object* object = FindObjectOrLoad(manager.InstanceIDForPathAndPathID(firstFile.c_str(), localID));
        bundle = object != nullptr && object->Is<AssetBundle>() ? static_cast<AssetBundle*>(object) : nullptr;
        break;
    }
    if (bundle == nullptr)
    {
        // Without a stored bundle object an empty one stands in. Its compatibility value of 0 gets
        // it rejected below while compatibility checks are on; with them off it is used as it is.
        bundle = CreateObjectOfType<AssetBundle>(kMemBaseObject);
        bundle->Reset();
        bundle->OnLoaded(0);
        bundle->SetRuntimeCompatibility(0);
    }
    // The reference moves to the bundle without a Retain, so m_Reader must be nulled or the
    // destructor would release it too. Reader and folder move before the check below, so that
    // unloading a rejected bundle takes them along.
    bundle->SetArchiveReader(m_Reader);
    m_Reader = nullptr;
    bundle->SetBackingPath(m_DataFolder);
    m_DataFolder.clear();
    // The bundle's unload releases the memory file system with its folder.
    m_AcquiredMemoryFileSystem = false;
    if (m_CompatibilityChecks && bundle->GetRuntimeCompatibility() == 0)
    {
        SetError(kErrorIncompatible, Format("The AssetBundle '%s' could not be loaded because it is not compatible with this newer version of the Zizav runtime. Rebuild the AssetBundle to fix this error.", m_BundleName.c_str()).c_str());
        UnloadAssetBundle(bundle, true, true);
        return false;
    }
    GetAssetBundleManager().AddAssetBundle(*bundle);
    // Set after registration; a result other than 0 also makes the stream operation report full
    // progress.
    m_Result = bundle->GetInstanceID();
    return true;
}

AssetBundleLoadFromStreamAsyncOperation::AssetBundleLoadFromStreamAsyncOperation(MemLabelId label, bool useThread)
    : AssetBundleLoadFromAsyncOperation(label)
    , m_ConversionProgress(0.0f)
    , m_UseThread(useThread)
{
}

AssetBundleLoadFromStreamAsyncOperation::~AssetBundleLoadFromStreamAsyncOperation()
{
    // The converter's thread may still call the listener: it stops first.
    m_Converter.reset();
    // The base destructor runs next and may delete the folder that contains this file.
    m_LockFile.Close();
}

float AssetBundleLoadFromStreamAsyncOperation::GetProgress()
{
    if (m_Result.load() != 0)
        return 1.0f;
    // Conversion counts for nine tenths: half converted with a base progress of 0 gives 0.45,
    // fully converted with a base progress of 0.5 gives 0.95.
    return 0.9f * m_ConversionProgress + 0.1f * PreloadManagerOperation::GetProgress();
}

void AssetBundleLoadFromStreamAsyncOperation::SetPriority(int priority)
{
    PreloadManagerOperation::SetPriority(priority);
    // Before the first FeedData there is no converter; it picks up the stored priority when it is
    // created.
    if (m_Converter)
        m_Converter->SetThreadPriority(priority);
}

void AssetBundleLoadFromStreamAsyncOperation::Cancel()
{
    // Read before SetError, which would make every call look like a repeat. The self reference is
    // dropped here only if no error was set before.
    const bool hadError = m_Error.load() != kErrorNone;
    SetError(kErrorCancelled);
    if (m_Converter)
    {
        m_Converter->Finish(nullptr);
        m_Converter.reset();
    }
    if (!hadError)
        DropSelfReference();
}

// Can be called repeatedly with consecutive pieces. It refuses data after an error or once the
// archive has been opened.
bool AssetBundleLoadFromStreamAsyncOperation::FeedData(const void* bytes, size_t length)
{
    if (m_Error.load() != kErrorNone || m_Reader != nullptr)
        return false;
    if (!m_Converter)
    {
        m_Converter.reset(new ArchiveStorageConverter(this, m_UseThread));
        m_Converter->SetThreadPriority(GetPriority());
    }
    if (m_Converter->AddInput(bytes, length) < 0)
    {
        SetError(kErrorDecompressionFailed);
        return false;
    }
    m_ConversionProgress = m_Converter->GetProgress();
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::FinishData()
{
    if (m_Error.load() != kErrorNone || m_Reader != nullptr)
        return false;
    if (!CompleteConversion())
    {
        // Has no effect if the conversion has already recorded a more specific error, such as a
        // CRC mismatch.
        SetError(kErrorDecompressionFailed);
        return false;
    }
    m_ConversionProgress = 1.0f;
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::CompleteConversion()
{
    if (!m_Converter)
        return false;
    uint32_t crc = 0;
    const bool finished = m_Converter->Finish(&crc);
    m_Converter.reset();
    // An empty folder name means that OnHeaderReady never created an output, so there is nothing
    // to open.
    if (!finished || m_DataFolder.empty())
        return false;
    const EngineString archive = AppendPathName(m_DataFolder, EngineString("__data"));
    if (m_ExpectedCrc != 0)
    {
        // A CRC of 0 is taken as not calculated by the converter. OpenArchive then computes it
        // from the written archive, because m_ExpectedCrc is still set.
        if (crc == 0)
        {
            if (OpenArchive(archive) != kOpenReady)
                return false;
            ReleaseReader();
        }
        else if (crc != m_ExpectedCrc)
        {
            SetError(kErrorInvalidCrc, Format("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'", m_ExpectedCrc, crc, m_BundleName.c_str()).c_str());
            return false;
        }
        // The CRC has been verified by now; zero makes the final OpenArchive skip a pass over all
        // the data.
        m_ExpectedCrc = 0;
    }
    return OpenArchive(archive) == kOpenReady;
}

bool AssetBundleLoadFromStreamAsyncOperation::OnHeaderReady(ArchiveStorageConverter& converter, ArchiveStorageReader& reader)
{
    GetFileSystem().AcquireMemoryFileSystem();
    // Set right after acquiring, so that the destructor gives the file system back even if a step
    // below fails.
    m_AcquiredMemoryFileSystem = true;
    const std::vector<ArchiveNode>& nodes = reader.GetNodes();
    const EngineString name = !nodes.empty() ? GetLastPathNameComponent(nodes[0].path) : EngineString("ZizavAssetBundle");
    EngineString folder;
    if (!CreateTemporaryCacheDirectory(folder, EngineString("mem:/") + name, kDataFolderAttempts) || folder.empty())
    {
        SetError(kErrorCacheInitialization);
        return false;
    }
    // Stored only after the folder exists, because the destructor deletes whatever m_DataFolder
    // names.
    m_DataFolder = folder;
    FileSystemEntry entry;
    GetFileSystem().MakeEntry(entry, m_DataFolder.c_str());
    entry.handler->SetAttributes(entry, 3, 3);
    if (!m_LockFile.Open(AppendPathName(m_DataFolder, EngineString("__lock")), File::kWritePermission))
    {
        SetError(kErrorCacheInitialization);
        return false;
    }
    // Taken before any output is written and kept until the operation is destroyed.
    m_LockFile.Lock(kFileLockExclusive);
    const int compression = GetCachingManager().GetRecompression() ? kCompressionLz4 : kCompressionNone;
    if (!converter.BeginOutput(AppendPathName(m_DataFolder, EngineString("__data")).c_str(), compression, kConversionChunkSize))
    {
        SetError(kErrorDecompressionFailed);
        return false;
    }
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::OnDirectoryReady(ArchiveStorageConverter& converter, ArchiveStorageReader&)
{
    // One serialized file is enough. Checking the directory here rejects other archives before
    // CreateBundleFromArchive would find no files to open.
    for (const ArchiveNode& node : converter.GetNodes())
        if (node.flags & kArchiveNodeSerializedFile)
            return true;
    SetError(kErrorNotAnAssetBundle);
    return false;
}

AssetBundleLoadFromMemoryAsyncOperation::AssetBundleLoadFromMemoryAsyncOperation(MemLabelId label)
    : AssetBundleLoadFromStreamAsyncOperation(label, true)
{
    // Replaces the default "<no name>" of the base class.
    m_BundleName = "Memory";
}

AssetBundle* LoadAssetBundleFromMemory(const void* bytes, size_t length, uint32_t expectedCrc)
{
    // Returns without creating an operation, so nothing is logged in this case.
    if (bytes == nullptr)
        return nullptr;
    AssetBundleLoadFromMemoryAsyncOperation* operation = NewSharedObject<AssetBundleLoadFromMemoryAsyncOperation>(kMemTempAlloc);
    operation->SetExpectedCrc(expectedCrc);
    if (operation->FeedData(bytes, length))
        operation->FinishData();
    // Also runs after a failed feed: CreateBundleFromArchive then stops at the stored error, which
    // gets logged here.
    operation->RunNow();
    Object* object = FindObjectOrLoad(operation->GetResult());
    // Gives up the creator's reference, RunNow having dropped the operation's own. The result must
    // be read before this.
    operation->Release();
    return object != nullptr && object->Is<AssetBundle>() ? static_cast<AssetBundle*>(object) : nullptr;
}
