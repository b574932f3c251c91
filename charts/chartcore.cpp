/*
 * Carries numbered property calls through to one PropertyStore. A getter or setter looks the id
 * up, picks the axis slot from the working axis, hands the request to store_, and then passes a
 * Call to onCall() if recording() is on. The working axis is itself a stored property, so a caller
 * sets it before touching a per-axis id, and it stays in force for later calls. Zooming keeps its
 * frames in zooms_ and mirrors the top one into properties, so the two must change together. A
 * state block carries both, and loading one replaces them only after the whole block has been
 * accepted.
 */
#include "charts/chartcore.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace pe {
namespace {

// Writes an integer in decimal and a floating value in the shortest form that reads back to the
// same number, whatever the locale. The 64 characters are ample for the types used here, so the
// error code is not looked at. to_chars adds no terminating zero, hence the string is built up to
// res.ptr.
template <typename T>
std::string Num(T v)
{
    std::array<char, 64> buf{};
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return std::string(buf.data(), res.ptr);
}

// Joins the values in the form Call::value uses: 1 and 2.5 give "[1, 2.5]", an empty span gives
// "[]". Texts go in without quotes or escapes, so one text "a, b" reads the same as the two texts
// "a" and "b".
template <typename T>
std::string List(std::span<const T> values)
{
    std::string s = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0)
            s += ", ";
        if constexpr (std::is_same_v<T, std::string>)
            s += values[i];
        else
            s += Num(values[i]);
    }
    return s + "]";
}

// Indexed by the numeric value of Entry, so the names must stand in the order of that enum. A new
// entry needs its name at the same position here, or each later one prints under a wrong name.
constexpr const char* kEntryNames[] = {
    "SetInt", "GetInt", "SetText", "GetText", "SetArray", "ClearArray", "SetArrayRange", "GetArray", "SetElem",
    "GetElem", "Set2D", "Get2D", "Reinit", "ReinitPartial", "RebuildImage", "Redraw", "Invalidate", "Move",
    "Convert", "StoreState", "LoadState", "Customize", "ExportDialog", "Export", "Print", "UndoZoom"};

} // namespace

std::string ToString(Entry entry) { return kEntryNames[static_cast<int>(entry)]; }

// A Set2D of id 2135 at row 1, column 2 with value 3.5 gives "Set2D 2135 [1,2] = 3.5". The column
// is printed only along with an index, and a negative index that a caller passed in looks the same
// as none.
std::string ToString(const Call& call)
{
    std::string s = ToString(call.entry) + " " + std::to_string(call.id);
    if (call.index >= 0)
        s += " [" + std::to_string(call.index) + (call.column >= 0 ? "," + std::to_string(call.column) : "") + "]";
    return s + " = " + call.value;
}

ChartCore::ChartCore(int chartId, int kind) : chartId_(chartId), kind_(kind)
{
    // The kind goes into the store as a property as well as into kind_, because loadState()
    // compares the two when it takes in a block.
    mutableStore().Put(prop::kChartKind, 0, std::int32_t{kind});
}

int ChartCore::axisCount() const
{
    // No entries in 3001 still means one axis, and entries beyond kMaxAxes are not counted. With
    // three entries the working axis may be 0, 1 or 2.
    const auto n = static_cast<int>(std::min<std::size_t>(store_.Ints(prop::kAxisSubsetCounts).size(), kMaxAxes));
    return std::max(1, n);
}

int ChartCore::axisOf(const PropertyInfo& info) const
{
    // Ids that are not per axis live in slot 0, whatever the working axis is.
    if (!info.perAxis)
        return 0;
    // Clamped to the slots that can exist, not to axisCount(): when 3001 shrinks from four entries
    // to two, nothing here lowers a working axis of 3, and it goes on addressing slot 3.
    return std::clamp(workingAxis(), 0, kMaxAxes - 1);
}

// Gives null both for an unknown id and for a read-only one, so the setters refuse the two with a
// single test. The getters call FindProperty() themselves, since read-only ids may be read.
const PropertyInfo* ChartCore::writable(int id) const
{
    const PropertyInfo* info = FindProperty(id);
    return info != nullptr && !info->readOnly ? info : nullptr;
}

// Callers test recording() before they call this, because the value string is built first; without
// that test every array set or read would be written out for nothing.
void ChartCore::record(Entry entry, int id, int index, int column, std::string value)
{
    onCall(Call{entry, id, index, column, std::move(value)});
}

