// The status bar's progress bar: a bar with a text over it, painted whole
// by this class, the text taking the bar's colour where it lies over the
// filled part. The operations keep the meaning of the system progress bar's
// messages (range, position with clamping, step with wrap, colours with
// system defaults, a marquee), so callers written for it keep working.
//
// Every change of the position repaints at once: long operations run
// without returning to the event loop, and the bar must still move. A
// position that does not change paints nothing, so progress reported far
// more often than the bar can show costs next to nothing.
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <cstdint>

class QTimer;

class CTextProgressCtrl : public QWidget {
    Q_OBJECT

public:
    enum Align { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };

    struct Range {
        std::int32_t low = 0;
        std::int32_t high = 0;
    };

    explicit CTextProgressCtrl(QWidget* parent = nullptr);

    // Range from 16-bit bounds; the old bounds come back as minimum in the
    // low and maximum in the high 16 bits.
    std::uint32_t SetRange(std::uint16_t minimum, std::uint16_t maximum);
    std::uint32_t SetRange32(std::int32_t minimum, std::int32_t maximum);
    // The minimum when `wantMinimum`, else the maximum; fills `range` when given.
    std::int32_t GetRange(bool wantMinimum, Range* range = nullptr) const;

    // New position, clamped to the range (for a marquee: up to the block's
    // overrun); repaints at once when it changed. The old position.
    std::int32_t SetPos(std::int32_t position);
    std::int32_t DeltaPos(std::int32_t delta);
    std::int32_t GetPos() const noexcept { return position_; }
    std::int32_t SetStep(std::int32_t step);
    // Position plus step, wrapped into the range (100 + 1 of 0..100 gives 1).
    std::int32_t StepIt();

    // Colours; an invalid QColor stands for the system's own. The getters
    // give the system colour in that case.
    QColor SetBarColor(const QColor& colour);
    QColor SetBkColor(const QColor& colour);
    QColor SetTextColor(const QColor& colour);
    QColor SetTextBarColor(const QColor& colour);
    QColor GetBarColor() const;
    QColor GetBkColor() const;
    QColor GetTextColor() const;
    QColor GetTextBarColor() const;

    bool SetShowPercent(bool show);
    bool GetShowPercent() const noexcept { return showPercent_; }
    int SetTextAlign(int align);
    // Width of the marquee's block in percent of the range; the new value.
    int SetMarqueeBlock(int percent);
    int GetMarqueeBlock() const noexcept { return marqueeBlock_; }

    // Switches the marquee style and the percentage off, and on: starts
    // the marquee's timer (timer 1) with a step every `periodMs` (at least
    // 1) ms, or off: stops it. `on`.
    bool SetMarquee(bool on, int periodMs);
    bool IsMarquee() const noexcept { return marquee_; }
    // Whether the marquee's timer runs.
    bool IsMarqueeRunning() const;
    // Work that does not return to the event loop moves the marquee itself:
    // one step when a timer period has passed since the last step.
    void MarqueeTick();
    // One step of the marquee: the block runs to the end of its overrun and
    // back; the direction is shared by every bar.
    void MarqueeStep();
    // The highest position a marquee bar reaches.
    std::int32_t MarqueeLimit() const noexcept;
    static int MarqueeDirection() noexcept { return s_marqueeDirection; }
    static void ResetMarqueeDirection() noexcept { s_marqueeDirection = 1; }

    void SetVertical(bool vertical);
    bool IsVertical() const noexcept { return vertical_; }

    // The text in front of the percentage.
    void SetText(const QString& text);
    QString Text() const { return text_; }
    // What the bar shows: the text and, when on, the percentage.
    QString DisplayText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The filled fraction of the range.
    double Fraction() const noexcept;
    // Whether a widget of the bar's window is being painted just now.
    bool WindowIsPainting() const;

    QString text_;
    bool showPercent_ = true;
    QColor barColour_;
    QColor bkColour_;
    QColor textColour_;
    QColor textBarColour_;
    int align_ = AlignCenter;
    std::int32_t position_ = 0;
    std::int32_t step_ = 10;
    std::int32_t minimum_ = 0;
    std::int32_t maximum_ = 100;
    int marqueeBlock_ = 20;
    bool marquee_ = false;
    QTimer* marqueeTimer_ = nullptr;
    QElapsedTimer marqueeClock_;
    bool vertical_ = false;

    static int s_marqueeDirection;
};
