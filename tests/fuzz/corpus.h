// The seed corpus of the data file fuzzer: files of every extension made by
// the test data writer, clean and with every kind of damage, plus cut and
// bit-flipped variants, and files of the rarer record kinds.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> DataFileCorpus();
