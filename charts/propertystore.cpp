/*
 * Stores chart properties as variants in a map keyed by id and axis, with a second map of revision
 * numbers beside it. A setter first checks the id, axis and kind against the property table, then
 * writes, and calls Touch only once the write has succeeded, so a refused set leaves both maps as
 * they were. Numeric arrays pass through SetRangeImpl, which converts each element to the type the
 * table fixes. Readers go by what the variant holds and fall back to zero or empty. The code
 * relies on the variant's alternatives standing in the same order as the PropertyKind values.
 */
#include "charts/propertystore.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace pe {
namespace {

// An id without per-axis copies accepts axis 0 alone, so a stray axis number cannot create a
// second copy that readers would miss.
bool AxisAllowed(const PropertyInfo& info, int axis)
{
    return info.perAxis ? axis >= 0 && axis < kMaxAxes : axis == 0;
}

template <typename To, typename From>
To Convert(From v)
{
    if constexpr (std::is_same_v<To, std::int32_t> && std::is_floating_point_v<From>) {
        // Saturating, NaN to 0: an int array never takes an undefined value.
        if (!(v == v))
            return 0;
        // The comparison must include equality. As a float the int32 maximum rounds up to
        // 2147483648, which does not fit, and casting that value would be undefined.
        if (v >= static_cast<From>(std::numeric_limits<std::int32_t>::max()))
            return std::numeric_limits<std::int32_t>::max();
        if (v <= static_cast<From>(std::numeric_limits<std::int32_t>::min()))
            return std::numeric_limits<std::int32_t>::min();
        return static_cast<std::int32_t>(v);
    } else {
        return static_cast<To>(v);
    }
}

// Grows dst when needed but never shrinks it. Writing {9} at 4 into {1, 2} gives {1, 2, 0, 0, 9}.
// The caller must have bounded first plus the count, so that the sum cannot wrap.
template <typename To, typename From>
void WriteRange(std::vector<To>& dst, std::size_t first, std::span<const From> src)
{
    if (dst.size() < first + src.size())
        dst.resize(first + src.size());
    for (std::size_t i = 0; i < src.size(); ++i)
        dst[first + i] = Convert<To>(src[i]);
}

// The array readers return references, so these give them something lasting to refer to when a
// value is unset or of another kind.
const std::vector<double> kNoDoubles;
const std::vector<float> kNoFloats;
const std::vector<std::int32_t> kNoInts;
const std::vector<std::string> kNoTexts;

// Yields the alternative whose index equals the kind, which SetRangeImpl and Put depend on when
// they compare the two.
PropertyValue EmptyOf(PropertyKind kind)
{
    switch (kind) {
    case PropertyKind::Int: return std::int32_t{0};
    case PropertyKind::Text: return std::string{};
    case PropertyKind::Doubles: return std::vector<double>{};
    case PropertyKind::Floats: return std::vector<float>{};
    case PropertyKind::Ints: return std::vector<std::int32_t>{};
    case PropertyKind::Texts: return std::vector<std::string>{};
    }
    // Reached only by a value outside the enumerators.
    return std::int32_t{0};
}

} // namespace

const PropertyInfo* PropertyStore::Check(int id, int axis, PropertyKind kind) const
{
    const PropertyInfo* info = FindProperty(id);
    if (info == nullptr || info->kind != kind || !AxisAllowed(*info, axis))
        return nullptr;
    return info;
}

// Accepts any of the three numeric kinds, because the element type of the caller's data need not
// match that of the array.
const PropertyInfo* PropertyStore::CheckNumeric(int id, int axis) const
{
    const PropertyInfo* info = FindProperty(id);
    if (info == nullptr || !AxisAllowed(*info, axis))
        return nullptr;
    if (info->kind != PropertyKind::Doubles && info->kind != PropertyKind::Floats && info->kind != PropertyKind::Ints)
        return nullptr;
    return info;
}

// One counter serves the whole store, so a revision is not a count per key: setting A, B and A
// again leaves A at 3 and B at 2. Compare revisions for equality, not for how many sets took
// place.
void PropertyStore::Touch(int id, int axis) { revisions_[{id, axis}] = ++counter_; }

