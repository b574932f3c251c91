/*
 * Edits the scaling of two analog inputs in a modal dialog that works on its own copies. Values
 * travel from the inputs to m_inputs in SetInputs, to the edits when the dialog is shown, back to
 * m_inputs when OK is accepted, and to the inputs in GetInputs. EditAnalogInputs runs that whole
 * round. Index 0 is Input 1 and index 1 is Input 2 in the id table, the values and the controls
 * alike.
 */
#include "app/dialogs/analogscalingdlg.h"

#include "platform/prompt.h"
#include "platform/strformat.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

const char* const CAnalogScalingDlg::kExplanation =
    "Scaling and conversion to Engineering Units:\r"
    "    valueE = ( ( ( maxE - minE )  /  ( maxS - minS ) )  *  ( valueS - minS ) ) + minE + offsetE\r"
    "    valueC = conversion ( valueE ) + offset";

namespace {

// Control numbers of the dialog's resource, per input.
struct ControlIds {
    // The table below fills these fields by position and they are all int, so a changed order here
    // would compile and quietly give controls the wrong numbers.
    int conversion, label, units, lowestVoltage, highestVoltage, engineeringLow, engineeringHigh, offset;
};
constexpr ControlIds kIds[CAnalogScalingDlg::kInputs] = {
    {1515, 1134, 1140, 1511, 1513, 1505, 1128, 1224},
    {1516, 1137, 1142, 1512, 1514, 1228, 1131, 1227},
};

// The position in this list is the conversion value itself: ShowValues selects by it and
// TakeValues stores it. Reordering the entries would change the meaning of values already held by
// the inputs.
const char* const kConversions[] = {"NONE", "DO% sat -> mg/l (ppm)"};
const char* const kNotANumber = "Please enter a number.";

// The object name carries the control number, "edit1511" for the lowest voltage of Input 1, so a
// widget can be found by name.
QLineEdit* MakeEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("edit%1").arg(id));
    edit->setMinimumWidth(64);
    return edit;
}

QFrame* Line(QWidget* parent, QFrame::Shape shape)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Numbers travel as text in the "C" form, with enough digits to come back
// unchanged.
QString NumberText(double v)
{
    return QString::fromStdString(fw::Format("%.15g", v));
}

// None stands both for text that does not parse and for an infinity or NaN, which would spoil
// every value scaled with it.
std::optional<double> ParseNumber(const QLineEdit* edit)
{
    const std::string text = edit->text().toStdString();
    const std::optional<double> v = fw::ParseDouble(text);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

} // namespace

// The number edits stay empty here. They are filled on show, which leaves the caller free to set
// the members between construction and exec.
CAnalogScalingDlg::CAnalogScalingDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dialog%1").arg(kResourceId));
    setWindowTitle(QStringLiteral("Analog Inputs"));
    setModal(true);
    BuildLayout();
}

