// The Quintaro's native binary file (.adv): two fixed headers and one 20-byte
// sample per velocity record, little-endian, float32 in IEEE single format.
// Every field is stored one by one; 8-byte text fields carry no terminator.
#include <algorithm>
#include <cstdint>
#include <string>

#include "format/qmrecord.h"
#include "platform/calendar.h"
#include "platform/le.h"
#include "platform/numeric.h"
#include "rawexport/qmfile.h"

namespace {

// A word of a record, 0 when the record is too short to hold it.
std::int16_t RecordI16(fw::Bytes record, std::size_t offset)
{
    return fw::Fits(record.size(), offset, 2) ? fw::I16(record, offset) : std::int16_t{0};
}
std::uint16_t RecordU16(fw::Bytes record, std::size_t offset)
{
    return fw::Fits(record.size(), offset, 2) ? fw::U16(record, offset) : std::uint16_t{0};
}
std::uint8_t RecordU8(fw::Bytes record, std::size_t offset)
{
    return offset < record.size() ? record[offset] : std::uint8_t{0};
}

// Velocity range code of the file from the deployment model's nominal range
// code.
std::uint16_t NativeRangeCode(int code)
{
    return code >= 0 && code <= 5 ? static_cast<std::uint16_t>(5 - code) : std::uint16_t{5};
}

} // namespace

std::array<std::uint8_t, CQmFile::kNativeHeader1Size> CQmFile::BuildNativeHeader1(fw::Bytes velocityHeader) const
{
    std::array<std::uint8_t, kNativeHeader1Size> h{};
    const fw::MutableBytes out(h);

    // "QTR " and the first four characters of the firmware version,
    // space-padded.
    const std::string firmware = m_conf.GetFirmwareVersionText();
    std::copy_n("QTR ", 4, h.begin());
    for (std::size_t i = 0; i < 4; ++i)
        h[4 + i] = static_cast<std::uint8_t>(i < firmware.size() ? firmware[i] : ' ');

    fw::SYSTEMTIME st{};
    if (fw::OleDateToSystemTime(m_firstTime, st)) {
        fw::StoreLE<std::uint16_t>(out, 8, st.wYear);
        h[10] = static_cast<std::uint8_t>(st.wDay);
        h[11] = static_cast<std::uint8_t>(st.wMonth);
        h[12] = static_cast<std::uint8_t>(st.wMinute);
        h[13] = static_cast<std::uint8_t>(st.wHour);
        h[15] = static_cast<std::uint8_t>(st.wSecond);
    } else {
        fw::StoreLE<std::uint16_t>(out, 8, 0xFFFF);
        for (const std::size_t i : {10u, 11u, 12u, 13u, 15u})
            h[i] = 0xFF;
    }
    static constexpr std::uint8_t kFixed[10] = {0x00, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x00, 0x00};
    std::copy(std::begin(kFixed), std::end(kFixed), h.begin() + 16);

    const float soundSpeed = static_cast<float>(RecordU16(velocityHeader, 22) * 0.1);
    fw::StoreLE<float>(out, 26, static_cast<float>(RecordI16(velocityHeader, 20) * 0.01));
    fw::StoreLE<float>(out, 30, static_cast<float>(m_config.m_salinity));
    fw::StoreLE<float>(out, 34, soundSpeed);
    // The sample period is in 1/50000 s; a period of 0 stores a rate of 0.
    const std::uint16_t period = m_config.m_averageInterval;
    const double rate = period == 0 ? 0.0 : fw::RoundHalfAway(50000.0 / period);
    fw::StoreLE<float>(out, 38, static_cast<float>(rate));
    fw::StoreLE<std::uint16_t>(out, 42, NativeRangeCode(m_config.m_velocityRangeCode));
    std::uint16_t sync = 0;
    if (m_config.m_inputSync != 0)
        sync = 1;
    if (m_config.m_sampleOnSync != 0)
        sync = 2;
    fw::StoreLE<std::uint16_t>(out, 44, sync);
    return h;
}

std::array<std::uint8_t, CQmFile::kNativeHeader2Size> CQmFile::BuildNativeHeader2(fw::Bytes velocityHeader) const
{
    std::array<std::uint8_t, kNativeHeader2Size> h{};
    const fw::MutableBytes out(h);
    const fw::Bytes head = m_conf.GetHeadBytes();

    // The last four characters of the head serial and a zero byte.
    const std::string serial = m_conf.GetHeadSerial();
    const std::size_t from = serial.size() > 4 ? serial.size() - 4 : 0;
    for (std::size_t i = from; i < serial.size(); ++i)
        h[10 + (i - from)] = static_cast<std::uint8_t>(serial[i]);

    h[16] = fw::U8(head, 200);
    fw::StoreLE<std::uint16_t>(out, 18, fw::U16(head, 220));
    fw::StoreLE<std::uint16_t>(out, 20, static_cast<std::uint16_t>(fw::U16(head, 198) * 1250u / 1000u));
    for (std::size_t k = 0; k < 9; ++k)
        fw::StoreLE<float>(out, 120 + 4 * k, static_cast<float>(fw::I16(head, 30 + 2 * k) / 4096.0));
    fw::StoreLE<float>(out, 160, static_cast<float>(RecordU16(velocityHeader, 22) * 0.1));
    return h;
}

std::array<std::uint8_t, CQmFile::kNativeSampleSize> CQmFile::BuildNativeSample(fw::Bytes velocityData) const
{
    std::array<std::uint8_t, kNativeSampleSize> s{};
    const fw::MutableBytes out(s);
    // Beams and cells as the record's layout byte announces them, so the
    // amplitude and correlation blocks are found where the record holds them.
    const std::uint8_t layout = RecordU8(velocityData, 2);
    const std::size_t beams = static_cast<std::size_t>(QmRecord::GetLayoutBeams(layout));
    const std::size_t cells = static_cast<std::size_t>(QmRecord::GetLayoutCells(layout));
    const std::size_t n = std::min<std::size_t>(beams, 3);
    for (std::size_t i = 0; i < n; ++i) {
        // Beam i, first cell (beam-major blocks).
        const std::size_t index = i * cells;
        fw::StoreLE<float>(out, 4 * i,
                           static_cast<float>(RecordI16(velocityData, 4 + 2 * index) * m_velocityScale));
        s[12 + i] = RecordU8(velocityData, 4 + 2 * beams * cells + index);
        s[15 + i] = RecordU8(velocityData, 4 + 3 * beams * cells + index);
    }
    return s;
}

void CQmFile::WriteNativeHeader(fw::Bytes velocityHeader)
{
    if (m_nativeHeaderWritten != 0 || !m_nativeFile.IsOpen())
        return;
    const auto h1 = BuildNativeHeader1(velocityHeader);
    const auto h2 = BuildNativeHeader2(velocityHeader);
    m_nativeFile.Write(h1.data(), h1.size());
    m_nativeFile.Write(h2.data(), h2.size());
    m_nativeHeaderWritten = 1;
}

void CQmFile::WriteNativeSample(fw::Bytes velocityData)
{
    // Samples before the headers are dropped: the file begins with them.
    if (m_nativeHeaderWritten == 0 || !m_nativeFile.IsOpen())
        return;
    const auto s = BuildNativeSample(velocityData);
    m_nativeFile.Write(s.data(), s.size());
}
