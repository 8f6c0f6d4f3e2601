/*
 * Maps the two keyboard enums to fixed lower-case names, returned as string literals that the
 * caller must not free.
 */
#include "engine/input/keyboard_kind.h"

namespace eng {

const char* keyboardKindName(KeyboardKind k) {
    switch (k) {
        case KeyboardKind::Email: return "email";
        case KeyboardKind::Number: return "number";
        case KeyboardKind::Phone: return "phone";
        case KeyboardKind::Url: return "url";
        // Values outside the enumerators end here too, so the result is never null.
        default: return "default";
    }
}

const char* returnKeyName(ReturnKey k) {
    switch (k) {
        case ReturnKey::Next: return "next";
        case ReturnKey::Done: return "done";
        case ReturnKey::Send: return "send";
        case ReturnKey::Go: return "go";
        default: return "default";
    }
}

}  // namespace eng
