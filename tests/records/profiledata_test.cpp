/*
 * Runs cell velocities through CProfileData::Transform and checks the beam, XYZ and ENU results,
 * speeds, directions and distances. Most tests skip the decoder: Profile sets up the object, Feed
 * writes velocities as if a record had been decoded, and Transform fills the profile array.
 * Matrices are chosen as identities or swaps, so expected values can be read off the input. The
 * last test joins the real Decode to Transform.
 */
#include "records/profiledata.h"

#include "testdata/currentrecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Matrix elements are 16-bit counts with 4096 standing for 1.0.
constexpr std::int16_t kOne = 4096;

// The matrices are stored row by row, so i * 3 + i gives elements 0, 4 and 8 of the diagonal.
TransformSetup IdentityTransforms(double blanking, double cellSize, bool secondHead = false)
{
    TransformSetup t;
    t.blanking = blanking;
    t.cellSize = cellSize;
    for (std::size_t i = 0; i < 3; ++i)
        t.beamMatrix[i * 3 + i] = kOne;
    // The second head swaps x and y, so its use shows in the results.
    t.secondHeadMatrix[1] = kOne;
    t.secondHeadMatrix[3] = kOne;
    t.secondHeadMatrix[8] = kOne;
    t.secondHead = secondHead ? 1 : 0;
    return t;
}

// Init comes before SetTransformation, and both setups get the same secondHead value. No cell is
// enabled here; tests do that themselves so they can leave some out.
std::unique_ptr<CProfileData> Profile(int cells, int coordinateSystem, const TransformSetup& t)
{
    auto p = std::make_unique<CProfileData>();
    CurrentSetup s;
    s.beams = 3;
    s.cells = cells;
    s.coordinateSystem = coordinateSystem;
    s.secondHead = t.secondHead;
    p->Init(s);
    p->SetTransformation(t);
    return p;
}

// Does by hand the part of Decode that Transform depends on: the decoded mark, the number of cells
// and the velocities. The coordinate system is not set here but comes from the setup given to
// Profile.
void Feed(CProfileData& p, const std::vector<std::array<double, 3>>& velocities)
{
    p.decoded = 1;
    p.cellsInRecord = static_cast<int>(velocities.size());
    for (std::size_t c = 0; c < velocities.size(); ++c)
        for (int b = 0; b < 3; ++b)
            p.cells[c].velocity[b] = velocities[c][static_cast<std::size_t>(b)];
}

TEST(ProfileData, NothingBeforeADecodedRecord)
{
    auto p = Profile(2, kCoordXyz, IdentityTransforms(0.5, 1.0));
    // The cells are enabled so that the missing record is the only reason for the refusal.
    // Transform then leaves even the distances alone.
    p->EnableAllCells();
    EXPECT_EQ(p->Transform(0, 0, 0, false), 0);
    EXPECT_EQ(p->profile[0].distance, 0.0);
}

TEST(ProfileData, XyzRecordAtHeadingZero)
{
    auto p = Profile(3, kCoordXyz, IdentityTransforms(0.4, 0.5));
    p->EnableAllCells();
    // The three inputs are one axis each and a zero vector. With x north and y west, the second
    // cell has east -1 and direction 270; the zero vector gets direction 0.
    Feed(*p, {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}});
    ASSERT_EQ(p->Transform(0, 0, 0, false), 1);
    // x is north, y is west.
    EXPECT_EQ(p->profile[0].enu[1], 1.0);
    EXPECT_EQ(p->profile[0].direction, 0.0);
    EXPECT_EQ(p->profile[1].enu[0], -1.0);
    EXPECT_DOUBLE_EQ(p->profile[1].direction, 270.0);
    EXPECT_DOUBLE_EQ(p->profile[1].speed, 1.0);
    EXPECT_EQ(p->profile[2].speed, 0.0);
    EXPECT_EQ(p->profile[2].direction, 0.0);
    // The identity beam matrix gives the same beam velocities.
    EXPECT_EQ(p->profile[0].beam[0], 1.0);
    // Distances: (i + 1) x cell size + blanking.
    EXPECT_DOUBLE_EQ(p->profile[0].distance, 0.9);
    EXPECT_DOUBLE_EQ(p->profile[1].distance, 1.4);
    EXPECT_DOUBLE_EQ(p->profile[2].distance, 1.9);
}

TEST(ProfileData, DirectionsOfAnEnuRecordRunFromZeroBelow360)
{
    auto p = Profile(4, kCoordEnu, IdentityTransforms(0.5, 1.0));
    p->EnableAllCells();
    // Due north, due south, due west and a little west of north.
    Feed(*p, {{0, 0.5, 0}, {0, -0.5, 0}, {-0.5, 0, 0}, {-0.001, 1, 0}});
    ASSERT_EQ(p->Transform(0, 0, 0, false), 1);
    EXPECT_EQ(p->profile[0].direction, 0.0);
    EXPECT_DOUBLE_EQ(p->profile[0].speed, 0.5);
    EXPECT_DOUBLE_EQ(p->profile[1].direction, 180.0);
    EXPECT_DOUBLE_EQ(p->profile[2].direction, 270.0);
    EXPECT_GT(p->profile[3].direction, 359.9);
    EXPECT_LT(p->profile[3].direction, 360.0);
}

