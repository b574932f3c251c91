/*
 * Decodes the sensor values of an instrument record into physical units and prints them as ASCII,
 * CSV or NMEA text. Decode validates the record, finds its structure id in a table, checks the
 * length set there and runs the branch for that kind. The setup given to Init selects the layout
 * of some records, the analog inputs and the source of the sound speed, so Init comes before
 * Decode. Burst pings with averaging on are summed in the same fields that otherwise hold results,
 * and FinishAverage turns those sums into means. The text methods print whatever the fields hold
 * at the time.
 */
#include "records/sensordata.h"

#include "format/nmea.h"
#include "format/oceanhelpers.h"
#include "format/qmrecord.h"
#include "platform/dateformat.h"
#include "platform/fastformat.h"
#include "platform/stringtable.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr int kNewestWaveKind = 3; // its stage records carry no attitude
constexpr int kVelocimeterKind = 6;

// A status or error byte widened to 16 bits with its sign.
std::uint16_t SignExtended(std::uint8_t b) noexcept
{
    // 0x84 becomes -124 as a signed byte and is stored as 0xFF84, while 0x14 stays 0x0014.
    return static_cast<std::uint16_t>(static_cast<std::int8_t>(b));
}

// (byte hi x 65536 + word lo) x 0.001 dbar
double Pressure(fw::Bytes rec, std::size_t hi, std::size_t lo)
{
    // A high byte of 1 and a low word of 34464 make 100000 counts, or 100 dbar. Both parts are
    // unsigned, so the result is never negative.
    return (fw::U8(rec, hi) * 65536.0 + fw::U16(rec, lo)) * 0.001;
}

bool Holds(fw::Bytes rec, std::size_t end) noexcept
{
    // The last two bytes are the checksum and do not count as data. size() is unsigned, so the
    // test for 2 must come first: on a shorter record size() - 2 would wrap to a huge value.
    return rec.size() >= 2 && end <= rec.size() - 2;
}

bool IsSlowMode(std::int32_t mode) noexcept
{
    // Used for the profile records only. Single-point and range records accept any non-zero mode,
    // and the velocimeter system record accepts mode 1 alone.
    return mode == 1 || mode == 3;
}

// Mean sines and cosines smaller than this are rounding noise of the sums
// (the angles come in hundredths of a degree): 350 and 10 degrees average
// to north, not to 359.99999999.
constexpr double kMeanNoise = 1e-12;

// atan2 in degrees; 0 for a mean of no direction.
double MeanAngle(double sine, double cosine) noexcept
{
    if (std::fabs(sine) < kMeanNoise)
        sine = 0.0;
    if (std::fabs(cosine) < kMeanNoise)
        cosine = 0.0;
    // Opposite angles such as 90 and 270 degrees cancel in both sums. Without the zeroing above,
    // atan2 would turn the leftover noise into an arbitrary direction.
    if (sine == 0.0 && cosine == 0.0)
        return 0.0;
    return std::atan2(sine, cosine) * kDegreesPerRadian;
}

} // namespace

// How each structure id is decoded and the bytes its sensor words need (the
// end of the last word read).
struct CSensorData::Decoder {
    enum Kind { singlePoint, diagnostics, sensor, velocimeterSystem, labHeader, profile, hrProfile, burstPing, range, stage };
    std::uint8_t id;
    Kind kind;
    // Offset just past the data, not counting the checksum: the last diagnostics word starts at
    // 38, which gives 40.
    std::size_t fixedEnd;
};

const CSensorData::Decoder* CSensorData::FindDecoder(int id) noexcept
{
    static constexpr Decoder kDecoders[] = {
        {0x01, Decoder::singlePoint, 28},
        {0x70, Decoder::singlePoint, 28},
        {0x81, Decoder::diagnostics, 40},
        {0x02, Decoder::sensor, 12}, // 24 beyond the velocimeter kind
        {0x11, Decoder::velocimeterSystem, 26},
        {0x50, Decoder::labHeader, 24},
        {0x20, Decoder::profile, 118},
        {0x21, Decoder::profile, 30},
        {0x24, Decoder::profile, 30},
        {0x28, Decoder::profile, 30},
        {0x29, Decoder::profile, 30},
        {0x2A, Decoder::hrProfile, 34},
        {0x2B, Decoder::burstPing, 34},
        {0x40, Decoder::range, 24},
        {0x42, Decoder::stage, 18},
    };
    for (const Decoder& d : kDecoders)
        if (d.id == id)
            return &d;
    return nullptr;
}

