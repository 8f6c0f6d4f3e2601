// nasma-tool account show | code on a player's folder: what support may see, never the session.
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <nlohmann/json.hpp>
#include "engine/core/files.h"

namespace {

struct Result {
    int code;
    std::string out, err;
};

// Runs the built binary through the shell. The captures lie beside the docs folder, not in it, so
// the tool sees only what the test put there; args is unquoted and may hold several words.
Result tool(const std::string& docs, const std::string& args) {
    const std::string out = docs + ".out", err = docs + ".err";
    std::string cmd = std::string(NASMA_BIN_DIR) + "/nasma-tool --docs '" + docs + "' --res '" + NASMA_SOURCE_DIR +
                      "/res' account " + args + " > '" + out + "' 2> '" + err + "'";
    // system() returns a wait status, not the exit code. A run ended by a signal becomes -1, which
    // no expected code matches.
    int status = std::system(cmd.c_str());
    Result r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, eng::readFile(out).value_or(""),
             eng::readFile(err).value_or("")};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
}

}  // namespace

TEST(AccountTool, ShowsTheAccountAndItsCodeButNeverTheSession) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "nasma-account-tool-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the path is copied only afterwards.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const std::string docs = tmpl;
    struct Case {
        const char* what;
        std::optional<nlohmann::json> file;  // the account file, none when absent
        std::optional<std::string> code;     // what `code` prints, none: it fails
        nlohmann::json id;
    } cases[] = {
        {"no account yet", std::nullopt, std::nullopt, nullptr},
        {"an account with its code",
         nlohmann::json{{"objectId", "Ab12"}, {"sessionToken", "r:secret"}, {"code", "UN0M6B63VJ4ALFI4DQSIX87E"}},
         "UN2W-7B64-QE2S-JEZ9-NZBS-A64R", "Ab12"},
        {"a damaged code", nlohmann::json{{"objectId", "Ab12"}, {"sessionToken", "r:secret"}, {"code", "0OIL"}},
         std::nullopt, "Ab12"},
        {"a damaged file", nlohmann::json("junk"), std::nullopt, nullptr},
    };
    // The cases share one folder, so each first removes the account file of the one before. "junk"
    // is written as a JSON string: it parses, but is no object.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(docs + "/account");
        if (c.file) ASSERT_TRUE(eng::writeFileAtomic(docs + "/account", c.file->dump()));
        Result show = tool(docs, "show");
        ASSERT_EQ(show.code, 0) << show.err;
        nlohmann::json j = nlohmann::json::parse(show.out, nullptr, false);
        // A null id also matches an absent one, because operator[] on a mutable object adds a
        // missing key as null.
        EXPECT_EQ(j["id"], c.id) << show.out;
        EXPECT_EQ(j["codeKept"], c.code.has_value());
        // "secret" is part of the session token in the cases, so finding it in the output means
        // the token leaked.
        EXPECT_EQ(show.out.find("secret"), std::string::npos);
        Result code = tool(docs, "code");
        // A missing or damaged code is a failure, 1, while show still succeeds on the same folder.
        EXPECT_EQ(code.code, c.code ? 0 : 1) << code.err;
        if (c.code) EXPECT_EQ(code.out, *c.code + "\n");
        EXPECT_EQ(code.out.find("secret"), std::string::npos);
    }
    // An unknown subcommand is a usage error.
    EXPECT_EQ(tool(docs, "token").code, 2);
    std::filesystem::remove_all(docs);
}
