// nasma-tool scramble encode|decode: the game's scrambled Base64 form, standard input to
// standard output, with the build's positions.
#include "storage/base64.h"
#include "tool/tool.h"
#include <iostream>

namespace {

// Turns all of standard input into its scrambled form or back, depending on one argument. The
// argument and the positions are checked before any input is read, so those errors come without
// waiting for input. Both directions use the same positions.
int run(std::vector<std::string>& args, tool::Io& io) {
    if (!tool::endOptions(args, io)) return tool::kUsage;
    if (args.size() != 1 || (args[0] != "encode" && args[0] != "decode")) {
        io.err << "usage: nasma-tool scramble encode|decode < input > output\n";
        return tool::kUsage;
    }
    base64::Positions positions = base64::defaultPositions();
    if (positions.empty()) {
        io.err << "scramble: no valid scramblePositions in the resource settings.json\n";
        return tool::kFailed;
    }
    std::string input = tool::readAll(io.in);
    if (args[0] == "encode") {
        io.out << base64::encodeEncrypt(input, positions);
        return tool::kOk;
    }
    // Only a missing result is an error, so an input that decodes to an empty text still succeeds.
    auto plain = base64::decodeEncrypt(input, positions);
    if (!plain) {
        io.err << "scramble decode: the input is not a scrambled text\n";
        return tool::kFailed;
    }
    // No newline is added, so the output holds just the decoded bytes.
    io.out << *plain;
    return tool::kOk;
}

const bool registered = tool::add({"scramble", "encode|decode",
                                   "scrambles standard input (encode) or unscrambles it (decode) to standard output",
                                   run});

}  // namespace
