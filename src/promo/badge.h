#pragma once
#include <cstdint>
#include <memory>
#include "engine/display/object.h"
#include "engine/display/text_object.h"

// The small numbered badge on the maker's logo.
class badge {
public:
    // In parent at (x, y): the badge picture 2 x size square with the number in the numbers font
    // at `size`, shrunk to fit 1.2 x size. It starts hidden, then takes `number`.
    badge(eng::Group& parent, float x, float y, float size, int number, int64_t delayMs);

    // Above 0 on a hidden badge still showing "0": pops in after the delay. 0: hidden.
    void setNumber(int n);

    const eng::GroupPtr& group() const { return group_; }
    bool visible() const { return group_->visible; }
    int number() const { return number_; }

private:
    eng::GroupPtr group_;
    std::shared_ptr<eng::Text> text_;
    float size_;
    int64_t delayMs_;
    int number_ = 0;
};
