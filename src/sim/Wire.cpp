/*
 * Adds noise bytes to a reply and cuts byte strings into pieces. The random generator belongs to
 * the caller, so the same seed and replies repeat the same noise.
 */
#include "sim/Wire.h"

namespace brennic::sim {

bool IsNoiseByte(unsigned char c) {
    return c == 0x00 || c == 0x09 || c == 0x7F || c >= 0x80;
}

std::string AddNoise(std::string_view reply, std::mt19937& random, int every) {
    // protectedAfter[i]: no noise may go between byte i and byte i+1.
    std::vector<bool> protectedAfter(reply.size(), false);
    for (std::string_view marker : {std::string_view("\r\nOK"), std::string_view("Service mode started")}) {
        // The marker's last byte stays open: "\r\nOK" at 10 protects the gaps after 10, 11 and 12,
        // and noise may follow the K.
        for (size_t at = reply.find(marker); at != std::string_view::npos; at = reply.find(marker, at + 1))
            for (size_t i = at; i + 1 < at + marker.size(); ++i) protectedAfter[i] = true;
    }
    for (size_t at = reply.find("OK"); at != std::string_view::npos; at = reply.find("OK", at + 1))
        protectedAfter[at] = true;

    // With 24 a draw gives 0 to 23 and 0 means noise; 1 or less puts noise after each unprotected
    // byte.
    std::uniform_int_distribution<int> chance(0, every > 0 ? every - 1 : 0);
    // Drawn so that the three low bytes come up about as often as the high ones together.
    std::uniform_int_distribution<int> pick(0, 3);
    std::uniform_int_distribution<int> high(0x80, 0xFF);
    std::string out;
    out.reserve(reply.size() + reply.size() / 8 + 1);
    for (size_t i = 0; i < reply.size(); ++i) {
        out.push_back(reply[i]);
        if (protectedAfter[i] || chance(random) != 0) continue;
        static constexpr unsigned char kLow[] = {0x00, 0x09, 0x7F};
        int which = pick(random);
        out.push_back(static_cast<char>(which < 3 ? kLow[which] : high(random)));
    }
    return out;
}

std::vector<std::string> SplitChunks(std::string_view bytes, int size) {
    std::vector<std::string> pieces;
    if (size <= 0) {
        pieces.emplace_back(bytes);
        return pieces;
    }
    // "ABCDE" with size 2 gives "AB", "CD", "E"; empty input gives no piece.
    for (size_t at = 0; at < bytes.size(); at += static_cast<size_t>(size))
        pieces.emplace_back(bytes.substr(at, static_cast<size_t>(size)));
    return pieces;
}

}  // namespace brennic::sim
