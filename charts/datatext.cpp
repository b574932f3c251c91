/*
 * Turns a chart's property store into a tab-separated table and writes such text to disk. DataText
 * first limits the line and column counts by what the arrays hold, then walks point by point and
 * picks each subset's value out of one flat y array. Values that cannot be shown go through the
 * same -99999 text. WriteFileAtomically knows nothing of charts and takes any bytes.
 */
#include "charts/datatext.h"

#include "charts/chartmeanings.h"
#include "platform/calendar.h"
#include "platform/dateformat.h"
#include "platform/strformat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace pe {
namespace {

constexpr const char* kNoValueText = "-99999";

std::string NumberText(double v)
{
    if (!std::isfinite(v) || IsNoValue(v))
        return kNoValueText;
    // Seven digits suit a float: 0.1f widened to double is 0.100000001490116 but is written as
    // 0.1.
    return fw::Format("%.7g", v);
}

std::string DateText(double oleDays)
{
    fw::SYSTEMTIME st{};
    if (!std::isfinite(oleDays) || IsNoValue(oleDays) || !fw::OleDateToSystemTime(oleDays, st))
        return kNoValueText;
    return fw::FormatFields(st, "%Y-%m-%d %H:%M:%S");
}

} // namespace

std::string DataText(const PropertyStore& store)
{
    const bool dates = store.GetInt(prop::kXIsDouble, 0) != 0;
    const auto& xd = store.Doubles(prop::kXDoubles);
    const auto& xf = store.Floats(prop::kXFloats);
    const auto& y = store.Floats(prop::kYValues);
    const auto& labels = store.Texts(prop::kSubsetLabels);
    const std::size_t xCount = dates ? xd.size() : xf.size();

    // Never more lines or columns than the arrays can fill.
    const auto points = static_cast<std::size_t>(std::max(0, store.GetInt(prop::kPoints, 0)));
    // At least 1, so that the division below also works with no points.
    const std::size_t stride = std::max<std::size_t>(points, 1);
    const std::size_t lines = std::min(points, std::max(xCount, y.size()));
    // Rounded up so that a partly filled last row counts: 10 values with 4 points give (10 + 3) /
    // 4 = 3 rows.
    const std::size_t rowsHeld = (y.size() + stride - 1) / stride;
    const std::size_t subsets = std::min(static_cast<std::size_t>(std::max(0, store.GetInt(prop::kSubsets, 0))),
                                         std::max(labels.size(), rowsHeld));

    std::string out = store.GetText(prop::kXLabel, 0);
    for (std::size_t k = 0; k < subsets; ++k) {
        out += '\t';
        out += k < labels.size() ? labels[k] : std::string{};
    }
    out += "\r\n";
    for (std::size_t p = 0; p < lines; ++p) {
        if (p >= xCount)
            out += kNoValueText;
        else if (dates)
            out += DateText(xd[p]);
        else
            out += NumberText(static_cast<double>(xf[p]));
        for (std::size_t k = 0; k < subsets; ++k) {
            // Each subset's values lie together: with 4 points, subset 2 at point 1 is element 9.
            const std::size_t i = k * stride + p;
            out += '\t';
            out += i < y.size() ? NumberText(static_cast<double>(y[i])) : kNoValueText;
        }
        out += "\r\n";
    }
    return out;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes)
{
    if (path.empty())
        return false;
    const std::string temp = path + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The call stands before "&& ok" here and in the next line, so the file is flushed and closed
    // even after a failed write, and an error reported only then still counts.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) {
        // A file already at the path is touched only here, once the new bytes are completely
        // written and closed.
        std::filesystem::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok)
        std::filesystem::remove(temp, ec);
    return ok;
}

} // namespace pe
