/*
 * Checks bundles, the class registry and symbol lookup against folders and device profiles made up
 * for each case. The main bundle, the registry and the profile are shared by the whole process, so
 * tests that move the bundle or change the profile put them back before they end. Framework tests
 * go through the same steps: put the framework in the profile, get the bundle, load it, then look
 * up what it offers.
 */
#include "Platform/Core/storage/Bundle.h"
#include "Platform/Core/storage/BundleInfo.h"
#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/threads/Symbols.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace
{
struct Layer : plat::Object
{
    // A recognisable value: reading 7 back shows that the object came from MakeLayer.
    int id = 7;
};

std::unique_ptr<plat::Object> MakeLayer()
{
    return std::make_unique<Layer>();
}

TEST(Bundle, MainBundleReadsItsInformationDictionaryAndResources)
{
    char folder[] = "/tmp/cobble-bundle-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    std::string path = folder;
    // Kept so that the shared main bundle can be moved back at the end.
    std::string saved = plat::Bundle::Main().Path();
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before SetMainBundlePath reads it.
    std::ofstream(path + "/Info.json") << R"({"UIStatusBarHidden": false, "UISupportedInterfaceOrientations": ["UIInterfaceOrientationPortrait"], "Name": "Cart"})";
    std::ofstream(path + "/LaunchScreen.storyboardc") << "";

    plat::Bundle::SetMainBundlePath(path);
    plat::Bundle& main = plat::Bundle::Main();
    EXPECT_FALSE(main.InfoValue("UIStatusBarHidden").AsBool(true));
    EXPECT_EQ(1u, main.InfoValue("UISupportedInterfaceOrientations").AsArray()->size());
    EXPECT_EQ("Cart", plat::GetBundleInfoString("Name").value_or(""));
    // The entry exists but is a boolean, and the string accessor does not convert it.
    EXPECT_FALSE(plat::GetBundleInfoString("UIStatusBarHidden")) << "not a string";
    EXPECT_EQ(path + "/LaunchScreen.storyboardc", main.PathForResource("LaunchScreen", "storyboardc").value_or(""));
    EXPECT_FALSE(main.PathForResource("LaunchScreen", "nib"));

    // Moving back reads the dictionary anew, so "Name" from the temporary folder must not survive.
    // The reference in main still holds, since the move changes the object in place.
    plat::Bundle::SetMainBundlePath(saved);
    EXPECT_FALSE(main.HasInfoValue("Name"));
    std::error_code error;
    std::filesystem::remove_all(path, error);
    EXPECT_FALSE(error) << error.message();
}

TEST(Bundle, FrameworksFollowTheDeviceAndOfferTheirClassesOnceLoaded)
{
    plat::RegisterClass("CAMetalLayer", MakeLayer, plat::kQuartzCoreFramework);
    plat::Bundle* quartz = plat::Bundle::AtPath(plat::kQuartzCoreFramework);
    ASSERT_NE(nullptr, quartz);
    // The class is registered already, yet the bundle hides it until Load has succeeded.
    EXPECT_EQ(nullptr, quartz->ClassNamed("CAMetalLayer"));
    EXPECT_TRUE(quartz->Load());
    ASSERT_NE(nullptr, quartz->ClassNamed("CAMetalLayer"));
    EXPECT_EQ(7, static_cast<Layer*>(plat::CreateInstance("CAMetalLayer").get())->id);

    plat::DeviceProfile profile = plat::FixedProfile();
    // Works on a copy of the profile; the device changes only with SetDeviceProfile.
    profile.frameworks.erase(plat::kQuartzCoreFramework);
    plat::SetDeviceProfile(profile);
    // The bundle made above still exists, but AtPath asks the profile first. The registry hides
    // the class for the same missing framework.
    EXPECT_EQ(nullptr, plat::Bundle::AtPath(plat::kQuartzCoreFramework));
    EXPECT_EQ(nullptr, plat::LookupClass("CAMetalLayer"));
    plat::ResetDeviceProfile();
}

TEST(Bundle, MetalDeviceComesOnlyFromALoadedMetalFramework)
{
    EXPECT_EQ(nullptr, plat::Bundle::AtPath(plat::kMetalFramework)) << "absent by default";
    plat::DeviceProfile profile = plat::FixedProfile();
    profile.frameworks.insert(plat::kMetalFramework);
    plat::SetDeviceProfile(profile);
    plat::Bundle* metal = plat::Bundle::AtPath(plat::kMetalFramework);
    ASSERT_NE(nullptr, metal);
    // Having the framework on the device is not enough: the symbol appears only after Load, and is
    // gone again after Unload.
    EXPECT_EQ(nullptr, plat::LookupSymbol("MTLCreateSystemDefaultDevice"));
    ASSERT_TRUE(metal->Load());
    // LookupSymbol gives an untyped address, so it must be cast to the function's signature before
    // the call.
    auto create = reinterpret_cast<void* (*)()>(plat::LookupSymbol("MTLCreateSystemDefaultDevice"));
    ASSERT_NE(nullptr, create);
    EXPECT_NE(nullptr, create());
    metal->Unload();
    EXPECT_EQ(nullptr, plat::LookupSymbol("MTLCreateSystemDefaultDevice"));
    plat::ResetDeviceProfile();
}

TEST(ClassRegistry, LaterRegistrationReplacesAndAbsentHides)
{
    plat::RegisterClass("AppDelegate", MakeLayer);
    const plat::ClassInfo* first = plat::LookupClass("AppDelegate");
    ASSERT_NE(nullptr, first);
    // The second registration replaces the first and has no factory: the class can still be looked
    // up, but no instance can be made.
    plat::RegisterClass("AppDelegate", nullptr);
    EXPECT_EQ(nullptr, plat::CreateInstance("AppDelegate"));
    plat::SetClassAbsent("AppDelegate", true);
    EXPECT_EQ(nullptr, plat::LookupClass("AppDelegate"));
    // Absence only hides the class; clearing it brings the registration back without registering
    // again.
    plat::SetClassAbsent("AppDelegate", false);
    EXPECT_NE(nullptr, plat::LookupClass("AppDelegate"));
    EXPECT_EQ(nullptr, plat::LookupClass("NoSuchClass"));
}

TEST(ClassRegistry, MethodsAreAddedOnlyWhereTheClassDoesNotRespond)
{
    plat::DeviceProfile profile = plat::FixedProfile();
    // Capabilities are keyed as "<class> <selector>"; without this entry UIScreen does not respond
    // to nativeScale, which leaves room to add it.
    profile.capabilities.erase("UIScreen nativeScale");
    plat::SetDeviceProfile(profile);
    // Only its address matters: it stands in for an implementation and is compared, never called.
    int marker = 0;
    EXPECT_TRUE(plat::RespondsToSelector("UIScreen", "maximumFramesPerSecond"));
    // Refused because the class already responds to this selector.
    EXPECT_FALSE(plat::AddMethod("UIScreen", "maximumFramesPerSecond", "q16@0:8", &marker));
    EXPECT_FALSE(plat::RespondsToSelector("UIScreen", "nativeScale"));
    EXPECT_TRUE(plat::AddMethod("UIScreen", "nativeScale", "d16@0:8", &marker));
    EXPECT_TRUE(plat::RespondsToSelector("UIScreen", "nativeScale"));
    EXPECT_EQ(&marker, plat::FindAddedMethod("UIScreen", "nativeScale"));
    EXPECT_EQ("d16@0:8", plat::AddedMethodTypeEncoding("UIScreen", "nativeScale"));
    EXPECT_FALSE(plat::AddMethod("UIScreen", "nativeScale", "d16@0:8", nullptr));
    // Added methods outlive the test unless removed, and would change what UIScreen responds to in
    // later ones.
    plat::RemoveAddedMethods();
    EXPECT_EQ(nullptr, plat::FindAddedMethod("UIScreen", "nativeScale"));
    plat::ResetDeviceProfile();
}
}
