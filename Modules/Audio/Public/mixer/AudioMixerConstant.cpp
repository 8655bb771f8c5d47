/*
 * Turns an audio mixer description into one flat block of little-endian words and back. The writer
 * starts with a fixed header, appends each array behind it and patches the header or record field
 * that points there; the offsets are relative to the field itself, so the block can be placed
 * anywhere in memory. The reader checks the extent of each array before using it and then checks
 * the indices between groups, effects, snapshots and parameters. Snapshots are read first, because
 * the parameter count that bounds the other indices comes from them. Writer and reader share the
 * layout only through the sizes and field positions, so a change to one needs the same change in
 * the other.
 */
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"

#include <cstring>

namespace
{
// Sizes in bytes: the header's last field is the word at 76, a group has 4 words, an effect 8 and
// a snapshot 7. A snapshot's first word is not used here and stays 0.
constexpr size_t kHeaderSize = 80;
constexpr size_t kGroupSize = 16;
constexpr size_t kEffectSize = 32;
constexpr size_t kSnapshotSize = 28;

// Little-endian words appended to a block; offset fields are patched once their array lands.
class MixerBlockWriter
{
public:
    // The zero fill gives fields that are not written later a defined value.
    explicit MixerBlockWriter(size_t size)
        : bytes(size, 0) {}
    // Overwrites four bytes that must already exist. Shifting makes the result independent of the
    // machine's byte order: 0x01020304 is stored as 04 03 02 01.
    void Put(size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    void PutFloat(size_t at, float value)
    {
        uint32_t bits;
        // Copies the bit pattern instead of converting the value, so 1.0 becomes 0x3F800000.
        std::memcpy(&bits, &value, 4);
        Put(at, bits);
    }
    // Appends room for n bytes and points the offset field at it.
    size_t Append(size_t offsetField, size_t n)
    {
        const size_t at = bytes.size();
        bytes.resize(at + n, 0);
        // The distance counts from the field and not from the start of the block: the first array,
        // appended at 80 for the field at 4, stores 76. An empty array still gets an offset, to
        // the current end.
        Put(offsetField, static_cast<uint32_t>(at - offsetField));
        // Callers get an index because a later resize may move the bytes and would leave a pointer
        // dangling.
        return at;
    }
    std::vector<uint8_t> bytes;
};

// Reads a block it does not own, so the data must outlive the reader. Word and Array report a
// position outside the block instead of touching it.
class MixerBlockReader
{
public:
    MixerBlockReader(const uint8_t* data, size_t size)
        : m_Data(data), m_Size(size) {}
    // A word past the end reads as 0, so a caller that checked the record's extent never sees stale bits.
    bool Word(size_t at, uint32_t& value) const
    {
        value = 0;
        // The first test keeps the subtraction from wrapping below zero, which would make a far
        // position look as if it had room.
        if (at > m_Size || m_Size - at < 4)
            return false;
        value = static_cast<uint32_t>(m_Data[at]) | static_cast<uint32_t>(m_Data[at + 1]) << 8 | static_cast<uint32_t>(m_Data[at + 2]) << 16 |
                static_cast<uint32_t>(m_Data[at + 3]) << 24;
        return true;
    }
    // The array an offset field points at, holding count elements of the size.
    bool Array(size_t field, uint32_t count, size_t elementSize, size_t& at) const
    {
        uint32_t offset;
        if (!Word(field, offset))
            return false;
        at = field + offset;
        // The position may equal the size, which is where an empty array at the end of the block
        // points.
        if (at > m_Size)
            return false;
        // Dividing the room that is left avoids an overflow in count times size. With 100 bytes
        // left and 16-byte elements, 6 fit and a count of 7 is refused.
        return count == 0 || (m_Size - at) / elementSize >= count;
    }
    // NUL-terminated names from an offset field: count of them, or all up to the end (count < 0).
    bool Names(size_t field, long count, std::vector<std::string>& names) const
    {
        size_t at;
        // A count of 0 checks only where the names start; their lengths are not known yet.
        if (!Array(field, 0, 1, at))
            return false;
        // With a count, the size of the list is the progress, so the list must come in empty.
        while (count < 0 ? at < m_Size : static_cast<long>(names.size()) < count)
        {
            const void* end = at < m_Size ? std::memchr(m_Data + at, 0, m_Size - at) : nullptr;
            // Bytes without a terminator end an open list quietly and are dropped, but a counted
            // list is then short of a name and fails.
            if (end == nullptr)
                return count < 0;
            const size_t length = static_cast<const uint8_t*>(end) - (m_Data + at);
            names.emplace_back(reinterpret_cast<const char*>(m_Data + at), length);
            at += length + 1;
        }
        return true;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
};

// Returns false so that a check can record its reason and leave in one statement; the caller may
// pass null if it does not want the reason.
bool Fail(std::string* error, const char* reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}
}

int AudioMixerConstant::FindGroupIndex(const std::array<uint32_t, 4>& guid) const
{
    // GUIDs and groups run in parallel, so the position of the GUID is the group's index. The
    // first match wins and an unknown GUID gives -1.
    for (size_t i = 0; i < groupGUIDs.size(); ++i)
        if (groupGUIDs[i] == guid)
            return static_cast<int>(i);
    return -1;
}

// Writes what it is given without checking it; the rules are enforced on reading. Records are
// reached by index throughout, because each nested list appended for one of them grows the block.
std::vector<uint8_t> WriteAudioMixerConstant(const AudioMixerConstant& c)
{
    MixerBlockWriter w(kHeaderSize);
    w.Put(0, static_cast<uint32_t>(c.groups.size()));
    const size_t groups = w.Append(4, c.groups.size() * kGroupSize);
    for (size_t i = 0; i < c.groups.size(); ++i)
    {
        const AudioMixerConstant::Group& g = c.groups[i];
        const size_t at = groups + i * kGroupSize;
        w.Put(at, static_cast<uint32_t>(g.parent));
        w.Put(at + 4, g.volumeParameter);
        w.Put(at + 8, g.pitchParameter);
        // One flag per byte, mute lowest: a group that is muted and bypasses its effects stores
        // 0x00010001.
        w.Put(at + 12, static_cast<uint32_t>(g.mute) | static_cast<uint32_t>(g.solo) << 8 | static_cast<uint32_t>(g.bypassEffects) << 16);
    }
    // No count is stored for the GUIDs. The reader takes the group count, so there must be one
    // GUID per group.
    const size_t guids = w.Append(8, c.groupGUIDs.size() * 16);
    for (size_t i = 0; i < c.groupGUIDs.size(); ++i)
        for (int k = 0; k < 4; ++k)
            w.Put(guids + i * 16 + k * 4, c.groupGUIDs[i][k]);
    w.Put(12, static_cast<uint32_t>(c.effects.size()));
    const size_t effects = w.Append(16, c.effects.size() * kEffectSize);
    for (size_t i = 0; i < c.effects.size(); ++i)
    {
        const AudioMixerConstant::Effect& e = c.effects[i];
        const size_t at = effects + i * kEffectSize;
        w.Put(at, static_cast<uint32_t>(e.type));
        w.Put(at + 4, e.group);
        w.Put(at + 8, static_cast<uint32_t>(e.sendTarget));
        w.Put(at + 12, static_cast<uint32_t>(e.wetParameter));
        w.Put(at + 16, static_cast<uint32_t>(e.secondEffect));
        w.Put(at + 20, e.bypass ? 1u : 0u);
        w.Put(at + 24, static_cast<uint32_t>(e.parameters.size()));
        // The list lands behind the whole effect array, not inside the record, which keeps the
        // records at a fixed distance from each other.
        const size_t list = w.Append(at + 28, e.parameters.size() * 4);
        for (size_t k = 0; k < e.parameters.size(); ++k)
            w.Put(list + k * 4, e.parameters[k]);
    }
    w.Put(24, c.sideChainBufferCount);
    w.Put(32, static_cast<uint32_t>(c.snapshots.size()));
    const size_t snapshots = w.Append(36, c.snapshots.size() * kSnapshotSize);
    for (size_t i = 0; i < c.snapshots.size(); ++i)
    {
        const AudioMixerConstant::Snapshot& s = c.snapshots[i];
        const size_t at = snapshots + i * kSnapshotSize;
        w.Put(at + 4, static_cast<uint32_t>(s.values.size()));
        const size_t values = w.Append(at + 8, s.values.size() * 4);
        for (size_t k = 0; k < s.values.size(); ++k)
            w.PutFloat(values + k * 4, s.values[k]);
        w.Put(at + 12, s.transition);
        // This count serves both override lists, so the types and the parameters must be equally
        // long.
        w.Put(at + 16, static_cast<uint32_t>(s.overrideTypes.size()));
        const size_t types = w.Append(at + 20, s.overrideTypes.size() * 4);
        for (size_t k = 0; k < s.overrideTypes.size(); ++k)
            w.Put(types + k * 4, s.overrideTypes[k]);
        const size_t parameters = w.Append(at + 24, s.overrideParameters.size() * 4);
        for (size_t k = 0; k < s.overrideParameters.size(); ++k)
            w.Put(parameters + k * 4, s.overrideParameters[k]);
    }
    size_t length = 0;
    // Each name takes one byte more for its terminator. The reader splits at zero bytes, so a name
    // that contains one would come back as two.
    for (const std::string& name : c.groupNames)
        length += name.size() + 1;
    size_t names = w.Append(48, length);
    for (const std::string& name : c.groupNames)
    {
        std::memcpy(w.bytes.data() + names, name.c_str(), name.size() + 1);
        names += name.size() + 1;
    }
    w.Put(68, static_cast<uint32_t>(c.exposedParameters.size()));
    const size_t exposed = w.Append(76, c.exposedParameters.size() * 4);
    for (size_t k = 0; k < c.exposedParameters.size(); ++k)
        w.Put(exposed + k * 4, c.exposedParameters[k]);
    // Last, so that reading them up to the end of the block finds only them.
    length = 0;
    for (const std::string& name : c.pluginEffectNames)
        length += name.size() + 1;
    names = w.Append(64, length);
    for (const std::string& name : c.pluginEffectNames)
    {
        std::memcpy(w.bytes.data() + names, name.c_str(), name.size() + 1);
        names += name.size() + 1;
    }
    return w.bytes;
}

namespace
{
// The snapshots' values and overrides.
bool ReadMixerSnapshots(const MixerBlockReader& r, size_t snapshots, uint32_t snapshotCount, AudioMixerConstant& out, std::string* error)
{
    for (uint32_t i = 0; i < snapshotCount; ++i)
    {
        AudioMixerConstant::Snapshot s;
        const size_t at = snapshots + i * kSnapshotSize;
        uint32_t valueCount, overrideCount, valuesOffset;
        size_t values, types, parameters;
        // The results are not checked here because the caller has already made sure that all
        // snapshot records lie inside the block.
        r.Word(at + 4, valueCount);
        r.Word(at + 8, valuesOffset);
        r.Word(at + 12, s.transition);
        r.Word(at + 16, overrideCount);
        // An offset of 0 stands for a snapshot without values. It stays empty, and
        // CheckMixerSnapshots accepts that only if there are no parameters at all.
        if (valuesOffset != 0)
        {
            // Checked before the resize, so a wild count fails here instead of asking for a huge
            // allocation.
            if (!r.Array(at + 8, valueCount, 4, values))
                return Fail(error, "snapshot values lie outside the mixer description");
            s.values.resize(valueCount);
            for (uint32_t k = 0; k < valueCount; ++k)
            {
                uint32_t bits;
                r.Word(values + k * 4, bits);
                std::memcpy(&s.values[k], &bits, 4);
            }
        }
        if (!r.Array(at + 20, overrideCount, 4, types) || !r.Array(at + 24, overrideCount, 4, parameters))
            return Fail(error, "snapshot overrides lie outside the mixer description");
        s.overrideTypes.resize(overrideCount);
        s.overrideParameters.resize(overrideCount);
        for (uint32_t k = 0; k < overrideCount; ++k)
        {
            r.Word(types + k * 4, s.overrideTypes[k]);
            r.Word(parameters + k * 4, s.overrideParameters[k]);
        }
        out.snapshots.push_back(std::move(s));
    }
    return true;
}

// Every snapshot gives every parameter a value and overrides only parameters that exist.
bool CheckMixerSnapshots(const AudioMixerConstant& out, uint32_t parameterCount, std::string* error)
{
    for (const AudioMixerConstant::Snapshot& s : out.snapshots)
    {
        if (s.values.size() != parameterCount)
            return Fail(error, "a snapshot does not give every parameter a value");
        for (uint32_t p : s.overrideParameters)
            if (p >= parameterCount)
                return Fail(error, "a snapshot override names a parameter that does not exist");
    }
    return true;
}

// The groups with their parameters, parents and GUIDs; the first is the master group.
bool ReadMixerGroups(const MixerBlockReader& r, size_t groups, size_t guids, uint32_t groupCount, uint32_t parameterCount, AudioMixerConstant& out, std::string* error)
{
    for (uint32_t i = 0; i < groupCount; ++i)
    {
        AudioMixerConstant::Group g;
        const size_t at = groups + i * kGroupSize;
        uint32_t parent, flags;
        r.Word(at, parent);
        r.Word(at + 4, g.volumeParameter);
        r.Word(at + 8, g.pitchParameter);
        r.Word(at + 12, flags);
        g.parent = static_cast<int32_t>(parent);
        // Any bit set in the byte counts as true, not only the 1 that the writer stores.
        g.mute = (flags & 0xFF) != 0;
        g.solo = (flags & 0xFF00) != 0;
        g.bypassEffects = (flags & 0xFF0000) != 0;
        if (g.volumeParameter >= parameterCount || g.pitchParameter >= parameterCount)
            return Fail(error, "a mixer group names a parameter that does not exist");
        // The first group must have a negative parent, and each other group a parent in range that
        // is not itself. The parent may come later in the array, so longer loops can only be found
        // once all groups are read.
        if (i == 0 ? g.parent >= 0 : (g.parent < 0 || static_cast<uint32_t>(g.parent) >= groupCount || static_cast<uint32_t>(g.parent) == i))
            return Fail(error, "a mixer group has no valid parent");
        out.groups.push_back(g);
        std::array<uint32_t, 4> guid;
        for (int k = 0; k < 4; ++k)
            r.Word(guids + i * 16 + k * 4, guid[k]);
        out.groupGUIDs.push_back(guid);
    }
    return true;
}

// Every group must reach the master group.
bool CheckMixerGroupsReachMaster(const AudioMixerConstant& out, uint32_t groupCount, std::string* error)
{
    for (uint32_t i = 1; i < groupCount; ++i)
    {
        int32_t at = static_cast<int32_t>(i);
        for (uint32_t steps = 0; at > 0; ++steps)
        {
            // A chain without a loop reaches group 0 in fewer steps than there are groups. If
            // groups 1 and 2 of three name each other, the walk never gets there and this limit
            // ends it.
            if (steps > groupCount)
                return Fail(error, "the mixer groups form a cycle");
            // Indexing is valid because ReadMixerGroups has already checked the range of each
            // parent.
            at = out.groups[at].parent;
        }
    }
    return true;
}

// One effect, whose group, effects and parameters must exist.
bool ReadMixerEffect(const MixerBlockReader& r, size_t at, uint32_t groupCount, uint32_t effectCount, uint32_t parameterCount, AudioMixerConstant& out, std::string* error)
{
    AudioMixerConstant::Effect e;
    uint32_t type, sendTarget, wet, second, bypass, parameterListCount;
    r.Word(at, type);
    r.Word(at + 4, e.group);
    r.Word(at + 8, sendTarget);
    r.Word(at + 12, wet);
    r.Word(at + 16, second);
    r.Word(at + 20, bypass);
    r.Word(at + 24, parameterListCount);
    e.type = static_cast<int32_t>(type);
    e.sendTarget = static_cast<int32_t>(sendTarget);
    e.wetParameter = static_cast<int32_t>(wet);
    e.secondEffect = static_cast<int32_t>(second);
    e.bypass = (bypass & 0xFF) != 0;
    if (e.type == 0)
        return Fail(error, "a mixer effect has type 0");
    if (e.group >= groupCount)
        return Fail(error, "a mixer effect names a group that does not exist");
    // -1 is the one negative value allowed. Only the range is checked, so an effect may name one
    // that comes later in the array.
    if (e.sendTarget < -1 || e.sendTarget >= static_cast<int32_t>(effectCount) || e.secondEffect < -1 || e.secondEffect >= static_cast<int32_t>(effectCount))
        return Fail(error, "a mixer effect names an effect that does not exist");
    if (e.wetParameter < -1 || (e.wetParameter >= 0 && static_cast<uint32_t>(e.wetParameter) >= parameterCount))
        return Fail(error, "a mixer effect names a parameter that does not exist");
    size_t list;
    if (!r.Array(at + 28, parameterListCount, 4, list))
        return Fail(error, "a mixer effect's parameters lie outside the mixer description");
    // The list is known to fit in the block by now, which bounds the size of this allocation.
    e.parameters.resize(parameterListCount);
    for (uint32_t k = 0; k < parameterListCount; ++k)
    {
        r.Word(list + k * 4, e.parameters[k]);
        if (e.parameters[k] >= parameterCount)
            return Fail(error, "a mixer effect names a parameter that does not exist");
    }
    out.effects.push_back(std::move(e));
    return true;
}

bool ReadMixerExposedParameters(const MixerBlockReader& r, size_t exposed, uint32_t exposedCount, uint32_t parameterCount, AudioMixerConstant& out, std::string* error)
{
    // The caller has checked that the block holds this many entries.
    out.exposedParameters.resize(exposedCount);
    for (uint32_t k = 0; k < exposedCount; ++k)
    {
        r.Word(exposed + k * 4, out.exposedParameters[k]);
        if (out.exposedParameters[k] >= parameterCount)
            return Fail(error, "an exposed parameter does not exist");
    }
    return true;
}
}

// Succeeds only if the whole description is consistent. After a failure the output may hold the
// parts read so far, so callers must not use it; the error text is written only on failure.
bool ReadAudioMixerConstant(const uint8_t* data, size_t size, AudioMixerConstant& out, std::string* error)
{
    // Starts from an empty description, since the helpers append to its lists.
    out = AudioMixerConstant();
    const MixerBlockReader r(data, size);
    uint32_t groupCount, effectCount, snapshotCount, exposedCount;
    if (size < kHeaderSize || !r.Word(0, groupCount) || !r.Word(12, effectCount) || !r.Word(24, out.sideChainBufferCount) || !r.Word(32, snapshotCount) ||
        !r.Word(68, exposedCount))
        return Fail(error, "the mixer description is shorter than its header");
    if (groupCount == 0 || snapshotCount == 0)
        return Fail(error, "the mixer description has no master group or no snapshot");
    size_t groups, guids, effects, snapshots, exposed;
    // These checks cover the fixed-size records of each array, which lets the helpers read record
    // fields without testing each word. The lists that records point to are checked where they are
    // read.
    if (!r.Array(4, groupCount, kGroupSize, groups) || !r.Array(8, groupCount, 16, guids) || !r.Array(16, effectCount, kEffectSize, effects) ||
        !r.Array(36, snapshotCount, kSnapshotSize, snapshots) || !r.Array(76, exposedCount, 4, exposed))
        return Fail(error, "an array of the mixer description lies outside it");

    if (!ReadMixerSnapshots(r, snapshots, snapshotCount, out, error))
        return false;
    // Must follow the snapshots, the only lists filled so far; groups, effects and exposed
    // parameters are all checked against this count.
    const uint32_t parameterCount = out.ParameterCount();
    if (!CheckMixerSnapshots(out, parameterCount, error) || !ReadMixerGroups(r, groups, guids, groupCount, parameterCount, out, error) ||
        !CheckMixerGroupsReachMaster(out, groupCount, error))
        return false;
    if (!r.Names(48, groupCount, out.groupNames))
        return Fail(error, "the mixer group names lie outside the mixer description");
    for (uint32_t i = 0; i < effectCount; ++i)
        if (!ReadMixerEffect(r, effects + i * kEffectSize, groupCount, effectCount, parameterCount, out, error))
            return false;
    if (!ReadMixerExposedParameters(r, exposed, exposedCount, parameterCount, out, error))
        return false;
    // The block stores no count for these names, so they are read up to its end; the array must
    // stay the last one written.
    if (!r.Names(64, -1, out.pluginEffectNames))
        return Fail(error, "the plug-in effect names lie outside the mixer description");
    return true;
}
