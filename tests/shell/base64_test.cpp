#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <string>
#include <vector>
#include "shell_fixture.h"
#include "model/levelStars.h"
#include "storage/base64.h"
#include "storage/comm_datasaver.h"
#include "storage/ioUtils.h"

namespace {

std::string bytesOfLength(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += char((i * 37 + 11) & 0xff);
    return s;
}

TEST(Base64, KnownVectorsBothWays) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\xfe\x00", 3), "//4A"},
        {"\xd9\x86\xd8\xb3\xd9\x85\xd8\xa9", "2YbYs9mF2Kk="},
    };
    for (auto& [plain, b64] : cases) {
        EXPECT_EQ(base64::encode(plain), b64) << plain;
        EXPECT_EQ(base64::decode(b64), plain) << b64;
    }
}

TEST(Base64, EveryByteValueAcrossSliceBoundaries) {
    // longer than the 384-byte slices the encoder and decoder work in
    std::string all;
    for (int r = 0; r < 5; ++r)
        for (int b = 0; b < 256; ++b) all += char(b);
    std::string b64 = base64::encode(all);
    EXPECT_EQ(b64.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(base64::decode(b64), all);
}

TEST(Base64, MalformedTextDecodesToNothing) {
    for (const char* bad :
         {"Zg=", "Zm9", "Z", "Zg=a", "Z===", "=Zg=", "Zm9v!A==", "Zg==Zm9v", "Zm 9v", "Zm9v\x80==="}) {
        EXPECT_FALSE(base64::decode(bad).has_value()) << bad;
    }
    EXPECT_EQ(base64::decode("Zm9v\nYmFy\r\n"), "foobar");  // line breaks are skipped
}

TEST(Base64, PositionListValidation) {
    EXPECT_TRUE(base64::validPositions({1, 2, 3, 4, 5, 6}));
    for (base64::Positions p : std::vector<base64::Positions>{{},
                                                              {1, 2, 3, 4, 5},
                                                              {1, 2, 3, 4, 5, 6, 7},
                                                              {0, 2, 3, 4, 5, 6},
                                                              {1, 2, 2, 4, 5, 6},
                                                              {6, 5, 4, 3, 2, 1}})
        EXPECT_FALSE(base64::validPositions(p));
    EXPECT_TRUE(base64::validPositions(base64::defaultPositions())) << "res/settings.json scramblePositions";
}

// The scrambled text, with the letters at the expected places taken out, is the Base64 text,
// and each of those letters is a capital.
void expectScrambledShape(const std::string& b64, const std::string& scrambled, const base64::Positions& positions) {
    std::vector<size_t> letterAt;  // 0-based places of the inserted letters
    for (int p : positions) {
        if (b64.size() < size_t(p)) break;
        letterAt.push_back(size_t(p) + letterAt.size());
    }
    ASSERT_EQ(scrambled.size(), b64.size() + letterAt.size()) << b64;
    std::string rebuilt;
    for (size_t i = 0; i < scrambled.size(); ++i) {
        if (std::find(letterAt.begin(), letterAt.end(), i) == letterAt.end()) rebuilt += scrambled[i];
        else EXPECT_TRUE(std::isupper(static_cast<unsigned char>(scrambled[i]))) << scrambled << " at " << i;
    }
    EXPECT_EQ(rebuilt, b64);
}

TEST(Scrambled, RoundTripAndShapeForEveryLength) {
    // multiples of four, so some Base64 texts end exactly on a position; and odd spacings
    const std::vector<base64::Positions> lists = {base64::defaultPositions(),
                                                  {4, 8, 12, 16, 20, 24},
                                                  {1, 2, 3, 4, 5, 6},
                                                  {3, 7, 50, 51, 200, 401}};
    for (const auto& positions : lists) {
        int endsOnPosition = 0;
        for (size_t n = 0; n <= 400; ++n) {
            std::string text = bytesOfLength(n);
            std::string b64 = base64::encode(text);
            std::string s = base64::encodeEncrypt(text, positions);
            expectScrambledShape(b64, s, positions);
            EXPECT_EQ(base64::decodeEncrypt(s, positions), text) << "length " << n;
            for (int p : positions)
                if (b64.size() == size_t(p)) {
                    ++endsOnPosition;
                    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(s.back()))) << s;
                }
        }
        if (positions[0] % 4 == 0) {
            EXPECT_GT(endsOnPosition, 0);
        }
    }
}

