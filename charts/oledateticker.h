// Tick marks and labels for an x axis in OLE days (days since 1899-12-30),
// so that time series keep their x values as they are: no per-point
// conversion to another epoch. Steps are whole minutes, hours or days;
// labels come from the platform's date formatter. Below a day the labels
// give the time of day, and the first label and each one that starts a new
// day carry the date on a second line, so that an axis zoomed to hours
// still tells which day it shows.
#pragma once

#include <qcustomplot.h>

namespace pe {

class OleDateTicker : public QCPAxisTicker {
public:
    OleDateTicker() = default;

    // The label of one tick for a given step (both in days): the time of day
    // below a day, the date from a day on.
    static QString Label(double oleDays, double stepDays);
    // The labels of the ticks shown, in order: as Label, with the date on a
    // second line under the first time of day and under each one whose day
    // differs from the tick before it.
    static QVector<QString> Labels(const QVector<double>& ticks, double stepDays);

protected:
    double getTickStep(const QCPRange& range) override;
    int getSubTickCount(double tickStep) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;
    QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale& locale, QChar formatChar,
                                       int precision) override;

private:
    double step_ = 1.0;
};

} // namespace pe
