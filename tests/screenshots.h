// Pictures of windows and charts for a person to look at, saved in the
// build's screenshots folder; an empty picture fails the test.
#pragma once

#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

inline void SaveScreenshot(const QImage& image, const QString& name)
{
    QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
    EXPECT_FALSE(image.isNull()) << name.toStdString();
    EXPECT_TRUE(image.save(QStringLiteral(KALVO_SCREENSHOT_DIR "/") + name + QStringLiteral(".png")))
        << name.toStdString();
}
