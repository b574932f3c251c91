/*
 * Drives the analog scaling dialog through its real controls and checks what it shows, accepts,
 * refuses and hands back. Small helpers find a control by the number in its object name, such as
 * edit1511 or combo1515. A test fills the dialog with SetInputs, types and clicks, then reads
 * m_inputs or GetInputs. The two command tests go through EditAnalogInputs instead, whose modal
 * loop is served by an action queued beforehand. The tests need a running QApplication.
 */
#include "app/dialogs/analogscalingdlg.h"

#include "platform/prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace {

QLineEdit* Edit(const QDialog& dlg, int id)
{
    // Null when the dialog has no control of that number. Callers use the result unchecked, so a
    // control that is renumbered must be renumbered in the tests too.
    return dlg.findChild<QLineEdit*>(QStringLiteral("edit%1").arg(id));
}

QComboBox* Combo(const QDialog& dlg, int id)
{
    return dlg.findChild<QComboBox*>(QStringLiteral("combo%1").arg(id));
}

QPushButton* Button(const QDialog& dlg, QDialogButtonBox::StandardButton which)
{
    // Looks the button box up by type alone, so it relies on the dialog having just one.
    return dlg.findChild<QDialogButtonBox*>()->button(which);
}

// Replaces the text by key events, as a user would, so that validators and edit signals take part.
// An empty text sends no keys and leaves the old content in place, merely selected.
void Type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

CAnalogInput Input(std::int32_t type, double v0, double v1, double e0, double e1, double offset)
{
    CAnalogInput in;
    in.Set(type, v0, v1, e0, e1, offset);
    return in;
}

// Compares the conversion type exactly and the five numbers within the four units in the last
// place that EXPECT_DOUBLE_EQ allows.
void ExpectInput(const CAnalogInput& in, std::int32_t type, double v0, double v1, double e0, double e1, double offset)
{
    EXPECT_EQ(in.conversionType, type);
    EXPECT_DOUBLE_EQ(in.lowestVoltage, v0);
    EXPECT_DOUBLE_EQ(in.highestVoltage, v1);
    EXPECT_DOUBLE_EQ(in.engineeringLow, e0);
    EXPECT_DOUBLE_EQ(in.engineeringHigh, e1);
    EXPECT_DOUBLE_EQ(in.offset, offset);
}