TEST(ProfileData, BeamRecordThroughXyzToEnuAndBack)
{
    // A slanted three-beam head.
    TransformSetup t;
    // Counts for 4096 = 1.0. The first two rows each sum to zero, so equal velocities on all three
    // beams give no horizontal flow, only a z component.
    const std::int16_t m[9] = {6752, -3376, -3376, 0, -5848, 5848, 1506, 1506, 1506};
    std::copy(std::begin(m), std::end(m), t.beamMatrix);
    t.cellSize = 1.0;
    auto beam = Profile(1, kCoordBeam, t);
    beam->EnableAllCells();
    Feed(*beam, {{0.3, -0.2, 0.1}});
    // Three different nonzero angles, so that a wrong sign or order of rotation in the way back
    // can't cancel out.
    ASSERT_EQ(beam->Transform(123.0, 4.0, -3.0, false), 1);
    // A reference into the first object, which therefore has to stay alive until the comparisons
    // are done.
    const ProfileCell& c = beam->profile[0];

    // The ENU result fed as an ENU record comes back to the same beams.
    auto enu = Profile(1, kCoordEnu, t);
    enu->EnableAllCells();
    Feed(*enu, {{c.enu[0], c.enu[1], c.enu[2]}});
    ASSERT_EQ(enu->Transform(123.0, 4.0, -3.0, false), 1);
    for (int b = 0; b < 3; ++b)
        EXPECT_NEAR(enu->profile[0].beam[b], c.beam[b], 1e-9);
    EXPECT_NEAR(enu->profile[0].xyz[0], c.xyz[0], 1e-9);
}

TEST(ProfileData, SecondHeadUsesItsOwnTransformsForTheFirstCell)
{
    auto p = Profile(2, kCoordBeam, IdentityTransforms(0.4, 0.5, true));
    p->EnableAllCells();
    // Both cells get the same input, so any difference in xyz comes from the choice of matrix: (1,
    // 2, 3) becomes (2, 1, 3) only in the first cell.
    Feed(*p, {{1, 2, 3}, {1, 2, 3}});
    ASSERT_EQ(p->Transform(90, 0, 0, false), 1);
    // Cell 1: the second head swaps x and y; cell 2: the main head does not.
    EXPECT_EQ(p->profile[0].xyz[0], 2.0);
    EXPECT_EQ(p->profile[0].xyz[1], 1.0);
    EXPECT_EQ(p->profile[1].xyz[0], 1.0);
    EXPECT_EQ(p->profile[1].xyz[1], 2.0);
    // Every distance is one cell size shorter.
    EXPECT_DOUBLE_EQ(p->profile[0].distance, 0.4);
    EXPECT_DOUBLE_EQ(p->profile[1].distance, 0.9);
}

TEST(ProfileData, SecondHeadMatrixNinthCountDefaultsToOne)
{
    TransformSetup t = IdentityTransforms(0, 1, true);
    t.secondHeadMatrix[8] = 0;
    auto p = Profile(1, kCoordBeam, t);
    // A zero is replaced by the count 1 when the transforms are set, not by kOne.
    EXPECT_EQ(p->transformSetup.secondHeadMatrix[8], 1);
}

