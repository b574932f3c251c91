// The tip of the day: one line of the tips file at a time, "Next Tip"
// walks on, and a check box says whether tips show at start-up (a setting).
#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;

class CTipDialog final : public QDialog {
    Q_OBJECT

public:
    // At most this many tips, each cut to kMaxTipLength characters, are
    // read from the file.
    static constexpr int kMaxTips = 1000;
    static constexpr int kMaxTipLength = 1000;

    explicit CTipDialog(const QString& tipsFile, QWidget* parent = nullptr);

    const QStringList& Tips() const noexcept { return tips_; }
    QString CurrentTip() const;
    void NextTip();
    QCheckBox* ShowAtStartup() const noexcept { return showAtStartup_; }

    // Reads the tips of `path`: the non-empty lines, bounded as above.
    static QStringList ReadTips(const QString& path);

    void done(int result) override;

private:
    QStringList tips_;
    int current_ = 0;
    QLabel* text_ = nullptr;
    QCheckBox* showAtStartup_ = nullptr;
};
