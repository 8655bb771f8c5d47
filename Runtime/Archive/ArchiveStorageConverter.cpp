/*
 * Turns an archive that arrives in pieces into a target file, passing the bytes through a ring
 * buffer that the archive reader opens like a file. Producer calls add bytes and then either run
 * the next conversion step themselves or wake a worker that does. A step first gets the header
 * parsed and tells the listener, whose header callback can begin the output; later steps copy the
 * bytes or decompress and rewrite them. A step that runs short of input returns and goes on later
 * from the saved position. Finishing ends the input, joins the worker and runs a last step on the
 * calling thread.
 */
#include "Runtime/Archive/ArchiveStorageConverter.h"

#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Archive/ArchiveStorageWriter.h"
#include "Runtime/Compression/Compression.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/RingBufferMemoryFileData.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr size_t kCopyPieceSize = 64 * 1024;
constexpr size_t kHeaderPeekSize = 4096;

void LogConverterError(const EngineString& message)
{
    LogString(message.c_str(), 0, "", 0, kLogModeError);
}

// Gives GetNodes() something to refer to while there is no directory; being static, the empty
// vector outlives the converter that handed it out.
const std::vector<ArchiveNode>& NoNodes()
{
    static const std::vector<ArchiveNode> s_None;
    return s_None;
}
}

// Takes the first reference on the ring, which the destructor gives back. The Thread object is
// made here but runs nothing until the first AddInput.
ArchiveStorageConverter::ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool useThread)
    : m_Listener(listener)
    , m_Channel(NewSharedObject<RingBufferMemoryFileData>(kMemFile))
    , m_Reader(nullptr)
    , m_LeadingBytesNeeded(0)
    , m_LeadingBytesKnown(false)
    , m_ArchiveSize(0)
    , m_BytesReceived(0)
    , m_ConvertedPosition(0)
    , m_TotalToConvert(0)
    , m_HeaderParsed(false)
    , m_DirectoryReported(false)
    , m_OutputOpen(false)
    , m_ChunkSize(0)
    , m_Thread(new Thread())
    , m_UseThread(useThread)
    , m_ThreadStarted(false)
    , m_Failed(false)
    , m_Stop(false)
{
    // Without a worker the same thread fills and drains the ring, so a blocking wait there could
    // not be ended by anyone else.
    m_Channel->SetBlocking(useThread);
}

// The order matters. Blocking goes off first so that a worker waiting in the ring can return and
// be joined; only after the join are the output, the writer and the reader taken down, since the
// worker uses them. ReleaseFile() balances the open count that OpenChannel() left on the reader,
// and Release() drops the reference to it.
ArchiveStorageConverter::~ArchiveStorageConverter()
{
    m_Channel->SetBlocking(false);
    StopThread();
    if (m_OutputOpen)
        m_Output.accessorHandler->Close(m_Output);
    m_Writer.reset();
    if (m_Reader != nullptr)
    {
        m_Reader->ReleaseFile();
        m_Reader->Release();
    }
    m_Channel->Release();
}

void ArchiveStorageConverter::StopThread()
{
    if (!m_ThreadStarted)
        return;
    // The flag is set before the signal, so the worker finds it set when it wakes. Clearing
    // m_ThreadStarted makes a second call harmless: Finish() stops the thread and the destructor
    // calls this again.
    m_Stop = true;
    m_InputArrived.Signal();
    m_Thread->WaitForExit();
    m_ThreadStarted = false;
}

void* ArchiveStorageConverter::ThreadMain(void* self)
{
    ArchiveStorageConverter& converter = *static_cast<ArchiveStorageConverter*>(self);
    // Runs a step before the first wait. Input that arrives during a step is not missed, because
    // the semaphore keeps the signal until the next wait.
    while (!converter.m_Stop)
    {
        const int status = converter.Step();
        // Everything the archive holds is converted: bytes after it (the ring is bounded) must
        // not leave the producer waiting for room.
        if (status == kStatusDone)
            converter.m_Channel->DiscardInput();
        if (status == kStatusFailed)
        {
            // The producer must never wait on a ring nobody drains.
            converter.m_Failed = true;
            converter.m_Channel->SetBlocking(false);
            converter.m_Channel->ReleaseUpTo(std::numeric_limits<uint64_t>::max());
            break;
        }
        converter.m_InputArrived.WaitForSignal();
    }
    return nullptr;
}

