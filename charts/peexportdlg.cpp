/*
 * Builds the export dialog in code and keeps two copies of its state in step, the public m_ values
 * and the widgets. A user's change runs through OnOptionChanged: TakeControls copies widgets to
 * values, UpdateControls works out what is shown, enabled or forced, and FillControls writes the
 * values back. UpdateControls finds widgets by their object name, the decimal dialog id.
 * OnInitDialog must run before the dialog is used, which both exec and showEvent see to. Accepting
 * stores the values and closes; the export itself is left to the caller.
 */
#include "charts/peexportdlg.h"

#include "framework/helprequest.h"
#include "framework/prompter.h"
#include "platform/prompt.h"
#include "platform/strformat.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <initializer_list>

namespace {

// Holds the unit buttons as well as the size fields, font and DPI. UpdateControls hides them all
// for text data and disables them for every format.
constexpr int kSizeControls[] = {1172, 1162, 1163, 1165, 1167, 1168, 1170, 1171, 1169};
constexpr int kSizeLabels[] = {1176, 1178, 1180};

// Two numbers with different jobs: `id` only names the widget for W(), while `index` is the value
// checkedId() later returns, so it has to agree with the Format and Destination enums. The parent
// widget owns the button.
QRadioButton* Radio(QWidget* parent, QLayout* layout, QButtonGroup* group, int id, int index, const char* text)
{
    auto* b = new QRadioButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::number(id));
    group->addButton(b, index);
    layout->addWidget(b);
    return b;
}

void Choose(QButtonGroup* group, int index)
{
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted while
    // the states are set. An index of -1 matches no button and leaves none checked, which is how
    // an unset destination or unit is shown.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(group->id(b) == index);
    group->setExclusive(true);
}

} // namespace

CPEExportDlg::CPEExportDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Export"));
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;

    auto* exportBox = new QGroupBox(QStringLiteral("Export"), this);
    auto* exportLayout = new QVBoxLayout(exportBox);
    // The groups are children of the dialog and draw nothing; they only turn a set of buttons into
    // one number.
    format_ = new QButtonGroup(this);
    Radio(exportBox, exportLayout, format_, 1141, 0, "&EMF");
    Radio(exportBox, exportLayout, format_, 1143, 1, "&WMF");
    Radio(exportBox, exportLayout, format_, 1158, 2, "&BMP");
    Radio(exportBox, exportLayout, format_, 1144, 3, "&JPG");
    Radio(exportBox, exportLayout, format_, 1145, 4, "&PNG");
    Radio(exportBox, exportLayout, format_, 1146, 5, "&Text / Data");
    top->addWidget(exportBox);

    auto* destBox = new QGroupBox(QStringLiteral("Export Destination"), this);
    auto* destLayout = new QVBoxLayout(destBox);
    destination_ = new QButtonGroup(this);
    Radio(destBox, destLayout, destination_, 1148, 0, "&ClipBoard");
    auto* fileRow = new QHBoxLayout;
    Radio(destBox, fileRow, destination_, 1150, 1, "&File");
    auto* browse = new QPushButton(QStringLiteral("B&rowse"), destBox);
    browse->setObjectName(QStringLiteral("1136"));
    fileRow->addWidget(browse);
    destLayout->addLayout(fileRow);
    path_ = new QLineEdit(destBox);
    path_->setObjectName(QStringLiteral("1153"));
    destLayout->addWidget(path_);
    Radio(destBox, destLayout, destination_, 1154, 2, "Pr&inter");
    top->addWidget(destBox);
    outer->addLayout(top);

    auto* sizeBox = new QGroupBox(QStringLiteral("Export Size"), this);
    sizeBox->setObjectName(QStringLiteral("1174"));
    auto* sizeLayout = new QGridLayout(sizeBox);
    unit_ = new QButtonGroup(this);
    auto* unitRow = new QVBoxLayout;
    Radio(sizeBox, unitRow, unit_, 1172, 0, "Pixels");
    Radio(sizeBox, unitRow, unit_, 1162, 1, "Millimeters");
    Radio(sizeBox, unitRow, unit_, 1163, 2, "Inches");
    Radio(sizeBox, unitRow, unit_, 1165, 3, "Points");
    sizeLayout->addLayout(unitRow, 0, 0, 3, 1);
    auto label = [&](int id, const char* text, int row, int column) {
        auto* l = new QLabel(QString::fromUtf8(text), sizeBox);
        l->setObjectName(QString::number(id));
        sizeLayout->addWidget(l, row, column);
        return l;
    };
    label(1176, "Width:", 0, 1);
    width_ = new QLineEdit(sizeBox);
    width_->setObjectName(QStringLiteral("1167"));
    sizeLayout->addWidget(width_, 0, 2);
    label(1178, "/", 0, 3);
    height_ = new QLineEdit(sizeBox);
    height_->setObjectName(QStringLiteral("1168"));
    sizeLayout->addWidget(height_, 0, 4);
    label(1180, "Millimeters", 0, 5);
    largeFont_ = new QCheckBox(QStringLiteral("Large Font"), sizeBox);
    largeFont_->setObjectName(QStringLiteral("1170"));
    sizeLayout->addWidget(largeFont_, 1, 1, 1, 2);
    label(1171, "DPI:", 2, 1);
    dpi_ = new QComboBox(sizeBox);
    dpi_->setObjectName(QStringLiteral("1169"));
    sizeLayout->addWidget(dpi_, 2, 2);
    outer->addWidget(sizeBox);

    auto* buttons = new QHBoxLayout;
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("1160"));
    auto* ok = new QPushButton(QStringLiteral("Export"), this);
    // UpdateControls looks this button up as W(1) to change its text, so the name must stay.
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);

    // Hidden by UpdateControls; F1 reaches the same help page.
    connect(help, &QPushButton::clicked, this, [this] { fw::RequestHelp(this); });
    connect(ok, &QPushButton::clicked, this, &CPEExportDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CPEExportDlg::reject);
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    // These signals come from the user's actions and not from setChecked, setText or
    // setCurrentIndex, so FillControls does not set off another round through them.
    // editingFinished also comes when a field loses focus, and filling_ stops it while fields are
    // being written.
    for (QButtonGroup* g : {format_, destination_, unit_})
        connect(g, &QButtonGroup::idClicked, this, [this] { OnOptionChanged(); });
    connect(largeFont_, &QCheckBox::clicked, this, [this] { OnOptionChanged(); });
    for (QLineEdit* e : {width_, height_, path_}) {
        connect(e, &QLineEdit::textEdited, this, [this] { OnOptionChanged(); });
        connect(e, &QLineEdit::editingFinished, this, [this] { OnOptionChanged(); });
    }
    connect(dpi_, &QComboBox::activated, this, [this] { OnOptionChanged(); });
}

