/*
 * Builds the dialogs and the bundle files for downloadable content. The dialogs share one plate
 * picture and one material; they are gathered in a local content object first and then merged into
 * the caller's resources. Each bundle goes another way: a picture is drawn into a texture,
 * serialized to memory together with its bundle object, and packed into an archive on disk. The
 * manager's entries and the bundle files are driven by the same manifest arrays, so an entry's
 * index picks its name, picture and start flag alike.
 */
#include "Tools/DataGen/services/ContentBundleContent.h"

#include "Content/Manifest/services/ContentBundles.h"
#include "Content/Manifest/menus/Notices.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Modules/Physics/BoxCollider.h"
#include "Runtime/Archive/ArchiveStorageWriter.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Compression/Compression.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Game/content/ContentBundleManager.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/dialogs/MessageDialog.h"
#include "Tools/DataGen/menus/ButtonContent.h"
#include "Tools/DataGen/art/FontContent.h"
#include "Tools/DataGen/writing/PersistentManagerWriteSupport.h"
#include "Tools/DataGen/writing/SerializedFileWriter.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace
{
namespace Names = Manifest::ContentBundles;

constexpr float kDialogPixelsPerUnit = 100.0f;
// In units: at 100 pixels per unit the plate picture is 1000 by 500 pixels.
constexpr float kPlateSize[2] = {10.0f, 5.0f};
constexpr float kButtonSize[2] = {3.0f, 1.1f};
// In front of the menu camera, over every screen's plates and labels.
constexpr float kDialogDepth = -3.0f;
// Base of the sorting orders: plates draw at 60, buttons at 62 and labels at 65, so text stays on
// top whatever order the objects were made in.
constexpr int kDialogOrder = 60;
constexpr uint32_t kBundleBlockSize = 64 * 1024;

// A deep blue plate with a bevelled gold rim and a lighter panel for the message.
SpriteArt::Canvas DialogPlatePicture()
{
    using namespace SpriteArt;
    const float w = kPlateSize[0], h = kPlateSize[1];
    Canvas c(int(w * kDialogPixelsPerUnit), int(h * kDialogPixelsPerUnit), w, h);
    Style plate;
    plate.fill = VerticalGradient(Rgb(70, 110, 190), h, Rgb(30, 52, 112), 0.0f);
    plate.outline = Rgb(236, 190, 70);
    plate.outlineWidth = 0.09f;
    plate.bevelWidth = 0.16f;
    plate.bevelStrength = 0.4f;
    plate.shadowOffsetY = -0.08f;
    plate.shadowSoftness = 0.12f;
    plate.shadowAlpha = 0.45f;
    // The third and fourth arguments are half extents. Taking 0.12 off them keeps a margin inside
    // the canvas for the outline and the shadow.
    c.Draw(RoundedRect(w * 0.5f, h * 0.5f, w * 0.5f - 0.12f, h * 0.5f - 0.12f, 0.45f), plate);
    Style panel;
    panel.fill = VerticalGradient(Rgb(232, 240, 252), h, Rgb(188, 206, 236), 0.0f);
    panel.outline = Rgb(22, 38, 84);
    panel.outlineWidth = 0.04f;
    // Seen from the plate's middle the panel is centred at 0.12 * 5 = 0.6 and reaches from -0.65
    // to 1.85. The message objects use the same 0.12 factor, so move both together.
    c.Draw(RoundedRect(w * 0.5f, h * 0.62f, w * 0.42f, h * 0.25f, 0.25f), panel);
    return c;
}

// The retry button's mark, a circling arrow; the play button's, a triangle.
SpriteArt::Shape ButtonMark(bool retry)
{
    using namespace SpriteArt;
    const float w = kButtonSize[0], h = kButtonSize[1];
    // The mark is centred at (0.6, 0.55) on a button of 3 by 1.1 units. This leaves the right side
    // to the caption, which is shifted right by a tenth of the width.
    const float x = w * 0.2f, y = h * 0.5f;
    if (!retry)
        return Polygon({{x - 0.14f, y - 0.22f}, {x - 0.14f, y + 0.22f}, {x + 0.2f, y}});
    // The smaller disc cut from the larger leaves a band 0.11 wide.
    const Shape ring = Difference(Disc(x, y, 0.26f), Disc(x, y, 0.15f));
    const Shape opening = Polygon({{x, y}, {x + 0.4f, y + 0.05f}, {x + 0.4f, y + 0.4f}});
    const Shape head = Polygon({{x + 0.1f, y + 0.02f}, {x + 0.4f, y + 0.02f}, {x + 0.25f, y + 0.22f}});
    // The gap is cut before the arrowhead is added; the other way round, the cut would take part
    // of the head too.
    return Union(Difference(ring, opening), head);
}

// Puts a text on the holder, lifts it above the dialog's pictures and registers what was attached.
// The colour is taken as a reference to an array of four, so an array of another length does not
// compile.
void DialogLabel(GameObject& holder, const char* text, float size, const uint8_t (&colour)[4], const FontContent& fonts, GameLevelContent& content)
{
    TextLabelSettings settings;
    settings.text = text;
    settings.characterSize = size;
    settings.anchor = 4;
    settings.alignment = 1;
    for (int i = 0; i < 4; ++i)
        settings.color[i] = colour[i];
    for (Object* object : AttachTextLabel(holder, settings, fonts))
    {
        // The attached objects are of mixed types, and the sorting order belongs to the renderer.
        // The others are just registered.
        if (Renderer* renderer = dynamic_cast<Renderer*>(object))
            renderer->SetSortingOrder(kDialogOrder + 5);
        content.objects.push_back(object);
    }
}

// Builds the retry or the skip dialog: plate, message, and a button with its mark and caption. The
// flag chooses names, texts, button colour, mark and resource name, while the layout is shared.
// The result is found later through the resource entry added at the end.
GameObject& MakeDialog(bool retry, Material& look, const FontContent& fonts, GameLevelContent& made)
{
    using namespace SpriteArt;
    const char* name = retry ? "RetryContentDialog" : "SkipContentDialog";
    GameObject& root = MakeContentObject(name, nullptr, Vector3f(0, 0, kDialogDepth), made);
    AttachContentPicture(root, name, DialogPlatePicture(), kDialogPixelsPerUnit, look, made).SetSortingOrder(kDialogOrder);
    // Dark text is for the light panel, white text for the coloured button.
    const uint8_t dark[4] = {22, 34, 70, 255};
    const uint8_t light[4] = {255, 255, 255, 255};
    GameObject& message = MakeContentObject(Names::kDialogMessage, &root, Vector3f(0, kPlateSize[1] * 0.12f, -0.05f), made);
    DialogLabel(message, retry ? Names::kRetryText : Names::kSkipText, 0.12f, dark, fonts, made);

    // The button is centred 1.5 below the middle and its top lies at -0.95, clear of the panel's
    // lower edge at -0.65.
    GameObject& button = MakeContentObject(Names::kDialogButton, &root, Vector3f(0, -kPlateSize[1] * 0.3f, -0.05f), made);
    const Colour plate = retry ? Rgb(230, 140, 40) : Rgb(84, 176, 92);
    AttachContentPicture(button, retry ? "RetryContentButton" : "SkipContentButton", ButtonPlatePicture(kButtonSize[0], kButtonSize[1], plate, ButtonMark(retry), 0.35f),
        kDialogPixelsPerUnit, look, made)
        .SetSortingOrder(kDialogOrder + 2);
    BoxCollider* box = static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
    // Matches the drawn button plate, so the whole picture takes the press.
    box->SetSize(Vector3f(kButtonSize[0], kButtonSize[1], 0.2f));
    made.objects.push_back(box);
    AttachContentScript<Cobblecart::CallbackHolder>(button, MakeContentScript(*Cobblecart::CallbackHolder::StaticClass(), made), made).Ctor();
    GameObject& caption = MakeContentObject("Caption", &button, Vector3f(kButtonSize[0] * 0.1f, 0, -0.05f), made);
    DialogLabel(caption, retry ? Names::kRetryButtonText : Names::kSkipButtonText, 0.2f, light, fonts, made);
    made.resources.emplace_back(retry ? Names::kRetryDialogResource : Names::kSkipDialogResource, &root);
    return root;
}

// The menu art: a red ribbon banner with gold stars; the level art: a wooden signpost.
SpriteArt::Canvas BundlePicture(int index)
{
    using namespace SpriteArt;
    // Sizes are listed in pixels and drawn at 64 pixels per unit, so a 128-pixel side would be 2
    // units. The shapes follow w and h, but outlines and bevels have fixed widths.
    const int pw = Names::kPictureSizes[index][0], ph = Names::kPictureSizes[index][1];
    const float w = float(pw) / 64.0f, h = float(ph) / 64.0f;
    Canvas c(pw, ph, w, h);
    Style style;
    style.outlineWidth = 0.05f;
    style.bevelWidth = 0.08f;
    style.bevelStrength = 0.35f;
    // Index 0 is the ribbon. Any other index gets the signpost, so a further entry would repeat
    // that picture at its own size.
    if (index == 0)
    {
        style.fill = VerticalGradient(Rgb(240, 90, 80), h, Rgb(160, 26, 34), 0.0f);
        style.outline = Rgb(80, 10, 16);
        // The points at 0.45 from either end pull the short edges inward, which gives the ribbon
        // its notched tails.
        const Shape ribbon = Polygon({{0.05f, h * 0.2f}, {w - 0.05f, h * 0.2f}, {w - 0.45f, h * 0.5f}, {w - 0.05f, h * 0.8f}, {0.05f, h * 0.8f}, {0.45f, h * 0.5f}});
        c.Draw(ribbon, style);
        Style star;
        star.fill = RadialGradient(w * 0.5f, h * 0.6f, h * 0.4f, Rgb(255, 240, 150), Rgb(230, 160, 30));
        star.outline = Rgb(120, 70, 10);
        star.outlineWidth = 0.03f;
        // The stars stand at 0.3, 0.5 and 0.7 of the width, the middle one larger.
        for (int s = 0; s < 3; ++s)
            c.Draw(Star(w * (0.3f + 0.2f * float(s)), h * 0.5f, h * (s == 1 ? 0.24f : 0.18f), h * (s == 1 ? 0.11f : 0.08f), 5), star);
    }
    else
    {
        style.fill = VerticalGradient(Rgb(196, 140, 80), h, Rgb(120, 76, 36), 0.0f);
        style.outline = Rgb(60, 36, 14);
        c.Draw(RoundedRect(w * 0.5f, h * 0.3f, w * 0.06f, h * 0.28f, 0.04f), style);
        c.Draw(Polygon({{w * 0.12f, h * 0.5f}, {w * 0.72f, h * 0.5f}, {w * 0.9f, h * 0.67f}, {w * 0.72f, h * 0.84f}, {w * 0.12f, h * 0.84f}}), style);
        Style nail;
        nail.fill = Flat(Rgb(70, 70, 76));
        c.Draw(Union(Disc(w * 0.2f, h * 0.67f, 0.05f), Disc(w * 0.64f, h * 0.67f, 0.05f)), nail);
    }
    return c;
}

// Writes one entry's bundle and returns whether both the serialized file and the archive
// succeeded. The bundle object and texture exist just for this call.
bool WriteBundle(PersistentManager& writer, int index, const EngineString& folder, EngineString* error)
{
    using namespace SpriteArt;
    const std::string name = Names::kEntryNames[index];
    // For an entry named "menu" the node is "CAB-menu" and the path "archive:/CAB-menu/CAB-menu".
    // The archive's node below must carry the same name, or that path would not lead to the file.
    const std::string node = "CAB-" + name;
    // The player opens the bundle's file under this path.
    const std::string pathName = "archive:/" + node + "/" + node;
    AssetBundle& bundle = *CreateObjectOfType<AssetBundle>();
    bundle.SetName(name.c_str());
    bundle.SetAssetBundleName(name.c_str());
    const std::string picturePath = Names::kPicturePaths[index];
    // The texture takes the last part of the path: "a/b/banner" gives "banner". Without a slash,
    // rfind returns npos, adding 1 wraps to 0, and the whole text is kept.
    Texture2D& texture = MakeTexture(picturePath.substr(picturePath.rfind('/') + 1).c_str(), BundlePicture(index));
    // One list serves both the registration and the writing, so an object has the same ID in both.
    std::vector<SerializedFileObject> objects {{&bundle, 1}, {&texture, 2}};
    // The objects receive their path and ID before serialization, because the bundle holds
    // references to the texture.
    for (const SerializedFileObject& entry : objects)
        PersistentManagerWriteSupport::MakeObjectPersistent(writer, *entry.object, pathName.c_str(), entry.pathID);
    dynamic_array<PPtr<Object>> preload;
    preload.push_back(PPtr<Object>(&texture));
    // The asset is listed under its full path with the extension, unlike the texture's own short
    // name.
    bundle.AddAsset((picturePath + ".png").c_str(), PPtr<Object>(&texture), preload);

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // Serialized to memory first, since the archive wants the byte count when the node is added.
    bool written = WriteSerializedFile(pathName.c_str(), objects.data(), objects.size(), SerializedFileWriteSettings(), bytes, error);
    if (written)
    {
        // No separator is put between this and the file name, so a prefix that names a folder has
        // to end with its own slash.
        const std::string directory = std::string(folder.c_str()) + "/Raw/" + Names::kStreamingPrefix;
        std::error_code ignored;
        // With an error code passed in, a failure here does not throw, and a folder that already
        // exists is not an error.
        std::filesystem::create_directories(directory, ignored);
        const std::string archivePath = directory + name + "." + Names::kVariant;
        ArchiveStorageWriter archive;
        // The steps depend on their order, and the first one to fail skips the rest. The data goes
        // in uncompressed.
        written = archive.Begin(archivePath.c_str(), true) && archive.AddNode(node.c_str(), kArchiveNodeSerializedFile, 0, bytes.size()) &&
                  archive.BeginBlock(false, kCompressionNone, 0, kBundleBlockSize) && archive.AddData(bytes.data(), bytes.size()) && archive.Finish(nullptr);
        // This message covers the archive steps alone. WriteSerializedFile was given the error
        // pointer itself, and the pointer may be null here.
        if (!written && error != nullptr)
            *error = EngineString("Could not write ") + archivePath.c_str();
    }
    // Reached on success and on failure alike, as nothing above returns early. Keep it so, or the
    // two objects would be left behind.
    DestroySingleObject(&texture);
    DestroySingleObject(&bundle);
    return written;
}
}