// Decides between copying and rewriting. One unsuitable block is enough for rewriting: a
// compressed streamed block, or one of another kind than wanted. LZ4HC blocks pass when LZ4 is
// wanted, but LZ4 blocks do not pass when LZ4HC is wanted. An archive without blocks is copied.
bool ArchiveStorageConverter::NeedsRecompression(int compression) const
{
    for (const ArchiveStorageBlock& block : m_Reader->GetBlocks())
    {
        const int kind = block.flags & kArchiveCompressionMask;
        if ((block.flags & kArchiveBlockStreamed) && kind != kCompressionNone)
            return true;
        const bool same = kind == compression || (compression == kCompressionLz4 && kind == kCompressionLz4HC);
        if (!same)
            return true;
    }
    return false;
}

// Picks the conversion by what it leaves behind: a set m_Writer sends Step() to RecompressStep(),
// a set m_OutputOpen sends it to CopyStep(). It refuses to run before the header is parsed or once
// an output exists, so the listener's header callback is the earliest place for it.
bool ArchiveStorageConverter::BeginOutput(const char* path, int compression, uint32_t chunkSize)
{
    if (!m_HeaderParsed || m_OutputOpen || m_Writer)
        return false;
    if (NeedsRecompression(compression))
    {
        std::unique_ptr<ArchiveStorageWriter> writer(new ArchiveStorageWriter());
        const bool streamed = compression == kCompressionNone;
        if (!writer->Begin(path, false) || !writer->BeginBlock(streamed, compression, 1, streamed ? 0 : chunkSize))
            return false;
        // The member is set only after both Begin calls succeeded; on failure the local pointer
        // destroys the writer and the converter still counts as having no output.
        m_Writer = std::move(writer);
        // At least 1, because a chunk size of 0 would make RecompressStep() ask for pieces of no
        // bytes and get nowhere.
        m_ChunkSize = std::max<uint32_t>(chunkSize, 1);
        m_TotalToConvert = m_Reader->GetUncompressedSize();
        if (m_UseThread)
        {
            // The largest amount of stored bytes the reader needs at one go: a streamed block is
            // read window by window, any other block whole.
            uint64_t largest = 0;
            for (const ArchiveStorageBlock& block : m_Reader->GetBlocks())
                largest = std::max<uint64_t>(largest, (block.flags & kArchiveBlockStreamed) ? ArchiveStorageReader::kStreamWindowSize : std::max(block.compressedSize, block.uncompressedSize));
            // Room for twice the larger of three such reads and one chunk, plus two ring blocks.
            // With a largest block of 100000 bytes and 32768-byte chunks that is 600000 bytes'
            // worth of blocks and two more. The limit is set only now because parsing the header
            // may have needed the whole archive in the ring.
            const uint64_t blocks = 2 * std::max<uint64_t>(3 * largest, m_ChunkSize) / RingBufferMemoryFileData::kBlockSize + 2;
            m_Channel->RaiseBlockLimit(uint32_t(std::min<uint64_t>(blocks, std::numeric_limits<uint32_t>::max())));
            m_Channel->SetUnbounded(false);
        }
        return true;
    }
    GetFileSystem().MakeEntry(m_Output, path);
    m_OutputOpen = m_Output.accessorHandler != nullptr && m_Output.accessorHandler->Open(m_Output, kFileWritePermission, 0);
    if (!m_OutputOpen)
    {
        if (m_Output.accessorHandler != nullptr)
            m_Output.accessorHandler->Close(m_Output);
        LogConverterError(Format("Unable to open archive file for writing: '%s'", path));
        return false;
    }
    // Copying counts stored bytes, so the total becomes the archive's own size instead of the
    // uncompressed size that ParseHeader() set.
    m_TotalToConvert = m_Reader->GetHeader().size;
    return true;
}

// With a worker, kStatusDone means only that the bytes were accepted; a conversion failure shows
// up in a later call or in Finish(). Without one, the result is that of the step run here, and
// kStatusNeedsInput is the normal answer while the archive is incomplete.
int ArchiveStorageConverter::AddInput(const void* bytes, size_t length)
{
    if (m_Failed || m_Channel->IsInputFinished())
        return kStatusFailed;
    if (m_UseThread && !m_ThreadStarted)
    {
        m_Thread->SetName("ZizavArchiveConverter");
        m_Thread->Run(&ThreadMain, this);
        m_ThreadStarted = true;
    }
    const uint64_t written = m_Channel->WriteAt(0, length, bytes);
    m_BytesReceived += written;
    // A short write means that the ring did not take the whole piece, which leaves a gap in the
    // archive, so it counts as failure.
    if (written != length)
        return kStatusFailed;
    if (!m_UseThread)
        return Step();
    m_InputArrived.Signal();
    return m_Failed ? kStatusFailed : kStatusDone;
}