// Searches nested boxes too and gives null for an unknown name. UpdateControls uses the result
// unchecked, so each id it lists needs a widget created in the constructor.
QWidget* CPEExportDlg::W(int id) const { return findChild<QWidget*>(QString::number(id)); }

QStringList CPEExportDlg::DpiTexts() const
{
    QStringList out;
    for (int i = 0; i < dpi_->count(); ++i)
        out << dpi_->itemText(i);
    return out;
}

bool CPEExportDlg::OnInitDialog()
{
    initialised_ = true;
    // The DPI list is still empty in this first pass, and the range test in FillControls leaves
    // its selection alone.
    UpdateControls();
    dpi_->clear();
    dpi_->addItems({QStringLiteral("Off"), QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("300"),
                    QStringLiteral("400"), QStringLiteral("500"), QStringLiteral("600")});
    // Replaces any index stored before the dialog was initialised; a caller wanting another DPI
    // sets it after OnInitDialog.
    m_dpi = 3; // "300"
    dpi_->setCurrentIndex(m_dpi);
    UpdateControls();
    return true;
}

void CPEExportDlg::showEvent(QShowEvent* event)
{
    // Covers a dialog opened with show() instead of exec(); after exec() the flag is already set
    // and this does nothing.
    if (!initialised_)
        OnInitDialog();
    QDialog::showEvent(event);
}

int CPEExportDlg::exec()
{
    if (!initialised_)
        OnInitDialog();
    return QDialog::exec();
}

void CPEExportDlg::UpdateControls()
{
    // References, so a destination or unit forced below changes the public members and reaches the
    // caller. With a destination of -1 none of the destination rules apply and nothing is forced.
    int& f = m_format;
    int& d = m_destination;
    int& u = m_unit;
    if (f != kTextData && d == kFile)
        d = kClipboard; // only text data go to a file

    // Each pass starts with all named widgets shown and enabled, and the rules below only take
    // away. Without this reset, controls hidden for an earlier choice would stay hidden.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w->objectName().isEmpty())
            continue;
        w->setVisible(true);
        w->setEnabled(true);
    }
    W(1160)->setVisible(false);
    path_->setReadOnly(true);
    auto* unit0 = static_cast<QAbstractButton*>(W(1172));
    auto* ok = static_cast<QPushButton*>(W(1));
    unit0->setText(QStringLiteral("Pixels"));
    ok->setText(QStringLiteral("&Export"));
    auto hide = [this](std::initializer_list<int> ids) {
        for (int id : ids)
            W(id)->setVisible(false);
    };
    auto disable = [this](std::initializer_list<int> ids) {
        for (int id : ids)
            W(id)->setEnabled(false);
    };
    // Shared by the vector and the bitmap formats. It runs after the unit text is set, so for a
    // vector format "Full Page" replaces "No Specific Size".
    auto toPrinter = [&] {
        disable({1136});
        hide({1170, 1171, 1169});
        unit0->setText(QStringLiteral("Full Page"));
        ok->setText(QStringLiteral("&Print..."));
    };

    if (f == kEmf || f == kWmf) {
        unit0->setText(QStringLiteral("No Specific Size"));
        if (d == kPrinter) {
            toPrinter();
        } else if (d == kClipboard || d == kFile) {
            if (d == kClipboard)
                disable({1136});
            if (f == kEmf) {
                // The two vector formats differ here. EMF to the clipboard with unit 0 hides that
                // unit's button and moves to unit 1, so the test for unit 0 further down fails and
                // the size fields stay visible. WMF with the same choice keeps unit 0 and its size
                // fields are hidden.
                hide({1172});
                if (u == 0)
                    u = 1;
            } else {
                unit0->setText(QStringLiteral("No Specific Size"));
            }
        }
    } else if (f == kBmp || f == kJpg || f == kPng) {
        if (d == kPrinter)
            toPrinter();
        if (d == kClipboard)
            disable({1136});
        if (d == kClipboard || d == kFile)
            disable({1162, 1163, 1165});
    } else if (f == kTextData) {
        disable({1154});
        // Text data cannot be printed, so the printer falls back to the clipboard. This comes
        // before the clipboard test below, so the same pass also disables the browse button.
        if (d == kPrinter)
            d = kClipboard;
        for (int id : kSizeControls)
            W(id)->setVisible(false);
        hide({1174, 1176, 1178, 1180});
        if (d == kClipboard)
            disable({1136});
    }
    // Unit 0 has no size to show. The test follows the format rules because they may have changed
    // the unit.
    if (u == 0)
        hide({1176, 1178, 1180, 1167, 1168, 1170, 1171, 1169});
    disable({1144, 1145});
    if (f != kTextData)
        disable({1150});
    // Comes after the other rules, so the size controls end up disabled even where a rule leaves
    // them visible: the user sees the caller's size but cannot edit it.
    for (int id : kSizeControls)
        W(id)->setEnabled(false);
    for (int id : kSizeLabels)
        W(id)->setEnabled(false);
    // Has to be last, so that the buttons show a destination or unit forced above.
    FillControls();
}

