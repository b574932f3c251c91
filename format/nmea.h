// The checksum tail of the proprietary NMEA sentences ("$PKZV..."): every
// sentence writer of the program ends its sentences through here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Exclusive-or of every byte of the sentence after its first character
// (the "$"); 0 for an empty sentence or one of the "$" alone.
std::uint8_t ComputeNmeaChecksum(std::string_view sentence) noexcept;

// The sentence followed by its tail: "*", the checksum as two upper-case
// hexadecimal digits and a line feed ("$" gives "$*00\n").
std::string AppendNmeaChecksum(std::string_view sentence);

// The same tail appended in place; returns `sentence`.
std::string& AppendNmeaChecksumTo(std::string& sentence);
