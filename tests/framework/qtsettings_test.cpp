/*
 * Writes settings to an INI file, destroys the store and reads them back through a second one on
 * the same path. Other cases put raw, damaged text into the file without using the store and
 * expect the caller's default for what cannot be read. The last test uses the store's default
 * location, which it first redirects to a temporary directory.
 */
#include "framework/qtsettings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(QtSettings, ValuesSurviveARestart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kalvo.ini"));
    {
        // This store has to be destroyed before the next one opens the path, so that the values
        // make the way through the file.
        fw::QtSettings s(path);
        s.WriteInt("Settings", "ViewMode", 2);
        s.WriteInt("Settings", "Negative", -7);
        s.WriteString("Recent File List", "File1", "/data/a b.qwf");
        s.WriteBinary("Settings", "Window Position", {0, 1, 2, 0xFF, 44});
        // The "=" in the key and the ";" and "," in the value have a meaning in INI syntax, so
        // they survive only if they are escaped on writing.
        s.WriteString("StartupDlg", "Odd=Key", "x;y,z");
    }
    fw::QtSettings s(path);
    EXPECT_EQ(s.GetInt("Settings", "ViewMode", 0), 2);
    EXPECT_EQ(s.GetInt("Settings", "Negative", 0), -7);
    EXPECT_EQ(s.GetString("Recent File List", "File1", ""), "/data/a b.qwf");
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(s.GetBinary("Settings", "Window Position", bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 1, 2, 0xFF, 44}));
    EXPECT_EQ(s.GetString("StartupDlg", "Odd=Key", ""), "x;y,z");
    EXPECT_EQ(s.GetInt("Settings", "Missing", 13), 13);
    EXPECT_EQ(s.GetString("Settings", "Missing", "d"), "d");
    EXPECT_FALSE(s.GetBinary("Settings", "Missing", bytes));
}

struct DamagedCase {
    const char* line; // a line of [Settings] as a damaged or edited file holds it
    // The test passes -5 as the default, so -5 here means that the text was refused as a number.
    std::int32_t asInt;
    bool binary;
};

class QtSettingsDamaged : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(QtSettingsDamaged, GiveTheDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kalvo.ini"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Settings]\n");
        f.write(GetParam().line);
        f.write("\n");
    }
    fw::QtSettings s(path);
    EXPECT_EQ(s.GetInt("Settings", "V", -5), GetParam().asInt);
    // The 9 is a marker: a failed read must leave the caller's vector as it was, neither cleared
    // nor partly filled.
    std::vector<std::uint8_t> bytes{9};
    EXPECT_EQ(s.GetBinary("Settings", "V", bytes), GetParam().binary);
    if (!GetParam().binary)
        EXPECT_EQ(bytes, std::vector<std::uint8_t>{9});
}

// The limits are those of 32 bits: -2147483648 still fits and is returned, 99999999999 does not
// and gives -5. The "@ByteArray(...)" form is how QSettings writes binary data, so the complete
// one reads as bytes but not as a number, and the one cut off reads as neither.
INSTANTIATE_TEST_SUITE_P(
    Lines, QtSettingsDamaged,
    ::testing::Values(DamagedCase{"V=12", 12, false}, DamagedCase{"V=abc", -5, false},
                      DamagedCase{"V=99999999999", -5, false}, DamagedCase{"V=-2147483648", INT32_MIN, false},
                      DamagedCase{"V=1.5", -5, false}, DamagedCase{"V=", -5, false},
                      DamagedCase{"V=@ByteArray(\\0\\x1)", -5, true}, DamagedCase{"V=@ByteArray(", -5, false},
                      DamagedCase{"V=a, b", -5, false}, DamagedCase{"\x01\xff=V=3", -5, false}));

TEST(QtSettings, ABrokenFileReadsAsDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kalvo.ini"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is given because the data starts with zero bytes, at which a plain C string
        // would end; 11 includes the literal's own terminator.
        f.write(QByteArray("\0\0\xff\xfe[[[=\n\0", 11));
    }
    fw::QtSettings s(path);
    EXPECT_EQ(s.GetInt("Settings", "ViewMode", 0), 0);
    EXPECT_EQ(s.GetString("Recent File List", "File1", ""), "");
}

} // namespace

namespace {

// The program's own store: organisation "Quorel", application "Kalvo".
TEST(QtSettings, TheProgramsStoreIsQuorelKalvo)
{
    QTemporaryDir dir;
    // The path applies to QSettings objects created afterwards, so this must come before the first
    // store is made.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    {
        fw::QtSettings s;
        s.WriteInt("Settings", "ViewMode", 1);
        s.Sync();
    }
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Quorel/Kalvo.conf"))));
    fw::QtSettings again;
    EXPECT_EQ(again.GetInt("Settings", "ViewMode", 0), 1);
}

} // namespace
