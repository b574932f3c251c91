// What a data file holds of its two data kinds within a time window, as a
// person reads the file's statistics: the records that hold data, and those
// refused for their checksum. The readers pass over a refused record without
// a word; this walk finds them where the raw export finds them, between the
// records that are accepted.
#pragma once

#include <cstdint>

#include "format/systemtime.h"

struct RecordTally {
    struct Kind {
        int id = -1;
        int accepted = 0; // records that passed the size and checksum tests
        int refused = 0;  // records of a sane size whose checksum is wrong
        CSystemTime first; // time of the first and last accepted record
        CSystemTime last;
    };
    Kind kinds[2];
};

// Walks the `length` bytes at `base` once and counts the records of the
// structure ids `firstId` and `secondId` (the same id, or -1, counts once)
// whose time lies within [from, to]; an empty bound is open. A refused
// record whose time cannot be read counts only when both bounds are open.
RecordTally TallyRecords(const std::uint8_t* base, std::uint64_t length, int firstId, int secondId,
                         const CSystemTime& from, const CSystemTime& to);