CSensorData::CSensorData()
{
    Reset();
}

// Copies the setup and the decoded values but leaves the target's averaging state alone:
// averagingMode, pingNumber, both ensemble counts and angleSums. Copy a burst after FinishAverage,
// since before that the value fields hold sums.
CSensorData& CSensorData::operator=(const CSensorData& other)
{
    if (this == &other)
        return *this;
    setup = other.setup;
    time = other.time;
    recordTime = other.recordTime;
    errorCode = other.errorCode;
    status = other.status;
    analogInput1 = other.analogInput1;
    analogInput2 = other.analogInput2;
    battery = other.battery;
    soundSpeed = other.soundSpeed;
    heading = other.heading;
    pitch = other.pitch;
    roll = other.roll;
    temperature = other.temperature;
    pressure = other.pressure;
    auxValue1 = other.auxValue1;
    auxWord1 = other.auxWord1;
    std::copy(std::begin(other.auxWords2), std::end(other.auxWords2), std::begin(auxWords2));
    std::copy(std::begin(other.auxWords5), std::end(other.auxWords5), std::begin(auxWords5));
    auxValue2 = other.auxValue2;
    downLooking = other.downLooking;
    rollWrap = other.rollWrap;
    decoded = other.decoded;
    return *this;
}

void CSensorData::Reset()
{
    setup = SensorSetup{};
    time = {};
    recordTime = {};
    errorCode = status = 0;
    analogInput1 = analogInput2 = 0;
    auxValue1 = auxValue2 = 0.0;
    auxWord1 = 0;
    std::fill(std::begin(auxWords2), std::end(auxWords2), std::uint16_t{0});
    std::fill(std::begin(auxWords5), std::end(auxWords5), std::uint16_t{0});
    downLooking = 0;
    rollWrap = 0;
    // Init also passes through here, so averaging has to be switched on after Init.
    averagingMode = false;
    largestEnsembleCount = 0;
    ResetAverage();
    decoded = 0;
}

// The block must not be this object's own setup, because Reset clears that before the block is
// copied.
void CSensorData::Init(const SensorSetup& block)
{
    Reset();
    setup = block;
    largestEnsembleCount = 1;
}

// Clears the value fields as well as the counters, because averaging uses them as running sums.
// Time, codes and setup are kept.
void CSensorData::ResetAverage()
{
    battery = soundSpeed = heading = pitch = roll = temperature = pressure = 0.0;
    pingNumber = 0;
    ensembleCount = 0;
    std::fill(std::begin(angleSums), std::end(angleSums), 0.0);
}

// recordTime holds the record's own clock; time takes the caller's clock when one is given.
// Milliseconds are read only for layouts that carry them, otherwise they are 0.
void CSensorData::SetClock(const fw::SYSTEMTIME* t, fw::Bytes rec, bool withMilliseconds)
{
    const std::uint16_t ms = withMilliseconds ? fw::U16(rec, QmRecord::kMillisecondsOffset) : std::uint16_t{0};
    recordTime = BcdClockToSystemTime(BcdClockView(rec.subspan(QmRecord::kClockOffset, 6).data(), 6), ms);
    time = t != nullptr ? *t : recordTime;
}

// Works from the temperature and pressure currently stored, so callers must decode both first.
// Mode 1 ignores them and returns the fixed value from the setup.
double CSensorData::ComputedSoundSpeed() const
{
    if (setup.soundSpeedMode == 1)
        return setup.fixedSoundSpeed;
    return SoundSpeed(setup.salinity, temperature, pressure);
}

// Codes, battery, attitude, temperature and pressure at the places shared by
// the single-point, diagnostics and profile records.
void CSensorData::DecodeCommon(fw::Bytes rec)
{
    errorCode = fw::U16(rec, 10);
    // The status byte sits between the two parts of the pressure: the high byte at 24 and the low
    // word at 26.
    status = SignExtended(fw::U8(rec, 25));
    battery = fw::U16(rec, 14) * 0.1;
    heading = fw::I16(rec, 18) * 0.1;
    pitch = fw::I16(rec, 20) * 0.1;
    roll = fw::I16(rec, 22) * 0.1;
    temperature = fw::I16(rec, 28) * 0.01;
    pressure = Pressure(rec, 24, 26);
}

