/*
 * Lets the user narrow a data file to a time window and converts between the file's record times
 * and Qt's date and time pickers. SetFileSpan shows the first and last time as text and splits
 * each into a date and a time for its two pickers. After the dialog has run, GetWindowStart and
 * GetWindowEnd join each pair again through SegmentWindowTime. An empty CSystemTime stands for "no
 * time" in both directions, matching an invalid QDate or QTime.
 */
#include "app/dialogs/opensegmentdlg.h"

#include "platform/calendar.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// The locale's short date with the year in four digits, so that a window in
// another century cannot be picked by mistake.
QString ShortDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // The test keeps a four-digit year from being doubled: "dd.MM.yyyy" passes unchanged, while
    // "M/d/yy" becomes "M/d/yyyy".
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

} // namespace

CSystemTime SegmentWindowTime(const QDate& date, const QTime& time)
{
    // A picker without a value gives -1 for its fields: no calendar time.
    const int year = date.isValid() ? date.year() : -1;
    const int month = date.isValid() ? date.month() : -1;
    const int day = date.isValid() ? date.day() : -1;
    const int hour = time.isValid() ? time.hour() : -1;
    const int minute = time.isValid() ? time.minute() : -1;
    const int second = time.isValid() ? time.second() : -1;
    const fw::OleDateTime combined(year, month, day, hour, minute, second);
    // One missing part is enough to lose the whole bound: a valid date with an invalid time gives
    // the empty time, not midnight of that date.
    if (!combined.IsValid())
        return {};
    fw::SYSTEMTIME st;
    if (!combined.GetAsSystemTime(st))
        return {};
    // The pickers work in whole seconds, so the bound is set to the start of its second whatever
    // the conversion left in this field.
    st.wMilliseconds = 0;
    return CSystemTime(st);
}

QString SegmentTimeText(const CSystemTime& time)
{
    if (time.IsNull())
        return QString::fromLatin1(fw::kInvalidDateTimeText);
    return QString::fromStdString(fw::OleDateTime(time.GetSystemTime()).Format());
}

// The empty time becomes a default QDate, which is invalid; SetFileSpan tests for exactly that
// before it touches a picker. Months count from 1 on both sides, so the fields pass over without a
// shift.
QDate SegmentDate(const CSystemTime& time)
{
    if (time.IsNull())
        return {};
    const fw::SYSTEMTIME& st = time.GetSystemTime();
    return {st.wYear, st.wMonth, st.wDay};
}

// Milliseconds are dropped: 08:15:30.750 gives 08:15:30. Midnight is a valid QTime and stays
// distinct from the invalid one returned for the empty time.
QTime SegmentTime(const CSystemTime& time)
{
    if (time.IsNull())
        return {};
    const fw::SYSTEMTIME& st = time.GetSystemTime();
    return {st.wHour, st.wMinute, st.wSecond};
}

COpenSegmentDlg::COpenSegmentDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Select Segment"));
    setObjectName(QStringLiteral("dialog_%1").arg(kResourceId));

    auto* grid = new QGridLayout;
    firstText_ = new QLabel(this);
    lastText_ = new QLabel(this);
    firstText_->setObjectName(QStringLiteral("ctl_1069"));
    lastText_->setObjectName(QStringLiteral("ctl_1072"));
    for (QLabel* text : {firstText_, lastText_}) {
        text->setAlignment(Qt::AlignCenter);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    grid->addWidget(new QLabel(tr("First:"), this), 0, 0);
    grid->addWidget(firstText_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Last:"), this), 1, 0);
    grid->addWidget(lastText_, 1, 1, 1, 2);

    // The four pickers start at the current date and time.
    const QDateTime now = QDateTime::currentDateTime();
    // Both helpers share the one reading of the clock, so the date and time pickers cannot
    // disagree when the dialog is built around midnight.
    auto makeDate = [this, &now](const char* name) {
        auto* edit = new QDateEdit(now.date(), this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setDisplayFormat(ShortDateFormat());
        edit->setAlignment(Qt::AlignRight);
        return edit;
    };
    auto makeTime = [this, &now](const char* name) {
        // Rebuilt from hour, minute and second so that the picker starts without a hidden
        // millisecond part.
        auto* edit = new QTimeEdit(QTime(now.time().hour(), now.time().minute(), now.time().second()), this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setDisplayFormat(QString::fromLatin1(kTimeFormat));
        edit->setAlignment(Qt::AlignRight);
        return edit;
    };
    // Qt's default tab order follows creation, so the keyboard goes from start date to start time,
    // then end date and end time.
    startDate_ = makeDate("ctl_1187");
    startTime_ = makeTime("ctl_1188");
    endDate_ = makeDate("ctl_1189");
    endTime_ = makeTime("ctl_1190");

    auto* from = new QLabel(tr("&From:"), this);
    from->setBuddy(startDate_);
    auto* to = new QLabel(tr("&To:"), this);
    to->setBuddy(endDate_);
    grid->addWidget(from, 2, 0);
    grid->addWidget(startDate_, 2, 1);
    grid->addWidget(startTime_, 2, 2);
    grid->addWidget(to, 3, 0);
    grid->addWidget(endDate_, 3, 1);
    grid->addWidget(endTime_, 3, 2);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK closes the dialog without reading the pickers. The window stays in the widgets, so the
    // dialog object must still exist when GetWindowStart and GetWindowEnd are called.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(line);
    layout->addWidget(buttons);
}

// The two ends are handled independently: with an empty first and a valid last, the first text
// shows the invalid-date text, the start pickers keep their values and the end pickers move to
// last.
void COpenSegmentDlg::SetFileSpan(const CSystemTime& first, const CSystemTime& last)
{
    firstText_->setText(SegmentTimeText(first));
    lastText_->setText(SegmentTimeText(last));
    // A picker keeps its own value when the time has none to give.
    if (const QDate d = SegmentDate(first); d.isValid())
        startDate_->setDate(d);
    if (const QTime t = SegmentTime(first); t.isValid())
        startTime_->setTime(t);
    if (const QDate d = SegmentDate(last); d.isValid())
        endDate_->setDate(d);
    if (const QTime t = SegmentTime(last); t.isValid())
        endTime_->setTime(t);
}

// Computed from the pickers on each call, so the result follows later edits; nothing is cached.
CSystemTime COpenSegmentDlg::GetWindowStart() const { return SegmentWindowTime(startDate_->date(), startTime_->time()); }

CSystemTime COpenSegmentDlg::GetWindowEnd() const { return SegmentWindowTime(endDate_->date(), endTime_->time()); }
