// The setup files and snapshots written today, byte for byte, and what reading each of
// those setup files back gives.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../support/Golden.h"
#include "StoreGenerator.h"
#include "document/ArdvelSetupDoc.h"
#include "model/Snapshot.h"
#include "script/ScriptWriter.h"

using namespace brennic;
using testsupport::ExpectGolden;

namespace {

std::string Name(int index, const char* suffix) {
    char name[64];
    std::snprintf(name, sizeof name, "setup/store-%02d%s", index, suffix);
    return name;
}

class SetupFileGolden : public ::testing::TestWithParam<int> {};

TEST_P(SetupFileGolden, WriterAndSnapshot) {
    const ConfigurationStore store = golden::GeneratedStore(GetParam());
    ExpectGolden(Name(GetParam(), ".set"), script::SetupFileBytes(store));
    ExpectGolden(Name(GetParam(), ".json"), SnapshotToJson(store));
}

// The reader as the program runs it: a new document, then the golden setup file opened
// over it.
TEST_P(SetupFileGolden, ReaderOfTheGoldenFile) {
    if (testsupport::UpdatingGolden()) {
        // The file this test reads may have been rewritten just now: write it first.
        ExpectGolden(Name(GetParam(), ".set"), script::SetupFileBytes(golden::GeneratedStore(GetParam())));
    }
    ConfigurationStore store;
    DocumentHost host;
    CArdvelSetupDoc doc(store, host);
    doc.SetProbePortsOnNew(false);
    doc.SetSensorLibraryPaths({});
    ASSERT_TRUE(doc.OnNewDocument());
    FileResult result = doc.OpenSetupFile(testsupport::GoldenPath(Name(GetParam(), ".set")).string());
    ASSERT_TRUE(result.Ok()) << result.message;
    ExpectGolden(Name(GetParam(), ".read.json"), SnapshotToJson(store));
}

INSTANTIATE_TEST_SUITE_P(Stores, SetupFileGolden, ::testing::Range(0, golden::kStoreCount));

}  // namespace
