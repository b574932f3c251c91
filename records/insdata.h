// The inertial part of the 0x71 records (sub-kind at byte 5): attitude
// matrix, accelerations and the unit's status, and the rotation of a
// velocity into earth axes with the unit's orientation.
#pragma once

#include "platform/clock.h"
#include "platform/le.h"
#include "records/datarecord.h"

#include <cstdint>

class CINSData : public CDataRecord {
public:
    // Sub-kinds of the inertial records.
    static constexpr int kOrientation = 195;  // accelerations and orientation matrix
    static constexpr int kSixTriples = 204;   // six triples under a byte sum
    static constexpr int kThreeTriples = 210; // three triples under a byte sum
    static constexpr int kAcceleration = 211; // accelerations under a byte sum

    CINSData() = default;

    // False for an invalid record, another id, a record shorter than its
    // sub-kind's size, or a failed inner byte sum (nothing is then changed).
    // Unknown sub-kinds only mark the record decoded.
    bool Decode(const fw::SYSTEMTIME* time, fw::Bytes record);
    // Rotates `velocity` (m/s, instrument axes) into earth axes with the
    // stored orientation; keeps and returns the rotated velocity and the
    // heading, pitch and roll (degrees) of the rotation. Always true.
    bool Transform(const double velocity[3], float rotated[3], double& outHeading, double& outPitch,
                   double& outRoll);

    fw::SYSTEMTIME time{};
    fw::SYSTEMTIME secondTime{};
    std::int32_t recordByte4 = 0;
    std::int32_t insStatus = 0;
    // Six triples; the last three also hold the 3 x 3 orientation matrix,
    // row by row.
    float triples[6][3] = {};
    std::uint64_t value8 = 0;
    std::int32_t value32 = 0;
    float acceleration[3] = {}; // m/s^2
    std::uint64_t value8b = 0;  // sub-kind 211
    std::int32_t value32b = 0;  // sub-kind 211
    std::uint8_t spare[4] = {};
    double rotatedVelocity[3] = {}; // m/s, earth axes
    double heading = 0.0;
    double pitch = 0.0;
    double roll = 0.0;
    std::int32_t decoded = 0;
};