// Sets the pointers in controls_ that ShowValues and TakeValues use without a null check, so it
// must run before either of them.
void CAnalogScalingDlg::BuildLayout()
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    // Columns: row title | min max "Volts" | line | min max units | line |
    // conversion offset | line | label.
    enum Column { kTitle = 0, kVMin, kVMax, kVolts, kLine1, kEMin, kEMax, kUnits, kLine2, kConv, kOffset, kLine3, kLabel };

    auto* sensorTitle = new QLabel(QStringLiteral("Sensor Units"), this);
    auto* engineeringTitle = new QLabel(QStringLiteral("Engineering Units"), this);
    auto* conversionTitle = new QLabel(QStringLiteral("Conversion"), this);
    auto* labelTitle = new QLabel(QStringLiteral("Label"), this);
    for (QLabel* t : {sensorTitle, engineeringTitle, conversionTitle, labelTitle})
        t->setAlignment(Qt::AlignCenter);
    grid->addWidget(sensorTitle, 0, kVMin, 1, 3);
    grid->addWidget(engineeringTitle, 0, kEMin, 1, 3);
    grid->addWidget(conversionTitle, 0, kConv, 1, 2);
    grid->addWidget(labelTitle, 0, kLabel);

    const auto heading = [this, grid](const char* text, int column) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setAlignment(Qt::AlignCenter);
        grid->addWidget(l, 1, column);
    };
    heading("min", kVMin);
    heading("max", kVMax);
    heading("min", kEMin);
    heading("max", kEMax);
    heading("units", kUnits);
    heading("offset", kOffset);

    for (int i = 0; i < kInputs; ++i) {
        // Rows 0 and 1 hold the group titles and column headings, so the inputs land in rows 2 and
        // 3.
        const int row = 2 + i;
        const ControlIds& id = kIds[i];
        InputControls& c = controls_[static_cast<std::size_t>(i)];
        grid->addWidget(new QLabel(QStringLiteral("Input %1").arg(i + 1), this), row, kTitle);
        c.lowestVoltage = MakeEdit(this, id.lowestVoltage);
        c.highestVoltage = MakeEdit(this, id.highestVoltage);
        c.engineeringLow = MakeEdit(this, id.engineeringLow);
        c.engineeringHigh = MakeEdit(this, id.engineeringHigh);
        c.units = MakeEdit(this, id.units);
        c.offset = MakeEdit(this, id.offset);
        c.label = MakeEdit(this, id.label);
        c.label->setMinimumWidth(110);
        c.conversion = new QComboBox(this);
        c.conversion->setObjectName(QStringLiteral("combo%1").arg(id.conversion));
        // Wide enough for the longest conversion text.
        c.conversion->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // Items added now give the size hint texts to measure before the first show; ShowValues
        // clears the list and adds them again.
        for (const char* item : kConversions)
            c.conversion->addItem(QString::fromLatin1(item));
        grid->addWidget(c.lowestVoltage, row, kVMin);
        grid->addWidget(c.highestVoltage, row, kVMax);
        grid->addWidget(new QLabel(QStringLiteral("Volts"), this), row, kVolts);
        grid->addWidget(c.engineeringLow, row, kEMin);
        grid->addWidget(c.engineeringHigh, row, kEMax);
        grid->addWidget(c.units, row, kUnits);
        grid->addWidget(c.conversion, row, kConv);
        grid->addWidget(c.offset, row, kOffset);
        grid->addWidget(c.label, row, kLabel);
    }
    // Each vertical rule covers the two heading rows and the input rows, 2 + 2 = 4 in all.
    for (int column : {kLine1, kLine2, kLine3})
        grid->addWidget(Line(this, QFrame::VLine), 0, column, 2 + kInputs, 1);

    // The same tab order as the rows read.
    QWidget* previous = nullptr;
    // The combo box is created last in each row, so the default order would reach it after the
    // label instead of between units and offset.
    for (const InputControls& c : controls_) {
        for (QWidget* w : {static_cast<QWidget*>(c.lowestVoltage), static_cast<QWidget*>(c.highestVoltage),
                           static_cast<QWidget*>(c.engineeringLow), static_cast<QWidget*>(c.engineeringHigh),
                           static_cast<QWidget*>(c.units), static_cast<QWidget*>(c.conversion),
                           static_cast<QWidget*>(c.offset), static_cast<QWidget*>(c.label)}) {
            // `previous` is kept across rows, which links the label of Input 1 to the lowest
            // voltage of Input 2.
            if (previous)
                setTabOrder(previous, w);
            previous = w;
        }
    }

    // The constant separates its lines with carriage returns, while the label breaks plain text at
    // line feeds.
    auto* explanation = new QLabel(QString::fromLatin1(kExplanation).replace(QLatin1Char('\r'), QLatin1Char('\n')), this);
    explanation->setObjectName(QStringLiteral("explanation"));
    explanation->setTextFormat(Qt::PlainText);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAnalogScalingDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAnalogScalingDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addWidget(explanation);
    layout->addWidget(Line(this, QFrame::HLine));
    layout->addWidget(buttons);
}

// Label and units are left as they are. The edits do not change either until the dialog is next
// shown.
void CAnalogScalingDlg::SetInputs(const CAnalogInput& input1, const CAnalogInput& input2)
{
    const CAnalogInput* inputs[kInputs] = {&input1, &input2};
    for (int i = 0; i < kInputs; ++i) {
        InputValues& v = m_inputs[static_cast<std::size_t>(i)];
        const CAnalogInput& in = *inputs[i];
        v.conversion = in.conversionType;
        v.lowestVoltage = in.lowestVoltage;
        v.highestVoltage = in.highestVoltage;
        v.engineeringLow = in.engineeringLow;
        v.engineeringHigh = in.engineeringHigh;
        v.offset = in.offset;
    }
}

