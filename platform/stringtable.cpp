/*
 * One map, guarded by one mutex, serves all callers. Both are function-local statics, built on
 * first use, so registrars in other source files can run during static initialisation in any
 * order.
 */
#include "platform/stringtable.h"

#include <map>
#include <mutex>

namespace fw {
namespace {

std::map<int, std::string>& Table()
{
    static std::map<int, std::string> table;
    return table;
}

std::mutex& TableMutex()
{
    static std::mutex m;
    return m;
}

} // namespace

void RegisterStrings(std::initializer_list<StringEntry> entries)
{
    std::lock_guard lock(TableMutex());
    // A null text is stored as empty, so HasString still finds its id.
    for (const auto& e : entries)
        Table()[e.id] = e.text ? e.text : "";
}

std::string LoadString(int id)
{
    std::lock_guard lock(TableMutex());
    const auto it = Table().find(id);
    return it == Table().end() ? std::string() : it->second;
}

bool HasString(int id)
{
    std::lock_guard lock(TableMutex());
    return Table().count(id) != 0;
}

} // namespace fw