// Can be called again until it stops asking for input. It first learns from the leading bytes how
// much must have arrived, then opens a reader on the ring. Nothing may be released from the ring
// before this succeeds, because the reader starts again at position 0.
int ArchiveStorageConverter::ParseHeader()
{
    if (!m_LeadingBytesKnown)
    {
        const uint64_t published = m_Channel->Size();
        // The reader's own probe takes 13 bytes, so 12 or fewer cannot be judged yet.
        if (published <= 12)
            return m_Channel->IsInputFinished() ? kStatusFailed : kStatusNeedsInput;
        std::vector<uint8_t> head(size_t(std::min<uint64_t>(published, kHeaderPeekSize)));
        head.resize(size_t(m_Channel->ReadAt(0, head.size(), head.data())));
        uint64_t needed = 0;
        uint64_t archiveSize = 0;
        const int status = ArchiveStorageReader::LeadingBytesNeeded(head.data(), head.size(), &needed, &archiveSize);
        if (status == ArchiveStorageReader::kStatusInvalid || (status == ArchiveStorageReader::kStatusIncomplete && m_Channel->IsInputFinished()))
        {
            LogConverterError("Unable to read header from archive stream");
            return kStatusFailed;
        }
        if (status == ArchiveStorageReader::kStatusIncomplete)
            return kStatusNeedsInput;
        // Forms read whole: their size is known when the input ends.
        if (needed == 0 && !m_Channel->IsInputFinished())
            return kStatusNeedsInput;
        // For the forms read whole, the ring's final size stands in for the missing lengths.
        m_LeadingBytesNeeded = needed != 0 ? needed : m_Channel->Size();
        m_LeadingBytesKnown = true;
        m_ArchiveSize = archiveSize != 0 ? archiveSize : m_LeadingBytesNeeded;
    }
    if (m_Channel->Size() < m_LeadingBytesNeeded)
        return m_Channel->IsInputFinished() ? kStatusFailed : kStatusNeedsInput;

    ArchiveStorageReader* reader = NewSharedObject<ArchiveStorageReader>(kMemFile);
    const int status = reader->OpenChannel(m_Channel, m_ArchiveSize);
    if (status != ArchiveStorageReader::kStatusOk)
    {
        // A reader that failed to open is dropped, and a retry makes a fresh one. Only an
        // incomplete archive whose input is still open is worth a retry.
        reader->Release();
        return status == ArchiveStorageReader::kStatusIncomplete && !m_Channel->IsInputFinished() ? kStatusNeedsInput : kStatusFailed;
    }
    m_Reader = reader;
    m_ConvertedPosition = 0;
    m_TotalToConvert = reader->GetUncompressedSize();
    m_HeaderParsed = true;
    return kStatusDone;
}

// Goes on from wherever the last call stopped. Once everything is converted it returns kStatusDone
// again without work, which Finish() relies on when the worker has already done it all. With no
// output begun it keeps asking for input, and Finish() treats that as failure.
int ArchiveStorageConverter::Step()
{
    if (!m_HeaderParsed)
    {
        const int status = ParseHeader();
        if (status != kStatusDone)
            return status;
        if (!m_Listener->OnHeaderReady(*this, *m_Reader))
            return kStatusFailed;
    }
    if (!m_DirectoryReported && m_Reader->HasDirectory())
    {
        // Set before the call, so the listener hears of the directory once, even if it refuses.
        m_DirectoryReported = true;
        if (!m_Listener->OnDirectoryReady(*this, *m_Reader))
            return kStatusFailed;
    }
    if (m_Writer)
        return RecompressStep();
    if (m_OutputOpen)
        return CopyStep();
    return kStatusNeedsInput;
}

// Writes the bytes to the same positions they had in the input, in pieces of at most 64 KiB: an
// archive of 150000 bytes goes out as 65536, 65536 and 18928. A shorter read is fine and just
// makes a shorter piece. Bytes behind the archive's size are not copied.
int ArchiveStorageConverter::CopyStep()
{
    m_WorkBuffer.resize(kCopyPieceSize);
    while (m_ConvertedPosition < m_TotalToConvert)
    {
        const uint64_t piece = std::min<uint64_t>(kCopyPieceSize, m_TotalToConvert - m_ConvertedPosition);
        const uint64_t read = m_Channel->ReadAt(m_ConvertedPosition, piece, m_WorkBuffer.data());
        // Reading nothing is final only when the input has ended and holds nothing beyond this
        // position.
        if (read == 0)
            return m_Channel->IsInputFinished() && m_Channel->Size() <= m_ConvertedPosition ? kStatusFailed : kStatusNeedsInput;
        uint64_t written = 0;
        if (!m_Output.accessorHandler->WriteAt(m_Output, m_ConvertedPosition, read, m_WorkBuffer.data(), &written) || written != read)
            return kStatusFailed;
        m_ConvertedPosition += read;
        m_Channel->ReleaseUpTo(m_ConvertedPosition);
    }
    return kStatusDone;
}

