// Creation by run-time class name, the one mechanism behind the graph and
// view classes: the workspace file names classes, and a view makes its
// graphs by class. Names compare exactly; an unknown name makes nothing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

template <typename Base, typename... Args>
class ClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<Base>(Args...)>;

    static void Register(const std::string& name, Factory factory) { Map()[name] = std::move(factory); }
    static bool IsRegistered(std::string_view name) { return Map().find(std::string(name)) != Map().end(); }
    static std::unique_ptr<Base> Create(std::string_view name, Args... args)
    {
        auto it = Map().find(std::string(name));
        return it != Map().end() ? it->second(args...) : nullptr;
    }

private:
    static std::map<std::string, Factory>& Map()
    {
        static std::map<std::string, Factory> map;
        return map;
    }
};
