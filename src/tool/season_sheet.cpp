// The review sheet: every board drawn as its grid of answer letters, with its clue list, on the
// game's own engine, so the letters are shaped and ordered exactly as the game shapes them.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include "engine/core/engine.h"
#include "engine/display/stage.h"
#include "engine/display/text_object.h"
#include "tool/season.h"

namespace season {

namespace {

constexpr float kCell = 34, kSlotW = 380, kTitleH = 40, kLineH = 19, kPad = 20;
constexpr const char* kFont = "CoconNextArabic-Bold";

eng::Color rgb(int hex, float a = 1) {
    return {float((hex >> 16) & 255) / 255.f, float((hex >> 8) & 255) / 255.f, float(hex & 255) / 255.f, a};
}

std::shared_ptr<eng::Rect> rect(eng::Group& g, float x, float y, float w, float h, eng::Color fill) {
    auto r = g.add<eng::Rect>(w, h);
    r->setAnchor(0, 0);
    r->setPosition(x, y);
    r->fill = fill;
    return r;
}

std::shared_ptr<eng::Text> label(eng::Group& g, const std::string& s, float x, float y, float size,
                                 eng::text::Align align, int colour) {
    auto t = g.add<eng::Text>(s, kFont, size, 0, align);
    t->setAnchor(align == eng::text::Align::Right ? 1.f : align == eng::text::Align::Left ? 0.f : 0.5f, 0.5f);
    t->setPosition(x, y);
    t->setColor(rgb(colour));
    return t;
}

// A short mark of the question kind, so a clue line stays within its column.
std::string tag(const std::string& kind) {
    static const std::map<std::string, std::string> tags = {{"split", "sp"}, {"camera", "cam"},  {"flag", "flg"},
                                                            {"map", "map"},  {"shadow", "thel"}, {"equation", "equ"},
                                                            {"zoom", "clz"}, {"double", "dbl"},  {"picture", "pic"}};
    auto it = tags.find(kind);
    return it == tags.end() ? kind : it->second;
}

float listHeight(const contentTable::Board& b) { return float((b.clues.size() + 1) / 2) * kLineH + 10; }

// One board at (x, y): title, grid, and the clue list in two columns under it.
void drawBoard(eng::Group& sheet, const contentTable::Board& b, float x, float y) {
    int pictures = 0;
    for (const auto& r : b.clues) pictures += kindOf(r) != "text" && kindOf(r) != "split";
    label(sheet,
          b.puzzleId + "   " + std::to_string(b.rows) + "x" + std::to_string(b.cols) + "   " +
              std::to_string(b.clues.size()) + " clues, " + std::to_string(pictures) + " pictures",
          x + kSlotW / 2, y + kTitleH / 2, 20, eng::text::Align::Center, 0x1c2b3a);
    float gx = x + (kSlotW - b.cols * kCell) / 2, gy = y + kTitleH;
    std::vector<std::string> letter(size_t(b.rows * b.cols));
    std::vector<int> kind(letter.size(), 0);  // 1 text, 2 picture
    for (const auto& r : b.clues) {
        auto letters = clue::lettersOf(r.a);
        auto cells = clue::positionsOf({r.r, r.c}, r.d, int(letters.size()));
        bool pic = kindOf(r) != "text" && kindOf(r) != "split";
        for (size_t i = 0; i < cells.size(); ++i) {
            if (!cellOnBoard(cells[i], b.rows, b.cols)) break;
            size_t k = size_t(cellToIndex(cells[i], b.rows, b.cols) - 1);
            // A disagreement at a crossing shows as both letters.
            letter[k] = letter[k].empty() || letter[k] == letters[i] ? letters[i] : letter[k] + "/" + letters[i];
            kind[k] = std::max(kind[k], pic ? 2 : 1);
        }
    }
    rect(sheet, gx - 2, gy - 2, b.cols * kCell + 4, b.rows * kCell + 4, rgb(0x22313f));
    for (int row = 1; row <= b.rows; ++row)
        for (int col = 1; col <= b.cols; ++col) {
            size_t k = size_t(cellToIndex({row, col}, b.rows, b.cols) - 1);
            float cx = gx + (col - 1) * kCell, cy = gy + (row - 1) * kCell;
            if (!kind[k]) {
                rect(sheet, cx + 1, cy + 1, kCell - 2, kCell - 2, rgb(0x4a5a6a));
                continue;
            }
            rect(sheet, cx + 1, cy + 1, kCell - 2, kCell - 2, rgb(kind[k] == 2 ? 0xfff0c8 : 0xffffff));
            label(sheet, letter[k], cx + kCell / 2, cy + kCell / 2 - 2, 22, eng::text::Align::Center, 0x102030);
        }
    // Where each clue starts: a red tab on the right edge of an across word's first cell, on the
    // top edge of a down word's.
    for (const auto& r : b.clues) {
        float cx = gx + (r.c - 1) * kCell, cy = gy + (r.r - 1) * kCell;
        if (r.d == clue::DIRECTION_DOWN) rect(sheet, cx + kCell / 2 - 5, cy + 1, 10, 4, rgb(0xd0302a));
        else rect(sheet, cx + kCell - 5, cy + kCell / 2 - 5, 4, 10, rgb(0xd0302a));
    }
    float ly = gy + b.rows * kCell + 12;
    size_t half = (b.clues.size() + 1) / 2;
    for (size_t i = 0; i < b.clues.size(); ++i) {
        const auto& r = b.clues[i];
        std::string kindName = kindOf(r);
        std::string line = r.a + "  " + std::to_string(r.r) + ":" + std::to_string(r.c) +
                           (r.d == clue::DIRECTION_DOWN ? " ↓" : " ←") +
                           (kindName == "text" ? "" : " " + tag(kindName));
        float colX = i < half ? x + kSlotW - 8 : x + kSlotW / 2 - 4;
        label(sheet, line, colX, ly + float(i % half) * kLineH + kLineH / 2, 15, eng::text::Align::Right,
              kindName == "text" ? 0x1c2b3a : 0x9a4a00);
    }
}

}  // namespace

bool drawSheet(const contentTable::Table& table, size_t first, size_t last, const std::string& out,
               std::string& error) {
    if (table.boards.empty() || first >= table.boards.size() || first > last) {
        error = "no boards to draw";
        return false;
    }
    last = std::min(last, table.boards.size() - 1);
    eng::EngineOptions opts;
    opts.headless = true;
    opts.virtualTime = true;
    opts.audio = false;
    opts.resDir = eng::dirs().res;
    // The engine keeps its own files in a documents folder: a scratch one, so drawing a sheet
    // never touches a player's.
    std::string scratch = (std::filesystem::temp_directory_path() / "nasma-sheet-XXXXXX").string();
    if (!::mkdtemp(scratch.data())) {
        error = "no scratch folder";
        return false;
    }
    struct Cleanup {
        std::string dir;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } cleanup{scratch};
    opts.docsDir = scratch;
    std::string keepDocs = eng::dirs().docs;
    eng::Engine engine(opts);

    size_t count = last - first + 1, columns = std::min<size_t>(5, count);
    // Rows of the sheet are as tall as their tallest board.
    std::vector<float> rowH;
    for (size_t i = 0; i < count; ++i) {
        const auto& b = table.boards[first + i];
        float h = kTitleH + b.rows * kCell + 12 + listHeight(b) + kPad;
        if (i % columns == 0) rowH.push_back(h);
        else rowH.back() = std::max(rowH.back(), h);
    }
    float width = float(columns) * kSlotW + 2 * kPad, height = 2 * kPad;
    for (float h : rowH) height += h;
    auto sheet = std::make_shared<eng::Group>();
    engine.stage().root().insert(sheet);
    rect(*sheet, 0, 0, width, height, rgb(0xe9edf1));
    float y = kPad;
    for (size_t i = 0; i < count; ++i) {
        if (i && i % columns == 0) y += rowH[i / columns - 1];
        drawBoard(*sheet, table.boards[first + i], kPad + float(i % columns) * kSlotW, y);
    }
    bool written = engine.captureObject(*sheet, out);
    eng::dirs().docs = keepDocs;
    if (!written) error = "cannot write " + out;
    return written;
}

}  // namespace season
