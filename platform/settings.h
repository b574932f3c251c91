// The program's stored settings as the rest of the code sees them: values by
// section and key (integers, strings, binary blocks). The program keeps them
// with QSettings (organisation "Quorel", application "Kalvo"; framework/);
// headless code and tests use this interface, tests with the in-memory form.
// A missing or damaged value gives the default passed in.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fw {

class Settings {
public:
    virtual ~Settings() = default;
    virtual std::int32_t GetInt(const std::string& section, const std::string& key, std::int32_t def) = 0;
    virtual void WriteInt(const std::string& section, const std::string& key, std::int32_t value) = 0;
    virtual std::string GetString(const std::string& section, const std::string& key, const std::string& def) = 0;
    virtual void WriteString(const std::string& section, const std::string& key, const std::string& value) = 0;
    // false (and `out` untouched) when the value is missing or not binary.
    virtual bool GetBinary(const std::string& section, const std::string& key, std::vector<std::uint8_t>& out) = 0;
    virtual void WriteBinary(const std::string& section, const std::string& key, const std::vector<std::uint8_t>& value) = 0;
};

// The settings in force; without one installed, an in-memory store.
Settings& GetSettings();
void SetSettings(Settings* settings); // not owned; nullptr restores the in-memory store

class MemorySettings final : public Settings {
public:
    std::int32_t GetInt(const std::string& section, const std::string& key, std::int32_t def) override
    {
        auto it = ints.find({section, key});
        return it == ints.end() ? def : it->second;
    }
    void WriteInt(const std::string& section, const std::string& key, std::int32_t value) override
    {
        ints[{section, key}] = value;
    }
    std::string GetString(const std::string& section, const std::string& key, const std::string& def) override
    {
        auto it = strings.find({section, key});
        return it == strings.end() ? def : it->second;
    }
    void WriteString(const std::string& section, const std::string& key, const std::string& value) override
    {
        strings[{section, key}] = value;
    }
    bool GetBinary(const std::string& section, const std::string& key, std::vector<std::uint8_t>& out) override
    {
        auto it = binaries.find({section, key});
        if (it == binaries.end())
            return false;
        out = it->second;
        return true;
    }
    void WriteBinary(const std::string& section, const std::string& key, const std::vector<std::uint8_t>& value) override
    {
        binaries[{section, key}] = value;
    }

    using Key = std::pair<std::string, std::string>;
    std::map<Key, std::int32_t> ints;
    std::map<Key, std::string> strings;
    std::map<Key, std::vector<std::uint8_t>> binaries;
};

class ScopedSettings {
public:
    explicit ScopedSettings(Settings& s) { SetSettings(&s); }
    ~ScopedSettings() { SetSettings(nullptr); }
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;
};

} // namespace fw
