/*
 * Edits the scale type, range choice and limits of two y scales and one x scale in a modeless
 * window. Values travel from the axis or graph into values_ (OnInitDialog), on to the controls
 * (FillControls), back through TakeControls, and out to the axis or graph in OnApply; subclasses
 * supply the x editors and the case with no axis. SetTargets has to run before Create, since
 * OnInitDialog gives up without a graph. The closing paths and the destructor share the flag
 * closed_, so the view hears of the closing once.
 */
#include "charts/scalingdlg.h"

#include "charts/chartapi.h"
#include "charts/pegraph.h"
#include "charts/peview.h"
#include "platform/prompt.h"
#include "platform/strformat.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString Id(int id) { return QString::number(id); }

// A radio group of the given (id, text) buttons, index = place in the list.
QButtonGroup* Radios(QWidget* owner, QLayout* layout, std::initializer_list<std::pair<int, const char*>> buttons)
{
    // The group ids are 0, 1, 2 in list order, the same numbers the modes use, so checkedId() goes
    // into Values without conversion. The dialog id is kept in the object name alone.
    auto* group = new QButtonGroup(owner);
    int index = 0;
    for (auto [id, text] : buttons) {
        auto* b = new QRadioButton(QString::fromUtf8(text), owner);
        b->setObjectName(Id(id));
        group->addButton(b, index++);
        layout->addWidget(b);
    }
    return group;
}

// An exclusive group does not let its checked button be cleared, so exclusivity is lifted while
// the buttons are set. That lets an index with no button, such as -1, leave all of them off.
void Choose(QButtonGroup* group, int index)
{
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(group->id(b) == index);
    group->setExclusive(true);
}

// Fifteen significant digits show 0.1 as 0.1, where seventeen would show 0.10000000000000001.
QString Number(double v) { return QString::fromStdString(fw::Format("%.15g", v)); }

// Surrounding blanks are dropped. Text that does not parse, and infinity or NaN, give false and
// leave v as it was.
bool ReadNumber(const QLineEdit* edit, double& v)
{
    const auto parsed = fw::ParseDouble(std::string(fw::Trim(edit->text().toStdString())));
    if (!parsed || !std::isfinite(*parsed))
        return false;
    v = *parsed;
    return true;
}

} // namespace

// Build runs before the subclass part exists, so it cannot ask for the x editors and leaves two
// empty slots for them.
CScalingDlg::CScalingDlg(QWidget* parent, int templateId, const char* xGroupTitle)
    : QDialog(parent, Qt::Dialog), parentView_(parent), templateId_(templateId)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Scaling"));
    Build(xGroupTitle);
}

// Reached with closed_ still false when, say, the parent widget destroys its children without a
// close event.
CScalingDlg::~CScalingDlg()
{
    // Whichever way the window goes, the view forgets it.
    if (!closed_ && view_)
        view_->OnScalingDialogClosed();
}

