// A current profile that keeps each cell's velocity in BEAM, XYZ and ENU
// coordinates together with the cell's distance, speed and direction.
#pragma once

#include "records/coordtrans.h"
#include "records/currentdata.h"
#include "records/setupblocks.h"

#include <array>
#include <cstdint>

struct ProfileCell {
    double beam[4] = {}; // m/s along each beam
    double xyz[4] = {};  // m/s on the instrument axes (two vertical estimates with four beams)
    double enu[4] = {};  // m/s east, north, up (and the second up)
    double speed = 0.0;     // m/s, horizontal
    double direction = 0.0; // degrees, 0 = north, clockwise
    double distance = 0.0;  // m from the instrument
    std::int16_t hold = 0;  // non-zero: Transform leaves the cell alone
};

class CProfileData : public CCurrentData {
public:
    // The transforms, main head first, then the second head's (3 beams).
    enum TransformIndex {
        kBeamToXyz = 0,
        kXyzToBeam,
        kXyzToEnu,
        kEnuToXyz,
        kSecondBeamToXyz,
        kSecondXyzToBeam,
        kSecondXyzToEnu,
        kSecondEnuToXyz,
        kTransformCount,
    };

    CProfileData();
    CProfileData(const CProfileData& other);
    CProfileData& operator=(const CProfileData& other);

    // The current-record reset, then the transform block's distances zeroed,
    // its matrices set to ones at elements 0, 4 and 8, every profile cell,
    // enable flag and option cleared. The second-head flag is kept.
    void Reset();
    // Keeps the block and loads the transforms from its matrices.
    void SetTransformation(const TransformSetup& block);
    void EnableAllCells();
    // Converts the decoded velocities into the wanted systems and fills
    // distance, speed and direction. 0 when no record has been decoded or
    // the record's coordinate system is not a known code; else 1.
    int Transform(double heading, double pitch, double roll, bool downLooking);
    // The current-record values, then the profile cells, the enable flags
    // and the options; the transforms are rebuilt from the copied block.
    void CopyFrom(const CProfileData& other);

    const CCoordTrans& GetTransform(TransformIndex i) const noexcept { return transforms_[i]; }

    TransformSetup transformSetup;
    std::array<ProfileCell, kMaxCells> profile{};
    std::array<std::uint8_t, kMaxCells> cellEnabled{};
    std::uint8_t enuWanted = 0;
    std::uint8_t xyzWanted = 0;
    std::uint8_t beamWanted = 0;

private:
    std::array<CCoordTrans, kTransformCount> transforms_;
};
