#pragma once
#include <string_view>
#include "engine/net/http_client.h"

namespace eng::net {

// Adds "Name: value" to the fields; a line without a name is ignored.
void addHeaderLine(Headers& headers, std::string_view line);

}  // namespace eng::net