TEST(AnalogScalingDlg, ShowsTheInputsAsTheUserSeesThem)
{
    CAnalogScalingDlg dlg;
    // The two inputs differ in every field, so a value shown in the wrong input's row is noticed.
    dlg.SetInputs(Input(0, 0.0, 5.0, 0.0, 100.0, 0.0), Input(1, 0.5, 4.5, 2.0, 250.0, -1.25));
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg, 60000));

    EXPECT_EQ(dlg.windowTitle(), "Analog Inputs");
    // The edits by their control numbers.
    EXPECT_EQ(Edit(dlg, 1511)->text(), "0");
    EXPECT_EQ(Edit(dlg, 1513)->text(), "5");
    EXPECT_EQ(Edit(dlg, 1505)->text(), "0");
    EXPECT_EQ(Edit(dlg, 1128)->text(), "100");
    EXPECT_EQ(Edit(dlg, 1224)->text(), "0");
    EXPECT_EQ(Edit(dlg, 1512)->text(), "0.5");
    EXPECT_EQ(Edit(dlg, 1514)->text(), "4.5");
    EXPECT_EQ(Edit(dlg, 1228)->text(), "2");
    EXPECT_EQ(Edit(dlg, 1131)->text(), "250");
    EXPECT_EQ(Edit(dlg, 1227)->text(), "-1.25");
    // Input() sets no labels or units, so these text fields start empty.
    for (int id : {1134, 1137, 1140, 1142})
        EXPECT_TRUE(Edit(dlg, id)->text().isEmpty()) << id;
    for (int id : {1515, 1516}) {
        QComboBox* combo = Combo(dlg, id);
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(0), "NONE");
        EXPECT_EQ(combo->itemText(1), "DO% sat -> mg/l (ppm)");
    }
    EXPECT_EQ(Combo(dlg, 1515)->currentIndex(), 0);
    EXPECT_EQ(Combo(dlg, 1516)->currentIndex(), 1);
    // The longer conversion text is not cut.
    const QComboBox* combo = Combo(dlg, 1516);
    // Compares the whole combo box with the text's width in its own font, so the check holds for
    // whatever font the platform picks.
    EXPECT_GT(combo->width(), combo->fontMetrics().horizontalAdvance(combo->currentText()));

    // Every caption a user reads.
    QSet<QString> texts;
    for (const QLabel* l : dlg.findChildren<QLabel*>())
        texts.insert(l->text());
    for (const char* t : {"Input 1", "Input 2", "Sensor Units", "Engineering Units", "Conversion", "Label", "min",
                          "max", "units", "offset", "Volts"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(t))) << t;
    const QLabel* explanation = dlg.findChild<QLabel*>("explanation");
    ASSERT_NE(explanation, nullptr);
    EXPECT_EQ(explanation->text().toStdString(),
              "Scaling and conversion to Engineering Units:\n"
              "    valueE = ( ( ( maxE - minE )  /  ( maxS - minS ) )  *  ( valueS - minS ) ) + minE + offsetE\n"
              "    valueC = conversion ( valueE ) + offset");
    EXPECT_EQ(Button(dlg, QDialogButtonBox::Ok)->text(), "OK");
    EXPECT_EQ(Button(dlg, QDialogButtonBox::Cancel)->text(), "Cancel");
    EXPECT_TRUE(Button(dlg, QDialogButtonBox::Ok)->isVisible());

    // The rows read left to right and top to bottom, every control on screen.
    EXPECT_LT(Edit(dlg, 1511)->geometry().x(), Edit(dlg, 1513)->geometry().x());
    EXPECT_LT(Edit(dlg, 1513)->geometry().x(), Edit(dlg, 1505)->geometry().x());
    EXPECT_LT(Edit(dlg, 1128)->geometry().x(), Combo(dlg, 1515)->geometry().x());
    EXPECT_LT(Combo(dlg, 1515)->geometry().x(), Edit(dlg, 1224)->geometry().x());
    EXPECT_LT(Edit(dlg, 1224)->geometry().x(), Edit(dlg, 1134)->geometry().x());
    EXPECT_LT(Edit(dlg, 1511)->geometry().y(), Edit(dlg, 1512)->geometry().y());
    EXPECT_LT(Edit(dlg, 1512)->geometry().bottom(), explanation->geometry().y());
    // The button's own geometry is relative to the button box, so its corner is mapped to the
    // dialog before it is compared with the explanation's lower edge.
    EXPECT_LT(explanation->geometry().bottom(), Button(dlg, QDialogButtonBox::Ok)->mapTo(&dlg, QPoint(0, 0)).y());
    for (QWidget* w : dlg.findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue; // the combo boxes' closed lists
        EXPECT_TRUE(dlg.rect().contains(w->mapTo(&dlg, w->rect().bottomRight()))) << w->objectName().toStdString();
    }

    // A picture of it, to look at.
    const QImage image = dlg.grab().toImage();
    ASSERT_FALSE(image.isNull());
    // The folder has to exist already: QImage::save creates none and would return false.
    EXPECT_TRUE(image.save(QStringLiteral(KALVO_GRAB_DIR "/analogscalingdlg.png")));
    QSet<QRgb> colours;
    // Every third pixel in both directions, about a ninth of the picture, is enough to count
    // colours.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 4); // text and frames drawn, not a blank box
}

