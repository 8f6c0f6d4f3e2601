#include <emscripten.h>
#include "engine/backend/web/web_platform.h"

namespace eng::web {

void syncDocs() {
    // The page mounts the folder and provides nasmaSyncDocs (tools/web/shell.html).
    EM_ASM({
        if (Module.nasmaSyncDocs) Module.nasmaSyncDocs();
    });
}

}  // namespace eng::web
