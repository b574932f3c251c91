/*
 * Maps section and key pairs onto QSettings entries and turns what is stored back into the kind
 * asked for. Reads and writes build the entry name through the same helper, so a pair finds what
 * was written under it. The getters look at the type of the stored variant before converting it,
 * because an INI file gives back text where a native store may give a number. Each getter has its
 * own way to report an unusable value: the default, or false for binary data.
 */
#include "framework/qtsettings.h"

#include <QByteArray>
#include <QSettings>
#include <QVariant>

#include <limits>

namespace fw {

namespace {

// Section "A/B" with key "C/D" becomes "A_B/C_D". Names that differ just by "/" and "_" therefore
// share one entry.
QString KeyOf(const std::string& section, const std::string& key)
{
    // A "/" would open a further group: keep it inside the name.
    QString s = QString::fromStdString(section);
    QString k = QString::fromStdString(key);
    s.replace(QLatin1Char('/'), QLatin1Char('_'));
    k.replace(QLatin1Char('/'), QLatin1Char('_'));
    return s + QLatin1Char('/') + k;
}

} // namespace

QtSettings::QtSettings() : settings_(std::make_unique<QSettings>(QStringLiteral("Quorel"), QStringLiteral("Kalvo"))) {}

QtSettings::QtSettings(const QString& path) : settings_(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

QtSettings::~QtSettings() = default;

std::int32_t QtSettings::GetInt(const std::string& section, const std::string& key, std::int32_t def)
{
    const QVariant v = settings_->value(KeyOf(section, key));
    if (!v.isValid())
        return def;
    // A file keeps every value as text; only a whole number in range counts.
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        bool ok = false;
        // " 42 " reads as 42. "4.5" fails to parse, and "3000000000" parses as 64 bits but fails
        // the range test, so both give the default.
        const qlonglong n = v.toString().trimmed().toLongLong(&ok);
        if (!ok || n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
            return def;
        return static_cast<std::int32_t>(n);
    }
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt ||
        v.typeId() == QMetaType::ULongLong) {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
            return def;
        return static_cast<std::int32_t>(n);
    }
    // Doubles, booleans and lists end here instead of being rounded or converted to a number.
    return def;
}

void QtSettings::WriteInt(const std::string& section, const std::string& key, std::int32_t value)
{
    settings_->setValue(KeyOf(section, key), value);
}

std::string QtSettings::GetString(const std::string& section, const std::string& key, const std::string& def)
{
    const QVariant v = settings_->value(KeyOf(section, key));
    if (!v.isValid())
        return def;
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString().toStdString();
    // An entry written by WriteInt can be read as its decimal digits.
    case QMetaType::Int:
    case QMetaType::LongLong: return v.toString().toStdString();
    default: return def; // a list, a byte array or another kind
    }
}

void QtSettings::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    settings_->setValue(KeyOf(section, key), QString::fromStdString(value));
}

bool QtSettings::GetBinary(const std::string& section, const std::string& key, std::vector<std::uint8_t>& out)
{
    const QVariant v = settings_->value(KeyOf(section, key));
    // On failure `out` keeps what it held before, so the caller must check the result.
    if (!v.isValid() || v.typeId() != QMetaType::QByteArray)
        return false;
    const QByteArray bytes = v.toByteArray();
    out.assign(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
               reinterpret_cast<const std::uint8_t*>(bytes.constData()) + bytes.size());
    return true;
}

void QtSettings::WriteBinary(const std::string& section, const std::string& key, const std::vector<std::uint8_t>& value)
{
    // This QByteArray constructor copies the bytes, so the stored value does not depend on the
    // caller's vector.
    settings_->setValue(KeyOf(section, key),
                        QByteArray(reinterpret_cast<const char*>(value.data()), static_cast<qsizetype>(value.size())));
}

// QSettings::sync also takes in changes that other processes made to the store, so later reads can
// differ from earlier ones.
void QtSettings::Sync() { settings_->sync(); }

} // namespace fw