// Analog inputs of the single-point and profile records: input 1 at word 12;
// word 16 holds input 2 when that input is read, else the measured sound
// speed (the sound speed is then computed).
void CSensorData::DecodeAnalogInputs(fw::Bytes rec, bool input1, bool input2)
{
    analogInput1 = input1 ? fw::U16(rec, 12) : std::uint16_t{0};
    if (input2) {
        analogInput2 = fw::U16(rec, 16);
        // Relies on DecodeCommon having run, which supplies the temperature and pressure of this
        // record.
        soundSpeed = ComputedSoundSpeed();
    } else {
        analogInput2 = 0;
        soundSpeed = fw::U16(rec, 16) * 0.1;
    }
}

// 0x02: the sensor record of the current meters (no clock).
void CSensorData::DecodeSensorRecord(fw::Bytes rec)
{
    errorCode = 0;
    // The same id has two layouts, told apart only by the instrument kind in the setup. The
    // velocimeter one ends at byte 12, and battery, attitude and pressure keep their earlier
    // values.
    if (setup.instrumentKind == kVelocimeterKind) {
        status = 0;
        temperature = fw::I16(rec, 4) * 0.01;
        soundSpeed = fw::U16(rec, 6) * 0.1;
        auxValue1 = fw::U16(rec, 8) * 0.0001;
        auxWord1 = fw::U16(rec, 10);
        return;
    }
    status = SignExtended(fw::U8(rec, 12));
    battery = fw::U16(rec, 4) * 0.1;
    heading = fw::I16(rec, 6) * 0.1;
    pitch = fw::I16(rec, 8) * 0.1;
    roll = fw::I16(rec, 10) * 0.1;
    temperature = fw::I16(rec, 16) * 0.01;
    pressure = Pressure(rec, 12, 14);
    soundSpeed = ComputedSoundSpeed();
    for (std::size_t i = 0; i < 3; ++i)
        auxWords2[i] = fw::U16(rec, 18 + 2 * i);
}

// 0x20, 0x21, 0x24, 0x28, 0x29: the profile records.
void CSensorData::DecodeProfile(fw::Bytes rec)
{
    DecodeCommon(rec);
    DecodeAnalogInputs(rec, IsSlowMode(setup.analogMode1), IsSlowMode(setup.analogMode2));
    // These words end at byte 118, far beyond the 30 bytes checked for the other profile ids, so
    // they are read for this id alone.
    if (rec[QmRecord::kIdOffset] == kQmWaveCurrentProfile) {
        for (std::size_t i = 0; i < 3; ++i)
            auxWords5[i] = fw::U16(rec, 110 + 2 * i);
        auxValue2 = fw::I16(rec, 116) * 0.01;
    }
}

// 0x2B: one burst ping; with averaging on, summed into the burst's means.
void CSensorData::DecodeBurstPing(const fw::SYSTEMTIME* t, fw::Bytes rec, bool& finished)
{
    errorCode = fw::U16(rec, 12);
    status = SignExtended(fw::U8(rec, 25));
    pingNumber = fw::I32(rec, 30);
    // Read unsigned because hundredths of a degree exceed a signed word: 350 degrees is 35000,
    // which would come out as -305.36.
    const double pingHeading = fw::U16(rec, 18) * 0.01;
    const double pingPitch = fw::I16(rec, 20) * 0.01;
    const double pingRoll = fw::I16(rec, 22) * 0.01;
    if (!averagingMode) {
        SetClock(t, rec, true);
        battery = fw::U16(rec, 14) * 0.1;
        heading = pingHeading;
        pitch = pingPitch;
        roll = pingRoll;
        soundSpeed = fw::U16(rec, 16) * 0.1;
        temperature = fw::I16(rec, 28) * 0.01;
        pressure = Pressure(rec, 24, 26);
        return;
    }
    // Ping number 1 marks the start of a burst. Only that ping clears the sums and sets the clock,
    // so averaging has to begin with it; the mean then carries the time of its first ping.
    if (pingNumber == 1) {
        if (ensembleCount > 0) {
            // The first ping of the next burst closes this one; the caller
            // feeds the record again to start the next burst.
            FinishAverage();
            finished = true;
            return;
        }
        ResetAverage();
        SetClock(t, rec, true);
    }
    // From here until FinishAverage these fields hold sums, not readings.
    battery += fw::U16(rec, 14) * 0.1;
    soundSpeed += fw::U16(rec, 16) * 0.1;
    temperature += fw::I16(rec, 28) * 0.01;
    pressure += Pressure(rec, 24, 26);
    const double angles[3] = {pingHeading, pingPitch, pingRoll};
    for (std::size_t i = 0; i < 3; ++i) {
        // Angles are summed as sine and cosine pairs because plain means fail at the wrap: 350 and
        // 10 would average to 180. FinishAverage expects the sine at the even index and the cosine
        // after it.
        angleSums[2 * i] += std::sin(angles[i] / kDegreesPerRadian);
        angleSums[2 * i + 1] += std::cos(angles[i] / kDegreesPerRadian);
    }
    ++ensembleCount;
}

