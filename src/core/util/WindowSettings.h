#pragma once

// The window's settings, read without the window: the file its QSettings keeps
// (organisation and application "BrennicSetup", INI form, $XDG_CONFIG_HOME or ~/.config),
// decoded as QSettings decodes it. The window writes the file through QSettings; this is
// the one reader of it outside the window (the command line's shell completion asks it
// for the remembered port).

#include <optional>
#include <string>

namespace brennic {

// The last PC COM port and baud rate that completed a transfer ("Section/Name").
inline constexpr const char* kLastPortKey = "Link/Port";
inline constexpr const char* kLastBaudKey = "Link/Baud";

// $XDG_CONFIG_HOME/BrennicSetup/BrennicSetup.conf, or under ~/.config; empty when neither
// variable names a folder.
std::string WindowSettingsFile();

// The text of `key` ("Section/Name"; a name alone is in the General section) in an INI
// file as QSettings writes it: quotes, backslash escapes (\n, \x00e9, \351...), a doubled
// leading '@', UTF-8. Nothing when the file or the key is missing, or the value is no
// single text (a list, a byte array, a number QSettings stored as a variant).
std::optional<std::string> IniText(const std::string& file, const std::string& key);

// The port the window last completed a transfer on, as it wrote it.
std::optional<std::string> RememberedPort();

}  // namespace brennic
