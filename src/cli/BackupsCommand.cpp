/*
 * Prints the automatic backups under the folder DefaultBackupRoot gives, as tab-separated rows.
 * Without an argument it prints a row per logger, filled from that logger's newest backup; with a
 * serial number it derives the folder name and prints a row per backup found there. BackupsCommand
 * returns the definition whose run member leads to Backups.
 */
#include "cli/BackupsCommand.h"

#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "core/backup/Backups.h"
#include "core/util/Text.h"

namespace brennic::cli {

namespace {

std::string LocalTimeText(std::time_t t) {
    std::tm tm{};
    // localtime_r fills this function's own tm, where localtime would share a static one. The text
    // takes 19 characters, as in 2025-01-31 08:05:00, so 32 bytes hold it.
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

}  // namespace

static int Backups(Invocation& in) {
    const ParsedLine& p = in.line;
    if (p.inputs.size() > 1 || p.Has(Option::Output))
        return in.Usage("takes at most one serial number", false);
    const std::string root = DefaultBackupRoot();
    if (p.inputs.empty()) {
        for (const auto& logger : ListBackupLoggers(root)) {
            const BackupEntry& e = logger.newest;
            in.out << logger.folder << "\t" << logger.count << "\t" << ListingText(e.serialNumber) << "\t"
                   << ListingText(e.name) << "\t" << ListingText(e.model) << "\n";
        }
        return kExitOk;
    }
    const std::string folder = BackupFolderName(Utf8ToWide(p.inputs[0]));
    std::vector<BackupEntry> entries = ListBackups(root, folder);
    // No backups is a note, not a failure: the loop below prints nothing and the exit code stays
    // kExitOk.
    if (entries.empty()) in.err << "brennicsetup-cli backups: no backups of " << folder << "\n";
    for (const auto& e : entries) {
        in.out << e.path << "\t" << LocalTimeText(e.time) << "\t";
        // A damaged backup still gives four columns, the last one empty, so scripts can split each
        // row alike.
        if (e.readable)
            in.out << ListingText(e.firmware) << "\t" << ListingText(e.name) << "\n";
        else
            in.out << "(damaged)\t\n";
    }
    return kExitOk;
}

const CommandDef& BackupsCommand() {
    static const CommandDef command{
        .name = "backups",
        .forms =
            {
                {
                    .synopsis = "[SERIAL]",
                    .summary = "list the automatic backups (of one logger)",
                    .document = DocumentUse::None,
                },
            },
        .description =
            "Without SERIAL lists the loggers that have backups (folder, number of backups,\n"
            "serial number, name, model). With SERIAL lists that logger's backups, newest first:\n"
            "file, local time, firmware, name. Backups are kept in\n"
            "$XDG_DATA_HOME/brennicsetup/backups (~/.local/share/brennicsetup/backups).\n",
        .run = Backups,
        .inputs = InputKind::Serial,
    };
    return command;
}

}  // namespace brennic::cli
