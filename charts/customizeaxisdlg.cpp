/*
 * Gives the scaling dialog an x range of dates, converting between the OLE days in values_ and two
 * date-time editors. The conversions go through calendar fields in UTC and keep whole seconds.
 * TakeX stores the editors' dates in values_, from which the caption and the apply step work.
 * Applying without an axis entry writes both y scales first and only then lets the view react.
 */
#include "charts/customizeaxisdlg.h"

#include "charts/pegraph.h"
#include "charts/peview.h"
#include "platform/calendar.h"

#include <QDateTimeEdit>
#include <QLayout>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>

namespace {

// OLE dates and the editor's date-times, both as calendar fields without a
// time zone, to the second.
QDateTime ToDateTime(double date)
{
    fw::SYSTEMTIME st;
    // A value that does not convert shows as OLE day 0, midnight of 1899-12-30, so the editor
    // still gets a valid date.
    if (!fw::OleDateToSystemTime(date, st))
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    // UTC has no daylight-saving gap; in local time an hour skipped by the clock change, such as
    // 02:30, would not exist and could shift.
    return QDateTime(QDate(st.wYear, st.wMonth, st.wDay), QTime(st.wHour, st.wMinute, st.wSecond), Qt::UTC);
}

bool ToOleDate(const QDateTime& dt, double& date)
{
    if (!dt.isValid())
        return false;
    fw::SYSTEMTIME st;
    st.wYear = static_cast<std::uint16_t>(dt.date().year());
    st.wMonth = static_cast<std::uint16_t>(dt.date().month());
    st.wDay = static_cast<std::uint16_t>(dt.date().day());
    st.wHour = static_cast<std::uint16_t>(dt.time().hour());
    st.wMinute = static_cast<std::uint16_t>(dt.time().minute());
    st.wSecond = static_cast<std::uint16_t>(dt.time().second());
    // The year is tested on the QDate, not on st.wYear, because the unsigned 16-bit cast would
    // turn a year of -1 into 65535. OLE dates begin at year 100.
    return dt.date().year() >= 100 && fw::SystemTimeToOleDate(st, date);
}

QDateTimeEdit* MakeEdit(QWidget* slot, int id)
{
    auto* e = new QDateTimeEdit(slot);
    e->setObjectName(QString::number(id));
    e->setTimeSpec(Qt::UTC);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    e->setMinimumDateTime(QDateTime(QDate(100, 1, 1), QTime(0, 0), Qt::UTC));
    e->setMaximumDateTime(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC));
    slot->layout()->addWidget(e);
    return e;
}

} // namespace

CCustomizeAxisDlg::CCustomizeAxisDlg(QWidget* parent) : CScalingDlg(parent, kTemplate, "X Axis (Time)")
{
    xMin_ = MakeEdit(xMinSlot_, 1025);
    xMax_ = MakeEdit(xMaxSlot_, 1026);
    // Both dates start at the present time.
    const double now = fw::OleDateTime::GetCurrentTime().GetValue();
    values_.xMin = now;
    values_.xMax = now;
}

void CCustomizeAxisDlg::FillX()
{
    xMin_->setDateTime(ToDateTime(values_.xMin));
    xMax_->setDateTime(ToDateTime(values_.xMax));
}

bool CCustomizeAxisDlg::TakeX(std::string& error)
{
    double lo = 0, hi = 0;
    // Half-typed text must be caught here, since dateTime() can still return the earlier valid
    // value. The results go to locals, so values_ changes only when both dates convert.
    if (!xMin_->hasAcceptableInput() || !xMax_->hasAcceptableInput() || !ToOleDate(xMin_->dateTime(), lo) ||
        !ToOleDate(xMax_->dateTime(), hi)) {
        error = "Enter a date and/or time.";
        return false;
    }
    values_.xMin = lo;
    values_.xMax = hi;
    return true;
}

void CCustomizeAxisDlg::InitRightWithoutAxis()
{
    const CPEScaleRange& y2 = graph_->Y2Range();
    // In this range modeA is the axis type and modeB the range choice.
    values_.rightType = y2.modeA;
    values_.rightChoice = y2.modeB;
    values_.rightMin = y2.minimum;
    values_.rightMax = y2.maximum;
}

void CCustomizeAxisDlg::SetXCaption()
{
    xGroup_->setTitle(QStringLiteral("Time (") + QString::fromStdString(fw::OleDateTime(values_.xMin).Format()) +
                      QStringLiteral(" - ") + QString::fromStdString(fw::OleDateTime(values_.xMax).Format()) +
                      QStringLiteral(")"));
}

void CCustomizeAxisDlg::ApplyWithoutAxis()
{
    // A reference, not a copy: the changed left choice has to stay in values_ after this call.
    Values& v = values_;
    if (v.leftChoice == 0) {
        // "Auto" of the left axis becomes "Min / Max", in the dialog too.
        v.leftChoice = 3;
        if (QAbstractButton* b = leftChoice_->button(3))
            b->setChecked(true);
    }
    graph_->SetYScale(v.leftType, v.leftChoice, v.leftMin, v.leftMax);
    graph_->SetYScale2(v.rightType, v.rightChoice, v.rightMin, v.rightMax);
    // SetColourRange runs whenever there is a view; the zoom handler follows only if that returned
    // true and the view is zoomed.
    if (view_ && view_->SetColourRange(*graph_, v.rightMin, v.rightMax) && view_->IsZoomed())
        view_->OnChartNotify3966(graph_);
}
