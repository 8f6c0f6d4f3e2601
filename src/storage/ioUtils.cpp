/*
 * Ties names to the documents directory, and JSON values to the text kept there. Writing an object
 * goes through encodeObj() and then writeToFile(), reading one through readFile() and then
 * decodeObj(), with base64 as an extra step when encrypted is set. That flag is not recorded in
 * the file, so a file must be read with the value it was written with.
 */
#include "storage/ioUtils.h"
#include "engine/core/files.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "platform/app_context.h"
#include "storage/base64.h"

using nlohmann::json;

namespace ioUtils {

std::string pathFor(const std::string& name) {
    std::string docs = app_context::docsDir();
    if (docs.empty() || name.empty()) return {};
    return eng::joinPath(docs, name);
}

std::optional<std::string> readFile(const std::string& name) {
    std::string path = pathFor(name);
    if (path.empty()) return std::nullopt;
    return eng::readFile(path);
}

eng::FileRead readFileChecked(const std::string& name, size_t maxBytes) {
    std::string path = pathFor(name);
    if (path.empty()) return {};
    return eng::readFileChecked(path, maxBytes);
}

bool writeToFile(const std::string& text, const std::string& name) {
    std::string path = pathFor(name);
    if (path.empty()) return false;
    // Store::save() reads errno right after this returns, so nothing that may change it belongs
    // after the write.
    return eng::writeFileAtomic(path, text);
}

std::string encodeObj(const json& obj, bool encrypted) {
    // invalid UTF-8 in a text is replaced rather than failing the whole write
    std::string text = obj.dump(-1, ' ', false, json::error_handler_t::replace);
    return encrypted ? base64::encodeEncrypt(text) : text;
}

std::optional<json> decodeObj(std::string_view text, bool encrypted) {
    std::optional<std::string> plain;
    // Gives nothing when the Base64 under the inserted letters is broken; plain text has no such
    // check and goes straight to the parser.
    if (encrypted) plain = base64::decodeEncrypt(text);
    else plain = std::string(text);
    if (!plain) return std::nullopt;
    // Stores are shallow; a hostile file nested thousands deep would overflow the stack when
    // the table is written back, so it reads as undecodable.
    json j = eng::parseOutsideJson(*plain);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

bool writeObjToFile(const json& obj, const std::string& name, bool encrypted) {
    return writeToFile(encodeObj(obj, encrypted), name);
}

std::optional<json> readObjFromFile(const std::string& name, bool encrypted) {
    auto text = readFile(name);
    // A missing file and a broken one both end as nothing here; Store needs them apart and calls
    // readFileChecked() and decodeObj() itself.
    if (!text) return std::nullopt;
    return decodeObj(*text, encrypted);
}

void print(const std::optional<json>& value) {
    eng::logDebug("", value ? value->dump(-1, ' ', false, json::error_handler_t::replace) : "nil");
}

}  // namespace ioUtils
