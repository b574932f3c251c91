/*
 * Ends NMEA sentences with their checksum tail; the copying form builds a new string and hands it
 * to the in-place form, which alone knows the tail's layout.
 */
#include "format/nmea.h"

std::uint8_t ComputeNmeaChecksum(std::string_view sentence) noexcept
{
    std::uint8_t sum = 0;
    if (sentence.size() > 1)
        for (const char c : sentence.substr(1))
            sum = static_cast<std::uint8_t>(sum ^ static_cast<std::uint8_t>(c));
    return sum;
}

std::string& AppendNmeaChecksumTo(std::string& sentence)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Summed before the "*" goes on, since the tail must stay outside its own checksum.
    const std::uint8_t sum = ComputeNmeaChecksum(sentence);
    sentence += '*';
    sentence += kHex[sum >> 4];
    sentence += kHex[sum & 0x0F];
    sentence += '\n';
    return sentence;
}

std::string AppendNmeaChecksum(std::string_view sentence)
{
    std::string out;
    out.reserve(sentence.size() + 4);
    out.append(sentence);
    return AppendNmeaChecksumTo(out);
}
