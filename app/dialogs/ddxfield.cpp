/*
 * Moves one value between a line edit and a caller's variable, both borrowed and both needing to
 * outlive the field. Which member pointer is set decides the route: Take reads through ReadNumber
 * or ReadInteger and reports a failure with Message, and Fill writes the value back as text.
 */
#include "app/dialogs/ddxfield.h"

#include "platform/prompt.h"
#include "platform/strformat.h"

#include <QLineEdit>

#include <cmath>
#include <limits>

DdxField::DdxField(QLineEdit* edit, double* member) : m_edit(edit), m_number(member), m_kind(Kind::Number) {}

// Kind::Number with an integer member becomes Integer, so the message asks for what the parse
// accepts.
DdxField::DdxField(QLineEdit* edit, std::int32_t* member, Kind kind, std::int32_t low, std::int32_t high)
    : m_edit(edit), m_integer(member), m_kind(kind == Kind::Number ? Kind::Integer : kind), m_low(low), m_high(high)
{
}

std::optional<double> DdxField::ReadNumber(const std::string& text)
{
    const auto v = fw::ParseDouble(text);
    // "nan" and "inf" read as numbers but must never reach a record.
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

std::optional<std::int32_t> DdxField::ReadInteger(const std::string& text, Kind kind, std::int32_t low,
                                                  std::int32_t high)
{
    const auto v = fw::ParseInt(text);
    // Tested before the cast below, so 2147483648 is refused instead of wrapping to a negative
    // number.
    if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    if (kind == Kind::Unsigned && *v < 0)
        return std::nullopt;
    if (kind == Kind::Ranged && (*v < low || *v > high))
        return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

std::string DdxField::Message(Kind kind, std::int32_t low, std::int32_t high)
{
    switch (kind) {
    case Kind::Number:
        return "Enter a number.";
    case Kind::Integer:
        return "Enter an integer.";
    case Kind::Unsigned:
        return "Enter a positive integer.";
    case Kind::Ranged:
        return fw::Format("Enter an integer between %d and %d.", low, high);
    }
    // Reached only by a value outside the enumeration.
    return "Enter a number.";
}

std::string DdxField::FormatNumber(double v) { return fw::Format("%.15g", v); }

bool DdxField::Take() const
{
    const std::string text = m_edit->text().toStdString();
    Kind failed = m_kind;
    if (m_number != nullptr) {
        if (const auto v = ReadNumber(text)) {
            *m_number = *v;
            return true;
        }
    } else if (m_integer != nullptr) {
        // A ranged field first tells a text that is no integer at all.
        const Kind parseKind = m_kind == Kind::Ranged ? Kind::Integer : m_kind;
        // Parsing as a plain integer first separates two failures. With limits 1 and 10, "abc"
        // gives "Enter an integer." and "50" gives the message that names the limits.
        if (const auto v = ReadInteger(text, parseKind, m_low, m_high)) {
            if (m_kind != Kind::Ranged || (*v >= m_low && *v <= m_high)) {
                *m_integer = *v;
                return true;
            }
        } else {
            failed = parseKind;
        }
    }
    fw::Notify(Message(failed, m_low, m_high), fw::PromptKind::Warning);
    m_edit->setFocus();
    m_edit->selectAll();
    return false;
}

void DdxField::Fill() const
{
    // Stays empty when neither member pointer is set, which clears the edit.
    QString text;
    if (m_number != nullptr)
        text = QString::fromStdString(FormatNumber(*m_number));
    else if (m_integer != nullptr)
        text = QString::number(*m_integer);
    // Only a changed text is set, so that a refill keeps the cursor.
    if (m_edit->text() != text)
        m_edit->setText(text);
}
