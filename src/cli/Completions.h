#pragma once

// Shell completion scripts for brennicsetup-cli, made from its command and option tables:
// `brennicsetup-cli completions bash|zsh|fish` prints one, and the build installs what it
// prints. A command or option added to the tables is completed without touching this.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandLine.h"

namespace brennic::cli {

enum class Shell { Bash, Zsh, Fish };

std::optional<Shell> ShellNamed(std::string_view name);

// The completion script of `commands` for `shell`. Candidates: the commands, each
// command's options, setup files (.txt) and snapshots (.json) where files are read or
// written, the serial ports (/dev/serial/by-id, ttyUSB, ttyACM and the port the window
// remembers) after --port, the PC speeds after --baud, the serial numbers of the
// backups after backups.
std::string CompletionScript(const std::vector<CommandDef>& commands, Shell shell);

}  // namespace brennic::cli
