// The exchange of one edit with one member, as every settings page and the
// data-validation dialog do it: the text is read strictly in the "C"
// locale, a text that does not read shows the framework's message through
// the user prompt, the focus goes back to the edit and the member keeps its
// previous value. Numbers are written back with "%.15g" so that a stored
// 0.9 x 100 reads "90", not "90.00000000000001".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class QLineEdit;

class DdxField {
public:
    enum class Kind {
        Number,   // double: "Enter a number."
        Integer,  // int32: "Enter an integer."
        Unsigned, // int32 >= 0: "Enter a positive integer."
        Ranged,   // int32 in [low, high]: "Enter an integer between low and high."
    };

    DdxField(QLineEdit* edit, double* member);
    DdxField(QLineEdit* edit, std::int32_t* member, Kind kind = Kind::Integer, std::int32_t low = 0,
             std::int32_t high = 0);

    // Reads the edit into the member; false (message shown, focus on the
    // edit, member unchanged) when the text does not read.
    bool Take() const;
    // Writes the member into the edit.
    void Fill() const;

    QLineEdit* Edit() const { return m_edit; }

    // The parse alone, for tests and for callers without an edit: the value
    // or none, and the message that goes with a failure.
    static std::optional<double> ReadNumber(const std::string& text);
    static std::optional<std::int32_t> ReadInteger(const std::string& text, Kind kind, std::int32_t low,
                                                   std::int32_t high);
    static std::string Message(Kind kind, std::int32_t low, std::int32_t high);
    static std::string FormatNumber(double v);

private:
    QLineEdit* m_edit;
    double* m_number = nullptr;
    std::int32_t* m_integer = nullptr;
    Kind m_kind;
    std::int32_t m_low = 0;
    std::int32_t m_high = 0;
};