int ChartCore::setInt(int id, std::int32_t value)
{
    const PropertyInfo* info = writable(id);
    bool ok = info != nullptr;
    // The working axis exists only below the axis count: the object model
    // walks the axes by asking for each index until one is refused.
    if (ok && id == prop::kWorkingAxis)
        ok = value >= 0 && value < axisCount();
    // The && keeps info from being dereferenced when the id was refused. The call is recorded
    // below even if it failed, with the value asked for, and after the store has changed, so
    // onCall() already sees the new state.
    ok = ok && store_.SetInt(id, axisOf(*info), value);
    if (recording())
        record(Entry::SetInt, id, -1, -1, Num(value));
    return ok ? 1 : 0;
}

std::int32_t ChartCore::getInt(int id)
{
    const PropertyInfo* info = FindProperty(id);
    // An unknown id reads as 0, which a caller cannot tell from a stored 0; getText() gives an
    // empty string in the same way.
    const std::int32_t v = info != nullptr ? store_.GetInt(id, axisOf(*info)) : 0;
    if (recording())
        record(Entry::GetInt, id, -1, -1, Num(v));
    return v;
}

int ChartCore::setText(int id, std::string_view text)
{
    const PropertyInfo* info = writable(id);
    const bool ok = info != nullptr && store_.SetText(id, axisOf(*info), text);
    if (recording())
        record(Entry::SetText, id, -1, -1, std::string(text));
    return ok ? 1 : 0;
}

std::string ChartCore::getText(int id)
{
    const PropertyInfo* info = FindProperty(id);
    std::string v = info != nullptr ? store_.GetText(id, axisOf(*info)) : std::string{};
    if (recording())
        record(Entry::GetText, id, -1, -1, v);
    return v;
}

// Defines setArray() and setArrayRange() for one element type, so that the overloads cannot drift
// apart. Call::index is an int while first is a size_t, so the recorded index is capped:
// 3000000000 is recorded as 2147483647, where a plain cast would turn negative and look like no
// index. The store still gets the full value.
#define PE_SET_ARRAY(T)                                                                                             \
    int ChartCore::setArray(int id, std::span<const T> values)                                                     \
    {                                                                                                              \
        const PropertyInfo* info = writable(id);                                                                   \
        const bool ok = info != nullptr && store_.SetArray(id, axisOf(*info), values);                            \
        if (recording())                                                                                           \
            record(Entry::SetArray, id, -1, -1, List(values));                                                     \
        return ok ? 1 : 0;                                                                                         \
    }                                                                                                              \
    int ChartCore::setArrayRange(int id, std::size_t first, std::span<const T> values)                             \
    {                                                                                                              \
        const PropertyInfo* info = writable(id);                                                                   \
        const bool ok = info != nullptr && store_.SetArrayRange(id, axisOf(*info), first, values);                \
        if (recording())                                                                                           \
            record(Entry::SetArrayRange, id, static_cast<int>(std::min<std::size_t>(first, INT32_MAX)), -1,       \
                   List(values));                                                                                  \
        return ok ? 1 : 0;                                                                                         \
    }
PE_SET_ARRAY(double)
PE_SET_ARRAY(float)
PE_SET_ARRAY(std::int32_t)
#undef PE_SET_ARRAY

int ChartCore::clearArray(int id)
{
    const PropertyInfo* info = writable(id);
    const bool ok = info != nullptr && store_.ClearArray(id, axisOf(*info));
    // The text is what List() gives for an empty span, so a clear differs in the record from
    // setting an empty array only by its entry name.
    if (recording())
        record(Entry::ClearArray, id, -1, -1, "[]");
    return ok ? 1 : 0;
}

std::vector<double> ChartCore::getDoubles(int id)
{
    const PropertyInfo* info = FindProperty(id);
    std::vector<double> v = info != nullptr ? store_.Doubles(id, axisOf(*info)) : std::vector<double>{};
    if (recording())
        record(Entry::GetArray, id, -1, -1, List(std::span<const double>(v)));
    return v;
}

std::vector<float> ChartCore::getFloats(int id)
{
    const PropertyInfo* info = FindProperty(id);
    std::vector<float> v = info != nullptr ? store_.Floats(id, axisOf(*info)) : std::vector<float>{};
    if (recording())
        record(Entry::GetArray, id, -1, -1, List(std::span<const float>(v)));
    return v;
}