bool PropertyStore::SetInt(int id, int axis, std::int32_t value)
{
    if (Check(id, axis, PropertyKind::Int) == nullptr)
        return false;
    values_[{id, axis}] = value;
    Touch(id, axis);
    return true;
}

// The table is not consulted. An unset value, an unknown id and a value of another kind all read
// as 0; Has tells whether anything is stored.
std::int32_t PropertyStore::GetInt(int id, int axis) const
{
    auto it = values_.find({id, axis});
    if (it == values_.end())
        return 0;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v != nullptr ? *v : 0;
}

bool PropertyStore::SetText(int id, int axis, std::string_view text)
{
    if (Check(id, axis, PropertyKind::Text) == nullptr)
        return false;
    values_[{id, axis}] = std::string(text);
    Touch(id, axis);
    return true;
}

std::string PropertyStore::GetText(int id, int axis) const
{
    auto it = values_.find({id, axis});
    if (it == values_.end())
        return {};
    const auto* v = std::get_if<std::string>(&it->second);
    return v != nullptr ? *v : std::string{};
}

namespace {
// The caller has already checked id, axis and kind. The source must not point into the array being
// written: replacing it drops the old elements before the copy, and growing it may move them.
template <typename From>
bool SetRangeImpl(std::map<std::pair<int, int>, PropertyValue>& values, const PropertyInfo& info, int axis,
                  std::size_t first, std::span<const From> src, bool replace)
{
    // Subtracting instead of adding avoids overflow with a huge first. The limit is 67108864, so 4
    // values at 67108860 are accepted and 5 are refused.
    if (first > PropertyStore::kMaxElements || src.size() > PropertyStore::kMaxElements - first)
        return false;
    // For a new key this creates an entry holding an int32 zero, which the index test below turns
    // into an array of the right kind. The size check has to come first, or a refused set would
    // leave that entry behind.
    auto& slot = values[{info.id, axis}];
    if (replace || slot.index() != static_cast<std::size_t>(info.kind))
        slot = EmptyOf(info.kind);
    std::visit(
        [&](auto& vec) {
            using V = std::decay_t<decltype(vec)>;
            // The other alternatives need a branch only so that the visit compiles; the slot holds
            // a numeric array by now.
            if constexpr (std::is_same_v<V, std::vector<double>> || std::is_same_v<V, std::vector<float>> ||
                          std::is_same_v<V, std::vector<std::int32_t>>) {
                if (replace)
                    vec.reserve(src.size());
                WriteRange(vec, first, src);
            }
        },
        slot);
    return true;
}
} // namespace

// The old contents are dropped whole, so a shorter array leaves no tail behind. The overloads
// differ only in the element type they read.
bool PropertyStore::SetArray(int id, int axis, std::span<const double> values)
{
    const PropertyInfo* info = CheckNumeric(id, axis);
    if (info == nullptr || !SetRangeImpl(values_, *info, axis, 0, values, true))
        return false;
    Touch(id, axis);
    return true;
}
bool PropertyStore::SetArray(int id, int axis, std::span<const float> values)
{
    const PropertyInfo* info = CheckNumeric(id, axis);
    if (info == nullptr || !SetRangeImpl(values_, *info, axis, 0, values, true))
        return false;
    Touch(id, axis);
    return true;
}
bool PropertyStore::SetArray(int id, int axis, std::span<const std::int32_t> values)
{
    const PropertyInfo* info = CheckNumeric(id, axis);
    if (info == nullptr || !SetRangeImpl(values_, *info, axis, 0, values, true))
        return false;
    Touch(id, axis);
    return true;
}

bool PropertyStore::SetTexts(int id, int axis, std::vector<std::string> texts)
{
    if (Check(id, axis, PropertyKind::Texts) == nullptr || texts.size() > kMaxElements)
        return false;
    values_[{id, axis}] = std::move(texts);
    Touch(id, axis);
    return true;
}

