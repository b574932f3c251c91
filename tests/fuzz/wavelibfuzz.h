// One entry point that drives the wave library's public C interface as a
// third-party caller could: configuration, processing parameters and burst
// header from the input bytes (NaN, infinities, zero, negative and huge
// values among them), a burst of samples with fuzzed counts and values,
// processing with every method, then every result and export function with
// the record sizes the header documents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The number of output values that are NaN or infinite where the library
// promises finite numbers (or -9); `first` names the first of them.
int KalvoFuzzWaveLib(const std::uint8_t* data, std::size_t size, std::string* first = nullptr);
