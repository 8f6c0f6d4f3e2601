// The text layout: any UTF-8 (or not), in any shipped font, size, wrap and alignment, shapes
// and rasterises within bounds.
#include <cstdint>
#include <cstring>
#include <string>
#include "engine/text/text_layout.h"
#include "fuzz_env.h"

using namespace eng::text;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzenv::setUp();
    FontRegistry::instance().setResourceDir(eng::dirs().res);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first four bytes choose the style and the rest is the text, so an input of exactly four
    // bytes lays out an empty string.
    if (size < 4) return 0;
    static const char* fonts[] = {"CoconNextArabic-Light", "AdobeArabic-Bold", "Mesmerize", "no such font"};
    Style st;
    st.font = fonts[data[0] % 4];
    st.size = 4 + data[1] % 96;
    // A byte of 10 wraps at 30, while 8, a multiple of four, gives 0; the widest wrap is 765.
    st.wrapWidth = float(data[2] % 4 == 0 ? 0 : data[2] * 3);
    st.align = Align(data[3] % 3);
    // The upper six bits give spacings from 0.5 to just under 2.5: a byte of 64 yields 16 / 32 +
    // 0.5 = 1.0.
    st.lineSpacing = 0.5f + (data[3] >> 2) / 32.0f;
    std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    auto l = layout(text, st);
    if (!l) return 0;
    if (l->width < 0 || l->height < 0) __builtin_trap();
    Bitmap b = rasterize(*l, st, 1.0f);
    if (b.alpha.size() != size_t(b.width) * size_t(b.height)) __builtin_trap();
    clearCache();
    return 0;
}
