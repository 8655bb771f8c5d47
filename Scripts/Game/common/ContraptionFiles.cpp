/*
 * Saves contraption datasets as encrypted XML files and loads them back; a few unrelated bit and
 * camera helpers stand at the end. A save turns the dataset into XML, encrypts it and writes it
 * under a name made from the key's digest, and a load takes the same path backwards. Exports skip
 * the cipher and write plain XML under a readable name. Key text and cipher are shared by the
 * whole process, so changing the text affects every later save and load.
 */
#include "Scripts/Game/saves/ContraptionFiles.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>

#include "Content/Manifest/ContraptionFiles.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/saves/SaveDataCipher.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/KeyValueStore.h"

namespace Cobblecart
{
namespace
{
namespace Files = Manifest::ContraptionFiles;

std::string s_KeyText = Files::kKeyText;
std::unique_ptr<SaveDataCipher> s_Cipher;

// Made once: the key derivation is slow on purpose.
const SaveDataCipher& Cipher()
{
    // Built on first use and again after SetKeyText has dropped it, so the returned reference must
    // not be kept across that call.
    if (s_Cipher == nullptr)
        s_Cipher = std::make_unique<SaveDataCipher>(s_KeyText);
    return *s_Cipher;
}

// Makes each missing level in turn, as mkdir creates only one. For /a/b the loop skips the leading
// slash, then handles /a and /a/b. An existing directory is accepted; a plain file in the way or a
// failed mkdir gives false, and levels already made stay.
bool MakeFolder(const std::string& folder)
{
    if (folder.empty())
        return false;
    std::string partial;
    for (std::size_t at = 0; at <= folder.size(); ++at)
    {
        if (at == folder.size() || (folder[at] == '/' && at > 0))
        {
            partial = folder.substr(0, at);
            struct stat info;
            if (::stat(partial.c_str(), &info) == 0)
            {
                if (!S_ISDIR(info.st_mode))
                    return false;
            }
            else if (::mkdir(partial.c_str(), 0700) != 0)
                return false;
        }
    }
    return true;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("The contraption file could not be opened.");
    in.seekg(0, std::ios::end);
    // tellg gives -1 on a failed stream, which has to be caught before the value becomes an
    // unsigned size.
    const std::streamoff length = in.tellg();
    if (length < 0)
        throw std::runtime_error("The contraption file could not be read.");
    if (length > std::numeric_limits<std::int32_t>::max())
        throw std::overflow_error(Files::kOverflowMessage);
    in.seekg(0, std::ios::beg);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (!in.read(bytes.data(), length))
        throw std::runtime_error("The contraption file could not be read.");
    return bytes;
}
}

// The full text is 20 digest bytes as hex pairs joined by dashes, 59 characters. Cutting it to 30
// keeps ten pairs with ten dashes, and without the dashes 20 digits remain. No character of the
// key itself reaches the path. Changing a step here would leave existing saves under names no
// longer looked up.
std::string ContraptionFiles::FileNameForKey(const std::string& key)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const SaveDataCipher::DigestBytes digest = SaveDataCipher::ComputeDigest(key);
    std::string text;
    for (std::size_t i = 0; i < digest.size(); ++i)
    {
        if (i > 0)
            text += '-';
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    text.resize(30);
    const std::string removed = Files::kRemovedText;
    for (std::size_t at = text.find(removed); !removed.empty() && at != std::string::npos; at = text.find(removed, at))
        text.erase(at, removed.size());
    return text + Files::kExtension;
}

// Gives an empty string, not a path led by the separator, when there is no data path; MakeFolder
// and LoadDatasetIn both refuse an empty folder.
std::string ContraptionFiles::GetFolder()
{
    System::String* root = ZizavEngine::Application::get_persistentDataPath();
    const std::string folder = root != nullptr ? root->ToUtf8() : std::string();
    return folder.empty() ? std::string() : folder + Files::kSeparator + Files::kFolder;
}

std::string ContraptionFiles::PathIn(const std::string& folder, const std::string& key)
{
    return folder + Files::kSeparator + FileNameForKey(key);
}

// An empty text brings back the built-in one. Dropping the cipher makes the next use derive its
// key afresh; files written under the earlier text then load as kDamaged.
void ContraptionFiles::SetKeyText(const std::string& keyText)
{
    s_KeyText = keyText.empty() ? std::string(Files::kKeyText) : keyText;
    s_Cipher.reset();
}

bool ContraptionFiles::SaveDatasetIn(const std::string& folder, const std::string& key, const ListContainer& dataset)
{
    const std::string bytes = Cipher().Encrypt(dataset.ToXml());
    return MakeFolder(folder) && WriteFileAtomically(PathIn(folder, key), bytes);
}

// Numbers count from one: Meadow with index 2 becomes Meadow_3.xml. The sum is done in 64 bits
// because the largest 32-bit index plus one would overflow.
std::string ContraptionFiles::ExportFileName(const std::string& name, bool numbered, std::int32_t index)
{
    std::string text = name;
    const std::string removed = Files::kRemovedText;
    for (std::size_t at = text.find(removed); at != std::string::npos; at = text.find(removed, at))
        text.erase(at, removed.size());
    if (numbered)
    {
        std::string number = kExportNumberFormat;
        number.replace(number.find("{0}"), 3, std::to_string(static_cast<std::int64_t>(index) + 1));
        text += number;
    }
    return text + kExportExtension;
}

bool ContraptionFiles::ExportDataset(const std::string& name, const ListContainer& dataset, bool numbered, std::int32_t index)
{
    System::String* root = ZizavEngine::Application::get_dataPath();
    return ExportDatasetIn(root != nullptr ? root->ToUtf8() : std::string(), name, dataset, numbered, index);
}

bool ContraptionFiles::ExportDatasetIn(const std::string& root, const std::string& name, const ListContainer& dataset, bool numbered, std::int32_t index)
{
    // The name is the file's name only: no way out of the export folder.
    if (root.empty() || name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." || name == "..")
        return false;
    const std::string folder = root + Files::kSeparator + (numbered ? kNumberedExportFolder : kExportFolder);
    return MakeFolder(folder) && WriteFileAtomically(folder + Files::kSeparator + ExportFileName(name, numbered, index), dataset.ToXml());
}

// The dataset is emptied first, so the caller's earlier units never survive a load. kMissing means
// an empty folder text or a failed stat; after that, a failed read, decryption or parse ends in
// kDamaged, with the dataset emptied again in case the parse had begun to fill it.
ContraptionFiles::LoadResult ContraptionFiles::LoadDatasetIn(const std::string& folder, const std::string& key, ListContainer& dataset)
{
    dataset.Clear();
    const std::string path = PathIn(folder, key);
    struct stat info;
    if (folder.empty() || ::stat(path.c_str(), &info) != 0)
        return LoadResult::kMissing;
    try
    {
        const std::string plain = Cipher().Decrypt(ReadFile(path), 0);
        std::string error;
        if (dataset.FromXml(plain, &error))
            return LoadResult::kLoaded;
    }
    catch (const std::exception&)
    {
    }
    catch (const plat::do2rur::ManagedException&)
    {
    }
    dataset.Clear();
    return LoadResult::kDamaged;
}

ListContainer ContraptionFiles::LoadDataset(const std::string& key)
{
    ListContainer dataset;
    LoadDataset(key, dataset);
    return dataset;
}

// Asset bytes are parsed as plain XML, without decryption. A dead asset, absent bytes or a failed
// parse gives an empty dataset.
ListContainer ContraptionFiles::LoadDatasetFromAsset(ZizavEngine::TextAsset* asset)
{
    ListContainer dataset;
    if (!IsAlive(asset))
        return dataset;
    plat::do2rur::Array<std::uint8_t>* bytes = asset->get_bytes();
    if (bytes == nullptr)
        return dataset;
    const std::string text(reinterpret_cast<const char*>(bytes->Data()), static_cast<std::size_t>(bytes->Length()));
    std::string error;
    if (!dataset.FromXml(text, &error))
        dataset.Clear();
    return dataset;
}

// Bit 31 is left out, so the sign never counts: -1 gives 30, and the smallest int gives -1 just as
// 0 does.
std::int32_t ContraptionFiles::HighestBit(std::int32_t value)
{
    for (std::int32_t bit = 30; bit >= 0; --bit)
        if ((value & (1 << bit)) != 0)
            return bit;
    return -1;
}

// Follows the ray from the eye through the viewport point to where z is 0. With the eye at z -10
// and the far point at z 90, s is 10 / 100, so the result lies a tenth of the way along.
ZizavEngine::Vector3 ContraptionFiles::ViewportToGroundPlane(float vx, float vy)
{
    ZizavEngine::Camera* camera = CachedBehaviour::get_mainCamera();
    if (!IsAlive(camera))
        plat::do2rur::RaiseNullReference();
    const ZizavEngine::Vector3 far = camera->ViewportToWorldPoint(ZizavEngine::Vector3 {vx, vy, camera->get_farClipPlane()});
    const ZizavEngine::Vector3 eye = camera->get_transform()->get_position();
    const float dz = far.z - eye.z;
    // A ray parallel to the plane never meets it: the point below the eye stands in.
    const float s = dz != 0.0f ? -eye.z / dz : 0.0f;
    return ZizavEngine::Vector3 {eye.x + (far.x - eye.x) * s, eye.y + (far.y - eye.y) * s, 0.0f};
}

// t is the share of the segment that can be kept, the smaller of what both axes allow. From (0.5,
// 0.5) to (2.5, 3.0) x allows 0.25 and y 0.2, which gives (0.9, 1.0). from has to lie inside the
// viewport, or t can turn negative.
ZizavEngine::Vector3 ContraptionFiles::ClipViewportSegment(ZizavEngine::Vector3 from, ZizavEngine::Vector3 to)
{
    const float step[2] = {to.x - from.x, to.y - from.y};
    const float start[2] = {from.x, from.y};
    float t = 1.0f;
    for (int axis = 0; axis < 2; ++axis)
    {
        if (step[axis] < 0.0f)
            t = std::min(t, -start[axis] / step[axis]);
        else if (step[axis] > 0.0f)
            t = std::min(t, (1.0f - start[axis]) / step[axis]);
    }
    return ZizavEngine::Vector3 {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t};
}

ZizavEngine::Vector3 ContraptionFiles::ClipToViewport(ZizavEngine::Vector3 from, ZizavEngine::Vector3 to)
{
    ZizavEngine::Camera* camera = CachedBehaviour::get_mainCamera();
    if (!IsAlive(camera))
        plat::do2rur::RaiseNullReference();
    const ZizavEngine::Vector3 a = camera->WorldToViewportPoint(from);
    const ZizavEngine::Vector3 b = camera->WorldToViewportPoint(to);
    return camera->ViewportToWorldPoint(ClipViewportSegment(a, b));
}
}
