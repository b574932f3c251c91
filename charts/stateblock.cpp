/*
 * Turns a property store and its zoom frames into one little-endian byte block and back.
 * WriteStateBlock puts a mark and a version in front, then a counted run of properties and a
 * counted run of frames. ReadStateBlock takes the same fields in the same order, so the two have
 * to change together. It builds the new values aside and hands them over after the whole block has
 * been checked, so a refused block leaves the caller's store and frames as they were.
 */
#include "charts/stateblock.h"

#include "platform/le.h"

#include <cstring>
#include <type_traits>

namespace pe {
namespace {

constexpr char kMagic[4] = {'K', 'P', 'E', 'C'};

class Writer {
public:
    // The field's width is sizeof(T), so callers name T wherever the argument's own type could
    // differ from the layout.
    template <typename T>
    void Put(T v)
    {
        const std::size_t at = out.size();
        out.resize(at + sizeof(T));
        fw::StoreLE<T>(out, at, v);
    }
    void PutText(const std::string& s)
    {
        Put<std::uint32_t>(static_cast<std::uint32_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    std::vector<std::uint8_t> out;
};

// Every count is checked against the bytes left before anything is sized
// by it, so a block can only make us allocate what it carries.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> b) : r_(b) {}
    template <typename T>
    bool Get(T& v)
    {
        if (r_.Remaining() < sizeof(T))
            return false;
        v = r_.Read<T>();
        return true;
    }
    // Dividing the bytes left, instead of multiplying n, cannot overflow. With 100 bytes left and
    // 8-byte elements, n may be at most 12.
    bool GetCount(std::uint32_t& n, std::size_t elementSize)
    {
        return Get(n) && n <= r_.Remaining() / elementSize && n <= PropertyStore::kMaxElements;
    }
    // The span passed as all has to be the one the Reader was built on, since Position() is used
    // as an index into it.
    bool GetText(std::string& s, std::span<const std::uint8_t> all)
    {
        std::uint32_t n = 0;
        if (!GetCount(n, 1))
            return false;
        const std::size_t at = r_.Position();
        s.assign(reinterpret_cast<const char*>(all.data() + at), n);
        r_.Skip(n);
        return true;
    }
    std::size_t Remaining() const { return r_.Remaining(); }

private:
    fw::ByteReader r_;
};

// Elements are read one by one at the width of T, and value is assigned after the last, so a
// failure leaves it alone.
template <typename T>
bool GetArray(Reader& r, PropertyValue& value)
{
    std::uint32_t n = 0;
    if (!r.GetCount(n, sizeof(T)))
        return false;
    std::vector<T> v(n);
    for (auto& e : v)
        if (!r.Get(e))
            return false;
    value = std::move(v);
    return true;
}

} // namespace

std::vector<std::uint8_t> WriteStateBlock(const PropertyStore& store, const std::vector<ZoomFrame>& zooms)
{
    Writer w;
    w.out.assign(kMagic, kMagic + 4);
    w.Put<std::uint32_t>(kStateBlockVersion);
    w.Put<std::uint32_t>(static_cast<std::uint32_t>(store.Values().size()));
    // The reader insists on strictly rising keys, so the block depends on Values() being walked in
    // that order.
    for (const auto& [key, value] : store.Values()) {
        w.Put<std::int32_t>(key.first);
        w.Put<std::uint8_t>(static_cast<std::uint8_t>(key.second));
        // The variant's index serves as the kind byte, which the reader casts to PropertyKind;
        // alternatives and enumerators must keep matching order.
        w.Put<std::uint8_t>(static_cast<std::uint8_t>(value.index()));
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::int32_t>) {
                    w.Put<std::int32_t>(v);
                } else if constexpr (std::is_same_v<V, std::string>) {
                    w.PutText(v);
                } else if constexpr (std::is_same_v<V, std::vector<std::string>>) {
                    w.Put<std::uint32_t>(static_cast<std::uint32_t>(v.size()));
                    for (const auto& s : v)
                        w.PutText(s);
                } else {
                    w.Put<std::uint32_t>(static_cast<std::uint32_t>(v.size()));
                    // The width follows the element type: 8 bytes for a double, 4 for a float or
                    // int32, as GetArray reads them back.
                    for (auto e : v)
                        w.Put(e);
                }
            },
            value);
    }
    w.Put<std::uint32_t>(static_cast<std::uint32_t>(zooms.size()));
    for (const auto& z : zooms) {
        w.Put<double>(z.xFrom);
        w.Put<double>(z.xTo);
        w.Put<std::uint32_t>(static_cast<std::uint32_t>(z.y.size()));
        for (const auto& [from, to] : z.y) {
            w.Put<double>(from);
            w.Put<double>(to);
        }
    }
    // A plain return would copy, because out is a member of the local and not the local itself.
    return std::move(w.out);
}

