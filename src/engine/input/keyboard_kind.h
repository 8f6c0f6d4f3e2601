#pragma once
#include <string>

namespace eng {

// Which on-screen keyboard a text field asks the platform for.
enum class KeyboardKind { Default, Email, Number, Phone, Url };
// What the keyboard's return key reads; the field decides what it does.
enum class ReturnKey { Default, Next, Done, Send, Go };

const char* keyboardKindName(KeyboardKind k);  // "default", "email", "number", "phone", "url"
const char* returnKeyName(ReturnKey k);        // "default", "next", "done", "send", "go"

}  // namespace eng
