// The local notifications file and a push inbox message, as any program or a damaged disk may
// leave them in the documents folder: read at start, delivered when due, never a crash.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/services/desktop_notifier.h"
#include "engine/services/desktop_stand_ins.h"
#include "engine/services/services.h"
#include "fuzz_env.h"

namespace {
eng::Engine* engine = nullptr;
eng::DesktopNotifier* notifier = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzenv::setUp();
    engine = &fuzzenv::headlessEngine();
    notifier = new eng::DesktopNotifier(*engine);  // lives as long as the process
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string& docs = eng::dirs().docs;
    const int64_t start = 1'700'000'000'000;
    engine->clock().setWallMs(start);
    if (data[0] & 1) {
        const std::string inbox = eng::pushInboxDir(docs);
        eng::makeDirs(inbox);
        eng::writeFileAtomic(eng::joinPath(inbox, "000-message.json"), text);
        auto push = eng::makeDesktopPush(*engine);
        int got = 0;
        push->start("app", "sender", [&](const eng::PushMessage&) { ++got; });
        engine->advance(600);
        if (got > 1) __builtin_trap();  // one file, one message
        eng::removeFile(eng::joinPath(inbox, "000-message.json"));
        eng::removeFile(eng::joinPath(inbox, "000-message.json.unreadable"));
        return 0;
    }
    const std::string file = eng::joinPath(docs, "local_notifications.json");
    eng::writeFileAtomic(file, text);
    auto notes = eng::makeDesktopNotifications(*engine, *notifier);
    notes->pending();
    notes->nextFireWallMs();
    // Everything falls due at once.
    engine->clock().setWallMs(std::numeric_limits<int64_t>::max() / 4);
    engine->advance(0);
    if (!notes->pending().empty() && notes->nextFireWallMs() <= std::numeric_limits<int64_t>::max() / 4)
        __builtin_trap();
    notes->schedule(60, {"x", 1, "", {}});
    notes->cancelAll();
    notes.reset();
    for (const char* n : {"", ".unreadable", ".unreadable.2", ".unreadable.3", ".unreadable.4", ".unreadable.5"})
        eng::removeFile(file + n);
    return 0;
}
