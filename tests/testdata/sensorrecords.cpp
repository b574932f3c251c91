/*
 * Turns plain value structs into record bytes by writing each value at a fixed offset through
 * RecordBuilder. Sensor records use one layout whatever their id, while inertial records branch on
 * the sub-kind, which decides the fields and whether an inner byte sum is added before the final
 * Build.
 */
#include "testdata/sensorrecords.h"

#include "testdata/recordbuilder.h"

namespace testdata {

namespace {

// The low half goes first: 0x0102030405060708 puts 0x05060708 at the offset and 0x01020304 four
// bytes later.
void PutU64(RecordBuilder& r, std::size_t offset, std::uint64_t value)
{
    r.U32(offset, static_cast<std::uint32_t>(value & 0xFFFFFFFFu));
    r.U32(offset + 4, static_cast<std::uint32_t>(value >> 32));
}

} // namespace

std::vector<std::uint8_t> SensorRecord(std::uint8_t id, const SensorWords& w, unsigned cells)
{
    RecordBuilder r = RecordBuilder::Sized(id, 3, cells);
    // Pressure is split around the status byte: 70000 (0x11170) puts 1 at 24 and 0x1170 at 26;
    // bits above 23 are dropped.
    r.Time(w.time)
        .U16(10, w.error)
        .U16(12, w.analog1)
        .U16(14, w.battery)
        .U16(16, w.word16)
        .I16(18, w.heading)
        .I16(20, w.pitch)
        .I16(22, w.roll)
        .U8(24, static_cast<std::uint8_t>(w.pressure >> 16))
        .U8(25, w.status)
        .U16(26, static_cast<std::uint16_t>(w.pressure & 0xFFFF))
        .I16(28, w.temperature);
    return r.Build();
}

std::vector<std::uint8_t> InertialRecord(const InertialValues& v, int size)
{
    if (size <= 0)
        size = GetImuRecordSize(v.subKind);
    if (size <= 0)
        size = 50;
    RecordBuilder r(0x71, size);
    r.U8(4, v.byte4).U8(5, v.subKind);
    // Triples take 12 bytes each from offset 6, so six end at 78 and three at 42, where the status
    // follows.
    const auto putTriples = [&](int count) {
        for (std::size_t t = 0; t < static_cast<std::size_t>(count); ++t)
            for (std::size_t i = 0; i < 3; ++i)
                r.F32(6 + 4 * (3 * t + i), v.triples[t][i]);
    };
    const auto putAccelerations = [&] {
        PutU64(r, 6, v.value8);
        r.I32(14, v.value32);
        for (std::size_t i = 0; i < 3; ++i)
            r.F32(18 + 4 * i, v.acceleration[i]);
    };
    std::size_t sumCount = 0;
    std::size_t sumOffset = 0;
    switch (v.subKind) {
    case 195:
        putAccelerations();
        for (std::size_t i = 0; i < 9; ++i)
            r.F32(30 + 4 * i, v.orientation[i]);
        r.I32(66, v.status);
        break;
    case 204:
        putTriples(6);
        r.I32(78, v.status);
        sumCount = 76;
        sumOffset = 82;
        break;
    case 210:
        putTriples(3);
        r.I32(42, v.status);
        sumCount = 40;
        sumOffset = 46;
        break;
    case 211:
        putAccelerations();
        PutU64(r, 30, v.value8b);
        r.I32(38, v.value32b).I32(42, v.status);
        sumCount = 40;
        sumOffset = 46;
        break;
    default:
        break;
    }
    // The sum needs the payload in place, so the record is built once to read its bytes and again
    // to include the sum.
    if (sumCount > 0) {
        // The inner sum covers the bytes from the sub-kind on.
        std::vector<std::uint8_t> bytes = r.Build();
        std::uint16_t sum = ComputeByteChecksum(fw::Bytes(bytes.data() + 5, sumCount));
        if (v.badInnerSum)
            ++sum;
        r.U16(sumOffset, sum);
    }
    return r.Build();
}

} // namespace testdata
