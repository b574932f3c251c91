// The program's stored settings (platform/settings.h) kept with QSettings:
// organisation "Quorel", application "Kalvo"; each section is a group.
// Tests and tools point it at a file of their own.
//
// Integers are stored as integers, strings as strings, binary values as
// byte arrays. A value that is missing, of another kind or out of range (a
// damaged or hand-edited file) reads as the default passed in.
#pragma once

#include "platform/settings.h"

#include <QString>

#include <memory>

class QSettings;

namespace fw {

class QtSettings final : public Settings {
public:
    // The user's settings of the program.
    QtSettings();
    // The settings in the INI file `path` (created when first written).
    explicit QtSettings(const QString& path);
    ~QtSettings() override;

    std::int32_t GetInt(const std::string& section, const std::string& key, std::int32_t def) override;
    void WriteInt(const std::string& section, const std::string& key, std::int32_t value) override;
    std::string GetString(const std::string& section, const std::string& key, const std::string& def) override;
    void WriteString(const std::string& section, const std::string& key, const std::string& value) override;
    bool GetBinary(const std::string& section, const std::string& key, std::vector<std::uint8_t>& out) override;
    void WriteBinary(const std::string& section, const std::string& key, const std::vector<std::uint8_t>& value) override;

    // Writes what is pending to the store.
    void Sync();
    QSettings& Store() { return *settings_; }

private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace fw
