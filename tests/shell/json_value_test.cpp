#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include "storage/json_value.h"

using nlohmann::json;

// Whole numbers read only inside the asked type's range: a double at or past 2^63 is no long
// long, whatever rounding makes of the type's maximum.
TEST(JsonAs, WholeNumbersReadOnlyInsideTheTypesRange) {
    const double two63 = std::ldexp(1.0, 63), two31 = std::ldexp(1.0, 31);
    struct Case {
        json v;
        long long asLongLong;  // -7: the default
        int asInt;             // -7: the default
        unsigned asUnsigned;   // 7: the default
    } cases[] = {
        {json(two63), -7, -7, 7},
        {json(-two63), LLONG_MIN, -7, 7},
        {json(std::nextafter(two63, 0.0)), (long long)std::nextafter(two63, 0.0), -7, 7},
        {json(two31), 2147483648LL, -7, 2147483648u},
        {json(two31 - 1), 2147483647LL, INT_MAX, 2147483647u},
        {json(-two31), -2147483648LL, INT_MIN, 7},
        {json(-two31 - 1), -2147483649LL, -7, 7},
        {json(std::ldexp(1.0, 32)), 4294967296LL, -7, 7},
        {json(1e300), -7, -7, 7},
        {json(-0.0), 0, 0, 0},
        {json(2.5), -7, -7, 7},
        {json(INFINITY), -7, -7, 7},
        {json(NAN), -7, -7, 7},
        {json(ULLONG_MAX), -7, -7, 7},
        {json(LLONG_MIN), LLONG_MIN, -7, 7},
        {json(-1), -1, -1, 7},
        {json("3"), -7, -7, 7},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.v.dump());
        EXPECT_EQ(jsonAs<long long>(c.v, -7), c.asLongLong);
        EXPECT_EQ(jsonAs<int>(c.v, -7), c.asInt);
        EXPECT_EQ(jsonAs<unsigned>(c.v, 7u), c.asUnsigned);
    }
}
