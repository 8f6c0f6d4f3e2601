/*
 * Finds a fixed text by comparing the key's name with the known ones.
 */
#include "config/app_consts.h"

namespace app_consts {

std::string get(Key key) {
    if (key.name == softFont.name) return "CoconNextArabic-Light";
    if (key.name == appName.name) return "nasma";
    return {};
}

}  // namespace app_consts
