/*
 * Runs the cell-number dialog, keeping the spin box, the cell and the shown distance in step. The
 * caller's inputs are read once, at the first show or exec, to set the range and the first
 * distance. After that an arrow click updates the distance at once, while typed digits wait until
 * editing ends. Both ways go through UpdateDistance, which takes the cell from the control,
 * computes and writes both fields back.
 */
#include "charts/depthcelldlg.h"

#include "platform/prompt.h"
#include "platform/strformat.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <functional>

namespace {

// The spin control reports its arrow clicks before the value changes.
class CellSpinBox final : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    std::function<void()> onStep;
    void stepBy(int steps) override
    {
        // Runs before the base class changes the value, so the spin flag is already set when
        // valueChanged arrives.
        if (onStep)
            onStep();
        QSpinBox::stepBy(steps);
    }
};

} // namespace

CDepthCellDlg::CDepthCellDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Depth cell"));
    auto* grid = new QGridLayout(this);
    auto* spin = new CellSpinBox(this);
    spin->setObjectName(QStringLiteral("1083"));
    spin->setAlignment(Qt::AlignCenter);
    spin->setToolTip(QStringLiteral("Spin1"));
    spin->onStep = [this] { OnSpinClicked(); };
    cell_ = spin;
    distance_ = new QLineEdit(this);
    distance_->setObjectName(QStringLiteral("1085"));
    distance_->setReadOnly(true);
    distance_->setAlignment(Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Cell no."), this), 0, 0);
    grid->addWidget(cell_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Dist (m)"), this), 1, 0);
    grid->addWidget(distance_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("(Distance is in meters from transducer head)"), this), 2, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("2"));
    grid->addWidget(buttons, 3, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Typing raises valueChanged too, but with the flag clear the handler does nothing;
    // editingFinished then brings the update.
    connect(cell_, &QSpinBox::valueChanged, this, [this] { OnCellTextChanged(); });
    connect(cell_, &QSpinBox::editingFinished, this, [this] { OnCellEditLeft(); });
}

bool CDepthCellDlg::OnInitDialog()
{
    // Setting the range or value can emit valueChanged, which must not start an update halfway
    // through the set-up.
    const QSignalBlocker block(cell_);
    if (m_secondHead)
        cell_->setRange(0, std::max(0, m_cellCount - 1));
    else
        cell_->setRange(1, std::max(1, m_cellCount));
    cell_->setDisplayIntegerBase(10);
    // The spin box clamps the value to its range: a cell of 0 with a range from 1 becomes 1, and
    // UpdateDistance copies that back to m_cell. With the default inputs the distance is then 1 *
    // 1 + 1 = 2.
    cell_->setValue(m_cell);
    initialised_ = true;
    UpdateDistance();
    return true;
}

void CDepthCellDlg::showEvent(QShowEvent* event)
{
    if (!initialised_)
        OnInitDialog();
    QDialog::showEvent(event);
}

int CDepthCellDlg::exec()
{
    // Done before the base exec shows the dialog; showEvent then finds the flag set and does not
    // repeat it.
    if (!initialised_)
        OnInitDialog();
    return QDialog::exec();
}

bool CDepthCellDlg::TakeControls()
{
    const int cell = cell_->value();
    // Separate from the spin range, which follows the cell count: with 200 cells the control
    // accepts 150, but this refuses it and m_cell keeps its old value.
    if (cell < 0 || cell > kMaxCell) {
        fw::Notify(fw::Format("Enter an integer between %d and %d.", 0, kMaxCell), fw::PromptKind::Warning);
        return false;
    }
    m_cell = cell;
    return true;
}

void CDepthCellDlg::FillControls()
{
    // Without the block, writing a changed cell would re-enter UpdateDistance while the spin flag
    // is still set.
    const QSignalBlocker block(cell_);
    cell_->setValue(m_cell);
    distance_->setText(QString::fromStdString(fw::Format("%.15g", m_distance)));
}

void CDepthCellDlg::UpdateDistance()
{
    if (!TakeControls())
        return;
    const double s = m_cell * m_cellSize + m_blanking;
    // Cell 10 with size 1 and blanking 1 gives 11; with a reference of 50 it gives 39.
    m_distance = m_reference > 0.0 ? m_reference - s : s;
    FillControls();
}

void CDepthCellDlg::OnCellTextChanged()
{
    if (m_spinMoved) {
        UpdateDistance();
        m_spinMoved = 0;
    }
}

void CDepthCellDlg::OnCellEditLeft() { UpdateDistance(); }

void CDepthCellDlg::accept()
{
    if (!TakeControls())
        return;
    QDialog::accept();
}
