#pragma once

// What the golden files of the generated stores are made of, for every test that needs
// them: the names of the files, a store's snapshot and setup file, and the snapshot a
// setup file reads back as.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "../support/Golden.h"
#include "../support/TempDir.h"
#include "core/document/ArdvelSetupDoc.h"
#include "core/model/Snapshot.h"
#include "core/script/ScriptWriter.h"
#include "SnapshotFields.h"
#include "StoreGenerator.h"

namespace golden {

// "setup/store-05.set" and the like, under the golden folder.
inline std::string StoreFile(int index, const char* suffix) {
    char name[64];
    std::snprintf(name, sizeof name, "setup/store-%02d%s", index, suffix);
    return name;
}

inline std::string SnapshotOf(int index) {
    return brennic::SnapshotToJson(GeneratedStore(index));
}
inline std::string SetupFileOf(int index) {
    return brennic::script::SetupFileBytes(GeneratedStore(index));
}

// The reader as the program runs it: a new document (no port probe, no sensor library
// file), then the setup file at `path` opened over it. The snapshot, or the open's
// message in `error`.
inline std::string ReadBackSnapshot(const std::string& path, std::string& error) {
    brennic::ConfigurationStore store;
    brennic::DocumentHost host;
    brennic::CArdvelSetupDoc doc(store, host);
    doc.SetProbePortsOnNew(false);
    doc.SetSensorLibraryPaths({});
    if (!doc.OnNewDocument()) {
        error = "a new document could not be made";
        return {};
    }
    brennic::FileResult result = doc.OpenSetupFile(path);
    if (!result.Ok()) {
        error = result.message;
        return {};
    }
    return brennic::SnapshotToJson(store);
}

// Why the setup file `now` is not `golden`, or "": the lines that differ (a setup file
// names its fields by key and letter), then what that means in fields, both files read
// back in new documents and set against each other.
inline std::string SetupFileMismatch(const std::string& golden, const std::string& now) {
    if (golden == now) return {};
    std::string why = testsupport::GoldenDiff(golden, now);
    testsupport::TempDir dir("golden-setup");
    std::ofstream(dir / "golden.set", std::ios::binary) << golden;
    std::ofstream(dir / "now.set", std::ios::binary) << now;
    std::string error;
    json before, after;
    if (!ParseJson(ReadBackSnapshot(dir.File("golden.set"), error), before) ||
        !ParseJson(ReadBackSnapshot(dir.File("now.set"), error), after))
        return why + "(not read back: " + error + ")\n";
    const auto differing = Differences(before, after);
    return why + "Read back, " +
           (differing.empty() ? "both give the same snapshot\n" : FieldMessages(differing));
}

// Checks the setup file `now` against the golden file `name`; rewrites it when updating.
inline void ExpectSetupFile(const std::string& name, const std::string& now) {
    std::string golden;
    if (!testsupport::GoldenToCompare(name, now, golden)) return;
    const std::string why = SetupFileMismatch(golden, now);
    EXPECT_TRUE(why.empty()) << "differs from golden file " << testsupport::GoldenPath(name) << ":\n"
                             << why << "If the change is intended, rerun with BRENNIC_UPDATE_GOLDEN=1.";
}

}  // namespace golden