bool CSensorData::Decode(const fw::SYSTEMTIME* t, fw::Bytes record)
{
    if (!QmRecord::IsValid(record))
        return false;
    const int size = QmRecord::GetSize(record);
    // Cuts the view right after the checksum, so bytes that follow the record cannot count towards
    // its length in Holds.
    const fw::Bytes rec = record.first(QmRecord::GetChecksumOffset(record[QmRecord::kIdOffset], size) + 2);
    const int id = rec[QmRecord::kIdOffset];
    const Decoder* d = FindDecoder(id);
    // An id without a table row is not an error: the values stay as they were, the object is
    // marked decoded and the result is true.
    if (d != nullptr) {
        std::size_t end = d->fixedEnd;
        if (d->kind == Decoder::sensor && setup.instrumentKind != kVelocimeterKind)
            end = 24;
        // Checked before any field is written, so a record that is too short leaves the object
        // unchanged. Diagnostics need 42 bytes: 40 of data and 2 of checksum.
        if (!Holds(rec, end))
            return false;
        switch (d->kind) {
        case Decoder::singlePoint:
            SetClock(t, rec, false);
            DecodeCommon(rec);
            DecodeAnalogInputs(rec, setup.analogMode1 != 0, setup.analogMode2 != 0);
            break;
        case Decoder::diagnostics:
            SetClock(t, rec, false);
            DecodeCommon(rec);
            // Both analog words are stored whatever the modes say. Word 16 is therefore never the
            // sound speed here, which has its own word at 30.
            analogInput1 = fw::U16(rec, 12);
            analogInput2 = fw::U16(rec, 16);
            soundSpeed = fw::U16(rec, 30) * 0.1;
            for (std::size_t i = 0; i < 3; ++i)
                auxWords2[i] = fw::U16(rec, 34 + 2 * i);
            break;
        case Decoder::sensor:
            // With no clock in the record, time falls back to the clock of the last record that
            // had one.
            time = t != nullptr ? *t : recordTime;
            DecodeSensorRecord(rec);
            break;
        case Decoder::velocimeterSystem:
            SetClock(t, rec, false);
            errorCode = SignExtended(fw::U8(rec, 22));
            status = SignExtended(fw::U8(rec, 23));
            battery = fw::U16(rec, 10) * 0.1;
            soundSpeed = fw::U16(rec, 12) * 0.1;
            heading = fw::I16(rec, 14) * 0.1;
            pitch = fw::I16(rec, 16) * 0.1;
            roll = fw::I16(rec, 18) * 0.1;
            temperature = fw::I16(rec, 20) * 0.01;
            // One analog word serves whichever input is in slow mode.
            analogInput1 = setup.analogMode1 == 1 ? fw::U16(rec, 24) : std::uint16_t{0};
            analogInput2 = setup.analogMode2 == 1 ? fw::U16(rec, 24) : std::uint16_t{0};
            break;
        case Decoder::labHeader:
            // Without a caller's clock, time keeps its earlier value; this branch does not touch
            // recordTime.
            if (t != nullptr)
                time = *t;
            soundSpeed = fw::U16(rec, 22) * 0.1;
            temperature = fw::I16(rec, 20) * 0.01;
            auxValue1 = fw::U16(rec, 4) * 0.0001;
            auxWord1 = fw::U16(rec, 6);
            break;
        case Decoder::profile:
            SetClock(t, rec, false);
            DecodeProfile(rec);
            break;
        case Decoder::hrProfile:
            SetClock(t, rec, true);
            // Has to run first, because the lines below replace the error code and heading it
            // stores.
            DecodeCommon(rec);
            // Unlike the other profiles: the error code at 12, the heading unsigned.
            errorCode = fw::U16(rec, 12);
            heading = fw::U16(rec, 18) * 0.1;
            soundSpeed = fw::U16(rec, 16) * 0.1;
            analogInput1 = IsSlowMode(setup.analogMode1) ? fw::U16(rec, 30) : std::uint16_t{0};
            analogInput2 = IsSlowMode(setup.analogMode2) ? fw::U16(rec, 32) : std::uint16_t{0};
            break;
        case Decoder::burstPing: {
            bool finished = false;
            DecodeBurstPing(t, rec, finished);
            // The ping was not added to any sum. Returning here leaves downLooking and decoded as
            // the closed burst's own pings set them, and the caller must pass this record in
            // again.
            if (finished)
                return true;
            break;
        }
        case Decoder::range:
            SetClock(t, rec, false);
            errorCode = fw::U16(rec, 10);
            status = fw::U8(rec, 19); // not sign-extended
            battery = fw::U16(rec, 14) * 0.1;
            soundSpeed = fw::U16(rec, 16) * 0.1;
            temperature = fw::I16(rec, 12) * 0.01;
            // The analog inputs have words of their own here, so the sound speed at 16 is always
            // the measured one. Attitude and pressure are not set by this record.
            analogInput1 = setup.analogMode1 != 0 ? fw::U16(rec, 20) : std::uint16_t{0};
            analogInput2 = setup.analogMode2 != 0 ? fw::U16(rec, 22) : std::uint16_t{0};
            break;
        case Decoder::stage:
            // For kNewestWaveKind no value is taken from the record. For other kinds the heading
            // is set to 0, and time stays as it was in either case.
            if (setup.instrumentKind != kNewestWaveKind) {
                heading = 0.0;
                pitch = fw::I16(rec, 6) * 0.1;
                roll = fw::I16(rec, 8) * 0.1;
                soundSpeed = fw::U16(rec, 16) * 0.1;
            }
            break;
        }
    }
    // Bit 0 of the status gives the orientation. Records that set no status, such as the lab
    // header and stage records, leave the flag following the previous status.
    downLooking = static_cast<std::uint8_t>(status & 0x1);
    decoded = 1;
    return true;
}