TEST(AnalogScalingDlg, OkTakesEveryValue)
{
    CAnalogScalingDlg dlg;
    dlg.SetInputs(CAnalogInput(), CAnalogInput());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg, 60000));
    Type(Edit(dlg, 1511), "0.25");
    Type(Edit(dlg, 1513), "4.75");
    Type(Edit(dlg, 1505), "-2");
    Type(Edit(dlg, 1128), "12.5");
    Type(Edit(dlg, 1224), "0.125");
    Type(Edit(dlg, 1512), "1");
    Type(Edit(dlg, 1514), "2");
    Type(Edit(dlg, 1228), "3");
    Type(Edit(dlg, 1131), "4");
    // Blanks around a number are accepted: this is read back as 5.0 below.
    Type(Edit(dlg, 1227), " 5 ");
    Type(Edit(dlg, 1134), "Turbidity");
    Type(Edit(dlg, 1142), "ppm");
    // Only the second combo box is changed, so the first input must come back with conversion 0
    // and the second with 1.
    Combo(dlg, 1516)->setCurrentIndex(1);
    QTest::mouseClick(Button(dlg, QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());

    // Looks at the dialog's own members first, because the label and the units are not among the
    // values ExpectInput compares.
    const auto& in1 = dlg.m_inputs[0];
    EXPECT_EQ(in1.conversion, 0);
    EXPECT_DOUBLE_EQ(in1.lowestVoltage, 0.25);
    EXPECT_DOUBLE_EQ(in1.highestVoltage, 4.75);
    EXPECT_DOUBLE_EQ(in1.engineeringLow, -2.0);
    EXPECT_DOUBLE_EQ(in1.engineeringHigh, 12.5);
    EXPECT_DOUBLE_EQ(in1.offset, 0.125);
    EXPECT_EQ(in1.label, "Turbidity");
    EXPECT_EQ(dlg.m_inputs[1].units, "ppm");

    CAnalogInput a, b;
    dlg.GetInputs(a, b);
    ExpectInput(a, 0, 0.25, 4.75, -2.0, 12.5, 0.125);
    ExpectInput(b, 1, 1.0, 2.0, 3.0, 4.0, 5.0);
}

