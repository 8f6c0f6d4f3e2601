// The desktop's GTK services are modules loaded when first used, not libraries of the game.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include "engine/plugins/gtk_plugins.h"
#include "engine/services/services.h"
#include "engine_fixture.h"

namespace {

// Adds nothing to the fixture; the tests use its running engine and its documents folder.
class PluginTest : public EngineTest {};

#ifdef NASMA_WEBVIEW_MODULE
TEST_F(PluginTest, WebKitIsMappedOnlyOnceItsModuleIsLoaded) {
    // A started game that records a page (headless) has not loaded WebKitGTK or GTK.
    auto& web = e().services().webView();
    ASSERT_TRUE(web.open("https://example.com/page", {0, 0, 100, 100}));
    // The headless engine only records the page, which is why opening one needs no module.
    EXPECT_EQ(web.state()["shownIn"], "recorded");
    web.close();
    // These two checks must stay before the gtkPlugin call: loading the module maps WebKitGTK into
    // this process, and they would then fail.
    EXPECT_FALSE(eng::libraryMapped("libwebkit2gtk"));
    EXPECT_FALSE(eng::libraryMapped("libgtk-3"));
    const NasmaWebViewApi* api = eng::gtkPlugin<NasmaWebViewApi>(NASMA_WEBVIEW_MODULE, "nasma_webview_api");
    ASSERT_NE(api, nullptr);
    // The entry is a table of function pointers, and a null one would crash its first caller.
    EXPECT_TRUE(api->open && api->close && api->place && api->iterate);
    EXPECT_TRUE(eng::libraryMapped("libwebkit2gtk"));
}
#endif

#ifdef NASMA_NOTIFY_MODULE
TEST_F(PluginTest, TheNotificationModuleLoads) {
    const NasmaNotifyApi* api = eng::gtkPlugin<NasmaNotifyApi>(NASMA_NOTIFY_MODULE, "nasma_notify_api");
    ASSERT_NE(api, nullptr);
    EXPECT_TRUE(api->show && api->release && api->iterate);
    EXPECT_TRUE(eng::libraryMapped("libnotify"));
}
#endif

// Two ways to fail, one result: nasma-broken has a file that the dynamic loader rejects,
// nasma-absent has no file at all. Both must give a null entry.
TEST_F(PluginTest, AMissingOrBrokenModuleIsNoEntry) {
    auto dir = docs_ / "modules";
    // Inside docs_, so TearDown removes it with the rest.
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "nasma-broken.so") << "not a shared object";
    ::setenv("NASMA_PLUGIN_DIR", dir.c_str(), 1);
    EXPECT_EQ(eng::pluginEntry("nasma-broken", "nasma_webview_api"), nullptr);
    EXPECT_EQ(eng::pluginEntry("nasma-absent", "nasma_webview_api"), nullptr);
    ::unsetenv("NASMA_PLUGIN_DIR");
}

}  // namespace
