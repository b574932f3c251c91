/*
 * Splits one input into three set-up bytes and a record, patches the record's checksum, and runs
 * the same bytes through the wave, sensor and inertial decoders and then the sentence writers. The
 * wave object is static, so its burst can span several calls, while the sensor and inertial
 * objects start fresh each time. The return value is 0 on every path.
 */
#include "recorddecodefuzz.h"

#include "format/config.h"
#include "format/qmconf.h"
#include "format/qmrecord.h"
#include "records/insdata.h"
#include "records/nmeasentences.h"
#include "records/sensordata.h"
#include "records/wavedataex.h"

#include <algorithm>
#include <memory>
#include <vector>

int KalvoFuzzRecordDecode(const std::uint8_t* data, std::size_t size)
{
    // Three set-up bytes and at least one record byte are needed, so rec below is never empty.
    if (size < 4)
        return 0;
    // The wave record is large: one for the whole run.
    static const auto wave = std::make_unique<CWaveDataEx>();
    static const auto conf = std::make_unique<CQmConf>();
    static const auto config = std::make_unique<CConfig>();
    const std::uint8_t a = data[0];
    const std::uint8_t b = data[1];
    const std::uint8_t c = data[2];

    WaveBurstSettings ws;
    ws.familyCode = 2 + (a & 1);
    ws.acousticFrequency = (a & 0x2) != 0 ? 0.0 : 1000000.0; // no frequency at all, too
    ws.beamAngle = 25.0;
    ws.analogMode1 = (b >> 0) & 0x3;
    ws.analogMode2 = (b >> 2) & 0x3;
    ws.hasAst = (a >> 2) & 1;
    if ((c & 0x80) != 0)
        wave->Init(ws); // else the burst of the previous input goes on

    SensorSetup ss;
    // The set-up fields share bits of a: 0x5C gives 0x5C >> 3 = 11, 11 % 7 = kind 4, and its bit 6
    // also sets soundSpeedMode.
    ss.instrumentKind = (a >> 3) % 7;
    ss.analogMode1 = (b >> 4) & 0x3;
    ss.analogMode2 = (b >> 6) & 0x3;
    ss.soundSpeedMode = (a >> 6) & 1;
    CSensorData sensor;
    sensor.Init(ss);
    sensor.averagingMode = (a & 0x80) != 0;

    NmeaFileValues file;
    file.kind = ss.instrumentKind;
    file.beams = c % 6;        // one beyond what a sentence shows
    file.cells = (c >> 3) % 16; // more than small records hold
    config->m_coordinateSystem = b % 3;

    // The record, exactly as long as the input, with a matching checksum
    // when its declared size lies within it.
    std::vector<std::uint8_t> rec(data + 3, data + size);
    const int declared = QmRecord::GetSize(rec);
    if (declared >= QmRecord::kMinSize && rec.size() >= 2) {
        const std::size_t at = QmRecord::GetChecksumOffset(rec[1], declared);
        // Both checksum bytes must lie inside the record, as they are written low byte first.
        if (at + 2 <= rec.size()) {
            const std::uint16_t sum = ComputeChecksum(rec.data(), declared / 2 - 1);
            rec[at] = static_cast<std::uint8_t>(sum & 0xFF);
            rec[at + 1] = static_cast<std::uint8_t>(sum >> 8);
        }
    }
    // A vector may own spare capacity; this allocation ends exactly at the last record byte, so a
    // memory checker can notice a read beyond it.
    const auto exact = std::make_unique<std::uint8_t[]>(rec.size());
    std::copy(rec.begin(), rec.end(), exact.get());
    const fw::Bytes bytes(exact.get(), rec.size());

    wave->DecodeProcessed(nullptr, bytes, (c & 1) != 0);
    // The second pass decodes over the state the first one left.
    for (int i = 0; i < 2; ++i)
        sensor.Decode(nullptr, bytes);
    sensor.FinishAverage();
    const CAnalogInput input;
    (void)sensor.FormatAsciiLine(input, input, (c & 2) != 0, (c & 4) != 0 ? 0 : -1, 3);
    (void)sensor.FormatNmea(input, input);

    CINSData ins;
    if (ins.Decode(nullptr, bytes)) {
        const double velocity[3] = {0.1, -0.2, 0.3};
        float rotated[3];
        double heading, pitch, roll;
        ins.Transform(velocity, rotated, heading, pitch, roll);
    }

    (void)FormatNmeaSentences(bytes, *conf, *config, file);
    (void)FormatWaveSentence(bytes);
    (void)FormatBandSentence(bytes);
    (void)FormatSpectrumSentence(bytes);
    (void)FormatFourierSentences(bytes);
    return 0;
}
