/*
 * Picks tick steps that read well on an axis in OLE days and writes the labels to match.
 * getTickStep stores its choice in step_, and the label overrides read it from there, so the step
 * has to be computed before the labels, as the library does. Labels walks the ticks in order
 * because a label may depend on the tick before it.
 */
#include "charts/oledateticker.h"

#include "platform/calendar.h"
#include "platform/dateformat.h"

#include <array>
#include <cmath>

namespace pe {
namespace {

constexpr double kMinute = 1.0 / 1440.0;
// Must stay in ascending order: the search takes the first step that is large enough.
constexpr std::array<double, 21> kSteps = {
    kMinute,       2 * kMinute,   5 * kMinute,   10 * kMinute,  15 * kMinute, 30 * kMinute, 60 * kMinute,
    120 * kMinute, 180 * kMinute, 360 * kMinute, 720 * kMinute, 1.0,          2.0,          7.0,
    14.0,          30.0,          61.0,          91.0,          182.0,        365.0,        730.0};

} // namespace

QString OleDateTicker::Label(double oleDays, double stepDays)
{
    fw::SYSTEMTIME st{};
    if (!std::isfinite(oleDays) || !fw::OleDateToSystemTime(oleDays, st))
        return {};
    const std::string text = stepDays < 1.0 ? fw::FormatFields(st, "%H:%M")
                                            : fw::FormatFields(st, fw::CurrentDateFormat().date);
    return QString::fromStdString(text);
}

QVector<QString> OleDateTicker::Labels(const QVector<double>& ticks, double stepDays)
{
    QVector<QString> labels;
    labels.reserve(ticks.size());
    bool dated = false;
    fw::SYSTEMTIME before{};
    for (double tick : ticks) {
        QString label = Label(tick, stepDays);
        fw::SYSTEMTIME st{};
        if (stepDays < 1.0 && !label.isEmpty() && fw::OleDateToSystemTime(tick, st)) {
            // With ticks at 22:00, 00:00 and 02:00, the first gets the date as the first label and
            // the second for its new day; the third has only the time.
            if (!dated || st.wYear != before.wYear || st.wMonth != before.wMonth || st.wDay != before.wDay)
                label += '\n' + QString::fromStdString(fw::FormatFields(st, fw::CurrentDateFormat().date));
            dated = true;
            before = st;
        }
        labels.push_back(label);
    }
    return labels;
}

double OleDateTicker::getTickStep(const QCPRange& range)
{
    // One day with 5 ticks wants 0.2 days, or 288 minutes; 180 is too small, so the step is 360
    // minutes.
    const double wanted = range.size() / std::max(1, tickCount());
    // Holds when no step is large enough, until the last rule replaces it: 800 days wanted is 2.19
    // years, rounded up to 3 * 365 = 1095.
    step_ = kSteps.back();
    for (double s : kSteps)
        if (s >= wanted) {
            step_ = s;
            break;
        }
    // Beyond two years: plain numbers of years in days.
    if (wanted > kSteps.back())
        step_ = std::ceil(wanted / 365.0) * 365.0;
    return step_;
}

int OleDateTicker::getSubTickCount(double) { return 0; }

QString OleDateTicker::getTickLabel(double tick, const QLocale&, QChar, int) { return Label(tick, step_); }

QVector<QString> OleDateTicker::createLabelVector(const QVector<double>& ticks, const QLocale&, QChar, int)
{
    return Labels(ticks, step_);
}

} // namespace pe
