// The setup files written today, byte for byte; the snapshot of each store, pinned as its
// fields unlike the defaults (store 0's snapshot is pinned whole); and what reading each
// setup file back gives, pinned as its fields unlike the snapshot that was written.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../support/Golden.h"
#include "GoldenStores.h"
#include "SnapshotFields.h"

using namespace brennic;
using testsupport::ExpectGolden;

namespace {

std::string Number(int index) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", index);
    return text;
}

class SetupFileGolden : public ::testing::TestWithParam<int> {};

TEST_P(SetupFileGolden, WriterAndSnapshot) {
    const int n = GetParam();
    golden::ExpectSetupFile(golden::StoreFile(n, ".set"), golden::SetupFileOf(n));
    if (n == 0) {
        golden::ExpectWholeSnapshot(golden::StoreFile(0, ".json"), golden::SnapshotOf(0));
        return;
    }
    // Against the defaults as the code makes them now: a changed default shows once, in
    // store-00.json, and not again in every store that leaves the field alone.
    golden::ExpectSnapshotFields(golden::StoreFile(n, ".snapshot.txt"),
                                 "# Store " + Number(n) + "'s snapshot: the fields unlike the defaults' (store-00.json).\n",
                                 golden::SnapshotOf(0), "the defaults now", golden::SnapshotOf(n));
}

TEST_P(SetupFileGolden, ReaderOfTheGoldenFile) {
    const int n = GetParam();
    if (testsupport::UpdatingGolden()) {
        // The file this test reads may have been rewritten just now: write it first.
        ExpectGolden(golden::StoreFile(n, ".set"), golden::SetupFileOf(n));
    }
    std::string error;
    const std::string read =
        golden::ReadBackSnapshot(testsupport::GoldenPath(golden::StoreFile(n, ".set")).string(), error);
    ASSERT_EQ(error, "");
    golden::ExpectSnapshotFields(golden::StoreFile(n, ".read.txt"),
                                 "# store-" + Number(n) + ".set opened in a new document: the fields unlike store " +
                                     Number(n) + "'s snapshot.\n",
                                 golden::SnapshotOf(n), "store " + Number(n) + "'s snapshot now", read);
}

INSTANTIATE_TEST_SUITE_P(Stores, SetupFileGolden, ::testing::Range(0, golden::kStoreCount));

}  // namespace