void CSensorData::FinishAverage()
{
    // With no pings summed the call changes nothing, which avoids a division by zero and makes a
    // second call harmless.
    const int n = ensembleCount;
    if (n == 0)
        return;
    // The division does not alter the angles; it puts means into MeanAngle, so that kMeanNoise is
    // compared on the same scale for any burst length.
    for (double& s : angleSums)
        s /= n;
    heading = MeanAngle(angleSums[0], angleSums[1]);
    // atan2 gives -180 to 180: pings at 340 and 350 average to -15, which becomes 345.
    if (heading < 0.0)
        heading += 360.0;
    pitch = MeanAngle(angleSums[2], angleSums[3]);
    roll = MeanAngle(angleSums[4], angleSums[5]);
    // With rollWrap set, the roll runs from -90 up to 270 instead of jumping at 180: -170 becomes
    // 190.
    if (rollWrap != 0 && roll < -90.0)
        roll += 360.0;
    battery /= n;
    soundSpeed /= n;
    temperature /= n;
    pressure /= n;
    largestEnsembleCount = std::max(largestEnsembleCount, n);
    // Zero means that no burst is open. When the closing ping 1 is passed in again, it therefore
    // starts a new burst instead of ending one.
    ensembleCount = 0;
}

// ---------------------------------------------------------------------------
// Text

std::string CSensorData::AnalogText(const CAnalogInput& input, std::uint16_t counts, bool scaled) const
{
    // Scaling uses the current temperature and the setup's salinity. Both forms are at least five
    // characters wide, which keeps the columns aligned.
    if (scaled)
        return fw::FastFormat("%5.1lf", input.Scale(counts, temperature, setup.salinity));
    return fw::FastFormat("%5d", static_cast<int>(counts));
}

