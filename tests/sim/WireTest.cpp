/*
 * Tests how the simulator's bytes are disturbed, cut up and recorded. The noise tests run a reply
 * through AddNoise and use PcFilter as the model of the receiving side: filtering must give back
 * the exact reply. The chunk test checks SplitChunks against fixed pieces. The transcript tests
 * send raw bytes through JsonBytes and a real JSON parser, then check that secrets are masked both
 * by RedactSecrets alone and in the records a Transcript writes.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "sim/Replies.h"
#include "sim/Transcript.h"
#include "sim/Wire.h"

using namespace brennic::sim;
using nlohmann::json;

namespace {

// What the PC keeps of a reply: printable ASCII, CR and LF.
std::string PcFilter(const std::string& bytes) {
    std::string kept;
    for (char ch : bytes) {
        // Where char is signed, bytes from 0x80 up would be negative; as unsigned they are 128 to
        // 255 and fall to the upper bound.
        auto c = static_cast<unsigned char>(ch);
        if ((c >= 32 && c <= 126) || c == '\r' || c == '\n') kept.push_back(ch);
    }
    return kept;
}

}  // namespace

TEST(Noise, OnlyNoiseBytesAreAddedAndNeverInsideTheMarkers) {
    const std::string reply =
        "Service mode started\r\n" + QueryReplyText(SystemLines(InitialStore())) + "OK\r\n";
    // A fixed seed gives the same random sequence on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int every : {1, 3, 24}) {
        SCOPED_TRACE(every);
        std::string noisy = AddNoise(reply, random, every);
        // Without this, an AddNoise that adds nothing would pass the checks that follow.
        EXPECT_GT(noisy.size(), reply.size());
        EXPECT_EQ(PcFilter(noisy), reply);
        // Each noise byte adds 1. The sum can match the growth in size only if the reply itself
        // holds no noise bytes.
        size_t added = 0;
        for (char c : noisy) added += IsNoiseByte(static_cast<unsigned char>(c));
        EXPECT_EQ(added, noisy.size() - reply.size());  // every extra byte is a noise byte
        auto count = [](const std::string& text, const std::string& marker) {
            size_t n = 0;
            // The search resumes one byte after the last hit, so overlapping matches count too.
            for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) ++n;
            return n;
        };
        for (const char* marker : {"Service mode started", "\r\nOK", "OK"})
            EXPECT_EQ(count(noisy, marker), count(reply, marker)) << marker;
        // Equal counts would also hold if a marker were absent from both texts; these two finds
        // rule that out.
        EXPECT_NE(noisy.find("\r\nOK"), std::string::npos);
        EXPECT_NE(noisy.find("Service mode started"), std::string::npos);
    }
}

TEST(Noise, NoiseBytesAreTheOnesThePcDrops) {
    // c is an int because an unsigned char would wrap from 255 to 0 and the loop would never end.
    for (int c = 0; c < 256; ++c) {
        std::string one(1, static_cast<char>(c));
        // Checked in one direction: a noise byte must be dropped, but a dropped byte need not be a
        // noise byte.
        if (IsNoiseByte(static_cast<unsigned char>(c))) {
            EXPECT_EQ(PcFilter(one), "") << c;
        }
    }
    for (int c : {0x00, 0x09, 0x7F, 0x80, 0xC3, 0xFF})
        EXPECT_TRUE(IsNoiseByte(static_cast<unsigned char>(c))) << c;
    for (char c : std::string("OK\r\n ,.09Az")) EXPECT_FALSE(IsNoiseByte(static_cast<unsigned char>(c))) << c;
}

TEST(Chunks, CutIntoPiecesThatJoinBack) {
    struct Case {
        std::string bytes;
        int size;
        std::vector<std::string> pieces;
    };
    // The cases cover a short last piece, an exact multiple with no empty piece after it, a size
    // beyond the text, and size 0, which leaves the text whole.
    const Case cases[] = {
        {"abcdefg", 3, {"abc", "def", "g"}},
        {"abcdef", 3, {"abc", "def"}},
        {"ab", 5, {"ab"}},
        {"abc", 0, {"abc"}},
        {"abc", 1, {"a", "b", "c"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitChunks(c.bytes, c.size), c.pieces) << c.bytes << "/" << c.size;
}

TEST(Transcript, BytesSurviveAJsonReader) {
    // The text with the NUL needs its length, since a plain literal would end after "nul ". The 18
    // counts the NUL and the final CR and must follow any change to that text.
    const std::string cases[] = {
        "EWS 0\r",
        "\nDate 1.2.2026\r",
        "quote \" and backslash \\\r",
        std::string("nul \0 tab \t del \x7f\r", 18),
        "latin \xe9\xff\x80\r",
    };
    for (const auto& bytes : cases) {
        std::string text = JsonBytes(bytes);
        for (char c : text) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "raw byte in " << text;
        // Every byte comes back as the code point of its value.
        std::u32string expected(bytes.begin(), bytes.end());
        // Widening a signed char extends its sign, turning 0xE9 into 0xFFFFFFE9; the mask brings
        // back 0xE9.
        for (auto& c : expected) c &= 0xFF;
        std::string utf8 = json::parse(text).get<std::string>();
        std::u32string got;
        for (size_t i = 0; i < utf8.size();) {
            auto c = static_cast<unsigned char>(utf8[i]);
            if (c < 0x80) {
                got.push_back(c);
                ++i;
            } else {
                // Code points up to 0xFF take at most two UTF-8 bytes, so no longer form is
                // decoded. C3 A9 gives (3 << 6) | 0x29 = 0xE9.
                got.push_back(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
                i += 2;
            }
        }
        EXPECT_EQ(got, expected) << text;
    }
}

TEST(Transcript, SecretValuesAreHidden) {
    struct Case {
        const char* line;
        const char* recorded;
    };
    // A value is masked up to the CR, spaces included, and a leading LF stays. The keyword must
    // come first on the line: in "Name Password 1" it is part of the value.
    const Case cases[] = {
        {"ModemPIN 4711\r", "ModemPIN ***\r"},
        {"\nPassword s3cret\r", "\nPassword ***\r"},
        {"PasswordConfig cfg pw\r", "PasswordConfig ***\r"},
        {"PasswordApn x\r", "PasswordApn ***\r"},
        {"Password2 y\r", "Password2 ***\r"},
        {"Password \r", "Password \r"},  // nothing to hide
        {"UserName admin\r", "UserName admin\r"},
        {"Name Password 1\r", "Name Password 1\r"},
    };
    for (const auto& c : cases) EXPECT_EQ(RedactSecrets(c.line), c.recorded) << c.line;

    std::ostringstream out;
    Transcript transcript(&out);
    transcript.Received("ModemPIN 4711\r", 115200, false);
    transcript.SpeedChanged(9600);
    // The records are read while the transcript still exists, so they must reach the stream
    // without waiting for its end.
    EXPECT_EQ(out.str(),
              "{\"rx\":\"ModemPIN ***\\r\",\"baud\":115200,\"garbled\":false}\n"
              "{\"speed\":9600}\n");
    EXPECT_EQ(out.str().find("4711"), std::string::npos);
}
