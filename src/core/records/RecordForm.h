#pragma once

// What a logger's record holds and what its commit message says. A record is the
// snapshot of what the logger holds, one field per line in a stable order, without the
// PC side and the logger's clock and with every PIN and password written as "(set)" or
// "(empty)": records are shared, so no secret ever enters them.

#include <ctime>
#include <string>
#include <vector>

#include "core/model/ConfigurationStore.h"

namespace brennic {

inline constexpr const char* kSecretSet = "(set)";
inline constexpr const char* kSecretEmpty = "(empty)";
inline constexpr const char* kRecordFile = "configuration.json";
// A send whose logger was not read in the same operation: its serial number is unknown.
inline constexpr const char* kNotRecordedText = "not recorded: read the logger first, e.g. --backup-first";

enum class RecordAction { Retrieve, Send, SetDefault, Backup };
// "retrieve", "send", "set-default", "backup"; a send with lines left unacknowledged
// reads "send (partial)".
std::string RecordActionText(RecordAction action, bool partial = false);

// The record of `store` as the file holds it.
std::string RecordJson(const ConfigurationStore& store);

// Reads a record (or any snapshot) over a new configuration. Empty on success, else why.
std::string RecordToStore(const std::string& json, ConfigurationStore& store);

// Empties every secret field: a record opened into the pages holds no PIN or password.
void ClearSecrets(ConfigurationStore& store);

// `store` with every secret field replaced by "(set)" or "(empty)", so that comparing two
// of them tells a PIN set from one cleared without holding either.
void MaskSecrets(ConfigurationStore& store);

// The fields that differ between the last record and what the logger holds now, one
// line each in the form of `diff` ("SystemSettings.LogInterval: 60 -> 300"). A secret
// is named, never shown: "ModemPIN changed". `known` (may be null) is the configuration
// with its real secrets that the logger held before a send: a secret the send changed is
// named even when both records read "(set)".
std::vector<std::string> ChangedFieldLines(const ConfigurationStore& previous, const ConfigurationStore& now,
                                           const ConfigurationStore* knownBefore = nullptr,
                                           const ConfigurationStore* knownNow = nullptr);

struct RecordMessageParts {
    std::string serial, name;  // the logger's
    RecordAction action = RecordAction::Retrieve;
    bool partial = false;
    std::string host, port;
    std::vector<std::string> changes;         // ChangedFieldLines
    std::vector<std::string> unacknowledged;  // send (partial): the keys the logger did not acknowledge
    std::string heldBefore;                   // send: the record of what the logger held before
    std::string backupName;                   // an imported backup: its file, for the import's bookkeeping
};

// `<serial> <name>: <action> on <host> via <port>`, then one line per changed field.
std::string RecordMessage(const RecordMessageParts& parts);

// The first line taken apart again; false when it is not a record's.
struct RecordHeadline {
    std::string serial, name, action, host, port;
};
bool ParseRecordHeadline(const std::string& firstLine, RecordHeadline& out);

// The message's lines after the first, up to its trailers.
std::vector<std::string> RecordChangeLines(const std::string& message);
// The trailer "Backup: <folder>/<file>" of an imported backup; empty when none.
std::string RecordBackupTrailer(const std::string& message);

// The keys of a send's unacknowledged lines, as TransferOutcome lists them.
std::vector<std::string> UnacknowledgedKeys(const std::string& unacknowledged);

}  // namespace brennic
