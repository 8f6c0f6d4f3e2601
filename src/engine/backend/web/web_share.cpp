// Sharing in the browser: the system's share sheet (Web Share) where the browser has one, with
// the picture as a file when it can take files; else the service's own share page in a new tab,
// or the text copied (tools/web/shell.html, nasmaShare).
#include <emscripten.h>
#include "engine/backend/web/web_platform.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/services.h"

namespace eng::web {

namespace {

class WebShare : public ShareService {
public:
    WebShare(Engine& e, nlohmann::json& record) : e_(e), record_(record) {}
    bool isInstalled(const std::string& service) const override { return e_.device().hasApp(service); }
    bool share(const std::string& service, const std::string& text, const std::string& imagePath) override {
        return hand(service, text, imagePath);
    }
    bool sharePanel(const std::string& text, const std::string& imagePath) override {
        return hand("system", text, imagePath);
    }

private:
    bool hand(const std::string& service, const std::string& text, const std::string& imagePath) {
        record_["shares"].push_back(
            {{"service", service}, {"text", text}, {"image", imagePath}, {"uptimeMs", e_.clock().uptimeMs()}});
        logDebug("", "share to " + service);
        return EM_ASM_INT(
                   {
                       if (!Module.nasmaShare) return 0;
                       Module.nasmaShare(UTF8ToString($0), UTF8ToString($1), UTF8ToString($2));
                       return 1;
                   },
                   service.c_str(), text.c_str(), imagePath.c_str()) != 0;
    }
    Engine& e_;
    nlohmann::json& record_;
};

}  // namespace

std::unique_ptr<ShareService> makeShareService(Engine& e, nlohmann::json& record) {
    return std::make_unique<WebShare>(e, record);
}

}  // namespace eng::web