// Gives the manager one entry per name, in manifest order. The start flags are read by the same
// index, so both arrays need the same length and order.
void FillContentBundleManager(Cobblecart::ContentBundleManager& manager)
{
    constexpr int count = int(std::size(Names::kEntryNames));
    manager.Entries = plat::do2rur::NewArray<Cobblecart::ContentEntry*>(count);
    for (int i = 0; i < count; ++i)
    {
        auto* entry = plat::do2rur::New<Cobblecart::ContentEntry>();
        entry->Name = System::String::New(Names::kEntryNames[i]);
        entry->LoadAtStart = Names::kEntryLoadAtStart[i];
        (*manager.Entries)[i] = entry;
    }
}

// The notice on the same plate: its text over the light panel, and an OK button that closes it
// (its call is wired where the notice is shown).
GameObject& MakeNotice(Material& look, const FontContent& fonts, GameLevelContent& made)
{
    namespace Notices = Manifest::Notices;
    using namespace SpriteArt;
    GameObject& root = MakeContentObject(Notices::kObject, nullptr, Vector3f(0, 0, 0), made);
    AttachContentPicture(root, Notices::kObject, DialogPlatePicture(), kDialogPixelsPerUnit, look, made).SetSortingOrder(kDialogOrder);
    BoxCollider* shield = static_cast<BoxCollider*>(AddComponent(root, TypeOf<BoxCollider>()));
    // Covers the whole plate so that a press beside the button lands on the notice and not on what
    // lies behind it. Its front face is at -0.05, while the button's is at -0.05 - 0.1 = -0.15, so
    // from the front the button is still hit first.
    shield->SetSize(Vector3f(kPlateSize[0], kPlateSize[1], 0.1f));
    made.objects.push_back(shield);
    auto& dialog = AttachContentScript<Cobblecart::MessageDialog>(root, MakeContentScript(*Cobblecart::MessageDialog::StaticClass(), made), made);
    const uint8_t dark[4] = {22, 34, 70, 255};
    const uint8_t light[4] = {255, 255, 255, 255};
    GameObject& message = MakeContentObject(Notices::kText, &root, Vector3f(0, kPlateSize[1] * 0.12f, -0.05f), made);
    // Left empty; the script reaches the text through bodyText, set next. The label has to be
    // attached first, as the text component is looked up on this object.
    DialogLabel(message, "", 0.12f, dark, fonts, made);
    dialog.bodyText = static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(message.QueryComponent<TextRenderingPrivate::TextMesh>()));
    GameObject& button = MakeContentObject(Notices::kButton, &root, Vector3f(0, -kPlateSize[1] * 0.3f, -0.05f), made);
    const float w = kButtonSize[0], h = kButtonSize[1];
    // Two strokes that share the point (0.6, 0.352), so the tick has no gap at its corner.
    const Shape tick = Union(Capsule(w * 0.14f, h * 0.5f, w * 0.2f, h * 0.32f, 0.05f), Capsule(w * 0.2f, h * 0.32f, w * 0.3f, h * 0.7f, 0.05f));
    AttachContentPicture(button, Notices::kButton, ButtonPlatePicture(w, h, Rgb(84, 176, 92), tick, 0.35f), kDialogPixelsPerUnit, look, made).SetSortingOrder(kDialogOrder + 2);
    BoxCollider* box = static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
    box->SetSize(Vector3f(w, h, 0.2f));
    made.objects.push_back(box);
    AttachContentScript<Cobblecart::CallbackHolder>(button, MakeContentScript(*Cobblecart::CallbackHolder::StaticClass(), made), made).Ctor();
    GameObject& caption = MakeContentObject("Caption", &button, Vector3f(w * 0.1f, 0, -0.05f), made);
    DialogLabel(caption, Notices::kButtonText, 0.2f, light, fonts, made);
    // Starts hidden, with its children's own flags untouched, so activating the root shows the
    // complete notice.
    root.SetActive(false);
    made.resources.emplace_back(Notices::kResource, &root);
    return root;
}

