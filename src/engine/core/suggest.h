#pragma once
#include <string>
#include <vector>

namespace eng {

// The name among `names` that `typed` most likely meant (a slip of case or a letter or two), or
// "" when none is close: for "did you mean" hints on the command line.
std::string closestName(const std::string& typed, const std::vector<std::string>& names);

}  // namespace eng