void CScalingDlg::Build(const char* xGroupTitle)
{
    auto* outer = new QVBoxLayout(this);
    struct Group {
        int id;
        const char* title;
        int choice[4];
        int type[3];
        int minEdit, maxEdit, minLabel, maxLabel;
    };
    // A label id of 0 means the label gets no object name. The right group's labels need theirs,
    // as SetRightGroupEnabled finds them by it.
    const Group groups[3] = {
        {1108, "Left Y Axis", {1005, 1007, 1009, 1011}, {1036, 1001, 1003}, 1013, 1015, 0, 0},
        {1110, xGroupTitle, {1017, 1019, 1021, 1022}, {1040, 1023, 1024}, 1025, 1026, 0, 0},
        {1109, "Right Y Axis / Z Axis", {1027, 1028, 1029, 1030}, {1037, 1031, 1032}, 1033, 1034, 1112, 1113},
    };
    for (int g = 0; g < 3; ++g) {
        const Group& d = groups[g];
        auto* box = new QGroupBox(QString::fromUtf8(d.title), this);
        box->setObjectName(Id(d.id));
        auto* grid = new QGridLayout(box);
        auto* choiceRow = new QVBoxLayout;
        auto* typeRow = new QVBoxLayout;
        QButtonGroup* choice = Radios(box, choiceRow, {{d.choice[0], "Auto"}, {d.choice[1], "Min"},
                                                       {d.choice[2], "Max"}, {d.choice[3], "Min / Max"}});
        QButtonGroup* type = Radios(box, typeRow, {{d.type[0], "Auto"}, {d.type[1], "Linear"}, {d.type[2], "Log"}});
        // Both radio columns span the two rows, which leaves row 0 for the minimum and row 1 for
        // the maximum beside them.
        grid->addLayout(choiceRow, 0, 0, 2, 1);
        grid->addLayout(typeRow, 0, 1, 2, 1);
        auto* minLabel = new QLabel(QStringLiteral("Min:"), box);
        auto* maxLabel = new QLabel(QStringLiteral("Max:"), box);
        if (d.minLabel) {
            minLabel->setObjectName(Id(d.minLabel));
            maxLabel->setObjectName(Id(d.maxLabel));
        }
        grid->addWidget(minLabel, 0, 2);
        grid->addWidget(maxLabel, 1, 2);
        QWidget* minW = nullptr;
        QWidget* maxW = nullptr;
        if (g == 1) {
            // The x editors are made by the dialog kind (dates or numbers).
            minW = new QWidget(box);
            maxW = new QWidget(box);
            // The zero margins line up an editor placed in the slot with the plain edits of the
            // other groups.
            minW->setLayout(new QHBoxLayout);
            maxW->setLayout(new QHBoxLayout);
            minW->layout()->setContentsMargins(0, 0, 0, 0);
            maxW->layout()->setContentsMargins(0, 0, 0, 0);
            xMinSlot_ = minW;
            xMaxSlot_ = maxW;
        } else {
            auto* minE = new QLineEdit(box);
            auto* maxE = new QLineEdit(box);
            minE->setObjectName(Id(d.minEdit));
            maxE->setObjectName(Id(d.maxEdit));
            minW = minE;
            maxW = maxE;
            (g == 0 ? leftMin_ : rightMin_) = minE;
            (g == 0 ? leftMax_ : rightMax_) = maxE;
        }
        grid->addWidget(minW, 0, 3);
        grid->addWidget(maxW, 1, 3);
        outer->addWidget(box);
        if (g == 0) {
            leftGroup_ = box, leftChoice_ = choice, leftType_ = type;
        } else if (g == 1) {
            xGroup_ = box, xChoice_ = choice, xType_ = type;
        } else {
            rightGroup_ = box, rightChoice_ = choice, rightType_ = type;
        }
    }
    auto* buttons = new QHBoxLayout;
    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    apply->setObjectName(Id(1035));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(Id(1));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(Id(2));
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// The axis's quantity is noted now, while the axis can still be asked; LiveAxis needs it later,
// when the pointer may have gone stale.
void CScalingDlg::SetTargets(CPEView* view, CPEGraph* graph, CPEAxis* axis)
{
    view_ = view;
    graph_ = graph;
    axis_ = axis;
    axisQuantity_ = axis != nullptr ? axis->GetQuantity() : 0;
}

// Walks the graph's present axes and compares addresses before asking for the quantity, so the
// call goes to an axis the graph holds and axis_ itself is never dereferenced.
CPEAxis* CScalingDlg::LiveAxis() const
{
    for (int i = 0; graph_ != nullptr && i < graph_->GetAxisCount(); ++i)
        if (CPEAxis* a = graph_->GetAxisAt(i); a == axis_ && a->GetQuantity() == axisQuantity_)
            return a;
    return nullptr;
}

void CScalingDlg::Create()
{
    OnInitDialog();
    // cursor_ is in the parent view's coordinates. QPoint::isNull() holds for (0, 0), so that
    // position, like an unset one, leaves the placement to Qt.
    if (parentView_ && !cursor_.isNull())
        move(parentView_->mapToGlobal(cursor_));
    show();
}

bool CScalingDlg::OnInitDialog()
{
    if (!graph_)
        return false;
    Values& v = values_;
    if (axis_) {
        v.leftType = axis_->GetModeA();
        v.leftChoice = axis_->GetModeB();
        v.leftMin = axis_->GetMinimum();
        v.leftMax = axis_->GetMaximum();
        v.rightType = axis_->GetModeA2();
        v.rightChoice = axis_->GetModeB2();
        v.rightMin = axis_->GetMinimum2();
        v.rightMax = axis_->GetMaximum2();
    } else {
        const CPEScaleRange& y = graph_->YRange();
        v.leftType = y.modeA;
        v.leftChoice = y.modeB;
        v.leftMin = y.minimum;
        v.leftMax = y.maximum;
        InitRightWithoutAxis();
    }
    // The x scale comes from the graph even when the dialog edits a single axis.
    const CPEScaleRange& x = graph_->XRange();
    v.xType = x.modeA;
    v.xChoice = x.modeB;
    v.xMin = x.minimum;
    v.xMax = x.maximum;

    // Enabling everything comes first because it also turns the type radios on; the cases below
    // then switch off what does not apply.
    SetRightGroupEnabled(true);
    if (axis_) {
        leftGroup_->setTitle(QString::fromStdString(axis_->GetTitle()));
        if (axis_->GetSecondaryTitle().empty()) {
            rightGroup_->setTitle(QStringLiteral("N/A"));
            SetRightGroupEnabled(false);
        } else {
            rightGroup_->setTitle(QString::fromStdString(axis_->GetSecondaryTitle()));
        }
        if (!KeepsRightTypeWithoutSecondary() && axis_->GetSecondaryTitle().empty())
            SetRightTypeEnabled(false);
    } else {
        pe::ChartApi* c = graph_->GetChart();
        // Without a chart both titles are blank; a longer chart text is cut at 255 bytes.
        leftGroup_->setTitle(c ? QString::fromStdString(c->getText(3005).substr(0, 255)) : QString());
        rightGroup_->setTitle(c ? QString::fromStdString(c->getText(2105).substr(0, 255)) : QString());
        if (!KeepsRightTypeWithoutSecondary())
            SetRightTypeEnabled(false);
    }
    SetXCaption();
    FillControls();
    return true;
}

// The children are switched one by one besides the box, since Qt keeps an explicitly disabled
// child disabled when its parent is enabled again.
void CScalingDlg::SetRightGroupEnabled(bool enabled)
{
    rightGroup_->setEnabled(enabled);
    for (QAbstractButton* b : rightChoice_->buttons())
        b->setEnabled(enabled);
    SetRightTypeEnabled(enabled);
    for (QWidget* w : {static_cast<QWidget*>(rightMin_), static_cast<QWidget*>(rightMax_)})
        w->setEnabled(enabled);
    for (const char* id : {"1112", "1113"})
        if (auto* l = rightGroup_->findChild<QLabel*>(QString::fromLatin1(id)))
            l->setEnabled(enabled);
}

void CScalingDlg::SetRightTypeEnabled(bool enabled)
{
    for (QAbstractButton* b : rightType_->buttons())
        b->setEnabled(enabled);
}

void CScalingDlg::FillControls()
{
    const Values& v = values_;
    Choose(leftChoice_, v.leftChoice);
    Choose(leftType_, v.leftType);
    Choose(xChoice_, v.xChoice);
    Choose(xType_, v.xType);
    Choose(rightChoice_, v.rightChoice);
    Choose(rightType_, v.rightType);
    leftMin_->setText(Number(v.leftMin));
    leftMax_->setText(Number(v.leftMax));
    rightMin_->setText(Number(v.rightMin));
    rightMax_->setText(Number(v.rightMax));
    FillX();
}

bool CScalingDlg::TakeControls(std::string& error)
{
    // The y fields are read into a copy, so one that does not read leaves values_ untouched.
    Values v = values_;
    if (!ReadNumber(rightMax_, v.rightMax) || !ReadNumber(rightMin_, v.rightMin) ||
        !ReadNumber(leftMax_, v.leftMax) || !ReadNumber(leftMin_, v.leftMin)) {
        error = "Enter a number.";
        return false;
    }
    // TakeX leaves its results in values_ itself, so the old state is put back when it fails.
    // Otherwise a new x minimum could stay behind after a maximum that did not read.
    const Values before = values_;
    if (!TakeX(error)) {
        values_ = before;
        return false;
    }
    v.xMin = values_.xMin;
    v.xMax = values_.xMax;
    // checkedId() gives -1 for a group with no radio chosen, the same mark Values uses.
    v.rightChoice = rightChoice_->checkedId();
    v.rightType = rightType_->checkedId();
    v.xChoice = xChoice_->checkedId();
    v.xType = xType_->checkedId();
    v.leftChoice = leftChoice_->checkedId();
    v.leftType = leftType_->checkedId();
    values_ = v;
    return true;
}

bool CScalingDlg::OnApply()
{
    if (!graph_)
        return false;
    std::string error;
    if (!TakeControls(error)) {
        fw::Notify(error, fw::PromptKind::Warning);
        return false;
    }
    const Values& v = values_;
    if (axis_) {
        // An axis that went while the dialog was open takes nothing.
        if (CPEAxis* axis = LiveAxis()) {
            axis->SetScale(v.leftType, v.leftChoice, v.leftMin, v.leftMax);
            // The second scale is written even when its group is disabled; the controls then still
            // hold what OnInitDialog read, so those values go back.
            axis->SetScale2(v.rightType, v.rightChoice, v.rightMin, v.rightMax);
            axis->Apply();
        }
    } else {
        ApplyWithoutAxis();
    }
    // The x scale is set and the graph refreshed even when the axis has gone.
    graph_->SetXScale(v.xType, v.xChoice, v.xMin, v.xMax);
    graph_->Refresh();
    return true;
}

// Closes through the Cancel path after a successful apply; when OnApply returns false the window
// stays open so the entry can be corrected.
void CScalingDlg::OnOK()
{
    if (OnApply())
        OnCancel();
}

void CScalingDlg::OnCancel()
{
    if (!closed_) {
        // Set before the view is told, so that neither a call back into the closing paths nor the
        // destructor tells it again.
        closed_ = true;
        if (view_)
            view_->OnScalingDialogClosed();
    }
    // The dialog deletes itself once its window is gone.
    hide();
    // Deletion waits for the event loop because this can run inside a button's clicked signal, and
    // that button is a child of the dialog.
    deleteLater();
}

// Escape reaches a QDialog as reject(); passing it to OnCancel gives that key the same course as
// the Cancel button.
void CScalingDlg::reject() { OnCancel(); }

// The title bar's close button arrives here. QDialog::closeEvent calls reject() on a visible
// dialog, which leads to OnCancel; closed_ is already true by then, so that pass just hides the
// window and schedules the deletion.
void CScalingDlg::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        closed_ = true;
        if (view_)
            view_->OnScalingDialogClosed();
    }
    QDialog::closeEvent(event);
}
