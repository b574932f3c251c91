// The one table of property ids: every id the program sets or reads, with
// its kind, whether it is kept per stacked axis, whether only the chart
// computes it, and its two-dimensional form. Ids outside the table are
// refused by every entry.
#include "charts/propertystore.h"

#include <algorithm>
#include <array>

namespace pe {
namespace {

using K = PropertyKind;
constexpr PropertyInfo I(int id) { return {id, K::Int, false, false, TwoD::None}; }
constexpr PropertyInfo AxisI(int id) { return {id, K::Int, true, false, TwoD::None}; }
constexpr PropertyInfo T(int id) { return {id, K::Text, false, false, TwoD::None}; }
constexpr PropertyInfo AxisT(int id) { return {id, K::Text, true, false, TwoD::None}; }
constexpr PropertyInfo D(int id, TwoD t = TwoD::None) { return {id, K::Doubles, false, false, t}; }
constexpr PropertyInfo AxisD(int id) { return {id, K::Doubles, true, false, TwoD::None}; }
constexpr PropertyInfo F(int id, TwoD t = TwoD::None) { return {id, K::Floats, false, false, t}; }
constexpr PropertyInfo N(int id, TwoD t = TwoD::None) { return {id, K::Ints, false, false, t}; }
constexpr PropertyInfo S(int id, TwoD t = TwoD::None) { return {id, K::Texts, false, false, t}; }
constexpr PropertyInfo Computed(int id, K kind, bool perAxis = false) { return {id, kind, perAxis, true, TwoD::None}; }

// Grouped as the chart uses them; sorted once below.
constexpr PropertyInfo kTable[] = {
    // Data and series.
    I(2115), I(2120), F(2140, TwoD::ByPoint), F(2135, TwoD::ByPoint), D(3013, TwoD::ByPoint), I(3016), I(3018),
    F(2900), S(2125), N(2190), N(2195), N(3270), N(3271), AxisI(3090), AxisI(3011), D(3212), D(3268), D(3656),
    D(4050), N(3080), N(2624), I(3129), I(3206), I(2636),
    // Stacked axes and scales.
    I(3006), N(3001), F(3007), AxisI(3225), T(3000), AxisT(3005), AxisT(3255), AxisI(3045), AxisI(3050),
    AxisD(3055), AxisD(3060), AxisI(3230), AxisI(3240), AxisD(3245), AxisD(3250), AxisD(3061), AxisD(3251), D(3626), D(3627), I(3610), I(3615), D(3620),
    D(3625), I(3684), D(3682), D(3683), Computed(2100, K::Int), I(3033), AxisI(3106), AxisI(3107), AxisI(3108),
    I(3109), I(3110), I(3111), I(3100), AxisI(3027), I(3233), I(3234), I(3081), I(3082), I(3286), I(3630),
    I(3680), I(3681), I(3690), I(3022), I(3254), I(3272), I(3274), I(3279), I(3280), I(3281), I(3287), I(3288),
    I(3648), I(3063),
    // Zoom.
    D(3248), D(3249), D(3284), D(3285), I(3283), D(3073), D(3074), I(2620), I(2621), I(3282), I(2106),
    // Cursor, mouse and the computed layout.
    I(2617), I(2622), I(2618), I(2619), T(3054), Computed(2637, K::Ints), Computed(2610, K::Ints),
    Computed(3049, K::Ints), Computed(3051, K::Ints, true), I(1851),
    // Annotation lines, texts and tables.
    D(3213), S(3214), N(3216), N(3217), N(3138), N(3003), D(3218), S(3219), N(3221), N(3222), N(3139), I(3290),
    I(3208), I(3244), I(2490), T(2110), S(2630), S(2954, TwoD::ByItem), N(2959), I(2977), I(2951), I(2952),
    I(2961), I(2962), I(2968), N(2969, TwoD::ByItem), I(2665), I(2666), T(3072), I(2983), I(2985),
    // Look: title, colours, gradient, fonts and sizes.
    T(2105), I(2320), I(2325), I(2335), I(2340), I(2703), I(2692), I(2693), I(2694), T(2525), T(2445), T(2485),
    I(2450), I(2938), F(2635), I(3154), I(2629), I(2435), I(2425), I(2943), I(3066), I(3269),
    // Right-click menu: texts, checks, places, the chosen item and the
    // 26 switches of the built-in items.
    S(2670), N(2668, TwoD::ByItem), N(2669), Computed(2675, K::Int), I(2640), I(2702), I(2671), I(2659), I(2641),
    I(2664), I(2661), I(2660), I(2642), I(3165), I(2643), I(3164), I(3166), I(2674), I(2673), I(2663), I(3696),
    I(3168), I(2662), I(3169), I(3170), I(2655), I(2656), I(2657), I(2658), I(2654), I(3149),
    // Export, print and customisation defaults.
    I(2148), I(2149), I(2108), I(2109), I(2112), T(2113), T(2114), I(2022), I(2170), T(2923),
    // Contour.
    D(3685), I(3652),
    // The rest of the default set-ups, kept only.
    I(2632), I(2921), I(2155), I(2574), I(2165), I(2930), I(2931), I(2932), I(2933), I(2934), I(2935), I(2936),
    I(2937), I(2180), I(2623), I(2922), I(2175), I(2928), I(2185), I(3200), I(3408), I(2978), I(2240), I(2975),
    I(2973), I(3642), I(3134), I(3135), I(3136), I(3137), I(3133), I(3210), I(2605), I(2600), I(3400),
};

constexpr std::size_t kCount = std::size(kTable);

// Sorted by id with duplicates (an id listed under two groups) dropped.
struct Sorted {
    std::array<PropertyInfo, kCount> entries{};
    std::size_t size = 0;
};

constexpr Sorted MakeSorted()
{
    Sorted s;
    std::array<PropertyInfo, kCount> all{};
    for (std::size_t i = 0; i < kCount; ++i)
        all[i] = kTable[i];
    std::sort(all.begin(), all.end(), [](const PropertyInfo& a, const PropertyInfo& b) { return a.id < b.id; });
    for (const auto& e : all)
        if (s.size == 0 || s.entries[s.size - 1].id != e.id)
            s.entries[s.size++] = e;
    return s;
}

constexpr Sorted kSorted = MakeSorted();

} // namespace

const PropertyInfo* FindProperty(int id) noexcept
{
    const auto* begin = kSorted.entries.data();
    const auto* end = begin + kSorted.size;
    const auto* it = std::lower_bound(begin, end, id, [](const PropertyInfo& e, int v) { return e.id < v; });
    return it != end && it->id == id ? it : nullptr;
}

std::span<const PropertyInfo> PropertyTable() noexcept { return {kSorted.entries.data(), kSorted.size}; }

} // namespace pe