// Reads the members and not the edits, so only values that passed TakeValues can reach the inputs.
void CAnalogScalingDlg::GetInputs(CAnalogInput& input1, CAnalogInput& input2) const
{
    CAnalogInput* inputs[kInputs] = {&input1, &input2};
    for (int i = 0; i < kInputs; ++i) {
        const InputValues& v = m_inputs[static_cast<std::size_t>(i)];
        inputs[i]->Set(v.conversion, v.lowestVoltage, v.highestVoltage, v.engineeringLow, v.engineeringHigh, v.offset);
    }
}

bool CAnalogScalingDlg::EditAnalogInputs(QWidget* parent, CAnalogInput& input1, CAnalogInput& input2)
{
    CAnalogScalingDlg dlg(parent);
    // Has to come before exec, because the show event that exec causes is what moves the members
    // into the edits.
    dlg.SetInputs(input1, input2);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    dlg.GetInputs(input1, input2);
    return true;
}

void CAnalogScalingDlg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Refilling then would overwrite what the user has typed.
    if (!event->spontaneous())
        ShowValues();
    QDialog::showEvent(event);
}

void CAnalogScalingDlg::ShowValues()
{
    for (int i = 0; i < kInputs; ++i) {
        const InputValues& v = m_inputs[static_cast<std::size_t>(i)];
        InputControls& c = controls_[static_cast<std::size_t>(i)];
        // Emptied first because one dialog can be shown more than once and the entries would pile
        // up. With two entries, types 0 and 1 select a row, while -1 or 2 selects none.
        c.conversion->clear();
        for (const char* item : kConversions)
            c.conversion->addItem(QString::fromLatin1(item));
        // A type the list does not hold shows no selection.
        c.conversion->setCurrentIndex(v.conversion >= 0 && v.conversion < c.conversion->count() ? v.conversion : -1);
        c.label->setText(v.label);
        c.units->setText(v.units);
        c.lowestVoltage->setText(NumberText(v.lowestVoltage));
        c.highestVoltage->setText(NumberText(v.highestVoltage));
        c.engineeringLow->setText(NumberText(v.engineeringLow));
        c.engineeringHigh->setText(NumberText(v.engineeringHigh));
        c.offset->setText(NumberText(v.offset));
    }
}

bool CAnalogScalingDlg::TakeValues()
{
    // Values are gathered in a copy, so a bad number in Input 2 does not leave Input 1 half taken
    // over.
    std::array<InputValues, kInputs> taken = m_inputs;
    for (int i = 0; i < kInputs; ++i) {
        InputValues& v = taken[static_cast<std::size_t>(i)];
        const InputControls& c = controls_[static_cast<std::size_t>(i)];
        // The edits are checked in this order, which is also their order on screen, so the
        // leftmost bad one in a row is reported first.
        const std::pair<QLineEdit*, double*> numbers[] = {
            {c.lowestVoltage, &v.lowestVoltage},   {c.highestVoltage, &v.highestVoltage},
            {c.engineeringLow, &v.engineeringLow}, {c.engineeringHigh, &v.engineeringHigh},
            {c.offset, &v.offset},
        };
        for (const auto& [edit, target] : numbers) {
            const std::optional<double> number = ParseNumber(edit);
            if (!number) {
                // Only the first failure is reported; the return below drops the copy and leaves
                // m_inputs untouched.
                fw::Notify(kNotANumber, fw::PromptKind::Warning);
                edit->setFocus();
                edit->selectAll();
                return false;
            }
            *target = *number;
        }
        v.label = c.label->text();
        v.units = c.units->text();
        // No selection keeps the input's type.
        if (c.conversion->currentIndex() >= 0)
            v.conversion = c.conversion->currentIndex();
    }
    // Reached only after all ten numbers, five for each input, have been read.
    m_inputs = taken;
    return true;
}

void CAnalogScalingDlg::accept()
{
    // Returning without the base call keeps exec running and the window open for a correction.
    if (!TakeValues())
        return;
    QDialog::accept();
}
