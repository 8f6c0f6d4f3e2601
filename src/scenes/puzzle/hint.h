#pragma once
#include <functional>
#include <memory>
#include <string>

// The common shape of every hint: a name shown in offers, a price in coins read when the hint
// is made, and the step that performs it. The charge callback is called by apply() only when
// the hint had an effect, so a hint with nothing left to do costs nothing.
class Hint {
public:
    using Callback = std::function<void(Hint&)>;

    Hint(std::string hintName, int hintCost, Callback completed)
        : name(std::move(hintName)), cost(hintCost), onCompleted(std::move(completed)) {}
    virtual ~Hint() = default;

    const std::string name;
    const int cost;
    Callback onCompleted;

    virtual void apply() = 0;

protected:
    void charge() {
        if (onCompleted) onCompleted(*this);
    }
};

using HintPtr = std::shared_ptr<Hint>;

// The hints' names, as offers show them.
namespace hintNames {
inline constexpr const char* reveal = "كشف حرف";
inline constexpr const char* remove = "حذف أحرف";
inline constexpr const char* tellMore = "أخبرني المزيد";
inline constexpr const char* shutter = "توسيع العدسة";
inline constexpr const char* radar = "تشغيل الرادار وكشف المنطقة";
inline constexpr const char* color = "تلوين العلم";
inline constexpr const char* doubleImg = "كشف الصورة الحقيقية";
inline constexpr const char* addLight = "أضف إضاءة";
}  // namespace hintNames
