// The window's settings read without the window: what QSettings writes (the window's own
// writer) reads back through core/util/WindowSettings as the same text, whatever
// characters a port's name holds.

#include <gtest/gtest.h>

#include <QSettings>
#include <QString>
#include <fstream>

#include "../support/TempDir.h"
#include "core/util/WindowSettings.h"

namespace {

// Lets the real QSettings produce the file that IniText then reads, so the reader is held to the
// writer's format and not to a hand-written idea of it.
class WindowSettingsTest : public ::testing::Test {
protected:
    // Writes `value` under `key` as the window's QSettings does, with a decoy of the same
    // name in another section.
    std::string Written(const std::string& key, const QString& value) {
        const std::string file = dir.File("BrennicSetup.conf");
        // QSettings keeps the keys a file already has, so a leftover from an earlier call would
        // mix into this one.
        std::remove(file.c_str());
        {
            // The inner block matters: QSettings writes pending changes at the latest when it is
            // destroyed, so the file is complete before its name is returned.
            QSettings settings(QString::fromStdString(file), QSettings::IniFormat);
            settings.setValue(QStringLiteral("MainFrame/Port"), QStringLiteral("/dev/not-this-one"));
            settings.setValue(QString::fromStdString(key), value);
            settings.setValue(QStringLiteral("Link/Baud"), QStringLiteral("9600"));
        }
        return file;
    }

    testsupport::TempDir dir{"window-settings"};
};

}  // namespace

TEST_F(WindowSettingsTest, WhatQSettingsWritesReadsBackAsTheSameText) {
    // Each text strains one rule of the format: separators and outer blanks need quotes, control
    // characters and non-ASCII letters need escapes, and a leading @ is doubled because QSettings
    // marks typed values with it. The literal with the digits is split in two because C++ would
    // otherwise read 0123 as part of the hex escape. The last case must come back as present but
    // empty.
    const QString cases[] = {
        QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"),
        QString::fromUtf8("/tmp/x/café-ü"),
        QStringLiteral("rfc2217://logger.example:4001"),
        QStringLiteral("socket://[::1]:4001"),
        QStringLiteral("/tmp/a,b;c=d"),
        QStringLiteral("  blanks around  "),
        QStringLiteral("\"quoted\" and \\back\\slashes\\"),
        QStringLiteral("@at the start"),
        QStringLiteral("@@two"),
        QString::fromUtf8("tab\there, bell\a, line\nbreak, DEL\x7f"),
        QString::fromUtf8("\xf0\x9f\x93\x9f beyond the first plane"),
        QString::fromUtf8("\xc3\xa9"
                          "0123 a digit after an escape"),
        QStringLiteral("COM3"),
        QString(),
    };
    for (const QString& value : cases) {
        SCOPED_TRACE(value.toStdString());
        const std::string file = Written(brennic::kLastPortKey, value);
        // QSettings itself reads it so.
        ASSERT_EQ(QSettings(QString::fromStdString(file), QSettings::IniFormat)
                      .value(QLatin1String(brennic::kLastPortKey))
                      .toString(),
                  value);
        const auto read = brennic::IniText(file, brennic::kLastPortKey);
        // On failure the message shows the neighbouring key, which tells a file that can't be read
        // from a port that can't be decoded.
        ASSERT_TRUE(read.has_value()) << brennic::IniText(file, "Link/Baud").value_or("(no baud)");
        EXPECT_EQ(*read, value.toStdString());
        // Comparing the optional with a plain text also fails when it is empty, so no separate
        // check is needed.
        EXPECT_EQ(brennic::IniText(file, "MainFrame/Port"), "/dev/not-this-one");
        EXPECT_EQ(brennic::IniText(file, "Link/Baud"), "9600");
    }
}

TEST_F(WindowSettingsTest, NoTextWhereTheWindowKeptNone) {
    EXPECT_FALSE(brennic::IniText(dir.File("missing.conf"), brennic::kLastPortKey));
    // The file and its Link section exist, only the key doesn't. That gives no value at all,
    // unlike a port stored as empty text.
    EXPECT_FALSE(brennic::IniText(Written("Link/Other", QStringLiteral("x")), brennic::kLastPortKey));
    // A list and a byte array are no port.
    EXPECT_FALSE(brennic::IniText(Written(brennic::kLastPortKey, QString()), "Link/List"));
    {
        // Opens the file the line above wrote and adds to it. The block again ends before reading
        // so that the values are on disk.
        QSettings settings(QString::fromStdString(dir.File("BrennicSetup.conf")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Link/List"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
        settings.setValue(QStringLiteral("Link/Bytes"), QByteArray("\x01\x02", 2));
    }
    // The key is there now, but its value is a list, which must not be passed on as text.
    EXPECT_FALSE(brennic::IniText(dir.File("BrennicSetup.conf"), "Link/List"));
    EXPECT_FALSE(brennic::IniText(dir.File("BrennicSetup.conf"), "Link/Bytes"));
}

TEST_F(WindowSettingsTest, TheFileIsTheWindowsUnderTheConfigFolder) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // A copy, because the pointer from getenv may no longer be valid after setenv.
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
    EXPECT_EQ(brennic::WindowSettingsFile(), dir.File("config") + "/BrennicSetup/BrennicSetup.conf");
    // The folder doesn't exist yet, and that counts as no remembered port, not as an error.
    EXPECT_FALSE(brennic::RememberedPort());
    std::filesystem::create_directories(dir.Path() / "config" / "BrennicSetup");
    // Windows line ends on purpose: neither the carriage return nor the quotes may end up in the
    // port.
    std::ofstream(dir.Path() / "config" / "BrennicSetup" / "BrennicSetup.conf")
        << "[Link]\r\nPort=\"/dev/ttyUSB0\"\r\n";
    EXPECT_EQ(brennic::RememberedPort(), "/dev/ttyUSB0");
    // A variable that was unset is removed again, since an empty one is not the same. The checks
    // above don't return on failure, so this is reached after a failed one too.
    if (old)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}
