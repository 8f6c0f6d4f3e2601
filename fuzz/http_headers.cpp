// Header lines as a server sends them, folded into the answer's fields: any bytes, no crash, and
// what is kept can be looked up.
#include <cstdint>
#include <string_view>
#include "engine/net/http_client.h"
#include "engine/net/http_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view all(reinterpret_cast<const char*>(data), size);
    eng::net::Headers headers;
    // Each line as curl hands it over, its line break kept.
    while (!all.empty()) {
        size_t end = all.find('\n');
        std::string_view line = all.substr(0, end == std::string_view::npos ? all.size() : end + 1);
        all.remove_prefix(line.size());
        eng::net::addHeaderLine(headers, line);
    }
    const auto fields = headers.fields();
    for (const auto& [name, value] : fields) {
        if (!headers.get(name)) __builtin_trap();
        headers.set(name, value);
    }
    headers.get("Content-Length");
    return 0;
}
