// The file statistics' walk over the sample deployment: its profiles and
// bursts, the profiles refused for their checksum wherever they lie, and a
// window that leaves some of them out.
#include "documents/recordtally.h"

#include "format/qmrecord.h"
#include "testdata/sampledeployment.h"
#include "testdata/times.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const testdata::SampleDeployment& Sample()
{
    static const testdata::SampleDeployment sample = testdata::MakeSampleDeployment();
    return sample;
}

// The time of profile `step` of the sample.
CSystemTime StepTime(int step)
{
    return CSystemTime(testdata::AddSeconds(Sample().firstTime, step * testdata::SampleStory::kProfileSeconds));
}

} // namespace

TEST(RecordTally, ProfilesAndBurstsAcceptedAndRefused)
{
    const testdata::SampleDeployment& sample = Sample();
    testdata::Damage startAndEnd = sample.damage;
    startAndEnd.badChecksum.insert(0);
    startAndEnd.badChecksum.insert(sample.writer.RecordCount() - 1);

    struct Case {
        const char* name;
        testdata::Damage damage;
        CSystemTime from;
        CSystemTime to;
        int profiles;
        int refused;
        int bursts;
    };
    const Case cases[] = {
        {"the sample, whole", sample.damage, {}, {}, 430, 3, 72},
        {"no damage", testdata::Damage{}, {}, {}, 433, 0, 72},
        {"first and last profile refused too", startAndEnd, {}, {}, 428, 5, 72},
        // Steps 100, 250 and 400 are refused: a window from step 200 holds two.
        {"from step 200", sample.damage, StepTime(200), {}, 231, 2, 38},
        {"up to step 200", sample.damage, {}, StepTime(200), 200, 1, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = sample.writer.Image(c.damage);
        const RecordTally tally =
            TallyRecords(bytes.data(), bytes.size(), kQmWaveCurrentProfile, kQmWaveBurstHeader, c.from, c.to);
        EXPECT_EQ(tally.kinds[0].accepted, c.profiles);
        EXPECT_EQ(tally.kinds[0].refused, c.refused);
        EXPECT_EQ(tally.kinds[1].accepted, c.bursts);
        EXPECT_EQ(tally.kinds[1].refused, 0);
        EXPECT_FALSE(tally.kinds[1].first.IsNull());
        EXPECT_LT(tally.kinds[1].first, tally.kinds[1].last);
    }
}

TEST(RecordTally, OneKindCountsOnceAndNothingIsReadBeyondTheBytes)
{
    const std::vector<std::uint8_t> bytes = Sample().writer.Image(Sample().damage);
    const RecordTally same =
        TallyRecords(bytes.data(), bytes.size(), kQmWaveCurrentProfile, kQmWaveCurrentProfile, {}, {});
    EXPECT_EQ(same.kinds[0].accepted, 430);
    EXPECT_EQ(same.kinds[1].id, -1);
    EXPECT_EQ(same.kinds[1].accepted, 0);

    // Cut inside the last profile: it is neither accepted nor refused.
    const std::size_t cut = bytes.size() - 20;
    const RecordTally cutShort = TallyRecords(bytes.data(), cut, kQmWaveCurrentProfile, kQmWaveBurstHeader, {}, {});
    EXPECT_EQ(cutShort.kinds[0].accepted, 429);
    EXPECT_EQ(cutShort.kinds[0].refused, 3);

    const RecordTally none = TallyRecords(nullptr, 100, kQmWaveCurrentProfile, kQmWaveBurstHeader, {}, {});
    EXPECT_EQ(none.kinds[0].accepted + none.kinds[0].refused, 0);
}