// Reads the uncompressed data in order, one chunk at a time, and hands it to the writer. Without a
// worker it first checks that the stored bytes behind the chunk are there: a read that runs dry
// inside a stream makes the reader drop its decoder state and start the block over.
int ArchiveStorageConverter::RecompressStep()
{
    m_WorkBuffer.resize(m_ChunkSize);
    while (m_ConvertedPosition < m_TotalToConvert)
    {
        const uint64_t piece = std::min<uint64_t>(m_ChunkSize, m_TotalToConvert - m_ConvertedPosition);
        // Without a worker the reader must not run into bytes that have not arrived.
        if (!m_UseThread && !m_Channel->IsInputFinished() && m_Channel->Size() < m_Reader->StoredEndFor(m_ConvertedPosition + piece))
            return kStatusNeedsInput;
        uint64_t read = 0;
        if (!m_Reader->Read(m_ConvertedPosition, piece, m_WorkBuffer.data(), &read))
            return kStatusFailed;
        if (read == 0)
            return kStatusNeedsInput;
        if (!m_Writer->AddData(m_WorkBuffer.data(), size_t(read)))
            return kStatusFailed;
        m_ConvertedPosition += read;
        m_Channel->ReleaseUpTo(m_Reader->GetChannelReadEnd());
    }
    return kStatusDone;
}

bool ArchiveStorageConverter::Finish(uint32_t* crc)
{
    if (crc != nullptr)
        *crc = 0;
    // The input is ended before blocking is switched off. A worker waiting for the tail then finds
    // it published, instead of getting a short read that would count as failure. After the join,
    // Step() below converts what is left on this thread.
    m_Channel->FinishInput();
    m_Channel->SetBlocking(false);
    StopThread();
    if (m_Failed || Step() != kStatusDone)
    {
        m_Failed = true;
        return false;
    }
    if (!m_Writer)
    {
        const bool closed = m_Output.accessorHandler->Close(m_Output);
        // Cleared before the result is looked at, so that the destructor does not close the output
        // a second time.
        m_OutputOpen = false;
        if (!closed)
        {
            LogConverterError("Failed to close archive file after conversion");
            return false;
        }
        return true;
    }
    if (!m_Reader->HasDirectory())
        return false;
    // The nodes keep their offsets and sizes, since these refer to the uncompressed data, which
    // rewriting leaves unchanged.
    for (const ArchiveNode& node : m_Reader->GetNodes())
        if (!m_Writer->AddNode(node.path.c_str(), node.flags, node.offset, node.size))
            return false;
    return m_Writer->Finish(crc);
}

const std::vector<ArchiveNode>& ArchiveStorageConverter::GetNodes() const
{
    return m_Reader != nullptr && m_Reader->HasDirectory() ? m_Reader->GetNodes() : NoNodes();
}

uint64_t ArchiveStorageConverter::GetExpectedOutputSize() const
{
    if (!m_HeaderParsed)
        return 0;
    // An estimate made of the data, the header, 10 bytes for each block record (4 + 4 + 2) and,
    // below, 21 bytes plus the path for each node (8 + 8 + 4 and the path's terminator). It counts
    // the source's blocks, not those the writer makes.
    uint64_t size = m_TotalToConvert + m_Reader->GetHeader().GetHeaderSize() + 4 + 20 + 10 * m_Reader->GetBlocks().size();
    for (const ArchiveNode& node : m_Reader->GetNodes())
        size += 21 + node.path.size();
    return size;
}

// Relaxed loads are enough, as the value is for display and guards no other data. The total can
// change when the output is begun, so the fraction is meaningful from then on.
float ArchiveStorageConverter::GetProgress() const
{
    const uint64_t total = m_TotalToConvert.load(std::memory_order_relaxed);
    return total == 0 ? 0.0f : float(double(m_ConvertedPosition.load(std::memory_order_relaxed)) / double(total));
}

void ArchiveStorageConverter::SetThreadPriority(int priority)
{
    m_Thread->SetPriority(priority);
}
