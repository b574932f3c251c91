/*
 * Runs the raw and the processed export dialogs from one class, with a variant table supplying the
 * texts, check boxes and viewable files. The constructor copies the prepared inputs into members,
 * builds the controls and then applies the rules for the instrument kind. Export takes the
 * controls into the members, checks the time span, calls the supplied export function and lists
 * the files found on disk, all with the dialog left open. RunExportDialog ties this to the
 * document, whose analog scalings can change while the dialog runs.
 */
#include "app/dialogs/exportdlg.h"

#include "app/dialogs/analogscalingdlg.h"
#include "framework/prompter.h"
#include "platform/dateformat.h"
#include "platform/prompt.h"
#include "platform/shellservices.h"
#include "platform/splitpath.h"
#include "records/analoginput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>

namespace {

// OLE dates count in days, so this is half a second in their unit. It is the tolerance for dates
// that are shown to the second.
constexpr double kHalfSecondDays = 0.5 / 86400.0;

// The Qt display form of the strftime-style date and time forms in force,
// so that the edits show dates as the rest of the program does.
QString QtDisplayFormat(const fw::DateFormat& form)
{
    // Translates one form. Text between the codes is collected in `literal` and quoted, because Qt
    // would take letters in it for fields: "%d.%m.%Y" becomes "dd'.'MM'.'yyyy".
    auto convert = [](const std::string& in) {
        QString out;
        QString literal;
        auto flush = [&] {
            if (!literal.isEmpty()) {
                out += QLatin1Char('\'') + literal + QLatin1Char('\'');
                literal.clear();
            }
        };
        for (std::size_t i = 0; i < in.size(); ++i) {
            // A "%" at the very end has no code after it and is kept as ordinary text.
            if (in[i] != '%' || i + 1 == in.size()) {
                literal += QChar::fromLatin1(in[i]);
                continue;
            }
            const char code = in[++i];
            const char* qt = nullptr;
            switch (code) {
            case 'Y': qt = "yyyy"; break;
            // The two-digit year also gets four digits, so the century can be seen and edited.
            case 'y': qt = "yyyy"; break;
            case 'm': qt = "MM"; break;
            case 'd': qt = "dd"; break;
            case 'e': qt = "d"; break;
            case 'b': case 'h': qt = "MMM"; break;
            case 'B': qt = "MMMM"; break;
            case 'H': qt = "HH"; break;
            // Qt counts "hh" in twelve hours only when the format also holds "AP"; without it the
            // edit shows 0 to 23.
            case 'I': qt = "hh"; break;
            case 'M': qt = "mm"; break;
            case 'S': qt = "ss"; break;
            case 'p': qt = "AP"; break;
            case 'D': qt = "MM/dd/yyyy"; break;
            case 'F': qt = "yyyy-MM-dd"; break;
            case 'T': qt = "HH:mm:ss"; break;
            case 'R': qt = "HH:mm"; break;
            // Both `continue` statements here act on the loop and skip the flush below. A doubled
            // "%" therefore joins the text around it, and an unknown code disappears without
            // splitting that text.
            case '%': literal += QLatin1Char('%'); continue;
            default: continue;
            }
            flush();
            out += QLatin1String(qt);
        }
        flush();
        return out;
    };
    QString date = convert(form.date);
    QString time = convert(form.time);
    // A form that is empty or holds nothing but unknown codes converts to nothing, and an edit
    // needs at least one field to show.
    if (date.isEmpty())
        date = QStringLiteral("yyyy-MM-dd");
    if (time.isEmpty())
        time = QStringLiteral("HH:mm:ss");
    return date + QLatin1Char(' ') + time;
}

QDateTime ToQDateTime(const fw::OleDateTime& dt)
{
    // An invalid date has no fields to read, so the edit starts at the current time.
    if (!dt.IsValid())
        return QDateTime::currentDateTimeUtc();
    // The fields are carried over as they stand. UTC has no daylight-saving gaps, so no time of
    // day is missing or shifted on the way.
    return QDateTime(QDate(dt.GetYear(), dt.GetMonth(), dt.GetDay()),
                     QTime(dt.GetHour(), dt.GetMinute(), dt.GetSecond()), Qt::UTC);
}

fw::OleDateTime FromQDateTime(const QDateTime& qt)
{
    const QDate d = qt.date();
    const QTime t = qt.time();
    return fw::OleDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

// Whole seconds since the OLE epoch, so that a limit carrying milliseconds
// compares equal to the edit that shows it.
double WholeSeconds(const fw::OleDateTime& dt)
{
    // The small addition catches products that land just under a whole second: 0.9999999999 still
    // counts as 1 and not as 0.
    return std::floor(dt.GetValue() * 86400.0 + 1e-6);
}

bool IsZeroDate(const fw::OleDateTime& dt)
{
    return dt.IsValid() && std::fabs(dt.GetValue()) < kHalfSecondDays;
}

QString Q(const char* text) { return QString::fromUtf8(text); }

} // namespace

// The third value is the `processed` flag, on which OnInitDialog and OnOK branch.
const ExportDialogVariant CRawDataExportDlg::kVariant{
    235, "Export Raw Data", false, kRawExportBoxes, kRawViewFiles, "I&nclude velocity time", "&Profile interpolation",
    "&From", "&To"};

const ExportDialogVariant CProcDataExportDlg::kVariant{
    229, "Export Processed Data", true, kProcessedExportBoxes, kProcessedViewFiles, "Include velocit&y time",
    "Profile interpolatio&n", "&From:", "&To:"};

CExportDataDlg::CExportDataDlg(const ExportDialogVariant& variant, const COmbrelGUIDoc::ExportDialogInputs& inputs,
                               CAnalogInput& input1, CAnalogInput& input2, ExportFunction exportFunction,
                               QWidget* parent)
    : QDialog(parent), variant_(variant), dataPath_(inputs.dataPath), input1_(input1), input2_(input2),
      export_(std::move(exportFunction)), analogScalingEditor_(&CAnalogScalingDlg::EditAnalogInputs)
{
    m_instrumentKind = inputs.instrumentKind;
    m_start = inputs.start;
    m_end = inputs.end;
    m_delimiter = inputs.separator;
    m_folder = inputs.folder;
    m_bits = inputs.bits;
    m_includeVelocityTime = inputs.includeVelocityTime;
    m_profileInterpolation = inputs.profileInterpolation;
    m_analogInputScaling = inputs.analogInputScaling;
    m_rawPings = inputs.rawPings;
    waveResults_ = inputs.waveResults;
    astResults_ = inputs.astResults;
    setObjectName(QString::number(variant_.resourceId));
    setWindowTitle(Q(variant_.title));
    // The order matters: OnInitDialog shows the members set above in controls that BuildLayout has
    // to create first.
    BuildLayout();
    OnInitDialog();
}

void CExportDataDlg::BuildLayout()
{
    auto* files = new QGroupBox(QStringLiteral("Data files"), this);
    auto* filesGrid = new QGridLayout(files);
    // Rounded up, so seven boxes give four rows, with boxes 0 to 3 in the first column and 4 to 6
    // in the second. With no boxes this is zero, but then the loop that divides by it does not
    // run.
    const int rows = static_cast<int>((variant_.boxes.size() + 1) / 2);
    for (std::size_t i = 0; i < variant_.boxes.size(); ++i) {
        auto* box = new QCheckBox(Q(variant_.boxes[i].label), files);
        box->setObjectName(QString::number(variant_.boxes[i].controlId));
        filesGrid->addWidget(box, static_cast<int>(i) % rows, static_cast<int>(i) / rows);
        // Kept in the order of variant_.boxes, because the other methods use one index for a box
        // and its table entry.
        boxes_.push_back(box);
    }

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* optionsLayout = new QGridLayout(options);
    auto option = [&](int id, const char* text, int row) {
        auto* box = new QCheckBox(Q(text), options);
        box->setObjectName(QString::number(id));
        optionsLayout->addWidget(box, row, 0, 1, 2);
        return box;
    };
    includeVelocityTime_ = option(1328, variant_.includeVelocityTimeText, 0);
    profileInterpolation_ = option(1336, variant_.profileInterpolationText, 1);
    analogScaling_ = option(1517, "Ana&log input scaling", 2);
    rawPings_ = option(1518, "&Raw pings", 3);
    auto* delimiterLabel = new QLabel(QStringLiteral("Deli&miter"), options);
    delimiterEdit_ = new QLineEdit(options);
    delimiterEdit_->setObjectName(QStringLiteral("1575"));
    delimiterEdit_->setMaxLength(16);
    delimiterLabel->setBuddy(delimiterEdit_);
    optionsLayout->addWidget(delimiterLabel, 4, 0);
    optionsLayout->addWidget(delimiterEdit_, 4, 1);

    auto* span = new QGridLayout;
    // Read once while the dialog is built, so both edits share one form and a later change of the
    // setting does not reach an open dialog.
    const QString displayFormat = QtDisplayFormat(fw::CurrentDateFormat());
    // The label comes back through a reference because OnInitDialog disables it together with its
    // edit.
    auto dateEdit = [&](int labelId, const char* labelText, int editId, int row, QLabel*& label) {
        label = new QLabel(Q(labelText), this);
        label->setObjectName(QString::number(labelId));
        auto* edit = new QDateTimeEdit(this);
        edit->setObjectName(QString::number(editId));
        // The same time specification as in ToQDateTime, so hours pass through the edit unchanged.
        edit->setTimeSpec(Qt::UTC);
        edit->setDisplayFormat(displayFormat);
        edit->setCalendarPopup(true);
        label->setBuddy(edit);
        span->addWidget(label, row, 0);
        span->addWidget(edit, row, 1);
        return edit;
    };
    startEdit_ = dateEdit(1493, variant_.fromText, 1304, 0, fromLabel_);
    endEdit_ = dateEdit(1494, variant_.toText, 1214, 1, toLabel_);

    auto* destination = new QGroupBox(QStringLiteral("Destination"), this);
    auto* destinationLayout = new QHBoxLayout(destination);
    folderEdit_ = new QLineEdit(destination);
    folderEdit_->setObjectName(QStringLiteral("1135"));
    auto* browse = new QPushButton(QStringLiteral("..."), destination);
    browse->setObjectName(QStringLiteral("1136"));
    // An auto-default button becomes the default while it has the focus, and Enter would then open
    // the folder choice instead of exporting.
    browse->setAutoDefault(false);
    destinationLayout->addWidget(folderEdit_, 1);
    destinationLayout->addWidget(browse);

    auto* viewLabel = new QLabel(QStringLiteral("&View file"), this);
    viewFiles_ = new QComboBox(this);
    viewFiles_->setObjectName(QStringLiteral("1179"));
    viewFiles_->setMinimumContentsLength(24);
    viewLabel->setBuddy(viewFiles_);

    auto* buttons = new QDialogButtonBox(this);
    auto* exportButton = buttons->addButton(QStringLiteral("Export"), QDialogButtonBox::AcceptRole);
    exportButton->setObjectName(QStringLiteral("1"));
    exportButton->setDefault(true);
    auto* doneButton = buttons->addButton(QStringLiteral("Done"), QDialogButtonBox::RejectRole);
    doneButton->setObjectName(QStringLiteral("2"));
    doneButton->setAutoDefault(false);

    auto* right = new QVBoxLayout;
    right->addWidget(options);
    right->addLayout(span);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(files);
    top->addLayout(right);
    auto* view = new QHBoxLayout;
    view->addWidget(viewLabel);
    view->addWidget(viewFiles_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(destination);
    layout->addLayout(view);
    layout->addWidget(buttons);

    // "Export" keeps the dialog open; "Done" and Esc close it.
    connect(exportButton, &QPushButton::clicked, this, &CExportDataDlg::OnOK);
    connect(doneButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &CExportDataDlg::OnBrowseFolder);
    // `clicked` comes from the user alone. With `toggled`, setting the box in ShowValues would
    // open the scaling dialog too.
    connect(analogScaling_, &QCheckBox::clicked, this, &CExportDataDlg::OnAnalogScaling);
    // `activated` is emitted for a user's choice, also of the entry already current, and not while
    // FillViewFileList fills the list.
    connect(viewFiles_, &QComboBox::activated, this, &CExportDataDlg::OnViewFile);
}

// Gives null when this variant has no box with that number, which DisableAndClear accepts.
QCheckBox* CExportDataDlg::Box(int id) const
{
    for (std::size_t i = 0; i < variant_.boxes.size(); ++i)
        if (variant_.boxes[i].controlId == id)
            return boxes_[i];
    return nullptr;
}

void CExportDataDlg::DisableAndClear(QCheckBox* box)
{
    if (box == nullptr)
        return;
    // Disabling alone would not be enough, because TakeValues also reads the check marks of
    // disabled boxes.
    box->setChecked(false);
    box->setEnabled(false);
}

void CExportDataDlg::OnInitDialog()
{
    // Controls first, then the rules by kind act on what they show.
    ShowValues();
    // A zero date stands for an open end. Its edit is disabled, and that state later tells
    // TakeValues to leave the member alone.
    if (IsZeroDate(m_start)) {
        fromLabel_->setEnabled(false);
        startEdit_->setEnabled(false);
    }
    if (IsZeroDate(m_end)) {
        toLabel_->setEnabled(false);
        endEdit_->setEnabled(false);
    }
    // The span the dialog opened with becomes the limit for later edits. It is copied before the
    // user can change m_start or m_end.
    startLimit_ = m_start;
    endLimit_ = m_end;

    if (!variant_.processed) {
        if (m_instrumentKind == 2 || m_instrumentKind == 3) {
            DisableAndClear(Box(1311));
            DisableAndClear(Box(1307));
        } else if (m_instrumentKind == 5) {
            DisableAndClear(Box(1307));
            DisableAndClear(Box(1205));
            DisableAndClear(Box(1311));
            DisableAndClear(includeVelocityTime_);
            DisableAndClear(profileInterpolation_);
        }
    } else {
        if (m_instrumentKind == 5) {
            includeVelocityTime_->setEnabled(false);
            DisableAndClear(profileInterpolation_);
        }
        // The wave results of a deployment that records waves can be
        // exported; the surface-tracking series only where it tracks.
        for (std::size_t i = 0; i < variant_.boxes.size(); ++i)
            if (variant_.boxes[i].wave &&
                (!waveResults_ || (variant_.boxes[i].bits == kExportAstTimeSeries && !astResults_)))
                DisableAndClear(boxes_[i]);
        // Applies to every instrument kind in the processed variant, so the next TakeValues sets
        // m_includeVelocityTime to 0 whatever was passed in.
        DisableAndClear(includeVelocityTime_);
    }
    // Disabled but not cleared: the value passed in stays visible and still goes to the export
    // function.
    rawPings_->setEnabled(false);
}

void CExportDataDlg::ShowValues()
{
    // One shared bit is enough to check a box. If an entry has several bits and only some are set,
    // the box shows as checked and TakeValues later adds all of them.
    for (std::size_t i = 0; i < variant_.boxes.size(); ++i)
        boxes_[i]->setChecked((m_bits & variant_.boxes[i].bits) != 0);
    includeVelocityTime_->setChecked(m_includeVelocityTime != 0);
    profileInterpolation_->setChecked(m_profileInterpolation != 0);
    analogScaling_->setChecked(m_analogInputScaling != 0);
    rawPings_->setChecked(m_rawPings != 0);
    startEdit_->setDateTime(ToQDateTime(m_start));
    endEdit_->setDateTime(ToQDateTime(m_end));
    delimiterEdit_->setText(QString::fromStdString(m_delimiter));
    folderEdit_->setText(QString::fromStdString(m_folder));
}

// Takes everything over without a check, even a span that OnOK then refuses, so the members
// afterwards match what is on screen.
void CExportDataDlg::TakeValues()
{
    m_includeVelocityTime = includeVelocityTime_->isChecked() ? 1 : 0;
    m_profileInterpolation = profileInterpolation_->isChecked() ? 1 : 0;
    m_analogInputScaling = analogScaling_->isChecked() ? 1 : 0;
    m_rawPings = rawPings_->isChecked() ? 1 : 0;
    // A disabled edit stands for an end left open: its member stays.
    if (startEdit_->isEnabled())
        m_start = FromQDateTime(startEdit_->dateTime());
    if (endEdit_->isEnabled())
        m_end = FromQDateTime(endEdit_->dateTime());
    m_delimiter = delimiterEdit_->text().toStdString();
    m_folder = folderEdit_->text().toStdString();
    // The selection is rebuilt from the boxes alone.
    m_bits = 0;
    // Bits that no box of this variant stands for are lost here.
    for (std::size_t i = 0; i < variant_.boxes.size(); ++i)
        if (boxes_[i]->isChecked())
            m_bits |= variant_.boxes[i].bits;
}

bool CExportDataDlg::IsSpanValid() const
{
    const double start = WholeSeconds(m_start);
    const double end = WholeSeconds(m_end);
    // Both tests are needed: 10.1 s to 10.9 s is long enough but lies within one second, and 10.9
    // s to 11.0 s crosses a second but lasts only 0.1 s. The negated comparison also refuses a NaN
    // difference, which a plain "less than" would let through.
    if (!(m_end.GetValue() - m_start.GetValue() >= kHalfSecondDays) || !(start < end))
        return false;
    // A limit counts only when it and the date tested against it are valid. The user can narrow
    // the original span but not widen it.
    if (m_start.IsValid() && startLimit_.IsValid() && start < WholeSeconds(startLimit_))
        return false;
    if (m_end.IsValid() && endLimit_.IsValid() && end > WholeSeconds(endLimit_))
        return false;
    return true;
}

void CExportDataDlg::OnOK()
{
    TakeValues();
    // A refused span ends the step before anything is written, and the view list keeps the files
    // of the previous export.
    if (!IsSpanValid()) {
        fw::Notify(kInvalidSpanText, fw::PromptKind::Error);
        return;
    }
    // With no box checked nothing is exported, yet the list below is still rebuilt, so files
    // already in the folder can be viewed.
    if (m_bits > 0 && export_)
        export_(m_start, m_end, m_folder, m_includeVelocityTime, m_profileInterpolation, m_rawPings,
                m_analogInputScaling, m_delimiter, m_bits, !variant_.processed, variant_.processed);
    BuildBaseName();
    FillViewFileList();
}

// Has to run before FillViewFileList, which appends its endings to baseName_. It is repeated for
// each export because the folder may have changed.
void CExportDataDlg::BuildBaseName()
{
    baseName_ = COmbrelGUIDoc::BuildExportBaseName(m_folder, dataPath_);
}

void CExportDataDlg::FillViewFileList()
{
    viewFiles_->clear();
    // Missing files are skipped, so rows and table entries drift apart. Each row therefore carries
    // its table index: if only entry 2 exists, it is row 0 with data 2.
    for (std::size_t i = 0; i < variant_.viewFiles.size(); ++i) {
        const std::filesystem::path path(baseName_ + variant_.viewFiles[i].ending);
        std::error_code ec;
        // With the error code, a folder that cannot be read counts as having no such file instead
        // of raising an exception.
        if (std::filesystem::is_regular_file(path, ec))
            viewFiles_->addItem(Q(variant_.viewFiles[i].text), static_cast<int>(i));
    }
    if (viewFiles_->count() > 0)
        viewFiles_->setCurrentIndex(0);
}

// Works from the base name of the last export and not from the folder edit, so the listed files
// still open after the user has typed another folder.
void CExportDataDlg::OnViewFile(int index)
{
    if (index < 0 || index >= viewFiles_->count())
        return;
    bool ok = false;
    // Turns the row back into its index in variant_.viewFiles; data that is no number or lies
    // outside the table opens nothing.
    const int entry = viewFiles_->itemData(index).toInt(&ok);
    if (!ok || entry < 0 || static_cast<std::size_t>(entry) >= variant_.viewFiles.size())
        return;
    // One argument, never a command line: blanks, ";" and "$" stay part of
    // the name. A viewer that cannot be started gives no message.
    (void)fw::GetShellServices().OpenFile(baseName_ + variant_.viewFiles[static_cast<std::size_t>(entry)].ending);
}

void CExportDataDlg::OnBrowseFolder()
{
    // The edits are taken first because ShowValues below rewrites every control from the members.
    // Without this, a typed delimiter or date would be lost, and the choice would not start from
    // the typed folder.
    TakeValues();
    const auto chosen = fw::GetPrompter().ChooseFolder(kBrowseTitle, m_folder);
    // A chosen folder is kept whole, a dot in its name included.
    if (chosen)
        m_folder = *chosen;
    ShowValues();
}

void CExportDataDlg::OnAnalogScaling(bool checked)
{
    m_analogInputScaling = checked ? 1 : 0;
    // Clearing the box only records the choice. Cancelling the editor leaves the box checked and
    // both scalings as they were.
    if (!checked || !analogScalingEditor_)
        return;
    // The dialog edits copies; the document's scalings change only on OK.
    CAnalogInput copy1 = input1_;
    CAnalogInput copy2 = input2_;
    if (analogScalingEditor_(this, copy1, copy2)) {
        input1_ = copy1;
        input2_ = copy2;
    }
}

namespace {

// Shared by both menu commands. The inputs are prepared once, before the dialog exists, so the
// dialog shows the document's state at that moment.
void RunExportDialog(QWidget* parent, COmbrelGUIDoc& doc, bool processed)
{
    const COmbrelGUIDoc::ExportDialogInputs inputs = doc.PrepareExportDialog(processed);
    // Holds the document by reference. That works because the function belongs to a dialog that is
    // local here and ends before this call returns.
    ExportFunction exportFunction = [&doc](const fw::OleDateTime& from, const fw::OleDateTime& to,
                                           const std::string& folder, std::int32_t includeVelocityTime,
                                           std::int32_t profileInterpolation, std::int32_t rawPings,
                                           std::int32_t analogInputScaling, const std::string& separator,
                                           std::uint32_t bits, bool raw, bool proc) {
        return doc.Export(from, to, folder, includeVelocityTime, profileInterpolation, rawPings, analogInputScaling,
                          separator, bits, raw, proc);
    };
    if (processed) {
        CProcDataExportDlg dlg(inputs, doc.m_analogInput1, doc.m_analogInput2, std::move(exportFunction), parent);
        // The result is not needed: exports run and scalings are stored while the dialog is open,
        // so closing it has nothing left to apply.
        fw::GetPrompter().RunModal(dlg);
    } else {
        CRawDataExportDlg dlg(inputs, doc.m_analogInput1, doc.m_analogInput2, std::move(exportFunction), parent);
        fw::GetPrompter().RunModal(dlg);
    }
}

} // namespace

void OnExportRawData(QWidget* parent, COmbrelGUIDoc& doc) { RunExportDialog(parent, doc, false); }

void OnExportProcessedData(QWidget* parent, COmbrelGUIDoc& doc) { RunExportDialog(parent, doc, true); }
