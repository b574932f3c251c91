// Descriptors of the values held in the three configuration structures.
// Every accessor of CQmConf names one descriptor: which structure, which
// byte offset, how wide, which bits, signed or not, the scale of a scaled
// value and the rule of a flag setter. The descriptors of all values stand
// together in qmconf.h, so they read as one table.
#pragma once

#include <cstdint>

enum class QmArea : std::uint8_t { Hardware, Head, User };

// When a flag setter sets its bit.
enum class SetWhen : std::uint8_t {
    NonZero, // argument is true (non-zero)
    One,     // argument equals 1
};

// How a scaled setter turns the product into an integer.
enum class ScaleRule : std::uint8_t {
    Truncate, // toward zero
    Round,    // half away from zero
};

struct QmField {
    QmArea area = QmArea::User;
    std::uint16_t offset = 0;    // byte offset of the unit in its structure
    std::uint8_t width = 2;      // unit width in bytes: 1, 2 or 4
    std::uint8_t shift = 0;      // first bit of the value within the unit
    std::uint8_t bits = 16;      // number of bits of the value
    bool isSigned = false;       // sign-extended when read
    SetWhen when = SetWhen::NonZero;
    std::uint16_t extraClear = 0; // further bits a flag setter clears
    double scale = 1.0;          // getter: stored value x scale
    double setFactor = 1.0;      // setter: argument x setFactor is stored
    ScaleRule rule = ScaleRule::Truncate;
    std::int16_t copyOffset = -1; // a second unit written with the same value

    constexpr QmField Signed() const { QmField f = *this; f.isSigned = true; return f; }
    constexpr QmField SetOnlyWhenOne() const { QmField f = *this; f.when = SetWhen::One; return f; }
    constexpr QmField AlsoClears(std::uint16_t mask) const { QmField f = *this; f.extraClear = mask; return f; }
    constexpr QmField Scaled(double getScale, double factor, ScaleRule r = ScaleRule::Truncate) const
    {
        QmField f = *this;
        f.scale = getScale;
        f.setFactor = factor;
        f.rule = r;
        return f;
    }
    constexpr QmField CopiedTo(std::int16_t offset2) const { QmField f = *this; f.copyOffset = offset2; return f; }
    constexpr std::uint32_t Mask() const
    {
        return (bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u)) << shift;
    }
};

namespace qmfield {

constexpr QmField Word(QmArea a, std::uint16_t off) { return QmField{a, off, 2, 0, 16}; }
constexpr QmField Byte(QmArea a, std::uint16_t off) { return QmField{a, off, 1, 0, 8}; }
constexpr QmField DWord(QmArea a, std::uint16_t off) { return QmField{a, off, 4, 0, 32}; }
constexpr QmField Bits(QmArea a, std::uint16_t off, std::uint8_t shift, std::uint8_t bits)
{
    return QmField{a, off, 2, shift, bits};
}
constexpr QmField Bit(QmArea a, std::uint16_t off, std::uint8_t bit) { return Bits(a, off, bit, 1); }

constexpr QmArea HW = QmArea::Hardware;
constexpr QmArea HD = QmArea::Head;
constexpr QmArea U = QmArea::User;

} // namespace qmfield
