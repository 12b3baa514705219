#pragma once

// What the golden files of the generated stores are made of, for every test that needs
// them: the names of the files, a store's snapshot and setup file, and the snapshot a
// setup file reads back as.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "StoreGenerator.h"
#include "document/ArdvelSetupDoc.h"
#include "model/Snapshot.h"
#include "script/ScriptWriter.h"

namespace golden {

// "setup/store-05.set" and the like, under the golden folder.
inline std::string StoreFile(int index, const char* suffix) {
    char name[64];
    std::snprintf(name, sizeof name, "setup/store-%02d%s", index, suffix);
    return name;
}

inline std::string SnapshotOf(int index) { return brennic::SnapshotToJson(GeneratedStore(index)); }
inline std::string SetupFileOf(int index) { return brennic::script::SetupFileBytes(GeneratedStore(index)); }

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

}  // namespace golden
