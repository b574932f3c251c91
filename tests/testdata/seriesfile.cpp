/*
 * Assembles a data file in memory: the constructor writes the configuration first, then each Add
 * call appends one record in call order, with the caller's time replacing the one in the values.
 */
#include "testdata/seriesfile.h"

#include "format/qmconf.h"

namespace testdata {

CurrentValues QualityValues(int beams, int cells, const std::vector<std::pair<int, std::uint8_t>>& quality, int seed)
{
    CurrentValues v = PatternValues(beams, cells, seed);
    const auto n = static_cast<std::size_t>(cells);
    v.snrWords.assign(static_cast<std::size_t>(beams) * n, 2000);
    v.flagsA.assign(n, 0);
    v.quality.assign(n, 0);
    // A cell outside the range throws through at(); for a repeated cell the last pair wins.
    for (const auto& [cell, q] : quality)
        v.quality.at(static_cast<std::size_t>(cell)) = q;
    return v;
}

SeriesFile::SeriesFile(DataFileSpec spec, int intervalSeconds) : spec_(std::move(spec))
{
    // The earlier callback is copied out first, since the new one replaces it and calls it. The
    // interval is set last and so overrides the callback's own.
    auto configure = spec_.configure;
    spec_.configure = [configure, intervalSeconds](CQmConf& conf) {
        if (configure)
            configure(conf);
        conf.SetMeasurementInterval(intervalSeconds);
    };
    writer_.AddBytes(ConfigurationBytes(spec_));
}

void SeriesFile::AddProfile(const fw::SYSTEMTIME& time, CurrentValues values)
{
    values.time = time;
    AddRecord(ProfileRecord(spec_.stepIds.at(0), values));
}

void SeriesFile::AddQuality(const fw::SYSTEMTIME& time, CurrentValues values)
{
    values.time = time;
    AddRecord(QualityRecord(values));
}

void SeriesFile::AddRecord(const std::vector<std::uint8_t>& record)
{
    writer_.Add(record, record.size() - 2);
}

} // namespace testdata