// Makes the retry and skip dialogs and the notice with one common material, then merges them into
// the content.
void MakeContentBundleDialogs(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial)
{
    const float white[4] = {1, 1, 1, 1};
    // A separate collection is needed because the helpers list what they make under objects, while
    // these belong among the resource objects.
    GameLevelContent made;
    Material& look = makeMaterial("ContentDialogLook", Manifest::Shaders::kSprite, white);
    made.objects.push_back(&look);
    made.assets.push_back(&look);
    MakeDialog(true, look, fonts, made);
    MakeDialog(false, look, fonts, made);
    MakeNotice(look, fonts, made);
    // The one list that changes its name on the way: objects become resourceObjects. The other
    // three are appended to their namesakes.
    content.resourceObjects.insert(content.resourceObjects.end(), made.objects.begin(), made.objects.end());
    content.assets.insert(content.assets.end(), made.assets.begin(), made.assets.end());
    content.roots.insert(content.roots.end(), made.roots.begin(), made.roots.end());
    content.resources.insert(content.resources.end(), made.resources.begin(), made.resources.end());
}

// Stops at the first entry that fails. Bundles written before it stay on disk.
bool WriteContentBundles(PersistentManager& writer, const EngineString& folder, EngineString* error)
{
    for (int i = 0; i < int(std::size(Names::kEntryNames)); ++i)
        if (!WriteBundle(writer, i, folder, error))
            return false;
    return true;
}
