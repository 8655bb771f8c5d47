#define GC_THREADS
#include <gc.h>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/ScriptRuntime/RuntimeState.h"

// The collector's static roots. By default it scans the writable data of every loaded object. A
// managed pointer lives in static storage only as a variable of this program (no library keeps
// one), so the other libraries' data is left out, and so are the bytes of the program's data
// that belong to no variable: the compiler's own records (the sanitizers' per-check-site data
// and the redzones around each global) are most of it in the checked build. Nor is the section
// of the variables the engine marks as never holding one (PLAT_UNSCANNED_STATIC).
extern "C" char __start_plat_unscanned[] __attribute__((weak));
extern "C" char __stop_plat_unscanned[] __attribute__((weak));

namespace plat::do2rur
{

namespace
{

struct Range
{
    std::uintptr_t begin;
    std::uintptr_t end;
};

// The writable segments that stay roots: this program's and the collector's own.
constexpr std::size_t kMaxKeptSegments = 16;
Range gKeptSegments[kMaxKeptSegments];
std::size_t gKeptCount = 0;
StaticRootsReport gReport;
// The program's own writable data after its read-only part, and the stretches of it left out,
// both in address order: where script statics live.
std::vector<Range> gProgramData;
std::vector<Range> gExcludedByAddress;

// The collector asks per writable segment of every loaded object, at each collection, with its
// lock held: no allocation here.
int KeepSegment(const char*, void* start, std::size_t size)
{
    auto begin = reinterpret_cast<std::uintptr_t>(start);
    auto end = begin + size;
    for (std::size_t i = 0; i < gKeptCount; ++i)
    {
        if (begin < gKeptSegments[i].end && gKeptSegments[i].begin < end)
            return 1;
    }
    return 0;
}

struct LoadedObject
{
    std::uintptr_t address = 0; // an address the object contains
    bool seen = false;
};

bool Contains(const dl_phdr_info& info, std::uintptr_t address)
{
    for (int i = 0; i < info.dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& ph = info.dlpi_phdr[i];
        std::uintptr_t begin = info.dlpi_addr + ph.p_vaddr;
        if (ph.p_type == PT_LOAD && address >= begin && address < begin + ph.p_memsz)
            return true;
    }
    return false;
}

void RecordWritableSegments(const dl_phdr_info& info)
{
    for (int i = 0; i < info.dlpi_phnum && gKeptCount < kMaxKeptSegments; ++i)
    {
        const ElfW(Phdr)& ph = info.dlpi_phdr[i];
        if (ph.p_type == PT_LOAD && (ph.p_flags & PF_W) != 0)
        {
            std::uintptr_t begin = info.dlpi_addr + ph.p_vaddr;
            gKeptSegments[gKeptCount++] = {begin, begin + ph.p_memsz};
        }
    }
}

// Named storage within the program's writable data, from its symbol table.
struct Variable
{
    std::uintptr_t begin;
    std::uintptr_t size; // 0: unknown, up to the next variable
};

class MappedFile
{
public:
    explicit MappedFile(const char* path)
    {
        int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat st
        {};
        if (fstat(fd, &st) == 0 && st.st_size > 0)
        {
            void* data = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (data != MAP_FAILED)
            {
                m_Data = static_cast<const unsigned char*>(data);
                m_Size = static_cast<std::size_t>(st.st_size);
            }
        }
        close(fd);
    }
    ~MappedFile()
    {
        if (m_Data != nullptr)
            munmap(const_cast<unsigned char*>(m_Data), m_Size);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // The bytes [offset, offset + count * size) when the file holds them.
    template<typename T>
    const T* At(std::uint64_t offset, std::uint64_t count = 1) const
    {
        if (m_Data == nullptr || offset > m_Size || count > (m_Size - offset) / sizeof(T))
            return nullptr;
        return reinterpret_cast<const T*>(m_Data + offset);
    }

private:
    const unsigned char* m_Data = nullptr;
    std::size_t m_Size = 0;
};

// The file on disk must be the image in memory: the same loadable segments.
bool SameSegments(const ElfW(Ehdr) & header, const MappedFile& file, const dl_phdr_info& info)
{
    if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum != info.dlpi_phnum)
        return false;
    const auto* phdrs = file.At<ElfW(Phdr)>(header.e_phoff, header.e_phnum);
    if (phdrs == nullptr)
        return false;
    for (int i = 0; i < info.dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& disk = phdrs[i];
        const ElfW(Phdr)& loaded = info.dlpi_phdr[i];
        if (disk.p_type != loaded.p_type || disk.p_vaddr != loaded.p_vaddr || disk.p_memsz != loaded.p_memsz ||
            disk.p_flags != loaded.p_flags)
            return false;
    }
    return true;
}

// Every data symbol (objects, untyped labels, common blocks) the program defines in
// [begin, end). False when the file cannot be read as the running image.
bool ReadVariables(const dl_phdr_info& info, Range data, std::vector<Variable>& variables)
{
    MappedFile file(info.dlpi_name != nullptr && info.dlpi_name[0] != '\0' ? info.dlpi_name : "/proc/self/exe");
    const auto* header = file.At<ElfW(Ehdr)>(0);
    if (header == nullptr || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
        header->e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
        header->e_shentsize != sizeof(ElfW(Shdr)) || !SameSegments(*header, file, info))
        return false;
    const auto* sections = file.At<ElfW(Shdr)>(header->e_shoff, header->e_shnum);
    if (sections == nullptr)
        return false;
    bool found = false;
    for (unsigned s = 0; s < header->e_shnum; ++s)
    {
        if (sections[s].sh_type != SHT_SYMTAB || sections[s].sh_entsize != sizeof(ElfW(Sym)))
            continue;
        const auto* symbols =
            file.At<ElfW(Sym)>(sections[s].sh_offset, sections[s].sh_size / sizeof(ElfW(Sym)));
        if (symbols == nullptr)
            return false;
        found = true;
        for (std::uint64_t i = 0; i < sections[s].sh_size / sizeof(ElfW(Sym)); ++i)
        {
            const ElfW(Sym)& symbol = symbols[i];
            unsigned type = ELF64_ST_TYPE(symbol.st_info);
            // Thread-local values are offsets, not addresses; absolute ones name no storage.
            if (symbol.st_shndx == SHN_UNDEF || symbol.st_shndx == SHN_ABS || type == STT_FUNC ||
                type == STT_SECTION || type == STT_FILE || type == STT_TLS || type == STT_GNU_IFUNC)
                continue;
            std::uintptr_t begin = info.dlpi_addr + symbol.st_value;
            if (begin >= data.begin && begin < data.end)
                variables.push_back({begin, symbol.st_size});
        }
    }
    return found;
}

// The stretches of [data.begin, data.end) no variable covers, word-aligned inwards.
std::vector<Range> Gaps(Range data, std::vector<Variable>& variables)
{
    std::sort(variables.begin(), variables.end(),
        [](const Variable& a, const Variable& b) { return a.begin < b.begin; });
    std::vector<Range> gaps;
    std::uintptr_t covered = data.begin;
    for (std::size_t i = 0; i < variables.size(); ++i)
    {
        const Variable& variable = variables[i];
        if (variable.begin > covered)
            gaps.push_back({covered, variable.begin});
        // A label of unknown size may own everything up to the next one.
        std::uintptr_t end = variable.size != 0         ? variable.begin + variable.size
                             : i + 1 < variables.size() ? variables[i + 1].begin
                                                        : data.end;
        covered = std::max(covered, std::min(end, data.end));
    }
    if (data.end > covered)
        gaps.push_back({covered, data.end});
    constexpr std::uintptr_t kWord = sizeof(void*);
    for (Range& gap : gaps)
    {
        gap.begin = (gap.begin + kWord - 1) & ~(kWord - 1);
        gap.end &= ~(kWord - 1);
    }
    return gaps;
}

// The collector's exclusion table is small (512 entries, a few its own; full means abort): only
// the largest gaps go in, which cover nearly all of them.
constexpr std::size_t kMaxExcludedGaps = 128;
constexpr std::uintptr_t kMinExcludedGap = 256;

void ExcludeUnnamedData(const dl_phdr_info& info)
{
    std::uintptr_t relroBegin = 0;
    std::uintptr_t relroEnd = 0;
    for (int i = 0; i < info.dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& ph = info.dlpi_phdr[i];
        if (ph.p_type == PT_GNU_RELRO)
        {
            relroBegin = info.dlpi_addr + ph.p_vaddr;
            relroEnd = relroBegin + ph.p_memsz;
        }
    }
    std::vector<Range> segments;
    for (int i = 0; i < info.dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& ph = info.dlpi_phdr[i];
        if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W) == 0)
            continue;
        Range data {info.dlpi_addr + ph.p_vaddr, info.dlpi_addr + ph.p_vaddr + ph.p_memsz};
        // The collector leaves the read-only-after-start part out itself.
        if (relroBegin <= data.begin && relroEnd > data.begin)
            data.begin = std::min(relroEnd, data.end);
        if (data.begin < data.end)
            segments.push_back(data);
    }
    std::sort(segments.begin(), segments.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
    gProgramData = segments;
    std::vector<Range> candidates;
    for (const Range& data : segments)
    {
        gReport.programData += data.end - data.begin;
        std::vector<Variable> variables;
        if (!ReadVariables(info, data, variables))
            return;
        gReport.variables += variables.size();
        for (const Range& gap : Gaps(data, variables))
        {
            if (gap.end > gap.begin && gap.end - gap.begin >= kMinExcludedGap)
                candidates.push_back(gap);
        }
    }
    std::sort(candidates.begin(), candidates.end(),
        [](const Range& a, const Range& b) { return a.end - a.begin > b.end - b.begin; });
    candidates.resize(std::min(candidates.size(), kMaxExcludedGaps));
    for (const Range& gap : candidates)
    {
        GC_exclude_static_roots(reinterpret_cast<void*>(gap.begin), reinterpret_cast<void*>(gap.end));
        gReport.excluded.push_back({gap.begin, gap.end});
        gReport.excludedBytes += gap.end - gap.begin;
    }
    std::sort(candidates.begin(), candidates.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
    gExcludedByAddress = candidates;
}

// The marked variables' section, whole words only; a program without one has no bounds.
void ExcludeUnscannedSection()
{
    constexpr std::uintptr_t kWord = sizeof(void*);
    const auto begin = (reinterpret_cast<std::uintptr_t>(__start_plat_unscanned) + kWord - 1) & ~(kWord - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(__stop_plat_unscanned) & ~(kWord - 1);
    if (__start_plat_unscanned == nullptr || __stop_plat_unscanned == nullptr || end <= begin)
        return;
    GC_exclude_static_roots(reinterpret_cast<void*>(begin), reinterpret_cast<void*>(end));
    gReport.unscanned = {begin, end};
    const Range range {begin, end};
    gExcludedByAddress.insert(std::upper_bound(gExcludedByAddress.begin(), gExcludedByAddress.end(), range,
                                  [](const Range& a, const Range& b) { return a.begin < b.begin; }),
        range);
}

} // namespace

void LimitStaticRoots()
{
    // The object holding this code (the program) and the one holding the collector.
    LoadedObject objects[2];
    objects[0].address = reinterpret_cast<std::uintptr_t>(&LimitStaticRoots);
    objects[1].address = reinterpret_cast<std::uintptr_t>(&GC_gcollect);
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* found = static_cast<LoadedObject*>(data);
            for (int i = 0; i < 2; ++i)
            {
                if (!found[i].seen && Contains(*info, found[i].address))
                {
                    found[i].seen = true;
                    RecordWritableSegments(*info);
                    if (i == 0)
                        ExcludeUnnamedData(*info);
                }
            }
            return 0;
        },
        objects);
    ExcludeUnscannedSection();
    // Unless both are known for sure, every library's data stays a root.
    if (!objects[0].seen || !objects[1].seen || gKeptCount == kMaxKeptSegments)
    {
        gKeptCount = 0;
        return;
    }
    gReport.librariesLeftOut = true;
    GC_register_has_static_roots_callback(&KeepSegment);
}

const StaticRootsReport& StaticRoots() { return gReport; }

bool ForEachProgramStaticRange(void (*visit)(std::uintptr_t begin, std::uintptr_t end, void* data), void* data)
{
    std::size_t gap = 0;
    for (const Range& segment : gProgramData)
    {
        std::uintptr_t at = segment.begin;
        for (; gap < gExcludedByAddress.size() && gExcludedByAddress[gap].begin < segment.end; ++gap)
        {
            const Range& excluded = gExcludedByAddress[gap];
            if (excluded.end <= at)
                continue;
            if (excluded.begin > at)
                visit(at, excluded.begin, data);
            at = std::max(at, excluded.end);
        }
        if (at < segment.end)
            visit(at, segment.end, data);
    }
    return !gProgramData.empty();
}

} // namespace plat::do2rur
