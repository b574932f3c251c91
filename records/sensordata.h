// The sensor values of a record: battery, sound speed, heading, pitch, roll,
// pressure, temperature, two analog inputs and the error and status codes,
// decoded from any record kind into one uniform set, averaged over burst
// pings (circular means of the angles), and formatted as the line of the
// sensor file, the sensor columns of the CSV file and the "$PKZVS" sentence.
//
// Averaging contract (averaging mode on, burst pings 0x2B): the pings of one
// burst are summed; the first ping of the next burst (ping number 1) finishes
// the average of the previous burst and is NOT summed itself. Decode returns
// true for it with the finished average in the record; the caller takes the
// average and feeds the same record again, which starts the new burst.
#pragma once

#include "platform/clock.h"
#include "platform/le.h"
#include "records/analoginput.h"
#include "records/datarecord.h"
#include "records/sensorsetup.h"

#include <cstdint>
#include <string>
#include <string_view>

class CSensorData : public CDataRecord {
public:
    CSensorData();
    // Copies the values, not the ping number, the averaging state or the
    // angle sums (and not the output file).
    CSensorData& operator=(const CSensorData& other);

    // Set-up defaults (kind and modes 0, fixed sound speed 1500, salinity
    // 35), every value, flag and sum 0, decoded 0.
    void Reset();
    // Reset, then a copy of the set-up; the largest ensemble count is 1.
    void Init(const SensorSetup& block);
    // Battery, sound speed, heading, pitch, roll, temperature, pressure, ping
    // number, ensemble count and angle sums to 0.
    void ResetAverage();

    // Decodes the sensor words of one record (its bytes from the sync byte;
    // more may follow) by its structure id. `time`, when given, becomes the
    // measurement time. False for an invalid record or one too short for the
    // words of its id; true for every other record (ids without sensor words
    // only mark the record decoded).
    bool Decode(const fw::SYSTEMTIME* time, fw::Bytes record);
    // Divides the sums of the pings summed since ResetAverage; nothing when
    // none was summed.
    void FinishAverage();

    // One line of the sensor file. Analog inputs scaled ("%5.1lf") when
    // `scaled`, else their counts ("%5d"). With `sample` >= 0 and `count` >= 1
    // the time carries milliseconds and `sample` + 1 and `count` precede the
    // codes.
    std::string FormatAsciiLine(const CAnalogInput& input1, const CAnalogInput& input2, bool scaled, int sample,
                                int count) const;
    // The sensor columns of a CSV line, each followed by `separator`, ending
    // in "\n"; the date and time in the user's locale.
    std::string FormatCsvFields(std::string_view separator, const CAnalogInput& input1,
                                const CAnalogInput& input2) const;
    // The same with the separator text of a string-table id.
    std::string FormatCsvFields(int separatorId, const CAnalogInput& input1, const CAnalogInput& input2) const;
    // The "$PKZVS" sentence with its checksum tail.
    std::string FormatNmea(const CAnalogInput& input1, const CAnalogInput& input2) const;

    // --- decoded values ----------------------------------------------------
    SensorSetup setup;
    fw::SYSTEMTIME time{};       // the caller's time, else the record time
    fw::SYSTEMTIME recordTime{}; // the record's clock
    std::uint16_t errorCode = 0;
    std::uint16_t status = 0; // a status byte sign-extended where the record kind says so
    std::uint16_t analogInput1 = 0; // counts
    std::uint16_t analogInput2 = 0;
    double battery = 0.0;    // V
    double soundSpeed = 0.0; // m/s
    double heading = 0.0;    // degrees
    double pitch = 0.0;
    double roll = 0.0;
    double temperature = 0.0; // degrees C
    double pressure = 0.0;    // dbar
    double auxValue1 = 0.0;   // 0x02 of kind 6, 0x50
    std::uint16_t auxWord1 = 0;
    std::uint16_t auxWords2[3] = {}; // 0x02, 0x81
    std::uint16_t auxWords5[3] = {}; // 0x20
    double auxValue2 = 0.0;          // 0x20
    std::int32_t pingNumber = 0;     // 0x2B
    std::uint8_t downLooking = 0;    // bit 0 of the status
    // When set, an averaged roll below -90 moves into 180 to 270. Nothing
    // sets it; it is kept and copied.
    std::uint8_t rollWrap = 0;
    std::int32_t decoded = 0;
    // --- averaging state ---------------------------------------------------
    bool averagingMode = false;
    std::int32_t ensembleCount = 0;
    std::int32_t largestEnsembleCount = 0;
    // Sums of sine and cosine of heading, pitch and roll (sine first).
    double angleSums[6] = {};

private:
    struct Decoder;
    static const Decoder* FindDecoder(int id) noexcept;

    void SetClock(const fw::SYSTEMTIME* time, fw::Bytes rec, bool withMilliseconds);
    double ComputedSoundSpeed() const;
    void DecodeCommon(fw::Bytes rec);
    void DecodeAnalogInputs(fw::Bytes rec, bool input1, bool input2);
    void DecodeSensorRecord(fw::Bytes rec);
    void DecodeProfile(fw::Bytes rec);
    void DecodeBurstPing(const fw::SYSTEMTIME* time, fw::Bytes rec, bool& finished);
    std::string AnalogText(const CAnalogInput& input, std::uint16_t counts, bool scaled) const;
};
