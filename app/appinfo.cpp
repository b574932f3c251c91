/*
 * Splits a packed decimal version number into three parts and prints them.
 */
#include "app/appinfo.h"

#include <cstdio>

namespace app {

std::string VersionText(int number)
{
    char text[64];
    std::snprintf(text, sizeof text, "Version %d.%2.2d.%2.2d", number / 10000, (number % 10000) / 100, number % 100);
    return text;
}

} // namespace app