void CPEExportDlg::FillControls()
{
    // OnOptionChanged returns at once while this is set, so a half-filled dialog is not read back
    // into the values.
    filling_ = true;
    Choose(format_, m_format);
    Choose(destination_, m_destination);
    Choose(unit_, m_unit);
    largeFont_->setChecked(m_largeFont);
    path_->setText(QString::fromStdString(m_path));
    // Up to 15 significant digits without trailing zeros: 210.0 shows as "210" and 0.1 as "0.1".
    width_->setText(QString::fromStdString(fw::Format("%.15g", m_width)));
    height_->setText(QString::fromStdString(fw::Format("%.15g", m_height)));
    // An index outside the list, such as the initial -1, leaves the current selection as it is.
    if (m_dpi >= 0 && m_dpi < dpi_->count())
        dpi_->setCurrentIndex(m_dpi);
    filling_ = false;
}

// Takes all values or none: both sizes are parsed first, and a failure returns before any member
// is written. `quiet` leaves out the message, for calls made while the user is still typing.
bool CPEExportDlg::TakeControls(bool quiet)
{
    const auto w = fw::ParseDouble(std::string(fw::Trim(width_->text().toStdString())));
    const auto h = fw::ParseDouble(std::string(fw::Trim(height_->text().toStdString())));
    if (!w || !h || !std::isfinite(*w) || !std::isfinite(*h)) {
        if (!quiet)
            fw::Notify("Enter a number.", fw::PromptKind::Warning);
        return false;
    }
    m_width = *w;
    m_height = *h;
    // checkedId() is -1 when no button is checked, the value an unset destination or unit starts
    // with, so "none" survives the round trip through the widgets.
    m_format = format_->checkedId();
    m_destination = destination_->checkedId();
    m_unit = unit_->checkedId();
    m_largeFont = largeFont_->isChecked();
    m_path = path_->text().toStdString();
    m_dpi = dpi_->currentIndex();
    return true;
}

void CPEExportDlg::OnOptionChanged()
{
    if (filling_)
        return;
    // A size being typed that does not read yet keeps the last good one.
    const double w = m_width, h = m_height;
    // The choices are taken even though a size does not read. UpdateControls is left out here
    // because its FillControls would write the old number over the text being typed.
    if (!TakeControls(true)) {
        m_format = format_->checkedId();
        m_destination = destination_->checkedId();
        m_unit = unit_->checkedId();
        m_largeFont = largeFont_->isChecked();
        m_dpi = dpi_->currentIndex();
        m_width = w;
        m_height = h;
        return;
    }
    UpdateControls();
}

void CPEExportDlg::OnBrowse()
{
    // Takes the current choices first, because FillControls below writes all the values back and
    // would undo any that had not been stored.
    TakeControls(true);
    fw::FileChooser request;
    request.filter = "Data Files (*.dat *.txt)";
    request.initialPath = "*.dat";
    request.defaultSuffix = "dat";
    // A cancelled chooser gives no path, and the old one stays.
    if (auto path = fw::GetPrompter().ChooseSaveFile(request)) {
        m_path = *path;
        FillControls();
    }
}

void CPEExportDlg::accept()
{
    // With a size that does not read, the user gets the message and the dialog stays open.
    if (!TakeControls(false))
        return;
    QDialog::accept();
}
