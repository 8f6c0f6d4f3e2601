#include "engine/core/source_dir.h"
#include <unordered_map>
#include <unordered_set>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/text/text_layout.h"

namespace eng::text {

namespace {
const char* const kDefaultName = "default";
const char* const kGlyphFallbackFile = "fonts/DejaVuSans.ttf";
}  // namespace

struct FontRegistry::Impl {
    std::string resDir;                                  // empty: not set, follow eng::dirs()
    std::unordered_map<std::string, std::string> files;  // name -> file under res
    // Resolutions depend on the res dir and the registrations; remembered per name so a
    // layout does not stat the file again, and a fallback is logged once per name.
    mutable std::string resolvedFor;
    mutable std::unordered_map<std::string, FontChoice> resolved;
    mutable std::unordered_set<std::string> warned;

    void warnOnce(const std::string& name, const std::string& line) const {
        if (warned.insert(name).second) eng::logWarning("text", line);
    }
};

FontRegistry& FontRegistry::instance() {
    static FontRegistry registry;
    return registry;
}

FontRegistry::FontRegistry() : impl_(std::make_unique<Impl>()) {
    const char* sans = "fonts/NotoSansArabic-Regular.ttf";
    const char* sansBold = "fonts/NotoSansArabic-Bold.ttf";
    for (const char* name :
         {kDefaultName, "native.systemFont", "CoconNextArabic-Light", "CoconNextArabic", "CoconNextArabic-Regular"})
        impl_->files[name] = sans;
    impl_->files["native.systemFontBold"] = sansBold;
    impl_->files["CoconNextArabic-Bold"] = sansBold;
    impl_->files["AdobeArabic-Regular"] = "fonts/NotoNaskhArabic-Regular.ttf";
    impl_->files["AdobeArabic-Bold"] = "fonts/NotoNaskhArabic-Bold.ttf";
    impl_->files["Mesmerize"] = "fonts/NotoKufiArabic-Bold.ttf";
    impl_->files["Mesmerize Rg"] = "fonts/NotoKufiArabic-Regular.ttf";
    // Latin, symbols and Arabic in one face: for a text that must not mix two.
    impl_->files["DejaVuSans"] = kGlyphFallbackFile;
}

void FontRegistry::setResourceDir(const std::string& resDir) {
    impl_->resDir = resDir;
    clearCache();  // cached layouts may name files of the old folder
}

// An explicit folder wins, then the one in eng::dirs(), then res under the source tree. It is
// worked out anew on each call, so a later change to eng::dirs() takes effect.
std::string FontRegistry::resourceDir() const {
    if (!impl_->resDir.empty()) return impl_->resDir;
    if (!eng::dirs().res.empty()) return eng::dirs().res;
    return std::string(NASMA_SOURCE_DIR) + "/res";
}

void FontRegistry::registerFont(const std::string& name, const std::string& fileUnderRes) {
    impl_->files[name] = fileUnderRes;
    // Drops the answers for all names, since names that fell back depend on the default entry,
    // which may be the one replaced.
    impl_->resolved.clear();
    // Lets the name be logged again if the new file is missing as well.
    impl_->warned.erase(name);
    clearCache();
}

bool FontRegistry::has(const std::string& name) const { return impl_->files.count(name) > 0; }

std::string FontRegistry::fileFor(const std::string& name) const { return resolve(name).file; }

FontChoice FontRegistry::resolve(const std::string& requested) const {
    const std::string res = resourceDir();
    if (res != impl_->resolvedFor) {
        impl_->resolved.clear();
        impl_->resolvedFor = res;
    }
    // No font name means the system font, which is not a fallback.
    const std::string name = requested.empty() ? kDefaultName : requested;
    if (auto it = impl_->resolved.find(name); it != impl_->resolved.end()) return it->second;

    FontChoice choice;
    auto it = impl_->files.find(name);
    if (it != impl_->files.end() && eng::fileExists(eng::joinPath(res, it->second))) {
        choice.file = eng::joinPath(res, it->second);
    } else {
        auto def = impl_->files.find(kDefaultName);
        choice.file = eng::joinPath(res, def != impl_->files.end() ? def->second : "");
        choice.fallback = name != kDefaultName;
        // A missing default file is logged when opening it fails.
        if (choice.fallback)
            impl_->warnOnce(name, it == impl_->files.end() ? "unknown font '" + name + "', using the default font"
                                                           : "font file " + eng::joinPath(res, it->second) +
                                                                 " missing for '" + name + "', using the default font");
    }
    impl_->resolved[name] = choice;
    return choice;
}

std::string FontRegistry::glyphFallbackFile() const { return eng::joinPath(resourceDir(), kGlyphFallbackFile); }

}  // namespace eng::text
