/*
 * Recomputes a sentence's exclusive-or checksum and compares the whole tail as text, so lowercase
 * hex digits or extra characters after the last star make it fail.
 */
#include "testdata/sentencecheck.h"

#include <cstdio>

namespace testdata {

bool HasGoodSentenceChecksum(const std::string& sentence)
{
    const auto star = sentence.rfind('*');
    if (sentence.empty() || sentence[0] != '$' || star == std::string::npos || sentence.back() != '\n')
        return false;
    unsigned sum = 0;
    for (std::size_t i = 1; i < star; ++i)
        sum ^= static_cast<unsigned char>(sentence[i]);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\n", sum);
    return sentence.substr(star) == tail;
}

} // namespace testdata
