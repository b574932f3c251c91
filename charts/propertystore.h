// The chart's properties as plain data, keyed by numeric id, with one type
// per id. Every chart (the QCustomPlot widget and the call-recording fake)
// keeps its whole state here; drawing reads it, nothing is ever read back
// from a plot to save it.
//
// The type of every id the program uses is fixed by one table
// (propertytable.cpp, reached through FindProperty). A set on an id that is
// not in the table, or of the wrong kind, is refused, so that a mistyped id
// fails where it is written.
//
// Kinds:
//   Int        one int32
//   Text       one text
//   Doubles    array of double   (also read and written element-wise)
//   Floats     array of float
//   Ints       array of int32
//   Texts      array of text
// Numeric arrays take any numeric element type and convert to their own.
//
// Two-dimensional access (row, column) of an array:
//   ByPoint    element row * P + column, P = integer 2120 (the points per
//              subset, at least 1): the data arrays 3013, 2135, 2140
//   ByItem     element row; only column 0 exists (2668, 2969, 2954)
//
// Axis-scoped ids are kept once per stacked axis; the working axis (3006)
// says which copy a set or get reaches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pe {

enum class PropertyKind : std::uint8_t { Int = 0, Text = 1, Doubles = 2, Floats = 3, Ints = 4, Texts = 5 };
enum class TwoD : std::uint8_t { None, ByPoint, ByItem };

struct PropertyInfo {
    int id;
    PropertyKind kind;
    bool perAxis;  // one copy per stacked axis, chosen by 3006
    bool readOnly; // computed by the chart; the owner's sets are refused
    TwoD twoD;
};

// The table entry of an id, or nullptr for an id the program does not use.
const PropertyInfo* FindProperty(int id) noexcept;
// Every entry, ordered by id.
std::span<const PropertyInfo> PropertyTable() noexcept;

// Ids with a role in the layer itself.
namespace prop {
inline constexpr int kChartKind = 2100;       // reads 304
inline constexpr int kTitle = 2105;
inline constexpr int kSubtitle = 2110;
inline constexpr int kExportWidth = 2113;     // text, "1280"
inline constexpr int kExportHeight = 2114;    // text, "768"
inline constexpr int kSubsets = 2115;
inline constexpr int kPoints = 2120;
inline constexpr int kSubsetLabels = 2125;
inline constexpr int kXFloats = 2135;
inline constexpr int kYValues = 2140;
inline constexpr int kSubsetColours = 2190;
inline constexpr int kDeskColour = 2320;
inline constexpr int kTextColour = 2325;
inline constexpr int kGraphBackground = 2340;
inline constexpr int kShowSubtitleAnnotation = 2490;
inline constexpr int kHotSpot = 2610;         // [type, index 1, index 2]
inline constexpr int kMouseMode = 2617;
inline constexpr int kCurrentSubset = 2618;
inline constexpr int kCurrentPoint = 2619;
inline constexpr int kListB = 2624;
inline constexpr int kGraphAnnotation = 2630;
inline constexpr int kMousePoint = 2637;      // [x, y] chart pixels
inline constexpr int kMenuCheck = 2668;
inline constexpr int kMenuTexts = 2670;
inline constexpr int kMenuChosen = 2675;
inline constexpr int kZ = 2900;
inline constexpr int kTableText = 2954;
inline constexpr int kXLabel = 3000;
inline constexpr int kAxisSubsetCounts = 3001;
inline constexpr int kYLineAxis = 3003;
inline constexpr int kYLabel = 3005;
inline constexpr int kWorkingAxis = 3006;
inline constexpr int kAxisHeights = 3007;
inline constexpr int kPlotMethod2 = 3011;
inline constexpr int kXDoubles = 3013;
inline constexpr int kXIsDouble = 3016;
inline constexpr int kDownLooking = 3033;
inline constexpr int kYModeA = 3045;
inline constexpr int kGridRect = 3049;        // [left, top, right, bottom]
inline constexpr int kYModeB = 3050;
inline constexpr int kAxisRect = 3051;        // of the working axis
inline constexpr int kYMin = 3055;
inline constexpr int kYMax = 3060;
inline constexpr int kYLeastSpan = 3061;  // per axis; a fitted y spans at least this
inline constexpr int kRightMargin = 3072;  // text: its width kept free at the right edge
inline constexpr int kListA = 3080;
inline constexpr int kPlotMethod = 3090;
inline constexpr int kXGap = 3212;
inline constexpr int kYLinePos = 3213;
inline constexpr int kYLineText = 3214;
inline constexpr int kYLineType = 3216;
inline constexpr int kYLineColour = 3217;
inline constexpr int kXLinePos = 3218;
inline constexpr int kXLineText = 3219;
inline constexpr int kXLineType = 3221;
inline constexpr int kXLineColour = 3222;
inline constexpr int kSecondaryCount = 3225;
inline constexpr int kY2ModeA = 3230;
inline constexpr int kY2ModeB = 3240;
inline constexpr int kY2Min = 3245;
inline constexpr int kZoomXFrom = 3248;
inline constexpr int kZoomXTo = 3249;
inline constexpr int kY2Max = 3250;
inline constexpr int kY2LeastSpan = 3251; // per axis; a fitted secondary y spans at least this
inline constexpr int kY2Label = 3255;
inline constexpr int kZoomed = 3283;
inline constexpr int kZoomYFrom = 3284;
inline constexpr int kZoomYTo = 3285;
inline constexpr int kXModeA = 3610;
inline constexpr int kXModeB = 3615;
inline constexpr int kXMin = 3620;
inline constexpr int kXMax = 3625;
inline constexpr int kXLeastSpan = 3626;  // a fitted x of plain values spans at least this
inline constexpr int kXEmptyRange = 3627; // [from, to] a fitted x shows with no point
inline constexpr int kZMin = 3682;
inline constexpr int kZMax = 3683;
inline constexpr int kZMode = 3684;
inline constexpr int kContourStep = 3685;
} // namespace prop

