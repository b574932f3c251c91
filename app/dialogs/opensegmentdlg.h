// "Select Segment": the time window of a data file before it is loaded. The
// caller fills the first and last texts and the four pickers from the
// file's first and last record time, runs the dialog modally and builds the
// window from the pickers after OK (SegmentWindowTime).
#pragma once

#include "format/systemtime.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QTime>

class QDateEdit;
class QLabel;
class QTimeEdit;

// The window's start or end from a date picker and a time picker:
// milliseconds 0. A value a picker does not hold (an invalid date or time)
// gives the empty time, which means unset.
CSystemTime SegmentWindowTime(const QDate& date, const QTime& time);

// The text of "First:" and "Last:": the time as an OLE date shows in the
// user's locale (the time of day left out at midnight); the empty time
// gives the invalid-date text.
QString SegmentTimeText(const CSystemTime& time);

// A picker's date and time of a CSystemTime; invalid for the empty time.
QDate SegmentDate(const CSystemTime& time);
QTime SegmentTime(const CSystemTime& time);

class COpenSegmentDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kResourceId = 176;
    // The pickers' time form; the dates take the locale's short form.
    static constexpr const char* kTimeFormat = "HH:mm:ss";

    explicit COpenSegmentDlg(QWidget* parent = nullptr);

    // Fills texts and pickers: start = first, end = last.
    void SetFileSpan(const CSystemTime& first, const CSystemTime& last);
    // The window the pickers hold now.
    CSystemTime GetWindowStart() const;
    CSystemTime GetWindowEnd() const;

    QLabel* FirstText() const { return firstText_; }
    QLabel* LastText() const { return lastText_; }
    QDateEdit* StartDateEdit() const { return startDate_; }
    QTimeEdit* StartTimeEdit() const { return startTime_; }
    QDateEdit* EndDateEdit() const { return endDate_; }
    QTimeEdit* EndTimeEdit() const { return endTime_; }

private:
    QLabel* firstText_ = nullptr;
    QLabel* lastText_ = nullptr;
    QDateEdit* startDate_ = nullptr;
    QTimeEdit* startTime_ = nullptr;
    QDateEdit* endDate_ = nullptr;
    QTimeEdit* endTime_ = nullptr;
};