TEST(AnalogScalingDlg, TextThatIsNoNumberKeepsTheDialogOpen)
{
    // Declared before the scope that installs it, so the recorder outlives its use as the current
    // prompt.
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scoped(prompt);
    CAnalogScalingDlg dlg;
    dlg.SetInputs(Input(0, 0.0, 5.0, 0.0, 100.0, 0.0), Input(0, 0.0, 5.0, 0.0, 100.0, 0.0));
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg, 60000));
    // Keyboard focus belongs to the active window, and the loop below checks which edit has it.
    dlg.activateWindow();

    for (const char* bad : {"abc", "", "1,5", "12x", "inf", "nan"}) {
        // Cleared each round, so the count of one below means one message per click on OK.
        prompt.entries.clear();
        // A good value that differs from the stored 5.0: if OK stored fields one by one before
        // meeting the bad one, m_inputs[0] would show 4.5.
        Type(Edit(dlg, 1513), "4.5");
        // Set directly rather than typed, since typing the empty case would leave the old text and
        // a validator could swallow keys of the others.
        Edit(dlg, 1514)->setText(QString::fromLatin1(bad));
        QTest::mouseClick(Button(dlg, QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_TRUE(dlg.isVisible()) << bad;
        EXPECT_NE(dlg.result(), QDialog::Accepted) << bad;
        ASSERT_EQ(prompt.entries.size(), 1u) << bad;
        EXPECT_EQ(prompt.entries[0].text, "Please enter a number.");
        // Nothing was taken, not even the good edits before the bad one.
        EXPECT_DOUBLE_EQ(dlg.m_inputs[0].highestVoltage, 5.0) << bad;
        EXPECT_DOUBLE_EQ(dlg.m_inputs[1].highestVoltage, 5.0) << bad;
        EXPECT_TRUE(Edit(dlg, 1514)->hasFocus() || QApplication::focusWidget() == Edit(dlg, 1514)) << bad;
    }

    // The same dialog must recover once the bad field is corrected. The 4.5 typed in the last
    // round is still in the first input's edit and is taken now.
    prompt.entries.clear();
    Type(Edit(dlg, 1514), "3.5");
    QTest::mouseClick(Button(dlg, QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(dlg.m_inputs[0].highestVoltage, 4.5);
    EXPECT_DOUBLE_EQ(dlg.m_inputs[1].highestVoltage, 3.5);
    EXPECT_TRUE(prompt.entries.empty());
}

// Runs `act` on the modal dialog once it is up.
void WhenModal(const std::function<void(CAnalogScalingDlg&)>& act)
{
    // The zero timer fires only when an event loop runs, here the modal dialog's own, so WhenModal
    // must be called before the dialog is opened. The action is captured by copy because WhenModal
    // has returned by then.
    QTimer::singleShot(0, [act] {
        auto* dlg = qobject_cast<CAnalogScalingDlg*>(QApplication::activeModalWidget());
        // On failure this leaves only the lambda, so the action is not run on a wrong or missing
        // dialog.
        ASSERT_NE(dlg, nullptr);
        act(*dlg);
    });
}

TEST(AnalogScalingDlg, CommandSetsBothInputsOnOk)
{
    // The conversions start as 1 and 0 and are swapped in the dialog, so both inputs must be
    // written back.
    CAnalogInput a = Input(1, 0.0, 5.0, 0.0, 100.0, 0.5);
    CAnalogInput b = Input(0, 1.0, 4.0, 10.0, 20.0, 0.0);
    WhenModal([](CAnalogScalingDlg& dlg) {
        EXPECT_EQ(Combo(dlg, 1515)->currentIndex(), 1);
        EXPECT_EQ(Edit(dlg, 1224)->text(), "0.5");
        EXPECT_EQ(Edit(dlg, 1131)->text(), "20");
        Type(Edit(dlg, 1128), "200");
        Combo(dlg, 1515)->setCurrentIndex(0);
        Combo(dlg, 1516)->setCurrentIndex(1);
        QTest::mouseClick(Button(dlg, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // Blocks until the queued action clicks OK; a and b are both the starting values and the place
    // for the result.
    EXPECT_TRUE(CAnalogScalingDlg::EditAnalogInputs(nullptr, a, b));
    ExpectInput(a, 0, 0.0, 5.0, 0.0, 200.0, 0.5);
    ExpectInput(b, 1, 1.0, 4.0, 10.0, 20.0, 0.0);
}

TEST(AnalogScalingDlg, CancelChangesNothing)
{
    CAnalogInput a = Input(1, 0.0, 5.0, 0.0, 100.0, 0.5);
    CAnalogInput b = Input(0, 1.0, 4.0, 10.0, 20.0, 0.0);
    WhenModal([](CAnalogScalingDlg& dlg) {
        // Edits a number of the first input and the conversion of the second, so a leak into
        // either caller's variable would show.
        Type(Edit(dlg, 1128), "999");
        Combo(dlg, 1516)->setCurrentIndex(1);
        QTest::mouseClick(Button(dlg, QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    EXPECT_FALSE(CAnalogScalingDlg::EditAnalogInputs(nullptr, a, b));
    ExpectInput(a, 1, 0.0, 5.0, 0.0, 100.0, 0.5);
    ExpectInput(b, 0, 1.0, 4.0, 10.0, 20.0, 0.0);
}

TEST(AnalogScalingDlg, NumbersKeepEveryDigitAndIgnoreTheLocale)
{
    // German writes a decimal comma and groups thousands with a dot, so text made or read with the
    // default locale would fail the checks below.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CAnalogScalingDlg dlg;
    dlg.SetInputs(Input(0, 0.1, 1.0 / 3.0, -1e-7, 123456.789, 0.0), CAnalogInput());
    dlg.show();
    EXPECT_EQ(Edit(dlg, 1511)->text(), "0.1");
    // One third is shown with 15 significant digits, and the small number below in exponent form.
    EXPECT_EQ(Edit(dlg, 1513)->text(), "0.333333333333333");
    EXPECT_EQ(Edit(dlg, 1505)->text(), "-1e-07");
    EXPECT_EQ(Edit(dlg, 1128)->text(), "123456.789");
    QTest::mouseClick(Button(dlg, QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // OK reads the text back, so the stored value is the 15-digit number, not 1/3. The two are
    // about 3.3e-16 apart, six steps of a double at this size, which is more than the four
    // EXPECT_DOUBLE_EQ tolerates.
    EXPECT_DOUBLE_EQ(dlg.m_inputs[0].highestVoltage, 0.333333333333333);
    EXPECT_DOUBLE_EQ(dlg.m_inputs[0].engineeringHigh, 123456.789);
    // The default locale belongs to the whole process, so later tests must not inherit the German
    // one.
    QLocale::setDefault(QLocale::c());
}

} // namespace
