#include "Scripts/Binding/storage/AssetsInfoDict.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
std::string AssetsDictThrown(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const ArgumentNullError& e)
    {
        return std::string("null|") + e.what() + "|" + e.ParamName();
    }
    catch (const ArgumentOutOfRangeError& e)
    {
        return std::string("range|") + e.what() + "|" + e.ParamName();
    }
    catch (const ArgumentError& e)
    {
        return std::string("argument|") + e.what() + "|" + e.ParamName();
    }
    catch (const ObjectDisposedError& e)
    {
        return std::string("disposed|") + e.what();
    }
    return "none";
}

Assets::Info Named(const std::string& name)
{
    Assets::Info info;
    info.SetName(name);
    return info;
}

// Records go in as copies and come out as views of the stored entries, in byte order of their
// names; a name not found gives a view of nothing.
TEST(AssetsInfoDictProxy, RecordsAreStoredAsCopiesAndReadAsViewsInByteOrder)
{
    AssetsInfoDict infos;
    infos.Add("level", Named("level-1"));
    infos.Set("Music", Named("music"));
    infos.Set("boot", Named("boot"));
    EXPECT_EQ((std::vector<std::string> {"Music", "boot", "level"}), infos.Keys());

    Assets::Info view = infos.Get("level");
    infos.Set("level", Named("level-2"));
    EXPECT_EQ("level-2", view.GetName());
    EXPECT_EQ("range||key already exists", AssetsDictThrown([&] { infos.Add("level", Named("other")); }));
    EXPECT_EQ("level-2", infos.Get("level").GetName());

    const std::vector<Assets::Info> values = infos.Values();
    ASSERT_EQ(3u, values.size());
    EXPECT_EQ(Assets::Info::GetNativePtr(&view), Assets::Info::GetNativePtr(&values[2]));
    EXPECT_EQ("music", values[0].GetName());

    Assets::Info found;
    EXPECT_FALSE(infos.TryGetValue("absent", found));
    EXPECT_EQ(nullptr, Assets::Info::GetNativePtr(&found));
    EXPECT_FALSE(infos.Remove("absent"));

    // Exactly as many places as entries after the start are enough; one fewer is refused whole.
    std::vector<AssetsInfoDict::Pair> exact;
    for (int i = 0; i < 4; ++i)
        exact.emplace_back("", Assets::Info(nullptr, false));
    infos.CopyTo(&exact, 1);
    EXPECT_EQ("", exact[0].first);
    EXPECT_EQ("boot", exact[2].second.GetName());
    EXPECT_EQ("level", exact[3].first);
    exact.pop_back();
    exact[1].first = "kept";
    EXPECT_EQ(std::string("argument|") + MlnSdkListTexts::kTooMany + "|", AssetsDictThrown([&] { infos.CopyTo(&exact, 1); }));
    EXPECT_EQ("kept", exact[1].first);
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}

TEST(AssetsInfoDictProxy, RefusalsRaiseTheMapsTextsAndADisposedDictionaryRefusesEveryMember)
{
    AssetsInfoDict infos;
    infos.Add("a", Named("a"));
    Assets::Info released = Named("r");
    released.Dispose();
    AssetsInfoDict disposed;
    disposed.Dispose();
    const std::string kDisposed = "disposed|Cannot access a disposed object: AssetsInfoDict";
    struct Case
    {
        const char* name;
        std::function<void()> call;
        std::string thrown;
    };
    const Case cases[] = {
        {"absent name", [&] { infos.Get("z"); }, "range||key not found"},
        {"released record set", [&] { infos.Set("n", released); },
            "null|std::map< std::string,mln::Assets::Info >::mapped_type const & type is null|"},
        {"copy of a disposed map", [&] { AssetsInfoDict copy(&disposed); },
            "null|std::map< std::string,mln::Assets::Info,std::less< std::string > > const & type is null|"},
        {"copy of no map", [&] { AssetsInfoDict copy(nullptr); },
            "null|std::map< std::string,mln::Assets::Info,std::less< std::string > > const & type is null|"},
        {"disposed read", [&] { disposed.Get("a"); }, kDisposed},
        {"disposed keys", [&] { disposed.Keys(); }, kDisposed},
        {"disposed values", [&] { disposed.Values(); }, kDisposed},
        {"disposed enumerator", [&] { AssetsInfoDictEnumerator step = disposed.GetEnumerator(); }, kDisposed},
    };
    for (const Case& entry : cases)
    {
        EXPECT_EQ(entry.thrown, AssetsDictThrown(entry.call)) << entry.name;
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << entry.name;
    }
    EXPECT_EQ((std::vector<std::string> {"a"}), infos.Keys());
}
}
}
