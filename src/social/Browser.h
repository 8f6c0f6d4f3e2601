#pragma once
#include <string>

// Opens links outside the game. On Android an Instagram link goes to the Instagram app only:
// without the app it opens nothing.
namespace Browser {

// Whether a link was opened; "xxx" and the empty text open nothing.
bool openURL(const std::string& url);

}  // namespace Browser
