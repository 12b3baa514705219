#pragma once

// Line faults the simulator can put on its replies: noise bytes a real cable picks up,
// and replies that arrive in pieces.

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace brennic::sim {

// The bytes noise is made of: the ones a PC must drop from a reply (NUL, TAB, DEL and
// everything from 0x80 on).
bool IsNoiseByte(unsigned char c);

// Inserts noise bytes between the reply's bytes, about one in `every`, never inside the
// texts the PC waits for ("OK", "\r\nOK", "Service mode started").
std::string AddNoise(std::string_view reply, std::mt19937& random, int every = 24);

// `bytes` cut into pieces of at most `size` bytes (one piece when size <= 0).
std::vector<std::string> SplitChunks(std::string_view bytes, int size);

}  // namespace brennic::sim