TEST(Scrambled, ShorterThanFirstPositionIsPlainBase64) {
    const base64::Positions late = {9, 20, 30, 40, 50, 60};
    for (const char* text : {"", "a", "ab", "abc", "abcd", "abcdef"}) {
        EXPECT_EQ(base64::encodeEncrypt(text, late), base64::encode(text)) << text;
        EXPECT_EQ(base64::decodeEncrypt(base64::encode(text), late), text);
    }
    EXPECT_EQ(base64::encodeEncrypt(""), "");
    // "abcdefg" is 12 Base64 characters: past 9, so it gets a letter
    EXPECT_EQ(base64::encodeEncrypt("abcdefg", late).size(), 13u);
}

TEST(Scrambled, AMissingLetterDoesNotDecode) {
    const base64::Positions positions = base64::defaultPositions();
    std::string text = R"({"level":15,"stars":3,"name":"نسمة","list":[1,2,3,4,5,6,7,8,9,10]})";
    std::string s = base64::encodeEncrypt(text, positions);
    for (size_t k = 0; k < positions.size(); ++k) {
        std::string broken = s;
        broken.erase(size_t(positions[k]) + k, 1);
        EXPECT_FALSE(base64::decodeEncrypt(broken, positions).has_value()) << "letter " << k;
    }
}

// The level-stars store holding 1 -> 3, 2 -> 1 and 15 -> 2 as the servers and every earlier version
// write it: the JSON text's Base64 with the capitals Q, W, E, R, T, Y put in after its
// characters 4, 9, 17, 26, 38 and 53. Worked out apart from the game's own code.
constexpr const char* kStarsJson = "[3,1,null,null,null,null,null,null,null,null,null,null,null,null,2]";
constexpr const char* kStarsBase64 =
    "WzMsMSxudWxsLG51bGwsbnVsbCxudWxsLG51bGwsbnVsbCxudWxsLG51bGwsbnVsbCxudWxsLG51bGwsbnVsbCwyXQ==";
constexpr const char* kStarsScrambled =
    "WzMsQMSxudWWxsLG51bEGwsbnVsbCRxudWxsLG51bGTwsbnVsbCxudWxsLYG51bGwsbnVsbCxudWxsLG51bGwsbnVsbCwyXQ==";
// Where the six letters stand in the scrambled text, counted from 0.
constexpr size_t kLetterAt[] = {4, 10, 19, 29, 42, 58};

// A scrambled text of the same length with the known letters in place of its own, after
// checking that its own are capitals.
std::string withKnownLetters(std::string s) {
    if (s.size() != std::string(kStarsScrambled).size()) return "<length " + std::to_string(s.size()) + ">";
    for (size_t k = 0; k < std::size(kLetterAt); ++k) {
        if (!std::isupper(static_cast<unsigned char>(s[kLetterAt[k]])))
            return "<no capital at " + std::to_string(kLetterAt[k]) + ">";
        s[kLetterAt[k]] = "QWERTY"[k];
    }
    return s;
}

TEST(Scrambled, KnownTextDecodesToKnownValue) {
    EXPECT_EQ(base64::encode(kStarsJson), kStarsBase64);
    EXPECT_EQ(base64::decodeEncrypt(kStarsScrambled), kStarsJson);
    EXPECT_EQ(ioUtils::decodeObj(kStarsScrambled, true), nlohmann::json::parse(kStarsJson));
}

TEST(Scrambled, KnownValueEncodesWithTheLettersInTheirPlaces) {
    for (int run = 0; run < 5; ++run) {  // other random letters each time, the same places
        std::string s = base64::encodeEncrypt(kStarsJson);
        EXPECT_EQ(withKnownLetters(s), kStarsScrambled) << s;
    }
}

TEST_F(ShellTest, AKnownScrambledStarsFileReadsAndWritesBack) {
    writeDoc("level_stars", kStarsScrambled);
    restart();
    const std::map<int, int> expected = {{1, 3}, {2, 1}, {3, 0}, {14, 0}, {15, 2}, {16, 0}};
    for (auto [level, stars] : expected) EXPECT_EQ(levelStars::get(level), stars) << level;

    removeFileIfAny("level_stars");
    restart();
    {
        comm_datasaver::Store s("level_stars", true);
        s.set(15, 2, true);
        s.set(2, 1, true);
        s.set(1, 3);
    }
    EXPECT_EQ(withKnownLetters(readDoc("level_stars")), kStarsScrambled);
}

}  // namespace
