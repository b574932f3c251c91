/*
 * Converts the decoded velocities of a current profile between BEAM, XYZ and ENU coordinates and
 * derives distance, speed and direction from them. SetTransformation loads the matrices with the
 * beam count in setup, so setup must be filled first. Transform copies the base class's decoded
 * velocities into the array for the record's own system and goes from there, through XYZ, to the
 * wanted ones. A second head, when flagged, supplies cell 0 through its own four transforms.
 */
#include "records/profiledata.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

} // namespace

CProfileData::CProfileData()
{
    Reset();
}

CProfileData::CProfileData(const CProfileData& other) : CProfileData()
{
    CopyFrom(other);
}

CProfileData& CProfileData::operator=(const CProfileData& other)
{
    CopyFrom(other);
    return *this;
}

void CProfileData::Reset()
{
    CCurrentData::Reset();
    transformSetup.distanceOffset = 0.0;
    transformSetup.blanking = 0.0;
    transformSetup.cellSize = 0.0;
    std::fill(std::begin(transformSetup.beamMatrix), std::end(transformSetup.beamMatrix), std::int16_t{0});
    std::fill(std::begin(transformSetup.secondHeadMatrix), std::end(transformSetup.secondHeadMatrix), std::int16_t{0});
    // Elements 0, 4 and 8 are the diagonal of a 3 by 3 matrix. Only the block changes here:
    // transforms_ keeps its loaded matrices until SetTransformation runs.
    for (std::size_t i : {0u, 4u, 8u}) {
        transformSetup.beamMatrix[i] = 1;
        transformSetup.secondHeadMatrix[i] = 1;
    }
    profile.fill(ProfileCell{});
    cellEnabled.fill(0);
    enuWanted = xyzWanted = beamWanted = 0;
}

void CProfileData::SetTransformation(const TransformSetup& block)
{
    transformSetup = block;
    // The kept block can differ from the argument here: a zero element 8 of the second head's
    // matrix becomes 1 before loading.
    if (transformSetup.secondHead != 0 && transformSetup.secondHeadMatrix[8] == 0)
        transformSetup.secondHeadMatrix[8] = 1;
    const std::span<const std::int16_t> main(transformSetup.beamMatrix);
    transforms_[kBeamToXyz].SetMatrixFromCounts(kCoordBeam, kCoordXyz, main, false, setup.beams);
    transforms_[kXyzToBeam].SetMatrixFromCounts(kCoordXyz, kCoordBeam, main, false, setup.beams);
    transforms_[kXyzToEnu].SetMatrixFromCounts(kCoordXyz, kCoordEnu, main, false, setup.beams);
    transforms_[kEnuToXyz].SetMatrixFromCounts(kCoordEnu, kCoordXyz, main, false, setup.beams);
    if (transformSetup.secondHead != 0) {
        const std::span<const std::int16_t> second(transformSetup.secondHeadMatrix);
        transforms_[kSecondBeamToXyz].SetMatrixFromCounts(kCoordBeam, kCoordXyz, second, false, 3);
        transforms_[kSecondXyzToBeam].SetMatrixFromCounts(kCoordXyz, kCoordBeam, second, false, 3);
        transforms_[kSecondXyzToEnu].SetMatrixFromCounts(kCoordXyz, kCoordEnu, second, false, 3);
        transforms_[kSecondEnuToXyz].SetMatrixFromCounts(kCoordEnu, kCoordXyz, second, false, 3);
    }
}

void CProfileData::EnableAllCells()
{
    cellEnabled.fill(1);
    enuWanted = xyzWanted = beamWanted = 1;
}

