// The answers' notes file as a download leaves it in the documents folder (scrambled, or any
// bytes): read when a note is looked up, never a crash; a note found has its texts.
#include <cstdint>
#include <string>
#include "config/app_configuration.h"
#include "engine/core/files.h"
#include "fuzz_env.h"
#include "scenes/puzzle/ExtraInfo.h"
#include "storage/base64.h"

namespace cfg = app_configuration;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzenv::setUp();
    cfg::setCommandLineValues({"extraInfoLink=\"http://127.0.0.1:9/notes\"", "extraInfoVer=0"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // Mostly scrambled as the server sends it, so that the JSON inside is reached.
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) text = base64::encodeEncrypt(text);
    eng::writeFileAtomic(eng::joinPath(eng::dirs().docs, ExtraInfo::kFileName), text);
    ExtraInfo::reset();
    for (const char* answer : {"رمضان", "جوال", "x"}) ExtraInfo::getAnswerExtraInfo(answer);
    ExtraInfo::heldVersion();
    return 0;
}