// Stores an empty array instead of erasing the entry, so Has stays true and the revision moves on,
// which lets a drawing layer notice the change.
bool PropertyStore::ClearArray(int id, int axis)
{
    const PropertyInfo* info = FindProperty(id);
    if (info == nullptr || !AxisAllowed(*info, axis) || info->kind == PropertyKind::Int ||
        info->kind == PropertyKind::Text)
        return false;
    values_[{id, axis}] = EmptyOf(info->kind);
    Touch(id, axis);
    return true;
}

// Elements outside the written range keep their values. An empty span still counts as a set, and
// extends the array with zeros up to first if it was shorter.
bool PropertyStore::SetArrayRange(int id, int axis, std::size_t first, std::span<const double> values)
{
    const PropertyInfo* info = CheckNumeric(id, axis);
    if (info == nullptr || !SetRangeImpl(values_, *info, axis, first, values, false))
        return false;
    Touch(id, axis);
    return true;
}
bool PropertyStore::SetArrayRange(int id, int axis, std::size_t first, std::span<const float> values)
{
    const PropertyInfo* info = CheckNumeric(id, axis);
    if (info == nullptr || !SetRangeImpl(values_, *info, axis, first, values, false))
        return false;
    Touch(id, axis);
    return true;
}
bool PropertyStore::SetArrayRange(int id, int axis, std::size_t first, std::span<const std::int32_t> values)
{
    const PropertyInfo* info = CheckNumeric(id, axis);
    if (info == nullptr || !SetRangeImpl(values_, *info, axis, first, values, false))
        return false;
    Touch(id, axis);
    return true;
}

// Passes a range of one element, so conversion, growth and the size limit are those of
// SetArrayRange.
bool PropertyStore::SetElement(int id, int axis, std::size_t index, double value)
{
    const double one[1] = {value};
    return SetArrayRange(id, axis, index, std::span<const double>(one));
}

bool PropertyStore::SetElementText(int id, int axis, std::size_t index, std::string_view text)
{
    if (Check(id, axis, PropertyKind::Texts) == nullptr || index >= kMaxElements)
        return false;
    auto& slot = values_[{id, axis}];
    // A key seen for the first time holds an int32 here, and std::get would throw on it.
    if (!std::holds_alternative<std::vector<std::string>>(slot))
        slot = std::vector<std::string>{};
    auto& vec = std::get<std::vector<std::string>>(slot);
    // Skipped positions become empty strings.
    if (vec.size() <= index)
        vec.resize(index + 1);
    vec[index] = std::string(text);
    Touch(id, axis);
    return true;
}

// On false, value is left untouched, so a caller may preset a default. Float and int32 elements
// convert to double without loss.
bool PropertyStore::GetElement(int id, int axis, std::size_t index, double& value) const
{
    if (CheckNumeric(id, axis) == nullptr)
        return false;
    auto it = values_.find({id, axis});
    if (it == values_.end())
        return false;
    bool ok = false;
    std::visit(
        [&](const auto& vec) {
            using V = std::decay_t<decltype(vec)>;
            if constexpr (std::is_same_v<V, std::vector<double>> || std::is_same_v<V, std::vector<float>> ||
                          std::is_same_v<V, std::vector<std::int32_t>>) {
                if (index < vec.size()) {
                    value = static_cast<double>(vec[index]);
                    ok = true;
                }
            }
        },
        it->second);
    return ok;
}

bool PropertyStore::GetElementText(int id, int axis, std::size_t index, std::string& text) const
{
    // Texts returns an empty array for an unset key or another kind, so the index test alone
    // covers those cases.
    const auto& vec = Texts(id, axis);
    if (index >= vec.size())
        return false;
    text = vec[index];
    return true;
}