int CProfileData::Transform(double heading, double pitch, double roll, bool downLooking)
{
    if (decoded == 0)
        return 0;
    // The code picks one of the three velocity arrays of a cell.
    if (!IsCoordinateSystem(setup.coordinateSystem))
        return 0;
    const bool secondHead = transformSetup.secondHead != 0;
    // Only the attitude transform this coordinate system goes through needs
    // the record's attitude; each keeps its matrix while the attitude stays.
    const int attitudeTransform = setup.coordinateSystem == kCoordEnu ? kEnuToXyz : kXyzToEnu;
    for (int base : {0, 4}) {
        if (base == 4 && !secondHead)
            break;
        for (int t : {kXyzToEnu, kEnuToXyz}) {
            CCoordTrans& tr = transforms_[static_cast<std::size_t>(base + t)];
            tr.SetDownLooking(downLooking);
            if (enuWanted != 0 && t == attitudeTransform)
                tr.SetAttitude(heading, pitch, roll);
        }
    }

    const int n = CellCount();
    for (int i = 0; i < n; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        ProfileCell& cell = profile[ui];
        const bool second = i == 0 && secondHead;
        // tr points at the first of four transforms, so tr[kXyzToEnu] is element 2 for the main
        // head and element 6, kSecondXyzToEnu, for the second. The enum must keep both groups in
        // the same order, four apart.
        CCoordTrans* tr = &transforms_[second ? kSecondBeamToXyz : kBeamToXyz];
        cell.distance = (i + 1) * transformSetup.cellSize + transformSetup.blanking + transformSetup.distanceOffset;
        // With blanking 0.5, cell size 1.0 and no offset, cells 0 and 1 lie at 0.5 and 1.5 when
        // there is a second head, otherwise at 1.5 and 2.5.
        if (secondHead)
            cell.distance -= transformSetup.cellSize;
        // The distance is already set, so a disabled or held cell still gets one while its
        // velocities, speed and direction stay as they were.
        if (cellEnabled[ui] == 0 || cell.hold != 0)
            continue;

        double* arrays[3] = {cell.enu, cell.xyz, cell.beam}; // by code: ENU, XYZ, BEAM
        std::copy(std::begin(cells[ui].velocity), std::end(cells[ui].velocity),
                  arrays[static_cast<std::size_t>(setup.coordinateSystem)]);
        auto run = [&](int which, double* in, double* out) {
            if (!tr[which].Transform3(in, out))
                tr[which].Transform(std::span<const double>(in, 4), std::span<double>(out, 4));
        };
        // XYZ is the hub between the other two systems: a BEAM record fills cell.xyz even when
        // only ENU is wanted.
        switch (setup.coordinateSystem) {
        case kCoordBeam:
            if (xyzWanted != 0 || enuWanted != 0)
                run(kBeamToXyz, cell.beam, cell.xyz);
            if (enuWanted != 0)
                run(kXyzToEnu, cell.xyz, cell.enu);
            break;
        case kCoordXyz:
            if (beamWanted != 0)
                run(kXyzToBeam, cell.xyz, cell.beam);
            if (enuWanted != 0)
                run(kXyzToEnu, cell.xyz, cell.enu);
            break;
        default: // ENU
            if (xyzWanted != 0 || beamWanted != 0)
                run(kEnuToXyz, cell.enu, cell.xyz);
            if (beamWanted != 0)
                run(kXyzToBeam, cell.xyz, cell.beam);
            break;
        }
        const double e = cell.enu[0];
        const double north = cell.enu[1];
        cell.speed = std::sqrt(e * e + north * north);
        // East comes first in atan2, which gives the angle clockwise from north: east -1 and north
        // 0 give -90, then 270. The zero test keeps signed zeros away from atan2, which can turn
        // them into 180.
        double direction = e == 0.0 && north == 0.0 ? 0.0 : std::atan2(e, north) * kDegreesPerRadian;
        if (direction < 0.0)
            direction += 360.0;
        cell.direction = direction;
    }
    return 1;
}

void CProfileData::CopyFrom(const CProfileData& other)
{
    if (this == &other)
        return;
    // Must precede SetTransformation below, which reads setup.beams for the main head.
    CCurrentData::CopyFrom(other);
    transformSetup = other.transformSetup;
    profile = other.profile;
    cellEnabled = other.cellEnabled;
    enuWanted = other.enuWanted;
    xyzWanted = other.xyzWanted;
    beamWanted = other.beamWanted;
    SetTransformation(transformSetup);
}
