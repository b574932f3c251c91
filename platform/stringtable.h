// The program's string table: texts the system addresses by number (message
// texts of the deployment checks, file messages). Each layer registers its
// own entries once, from a table in its own source file.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

namespace fw {

struct StringEntry {
    int id;
    const char* text;
};

// Adds entries; a later registration of the same id replaces the text.
void RegisterStrings(std::initializer_list<StringEntry> entries);
// The text of `id`, or an empty text when the table has none.
std::string LoadString(int id);
bool HasString(int id);

// Registers a table at static-initialisation time:
//   static const fw::StringRegistrar reg{{ {2104, "..."}, ... }};
struct StringRegistrar {
    StringRegistrar(std::initializer_list<StringEntry> entries) { RegisterStrings(entries); }
};

} // namespace fw
