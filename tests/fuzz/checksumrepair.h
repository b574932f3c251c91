// Makes the checksum word of every record found in `bytes` (walking from the
// first sync byte, record after record by their declared sizes) match its
// contents. A mutated record otherwise fails its checksum and is dropped
// before any decoder sees it; with the words repaired the fuzzer reaches the
// configuration loaders and the record decoders with arbitrary contents.
#pragma once

#include <cstdint>
#include <vector>

#include "format/qmrecord.h"

inline void RepairChecksums(std::vector<std::uint8_t>& bytes)
{
    for (std::size_t i = 0; i + QmRecord::kHeaderSize <= bytes.size();) {
        if (bytes[i] != QmRecord::kSync) {
            ++i;
            continue;
        }
        const int declared = QmRecord::GetSize(fw::Bytes(bytes.data() + i, bytes.size() - i));
        if (declared < QmRecord::kMinSize || static_cast<std::size_t>(declared) > bytes.size() - i) {
            ++i;
            continue;
        }
        const std::size_t at = i + QmRecord::GetChecksumOffset(bytes[i + 1], declared);
        if (at + 2 <= bytes.size()) {
            const std::uint16_t sum = ComputeChecksum(bytes.data() + i, declared / 2 - 1);
            bytes[at] = static_cast<std::uint8_t>(sum & 0xFF);
            bytes[at + 1] = static_cast<std::uint8_t>(sum >> 8);
        }
        i += static_cast<std::size_t>(declared);
    }
}