// The largest number of stacked axes; axis-scoped ids keep this many copies.
inline constexpr int kMaxAxes = 16;

using PropertyValue = std::variant<std::int32_t, std::string, std::vector<double>, std::vector<float>,
                                   std::vector<std::int32_t>, std::vector<std::string>>;

// The typed store. Values are reached by (id, axis); axis is 0 for ids that
// are not axis-scoped. Unset values read as 0, "" or an empty array. Every
// set returns false (and changes nothing) for an unknown id, a wrong kind or
// an axis outside 0..15. No working-axis or read-only rule lives here: the
// chart entries apply those.
class PropertyStore {
public:
    bool SetInt(int id, int axis, std::int32_t value);
    std::int32_t GetInt(int id, int axis) const;
    bool SetText(int id, int axis, std::string_view text);
    std::string GetText(int id, int axis) const;

    // Replaces a numeric array (an empty span empties it).
    bool SetArray(int id, int axis, std::span<const double> values);
    bool SetArray(int id, int axis, std::span<const float> values);
    bool SetArray(int id, int axis, std::span<const std::int32_t> values);
    bool SetTexts(int id, int axis, std::vector<std::string> texts);
    bool ClearArray(int id, int axis);
    // Writes from element `first` on, growing the array as needed (zeros
    // fill any hole). Refused when first + count overflows kMaxElements.
    bool SetArrayRange(int id, int axis, std::size_t first, std::span<const double> values);
    bool SetArrayRange(int id, int axis, std::size_t first, std::span<const float> values);
    bool SetArrayRange(int id, int axis, std::size_t first, std::span<const std::int32_t> values);

    // One element; the array grows to hold it. Numeric values convert to the
    // array's element type.
    bool SetElement(int id, int axis, std::size_t index, double value);
    bool SetElementText(int id, int axis, std::size_t index, std::string_view text);
    // False for an unknown id, a wrong kind or an index past the end.
    bool GetElement(int id, int axis, std::size_t index, double& value) const;
    bool GetElementText(int id, int axis, std::size_t index, std::string& text) const;

    // The flat element index of (row, column) by the id's TwoD form, or
    // false when the id has none or the column does not exist.
    bool FlatIndex(int id, int axis, std::size_t row, std::size_t column, std::size_t& index) const;

    // Whole arrays (empty when unset or of another kind).
    const std::vector<double>& Doubles(int id, int axis = 0) const;
    const std::vector<float>& Floats(int id, int axis = 0) const;
    const std::vector<std::int32_t>& Ints(int id, int axis = 0) const;
    const std::vector<std::string>& Texts(int id, int axis = 0) const;
    // Numeric arrays of any element type, converted to double.
    std::vector<double> AsDoubles(int id, int axis = 0) const;

    bool Has(int id, int axis = 0) const;
    // Counts every set of the value; a drawing layer compares it with the
    // count it last converted, so unchanged arrays are never copied again.
    std::uint64_t Revision(int id, int axis = 0) const;

    const std::map<std::pair<int, int>, PropertyValue>& Values() const noexcept { return values_; }
    // Puts a value read from a state block; false when the kind does not match
    // the table or the axis is not allowed.
    bool Put(int id, int axis, PropertyValue value);

    // Takes every value of `other`; each counts as changed.
    void Assign(const PropertyStore& other);
    void Clear();

    friend bool operator==(const PropertyStore& a, const PropertyStore& b) { return a.values_ == b.values_; }

    // No array grows beyond this many elements (64 Mi): a bound on what a set
    // or a state block can make the chart allocate.
    static constexpr std::size_t kMaxElements = std::size_t{1} << 26;

private:
    const PropertyInfo* Check(int id, int axis, PropertyKind kind) const;
    const PropertyInfo* CheckNumeric(int id, int axis) const;
    void Touch(int id, int axis);

    std::map<std::pair<int, int>, PropertyValue> values_;
    std::map<std::pair<int, int>, std::uint64_t> revisions_;
    std::uint64_t counter_ = 0;
};

} // namespace pe