bool ReadStateBlock(std::span<const std::uint8_t> block, PropertyStore& store, std::vector<ZoomFrame>& zooms)
{
    // Eight bytes cover mark and version. The mark is compared as raw bytes here; the later
    // Get(magic) just steps over it.
    if (block.size() < 8 || std::memcmp(block.data(), kMagic, 4) != 0)
        return false;
    Reader r(block);
    std::uint32_t magic = 0, version = 0, count = 0;
    if (!r.Get(magic) || !r.Get(version) || version != kStateBlockVersion)
        return false;
    // The smallest value is 10 bytes (id, axis, kind, int32).
    if (!r.GetCount(count, 10))
        return false;
    PropertyStore read;
    std::pair<int, int> last{-1, -1};
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t id = 0;
        std::uint8_t axis = 0, kind = 0;
        if (!r.Get(id) || !r.Get(axis) || !r.Get(kind))
            return false;
        const std::pair<int, int> key{id, axis};
        // Strictly rising keys rule out duplicates: after id 3005 on axis 0, axis 1 passes but a
        // second axis 0 is refused.
        if (!(last < key))
            return false;
        last = key;
        PropertyValue value;
        bool ok = false;
        switch (static_cast<PropertyKind>(kind)) {
        case PropertyKind::Int: {
            std::int32_t v = 0;
            ok = r.Get(v);
            value = v;
            break;
        }
        case PropertyKind::Text: {
            std::string s;
            ok = r.GetText(s, block);
            value = std::move(s);
            break;
        }
        case PropertyKind::Doubles: ok = GetArray<double>(r, value); break;
        case PropertyKind::Floats: ok = GetArray<float>(r, value); break;
        case PropertyKind::Ints: ok = GetArray<std::int32_t>(r, value); break;
        case PropertyKind::Texts: {
            std::uint32_t n = 0;
            // Even an empty text takes 4 bytes for its length, which bounds the count before
            // reserve() uses it.
            ok = r.GetCount(n, 4);
            std::vector<std::string> texts;
            if (ok) {
                texts.reserve(n);
                for (std::uint32_t k = 0; ok && k < n; ++k) {
                    std::string s;
                    ok = r.GetText(s, block);
                    texts.push_back(std::move(s));
                }
            }
            value = std::move(texts);
            break;
        }
        default: return false;
        }
        // A value that Put refuses fails the whole block, not just its own entry.
        if (!ok || !read.Put(id, axis, std::move(value)))
            return false;
    }
    std::uint32_t frames = 0;
    // A frame without axes takes 20 bytes: two doubles and the axis count. Each axis adds 16, so a
    // frame with two takes 52.
    if (!r.GetCount(frames, 20))
        return false;
    std::vector<ZoomFrame> readZooms(frames);
    for (auto& z : readZooms) {
        std::uint32_t axes = 0;
        if (!r.Get(z.xFrom) || !r.Get(z.xTo) || !r.GetCount(axes, 16) || axes > static_cast<std::uint32_t>(kMaxAxes))
            return false;
        z.y.resize(axes);
        for (auto& [from, to] : z.y)
            if (!r.Get(from) || !r.Get(to))
                return false;
    }
    // Bytes left over mean the counts do not describe the block, so it is refused even though
    // every field was read.
    if (r.Remaining() != 0)
        return false;
    store.Assign(read);
    zooms = std::move(readZooms);
    return true;
}

} // namespace pe