std::vector<std::int32_t> ChartCore::getInts(int id)
{
    const PropertyInfo* info = FindProperty(id);
    std::vector<std::int32_t> v;
    // Read-only arrays come from the virtual computedInts(), which lets a derived chart work them
    // out when asked; the others are read straight from the store. An unknown id leaves v empty.
    if (info != nullptr)
        v = info->readOnly ? computedInts(id, axisOf(*info)) : store_.Ints(id, axisOf(*info));
    if (recording())
        record(Entry::GetArray, id, -1, -1, List(std::span<const std::int32_t>(v)));
    return v;
}

std::vector<std::string> ChartCore::getTexts(int id)
{
    const PropertyInfo* info = FindProperty(id);
    std::vector<std::string> v = info != nullptr ? store_.Texts(id, axisOf(*info)) : std::vector<std::string>{};
    if (recording())
        record(Entry::GetArray, id, -1, -1, List(std::span<const std::string>(v)));
    return v;
}

std::vector<std::int32_t> ChartCore::computedInts(int id, int axis) { return store_.Ints(id, axis); }

int ChartCore::setElem(int id, int index, double value)
{
    const PropertyInfo* info = writable(id);
    // The sign is tested before the cast, since -1 as a size_t would become a huge index. The
    // upper bound is left to the store.
    const bool ok = info != nullptr && index >= 0 &&
                    store_.SetElement(id, axisOf(*info), static_cast<std::size_t>(index), value);
    if (recording())
        record(Entry::SetElem, id, index, -1, Num(value));
    return ok ? 1 : 0;
}

int ChartCore::setElemText(int id, int index, std::string_view text)
{
    const PropertyInfo* info = writable(id);
    const bool ok = info != nullptr && index >= 0 &&
                    store_.SetElementText(id, axisOf(*info), static_cast<std::size_t>(index), text);
    if (recording())
        record(Entry::SetElem, id, index, -1, std::string(text));
    return ok ? 1 : 0;
}

bool ChartCore::getElem(int id, int index, double& value)
{
    const PropertyInfo* info = FindProperty(id);
    bool ok = false;
    if (info != nullptr && index >= 0) {
        // Takes the same source as getInts(), so an element and the whole array agree. The
        // complete array is fetched for a single element, so a loop over many elements is cheaper
        // with one getInts() call. If the index is past the end, value keeps what the caller had
        // in it.
        if (info->readOnly && info->kind == PropertyKind::Ints) {
            const auto v = computedInts(id, axisOf(*info));
            ok = static_cast<std::size_t>(index) < v.size();
            if (ok)
                value = v[static_cast<std::size_t>(index)];
        } else {
            ok = store_.GetElement(id, axisOf(*info), static_cast<std::size_t>(index), value);
        }
    }
    if (recording())
        record(Entry::GetElem, id, index, -1, ok ? Num(value) : "none");
    return ok;
}

bool ChartCore::getElemText(int id, int index, std::string& text)
{
    const PropertyInfo* info = FindProperty(id);
    const bool ok = info != nullptr && index >= 0 &&
                    store_.GetElementText(id, axisOf(*info), static_cast<std::size_t>(index), text);
    if (recording())
        record(Entry::GetElem, id, index, -1, ok ? text : "none");
    return ok;
}

int ChartCore::set2D(int id, int row, int column, double value)
{
    const PropertyInfo* info = writable(id);
    std::size_t flat = 0;
    // The order matters: FlatIndex() turns row and column into the flat position that SetElement()
    // then uses. If it refuses, the && stops there and the initial 0 in flat is never written to.
    // The other three 2D methods are built the same way.
    const bool ok = info != nullptr && row >= 0 && column >= 0 &&
                    store_.FlatIndex(id, axisOf(*info), static_cast<std::size_t>(row),
                                     static_cast<std::size_t>(column), flat) &&
                    store_.SetElement(id, axisOf(*info), flat, value);
    if (recording())
        record(Entry::Set2D, id, row, column, Num(value));
    return ok ? 1 : 0;
}

int ChartCore::set2DText(int id, int row, int column, std::string_view text)
{
    const PropertyInfo* info = writable(id);
    std::size_t flat = 0;
    const bool ok = info != nullptr && row >= 0 && column >= 0 &&
                    store_.FlatIndex(id, axisOf(*info), static_cast<std::size_t>(row),
                                     static_cast<std::size_t>(column), flat) &&
                    store_.SetElementText(id, axisOf(*info), flat, text);
    if (recording())
        record(Entry::Set2D, id, row, column, std::string(text));
    return ok ? 1 : 0;
}