// Only computes a position; the array may be shorter than the index. With 100 points, row 2 and
// column 5 give 205. Stored elements do not move when the point count changes: at 50 points the
// same pair gives 105.
bool PropertyStore::FlatIndex(int id, int axis, std::size_t row, std::size_t column, std::size_t& index) const
{
    const PropertyInfo* info = FindProperty(id);
    if (info == nullptr || !AxisAllowed(*info, axis))
        return false;
    switch (info->twoD) {
    case TwoD::None:
        return false;
    case TwoD::ByItem:
        if (column != 0 || row >= kMaxElements)
            return false;
        index = row;
        return true;
    case TwoD::ByPoint: {
        // The count is read from axis 0 whatever axis was passed. An unset or negative count
        // becomes 1, which also keeps the division below from dividing by zero.
        const std::size_t points = static_cast<std::size_t>(std::max<std::int32_t>(1, GetInt(prop::kPoints, 0)));
        // Bounding the row by division keeps the product from overflowing. With 100 points the
        // last accepted row is 671087.
        if (column >= points || row >= kMaxElements / points)
            return false;
        index = row * points + column;
        return index < kMaxElements;
    }
    }
    return false;
}

// Refers to the store's own array, so a later set of the same key shows through it, while sets of
// other keys do not move it. Clear ends its life. A reference taken before the first set is to the
// shared empty array and never shows the later value.
const std::vector<double>& PropertyStore::Doubles(int id, int axis) const
{
    auto it = values_.find({id, axis});
    const auto* v = it == values_.end() ? nullptr : std::get_if<std::vector<double>>(&it->second);
    return v != nullptr ? *v : kNoDoubles;
}
const std::vector<float>& PropertyStore::Floats(int id, int axis) const
{
    auto it = values_.find({id, axis});
    const auto* v = it == values_.end() ? nullptr : std::get_if<std::vector<float>>(&it->second);
    return v != nullptr ? *v : kNoFloats;
}
const std::vector<std::int32_t>& PropertyStore::Ints(int id, int axis) const
{
    auto it = values_.find({id, axis});
    const auto* v = it == values_.end() ? nullptr : std::get_if<std::vector<std::int32_t>>(&it->second);
    return v != nullptr ? *v : kNoInts;
}
const std::vector<std::string>& PropertyStore::Texts(int id, int axis) const
{
    auto it = values_.find({id, axis});
    const auto* v = it == values_.end() ? nullptr : std::get_if<std::vector<std::string>>(&it->second);
    return v != nullptr ? *v : kNoTexts;
}

// Returns a copy, which later sets do not affect; a text value gives an empty result.
std::vector<double> PropertyStore::AsDoubles(int id, int axis) const
{
    std::vector<double> out;
    auto it = values_.find({id, axis});
    if (it == values_.end())
        return out;
    std::visit(
        [&](const auto& vec) {
            using V = std::decay_t<decltype(vec)>;
            if constexpr (std::is_same_v<V, std::vector<double>> || std::is_same_v<V, std::vector<float>> ||
                          std::is_same_v<V, std::vector<std::int32_t>>)
                out.assign(vec.begin(), vec.end());
        },
        it->second);
    return out;
}

bool PropertyStore::Has(int id, int axis) const { return values_.count({id, axis}) != 0; }

// Touch increments before storing, so a recorded revision is at least 1 and 0 means no entry.
std::uint64_t PropertyStore::Revision(int id, int axis) const
{
    auto it = revisions_.find({id, axis});
    return it == revisions_.end() ? 0 : it->second;
}

// Takes no conversion, unlike the numeric setters: doubles offered for a float array are refused.
bool PropertyStore::Put(int id, int axis, PropertyValue value)
{
    const PropertyInfo* info = FindProperty(id);
    if (info == nullptr || !AxisAllowed(*info, axis) || value.index() != static_cast<std::size_t>(info->kind))
        return false;
    values_[{id, axis}] = std::move(value);
    Touch(id, axis);
    return true;
}

// Keys that other lacks disappear and read revision 0. The numbers come from this store's counter,
// not from other, so each copied value gets a higher one than any issued here before, even if the
// value is the same.
void PropertyStore::Assign(const PropertyStore& other)
{
    values_ = other.values_;
    revisions_.clear();
    for (const auto& entry : values_)
        Touch(entry.first.first, entry.first.second);
}

// The counter is left running on purpose of uniqueness: if it stood at 7, the next set gets 8, so
// a revision remembered from before the clear cannot match new data.
void PropertyStore::Clear()
{
    values_.clear();
    revisions_.clear();
}

} // namespace pe
