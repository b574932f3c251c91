/*
 * Stands in for a chart by logging calls instead of drawing. The actions end in onCall, which
 * appends to one list in call order, and the query methods return filtered copies of it. Values a
 * test has put in with setComputed come back through computedInts. Conversion and export do real
 * work as well, and log it after it is done.
 */
#include "charts/fakechart.h"

#include "charts/datatext.h"

#include <cmath>

namespace pe {

FakeChart::FakeChart(int chartId, int kind) : ChartCore(chartId, kind) {}

std::vector<Call> FakeChart::callsOf(Entry entry) const
{
    std::vector<Call> out;
    for (const auto& c : calls_)
        if (c.entry == entry)
            out.push_back(c);
    return out;
}

std::vector<Call> FakeChart::callsFor(int id) const
{
    std::vector<Call> out;
    for (const auto& c : calls_)
        if (c.id == id)
            out.push_back(c);
    return out;
}

void FakeChart::onCall(const Call& call)
{
    const bool isGet = call.entry == Entry::GetInt || call.entry == Entry::GetText ||
                       call.entry == Entry::GetArray || call.entry == Entry::GetElem || call.entry == Entry::Get2D;
    // The filter acts when a call arrives, so gets made while recording is off cannot be queried
    // later.
    if (!isGet || recordGets_)
        calls_.push_back(call);
}

void FakeChart::setComputed(int id, std::vector<std::int32_t> values, int axis)
{
    computed_[{id, axis}] = std::move(values);
}

void FakeChart::setMenuChosen(int item) { mutableStore().SetInt(prop::kMenuChosen, 0, item); }

std::vector<std::int32_t> FakeChart::computedInts(int id, int axis)
{
    // An id and axis pair that was never set gives an empty list, and looking it up adds no entry.
    auto it = computed_.find({id, axis});
    return it != computed_.end() ? it->second : std::vector<std::int32_t>{};
}

void FakeChart::reinit(bool full) { onCall(Call{full ? Entry::Reinit : Entry::ReinitPartial, 0, -1, -1, ""}); }
void FakeChart::rebuildImage() { onCall(Call{Entry::RebuildImage, 0, -1, -1, ""}); }
void FakeChart::redraw() { onCall(Call{Entry::Redraw, 0, -1, -1, ""}); }
void FakeChart::invalidate()
{
    // Counted apart from the call list, so clearCalls does not reset it.
    ++refreshes_;
    onCall(Call{Entry::Invalidate, 0, -1, -1, ""});
}
void FakeChart::moveChart(int x, int y, int width, int height)
{
    onCall({Entry::Move, 0, -1, -1,
            std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," + std::to_string(height)});
}

bool FakeChart::convert(int axis, int& px, int& py, double& x, double& y, int direction)
{
    bool ok = false;
    // A mapping set by the test replaces everything below, the axis check included.
    if (mapping_) {
        ok = mapping_(axis, px, py, x, y, direction);
    } else if (axis >= 0 && axis < axisCount()) {
        // Direction 0 turns pixels into values; any other direction turns values into pixels.
        if (direction == 0) {
            x = px;
            y = py;
            ok = true;
        } else if (std::isfinite(x) && std::isfinite(y) && std::abs(x) < 1e9 && std::abs(y) < 1e9) {
            // The 1e9 limit keeps the rounded value inside a 32-bit int. Halves round away from
            // zero, so 2.5 gives 3; a refused value leaves px and py unchanged.
            px = static_cast<int>(std::lround(x));
            py = static_cast<int>(std::lround(y));
            ok = true;
        }
    }
    // The axis is logged in the id field and the direction in the index field, so callsFor(axis)
    // finds conversions too.
    onCall({Entry::Convert, axis, direction, -1, ok ? "1" : "0"});
    return ok;
}

void FakeChart::customize() { onCall(Call{Entry::Customize, 0, -1, -1, ""}); }
void FakeChart::showExportDialog() { onCall(Call{Entry::ExportDialog, 0, -1, -1, ""}); }

bool FakeChart::exportData(int dest, std::string& path)
{
    const std::string text = DataText(store());
    bool ok = true;
    if (dest == 0)
        clipboard_ = text;
    else
        ok = WriteFileAtomically(path, text);
    // Logged even when the file could not be written; only the return value tells of the failure.
    onCall({Entry::Export, 0, dest, -1, dest == 0 ? std::string("clipboard") : path});
    return ok;
}

void FakeChart::print() { onCall(Call{Entry::Print, 0, -1, -1, ""}); }

} // namespace pe