std::string CSensorData::FormatAsciiLine(const CAnalogInput& input1, const CAnalogInput& input2, bool scaled,
                                         int sample, int count) const
{
    const char* const sep = " ";
    const std::string a1 = AnalogText(input1, analogInput1, scaled);
    const std::string a2 = AnalogText(input2, analogInput2, scaled);
    const std::string errorBits = FormatBits8(errorCode);
    const std::string statusBits = FormatBits8(status);
    std::string line;
    line.reserve(160);
    // Without a valid sample position the line has neither milliseconds nor burst columns.
    // Otherwise the zero-based sample prints from 1: sample 0 of 512 gives 1 and 512.
    if (sample < 0 || count < 1) {
        fw::AppendPrintf(line, "%2.2d%s%2.2d%s%4.4d%s%2.2d%s%2.2d%s%2.2d%s", time.wMonth, sep, time.wDay, sep,
                         time.wYear, sep, time.wHour, sep, time.wMinute, sep, time.wSecond, sep);
    } else {
        fw::AppendPrintf(line, "%2.2d%s%2.2d%s%4.4d%s%2.2d%s%2.2d%s%2.2d.%3.3d%s%5d%s%5d%s", time.wMonth, sep,
                         time.wDay, sep, time.wYear, sep, time.wHour, sep, time.wMinute, sep, time.wSecond,
                         time.wMilliseconds, sep, sample + 1, sep, count, sep);
    }
    fw::AppendPrintf(line, "%s%s%s%s%5.1f%s%6.1f%s%5.1f%s%5.1f%s%5.1f%s%8.3f%s%6.2f%s%s%s%s\n",
                     errorBits.c_str(), sep, statusBits.c_str(), sep, battery, sep, soundSpeed, sep, heading, sep,
                     pitch, sep, roll, sep, pressure, sep, temperature, sep, a1.c_str(), sep, a2.c_str());
    return line;
}

std::string CSensorData::FormatCsvFields(std::string_view separator, const CAnalogInput& input1,
                                         const CAnalogInput& input2) const
{
    // Date and time share one field, joined by a space. Analog inputs are always scaled, and a
    // separator also follows the last value before the line end.
    const std::string sep(separator);
    std::string text = fw::FormatLocaleDate(time);
    text += ' ';
    text += fw::FormatLocaleTime(time);
    text += sep;
    const std::string a1 = AnalogText(input1, analogInput1, true);
    const std::string a2 = AnalogText(input2, analogInput2, true);
    fw::AppendPrintf(text, "%5.1f%s%5.1f%s%5.1f%s%5.1f%s%7.3f%s%6.2f%s%s%s%s%s\n", battery, sep.c_str(), heading,
                     sep.c_str(), pitch, sep.c_str(), roll, sep.c_str(), pressure, sep.c_str(), temperature,
                     sep.c_str(), a1.c_str(), sep.c_str(), a2.c_str(), sep.c_str());
    return text;
}

std::string CSensorData::FormatCsvFields(int separatorId, const CAnalogInput& input1,
                                         const CAnalogInput& input2) const
{
    return FormatCsvFields(fw::LoadString(separatorId), input1, input2);
}

std::string CSensorData::FormatNmea(const CAnalogInput& input1, const CAnalogInput& input2) const
{
    const std::string when = fw::FormatLocaleDate(time) + " " + fw::FormatLocaleTime(time);
    const std::string errorBits = FormatBits8(errorCode);
    const std::string statusBits = FormatBits8(status);
    const std::string a1 = AnalogText(input1, analogInput1, true);
    const std::string a2 = AnalogText(input2, analogInput2, true);
    std::string sentence;
    sentence.reserve(128);
    // Numbers print without padding, except the analog texts, which keep their width of five and
    // may start with spaces.
    fw::AppendPrintf(sentence, "$PKZVS,%s,%s,%s,%.1f,%.1f,%.1f,%.1f,%.1f,%.3f,%.2f,%s,%s", when.c_str(),
                     errorBits.c_str(), statusBits.c_str(), battery, soundSpeed, heading, pitch, roll, pressure,
                     temperature, a1.c_str(), a2.c_str());
    // The checksum comes last because it is computed over the finished sentence; text added later
    // would invalidate it.
    return AppendNmeaChecksumTo(sentence);
}
