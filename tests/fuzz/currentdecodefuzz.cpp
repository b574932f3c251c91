/*
 * Turns three set-up bytes and the record after them into one pass through CProfileData. Init
 * comes first, then the transformation and the cells, then the decoding, and last the transform
 * and the averaging. The profile object outlives the call, so each input has to set it up anew
 * before decoding.
 */
#include "currentdecodefuzz.h"

#include "format/qmrecord.h"
#include "records/profiledata.h"

#include <memory>
#include <vector>

int KalvoFuzzCurrentDecode(const std::uint8_t* data, std::size_t size)
{
    // Three set-up bytes and at least one record byte, so the record below is never empty.
    if (size < 4)
        return 0;
    // One profile record object for the whole run: it is large.
    static const auto profile = std::make_unique<CProfileData>();
    const std::uint8_t a = data[0];
    const std::uint8_t b = data[1];
    const std::uint8_t c = data[2];
    CurrentSetup setup;
    // The fields share bits of the first byte. 0x9B gives kind 3, 19 % 6 = 1 beam, the 0.0001
    // resolution and no averaging.
    setup.instrumentKind = a & 0x7;
    setup.beams = (a >> 3) % 6;         // 0..5: one beyond the arrays
    setup.cells = c == 255 ? 300 : c;   // one beyond the cell array
    setup.coordinateSystem = (b & 0x3); // 3 is no known code
    setup.secondHead = (b >> 2) & 1;
    setup.newestFamily = (b >> 3) & 1;
    setup.analogMode1 = (b >> 4) & 0x3;
    setup.analogMode2 = (b >> 6) & 0x3;
    setup.velocityResolution = (a & 0x80) != 0 ? 0.0001 : 0.001;
    setup.beamMatrix[0] = setup.beamMatrix[5] = setup.beamMatrix[10] = setup.beamMatrix[15] = 4096;
    profile->Init(setup);
    profile->averagingMode = (a & 0x40) != 0;
    const bool qualityVelocity = (c & 0x1) != 0;

    TransformSetup t;
    std::copy(std::begin(setup.beamMatrix), std::end(setup.beamMatrix), t.beamMatrix);
    t.secondHeadMatrix[0] = t.secondHeadMatrix[4] = 4096;
    t.secondHead = setup.secondHead;
    t.cellSize = 0.5;
    profile->SetTransformation(t);
    profile->EnableAllCells();

    // The record, exactly as long as the input, with a matching checksum
    // when its declared size lies within it.
    std::vector<std::uint8_t> rec(data + 3, data + size);
    const int declared = QmRecord::GetSize(rec);
    if (declared >= QmRecord::kMinSize && rec.size() >= 2) {
        const std::size_t at = QmRecord::GetChecksumOffset(rec[1], declared);
        // A checksum that would fall past the end is left alone, and the record goes to the
        // decoder as it came.
        if (at + 2 <= rec.size()) {
            const std::uint16_t sum = ComputeChecksum(rec.data(), declared / 2 - 1);
            rec[at] = static_cast<std::uint8_t>(sum & 0xFF);
            rec[at + 1] = static_cast<std::uint8_t>(sum >> 8);
        }
    }
    // A vector may hold spare capacity. An array of exactly this length lets an address sanitizer
    // catch a read just past the record.
    const auto exact = std::make_unique<std::uint8_t[]>(rec.size());
    std::copy(rec.begin(), rec.end(), exact.get());
    const fw::Bytes bytes(exact.get(), rec.size());
    // Repeating the record makes later decodes start from the state the earlier ones left.
    for (int i = 0; i < 3; ++i)
        profile->Decode(nullptr, bytes, qualityVelocity);
    // The first argument runs from 0 to 382.5, the second from -20 to 19.
    profile->Transform(static_cast<double>(b) * 1.5, static_cast<double>(c % 40) - 20.0, 3.0, (a & 1) != 0);
    profile->FinishAverage(qualityVelocity);
    return 0;
}