TEST(ProfileData, DisabledAndHeldCellsStayUnchanged)
{
    auto p = Profile(3, kCoordXyz, IdentityTransforms(0, 1));
    p->EnableAllCells();
    // Two ways to keep a cell from being updated: a disabled cell and a held one. The 42.0 is a
    // mark that Transform would overwrite if it ignored hold.
    p->cellEnabled[1] = 0;
    p->profile[2].hold = 1;
    p->profile[2].speed = 42.0;
    Feed(*p, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    ASSERT_EQ(p->Transform(0, 0, 0, false), 1);
    EXPECT_EQ(p->profile[0].speed, 1.0);
    EXPECT_EQ(p->profile[1].speed, 0.0);
    EXPECT_EQ(p->profile[1].xyz[0], 0.0);
    EXPECT_EQ(p->profile[2].speed, 42.0);
    EXPECT_EQ(p->profile[2].distance, 3.0); // distances are set for every cell
}

TEST(ProfileData, OnlyWantedSystemsAreFilled)
{
    auto p = Profile(1, kCoordXyz, IdentityTransforms(0, 1));
    // Fills the flags directly because EnableAllCells also makes the coordinate systems wanted,
    // which would fill enu too. Here only beam is asked for, so enu[1] stays 0 instead of becoming
    // 1.
    p->cellEnabled.fill(1);
    p->beamWanted = 1;
    Feed(*p, {{1, 0, 0}});
    ASSERT_EQ(p->Transform(0, 0, 0, false), 1);
    EXPECT_EQ(p->profile[0].beam[0], 1.0);
    EXPECT_EQ(p->profile[0].enu[1], 0.0);
}

TEST(ProfileData, UnknownCoordinateSystemIsRefused)
{
    // One value below the known codes, one just above and one far away. The refusal comes before
    // any distance is written.
    for (int code : {-1, 3, 1000}) {
        auto p = Profile(1, code, IdentityTransforms(0, 1));
        p->EnableAllCells();
        Feed(*p, {{1, 0, 0}});
        EXPECT_EQ(p->Transform(0, 0, 0, false), 0) << code;
        EXPECT_EQ(p->profile[0].distance, 0.0);
    }
}

TEST(ProfileData, DownLookingAppliesToTheEnuTransforms)
{
    auto p = Profile(1, kCoordXyz, IdentityTransforms(0, 1));
    p->EnableAllCells();
    // Looking up, this input would give east -1 and up 1. Looking down changes the sign of y and
    // z, so both results are reversed.
    Feed(*p, {{0, 1, 1}});
    ASSERT_EQ(p->Transform(0, 0, 0, true), 1);
    EXPECT_EQ(p->profile[0].enu[0], 1.0);
    EXPECT_EQ(p->profile[0].enu[2], -1.0);
}

TEST(ProfileData, ResetSetsOnesInTheMatrixBlock)
{
    auto p = Profile(1, kCoordXyz, IdentityTransforms(0.5, 1.0, true));
    p->Reset();
    EXPECT_EQ(p->transformSetup.blanking, 0.0);
    // Reset puts the plain count 1 on the diagonal, not kOne, so these are not the matrices of
    // IdentityTransforms. Call SetTransformation again before using the object.
    EXPECT_EQ(p->transformSetup.beamMatrix[0], 1);
    EXPECT_EQ(p->transformSetup.beamMatrix[4], 1);
    EXPECT_EQ(p->transformSetup.beamMatrix[8], 1);
    EXPECT_EQ(p->transformSetup.beamMatrix[1], 0);
    EXPECT_EQ(p->transformSetup.secondHeadMatrix[8], 1);
    EXPECT_EQ(p->transformSetup.secondHead, 1); // kept
    EXPECT_EQ(p->enuWanted, 0);
}

TEST(ProfileData, AssignmentRebuildsTheTransforms)
{
    auto a = Profile(2, kCoordXyz, IdentityTransforms(0.4, 0.5));
    a->EnableAllCells();
    Feed(*a, {{1, 0, 0}, {0, 1, 0}});
    auto b = std::make_unique<CProfileData>();
    *b = *a;
    EXPECT_EQ(b->setup.cells, 2);
    // Shows that the assigned object has a working transform of its own for its coordinate system,
    // not just copied numbers.
    EXPECT_EQ(b->GetTransform(CProfileData::kXyzToEnu).Source(), kCoordXyz);
    // The copy is transformed before the original, so its results can't have been taken over from
    // a finished profile.
    ASSERT_EQ(b->Transform(0, 0, 0, false), 1);
    ASSERT_EQ(a->Transform(0, 0, 0, false), 1);
    for (std::size_t c = 0; c < 2; ++c) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(b->profile[c].enu[k], a->profile[c].enu[k]);
        EXPECT_EQ(b->profile[c].distance, a->profile[c].distance);
    }
    // Made after the transform, so the copy constructor has to carry over the results as well:
    // enu[0] of the second cell is -1 in both.
    const CProfileData copy(*a);
    EXPECT_EQ(copy.profile[1].enu[0], a->profile[1].enu[0]);
}

TEST(ProfileData, DecodedRecordTransforms)
{
    testdata::CurrentValues v = testdata::PatternValues(3, 4);
    auto p = Profile(4, kCoordXyz, IdentityTransforms(1.0, 0.5));
    const Bytes rec = testdata::ProfileRecord(0x21, v);
    // The real decoder replaces Feed here and sets the decoded mark and cell count itself.
    ASSERT_TRUE(p->Decode(nullptr, fw::Bytes(rec.data(), rec.size()), false));
    p->EnableAllCells();
    ASSERT_EQ(p->Transform(90.0, 0.0, 0.0, false), 1);
    // Heading 90: x is east, y is north.
    for (std::size_t c = 0; c < 4; ++c) {
        // Raw velocities are stored by component, four cells each, so velocity[4 + c] is y of cell
        // c. The factor 0.001 turns counts into m/s.
        EXPECT_NEAR(p->profile[c].enu[0], v.velocity[c] * 0.001, 1e-12);
        EXPECT_NEAR(p->profile[c].enu[1], v.velocity[4 + c] * 0.001, 1e-12);
    }
}

} // namespace