bool ChartCore::get2D(int id, int row, int column, double& value)
{
    const PropertyInfo* info = FindProperty(id);
    std::size_t flat = 0;
    const bool ok = info != nullptr && row >= 0 && column >= 0 &&
                    store_.FlatIndex(id, axisOf(*info), static_cast<std::size_t>(row),
                                     static_cast<std::size_t>(column), flat) &&
                    store_.GetElement(id, axisOf(*info), flat, value);
    if (recording())
        record(Entry::Get2D, id, row, column, ok ? Num(value) : "none");
    return ok;
}

bool ChartCore::get2DText(int id, int row, int column, std::string& text)
{
    const PropertyInfo* info = FindProperty(id);
    std::size_t flat = 0;
    const bool ok = info != nullptr && row >= 0 && column >= 0 &&
                    store_.FlatIndex(id, axisOf(*info), static_cast<std::size_t>(row),
                                     static_cast<std::size_t>(column), flat) &&
                    store_.GetElementText(id, axisOf(*info), flat, text);
    if (recording())
        record(Entry::Get2D, id, row, column, ok ? text : "none");
    return ok;
}

std::vector<std::uint8_t> ChartCore::storeState()
{
    auto block = WriteStateBlock(store_, zooms_);
    // Only the size of the block in bytes is recorded, not its content.
    if (recording())
        record(Entry::StoreState, 0, -1, -1, std::to_string(block.size()));
    return block;
}

bool ChartCore::loadState(std::span<const std::uint8_t> block)
{
    // The block is read into locals first, so a damaged one or one of another kind leaves the
    // store and the zoom stack as they were.
    PropertyStore read;
    std::vector<ZoomFrame> zooms;
    bool ok = ReadStateBlock(block, read, zooms);
    // A block of another chart kind is not ours either.
    if (ok && read.Has(prop::kChartKind) && read.GetInt(prop::kChartKind, 0) != kind_)
        ok = false;
    if (ok) {
        store_.Assign(read);
        // A block that holds no kind passes the test above, so the chart's own kind is written
        // again after the properties are taken over.
        store_.Put(prop::kChartKind, 0, std::int32_t{kind_});
        zooms_ = std::move(zooms);
    }
    if (recording())
        record(Entry::LoadState, 0, -1, -1, ok ? "1" : "0");
    // Runs last, when store and zoom stack are both in place. Entry calls made by an override are
    // therefore recorded after LoadState.
    if (ok)
        stateLoaded();
    return ok;
}

// With several axes the y window properties keep their old values, as one from/to pair cannot
// describe them all; the frame itself still holds every y range. The writes go directly to the
// store and so are not recorded as entry calls.
void ChartCore::pushZoom(const ZoomFrame& frame)
{
    zooms_.push_back(frame);
    store_.SetArray(prop::kZoomXFrom, 0, std::span<const double>(&frame.xFrom, 1));
    store_.SetArray(prop::kZoomXTo, 0, std::span<const double>(&frame.xTo, 1));
    if (axisCount() == 1 && !frame.y.empty()) {
        store_.SetArray(prop::kZoomYFrom, 0, std::span<const double>(&frame.y[0].first, 1));
        store_.SetArray(prop::kZoomYTo, 0, std::span<const double>(&frame.y[0].second, 1));
    }
    store_.SetInt(prop::kZoomed, 0, 1);
}

bool ChartCore::popZoom()
{
    // The flag can be set while the stack is empty. That counts as one step to undo: the flag is
    // cleared and the result is true.
    if (store_.GetInt(prop::kZoomed, 0) == 0 && zooms_.empty())
        return false;
    if (!zooms_.empty())
        zooms_.pop_back();
    if (zooms_.empty()) {
        store_.SetInt(prop::kZoomed, 0, 0);
    } else {
        // The frame below becomes current by being taken off and pushed again, which rewrites the
        // window properties: with A then B on the stack, B is dropped and A is re-applied, leaving
        // just A. It must be a copy, because pop_back() destroys the element and pushZoom() reads
        // the frame after that. When no frame is left, only the flag changes and the window
        // properties keep their last values.
        const ZoomFrame top = zooms_.back();
        zooms_.pop_back();
        pushZoom(top);
    }
    return true;
}

void ChartCore::undoZoom()
{
    // Recorded before the step is taken, and also when there is nothing to undo.
    if (recording())
        record(Entry::UndoZoom, kUndoZoomCommand, -1, -1, "");
    popZoom();
}

} // namespace pe
