// The field lines the golden snapshots are pinned by must give back the whole snapshot:
// a difference they could not say (a number become text, a key gone, a shorter list)
// would slip past every golden check built on them.

#include <gtest/gtest.h>

#include <string>

#include "core/model/Snapshot.h"
#include "SnapshotFields.h"

using golden::json;

namespace {

struct LinesCase {
    const char* what;
    const char* other;
    const char* value;
    const char* lines;
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.what; }

class SnapshotLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(SnapshotLines, SayTheDifferenceAndGiveTheSnapshotBack) {
    const LinesCase& c = GetParam();
    const json other = json::parse(c.other), value = json::parse(c.value);
    EXPECT_EQ(golden::LinesText(golden::Differences(other, value)), c.lines);

    std::vector<std::string> bad;
    EXPECT_EQ(golden::Pinned(other, c.lines, bad), value);
    EXPECT_TRUE(bad.empty());
    EXPECT_EQ(golden::SnapshotMismatch(c.other, c.lines, value.dump(2) + "\n"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SnapshotLines,
    ::testing::Values(
        LinesCase{"equal", R"({"a": 1, "t": [1, 2]})", R"({"a": 1, "t": [1, 2]})", ""},
        LinesCase{"number kinds", R"({"a": 1, "b": 1, "c": "x"})", R"({"a": 1.0, "b": "1", "c": "x\ty"})",
                  "a = 1.0\nb = \"1\"\nc = \"x\\ty\"\n"},
        LinesCase{"nested record", R"({"r": {"c": {"d": 0}}})", R"({"r": {"c": {"d": 2}}})", "r.c.d = 2\n"},
        LinesCase{"key gone", R"({"a": 1, "b": 2})", R"({"a": 1})", "b = (absent)\n"},
        LinesCase{"key added", R"({"a": 1})", R"({"a": 1, "b": null})", "b = null\n"},
        LinesCase{"table added", R"({})", R"({"t": [{"x": 1}, {}]})", "t = []\nt[0] = {}\nt[0].x = 1\nt[1] = {}\n"},
        LinesCase{"list cut short", R"({"l": [1, 2, 3]})", R"({"l": [1]})", "l[1] = (absent)\nl[2] = (absent)\n"},
        LinesCase{"list grown", R"({"l": []})", R"({"l": ["a", "b"]})", "l[0] = \"a\"\nl[1] = \"b\"\n"},
        LinesCase{"record become text", R"({"r": {"x": 1}})", R"({"r": "x"})", "r = \"x\"\n"},
        LinesCase{"text become record", R"({"r": "x"})", R"({"r": {"x": 1}})", "r = {}\nr.x = 1\n"},
        LinesCase{"entries by number", R"({"t": [0,0,0,0,0,0,0,0,0,0,0,0]})", R"({"t": [0,0,1,0,0,0,0,0,0,0,2,0]})",
                  "t[2] = 1\nt[10] = 2\n"}),
    [](const ::testing::TestParamInfo<LinesCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

// Lines follow the field table, as the setup file and the CLI's diff list the fields, not
// the snapshot's alphabetical keys.
TEST(SnapshotFields, LinesComeInTheFieldTablesOrder) {
    brennic::ConfigurationStore store;
    const json other = json::parse(brennic::SnapshotToJson(store));
    store.Analog[10].Range = L"19";
    store.Analog[2].Output = L"O5";
    store.Analog[2].Measure = 1;
    store.System.Name = L"LOG";
    store.Analog[2].Range = L"39";
    const auto lines = golden::Differences(other, json::parse(brennic::SnapshotToJson(store)));
    std::string paths;
    for (const auto& line : lines) paths += line.path + "\n";
    EXPECT_EQ(paths,
              "AnalogChannel[2].Measure\nAnalogChannel[2].Range\nAnalogChannel[2].Output\n"
              "AnalogChannel[10].Range\nSystemSettings.Name\n");
}

// A mismatch names the field and both values, also where the pinned lines say nothing
// (the field was as in the other snapshot) or say what no longer differs.
TEST(SnapshotFields, AMismatchNamesTheFieldAndBothValues) {
    const std::string other = R"({"r": {"a": 1, "b": "x"}, "t": [1, 2]})";
    const std::string now = json::parse(R"({"r": {"a": 5, "b": "x"}, "t": [1, 3]})").dump(2) + "\n";
    const std::string lines = "r.b = \"y\"\nt[1] = 3\n";
    EXPECT_EQ(golden::SnapshotMismatch(other, lines, now),
              "2 fields differ:\n  r.a: golden 1, now 5\n  r.b: golden \"y\", now \"x\"\n");
    EXPECT_EQ(golden::SnapshotMismatch(other, lines, now, "the defaults"),
              "2 fields differ:\n  r.a: golden 1 (no line: as the defaults), now 5\n  r.b: golden \"y\", now \"x\"\n");
}

TEST(SnapshotFields, TheSameFieldsWrittenOtherwiseAreAMismatch) {
    const std::string other = R"({"n": "M\u00fchle"})";
    const std::string why = golden::SnapshotMismatch(other, "", "{\n    \"n\": \"M\\u00fchle\"\n}\n");
    EXPECT_NE(why.find("the fields agree but the text differs"), std::string::npos) << why;
    EXPECT_NE(why.find("\\u00fchle"), std::string::npos) << why;
}

TEST(SnapshotFields, AnUnreadablePinnedLineIsAMismatch) {
    const std::string other = R"({"a": 1})";
    EXPECT_NE(golden::SnapshotMismatch(other, "a: 2\n", json::parse(other).dump(2) + "\n"), "");
    EXPECT_NE(golden::SnapshotMismatch(other, "a = not json\n", json::parse(other).dump(2) + "\n"), "");
}

}  // namespace
