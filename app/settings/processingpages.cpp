/*
 * Edits two parameter records, one for current-data quality control and one for waves, each
 * through a settings page that holds a pointer to its record. Values travel in two steps:
 * LoadSettings copies the record into page members and FillControls shows them, while TakeControls
 * reads the controls back into the members and StoreSettings alone writes the record. A user's
 * change therefore stays in the page until StoreSettings runs. The wave page also passes its
 * members through UpdateControls, which forces them into what the instrument offers before they
 * are shown. Both pages share one flag that keeps exchanges from nesting.
 */
#include "app/settings/processingpages.h"

#include "app/settings/procsettingspsh.h"
#include "records/profprocparam.h"
#include "records/waveprocparam.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Runs `f` unless an exchange is already under way: a message box or a
// focus change made by one exchange must not start another.
template <typename F>
bool Guarded(bool& busy, F f)
{
    // A nested call reports success without reading anything, so its caller carries on as usual
    // and the outer exchange finishes the work.
    if (busy)
        return true;
    busy = true;
    const bool ok = f();
    busy = false;
    return ok;
}

// One flag for both pages: while either page reads its controls, a TakeControls on the other is
// skipped as well.
bool g_exchanging = false;

} // namespace

// ---- Current Data Quality Control ------------------------------------------

CProcCurrentPpg::CProcCurrentPpg(CProcSettingsPsh* sheet, CProfProcParam* record)
    : SettingsPage(sheet, QStringLiteral("Current Data Quality Control")), m_record(record)
{
    setObjectName(QStringLiteral("page%1").arg(kResourceId));
    auto* grid = new QGridLayout(this);

    auto* range = new QGroupBox(QStringLiteral("Profiling range limits"), this);
    auto* rangeGrid = new QGridLayout(range);
    m_sidelobeBox = AddCheck(1124, QStringLiteral("Side&lobe rejection (%)"));
    QLineEdit* sidelobe = AddEdit(1073);
    // The last argument of AddRadio is the button's id in its group. That id is the value kept in
    // the member, so here 0 means surface and 1 bottom, and the record receives it unchanged.
    m_surfaceGroup = new QButtonGroup(this);
    QRadioButton* surface = AddRadio(1173, QStringLiteral("&Surface"), m_surfaceGroup, 0);
    QRadioButton* bottom = AddRadio(1088, QStringLiteral("&Bottom"), m_surfaceGroup, 1);
    rangeGrid->addWidget(m_sidelobeBox, 0, 0);
    rangeGrid->addWidget(sidelobe, 0, 1);
    rangeGrid->addWidget(surface, 1, 0);
    rangeGrid->addWidget(bottom, 1, 1);

    auto* coords = new QGroupBox(QStringLiteral("Coordinate system"), this);
    auto* coordGrid = new QGridLayout(coords);
    m_removeTiltBox = AddCheck(1094, QStringLiteral("&Remove tilt effects"));
    QLineEdit* compass = AddEdit(1182);
    QLineEdit* pressure = AddEdit(1206);
    coordGrid->addWidget(m_removeTiltBox, 0, 0, 1, 2);
    coordGrid->addWidget(AddLabel(0, QStringLiteral("&Compass offset (deg)"), compass), 1, 0);
    coordGrid->addWidget(compass, 1, 1);
    coordGrid->addWidget(AddLabel(0, QStringLiteral("&Pressure offset (m)"), pressure), 2, 0);
    coordGrid->addWidget(pressure, 2, 1);

    auto* fish = new QGroupBox(QStringLiteral("Fish rejection"), this);
    auto* fishGrid = new QGridLayout(fish);
    m_lowSnrBox = AddCheck(1123, QStringLiteral("Low SNR &threshold (dB)"));
    QLineEdit* lowSnr = AddEdit(1068);
    m_echoSpikeBox = AddCheck(1122, QStringLiteral("&Echo spikes (dB)"));
    QLineEdit* echo = AddEdit(1071);
    m_velocityVariationBox = AddCheck(1121, QStringLiteral("&Velocity variations (#Stdev)"));
    QLineEdit* variation = AddEdit(1089);
    m_lowCorrelationBox = AddCheck(1126, QStringLiteral("Lo&w correlation threshold (%)"));
    QLineEdit* correlation = AddEdit(1078);
    fishGrid->addWidget(m_lowSnrBox, 0, 0);
    fishGrid->addWidget(lowSnr, 0, 1);
    fishGrid->addWidget(m_echoSpikeBox, 1, 0);
    fishGrid->addWidget(echo, 1, 1);
    fishGrid->addWidget(m_velocityVariationBox, 2, 0);
    fishGrid->addWidget(variation, 2, 1);
    fishGrid->addWidget(m_lowCorrelationBox, 3, 0);
    fishGrid->addWidget(correlation, 3, 1);

    auto* beams = new QGroupBox(QStringLiteral("Beam rejection"), this);
    auto* beamBox = new QVBoxLayout(beams);
    // The ids 0 to 4 are the beam choices that BeamChoiceFromRecord and BeamChoiceToRecord
    // translate; renumbering the buttons means changing both functions.
    m_beamGroup = new QButtonGroup(this);
    beamBox->addWidget(AddRadio(1194, QStringLiteral("Use &all beams"), m_beamGroup, 0));
    beamBox->addWidget(AddRadio(1195, QStringLiteral("Use beams &1 && 2"), m_beamGroup, 1));
    beamBox->addWidget(AddRadio(1196, QStringLiteral("Use beams 1 && &3"), m_beamGroup, 2));
    beamBox->addWidget(AddRadio(1197, QStringLiteral("Use beams &2 && 3"), m_beamGroup, 3));
    beamBox->addWidget(AddRadio(1198, QStringLiteral("Reject beam &4"), m_beamGroup, 4));

    grid->addWidget(range, 0, 0);
    grid->addWidget(coords, 1, 0);
    grid->addWidget(fish, 0, 1);
    grid->addWidget(beams, 1, 1);

    // Ties each edit field to the member that holds its number. TakeControls and FillControls
    // below handle just the buttons themselves and leave the numbers to the base class, and the
    // loop at the end of the constructor wires the signals from this same list.
    m_fields.emplace_back(echo, &m_echoSpikeThreshold);
    m_fields.emplace_back(lowSnr, &m_lowSnrThreshold);
    m_fields.emplace_back(variation, &m_velocityVariation);
    m_fields.emplace_back(sidelobe, &m_sidelobePercent);
    m_fields.emplace_back(compass, &m_compassOffset);
    m_fields.emplace_back(pressure, &m_pressureOffset);
    m_fields.emplace_back(correlation, &m_correlationThreshold, DdxField::Kind::Unsigned);

    // Kept in the dialog but not offered: their values are still exchanged
    // and stored.
    m_beamGroup->button(4)->hide();
    m_lowCorrelationBox->hide();
    correlation->hide();

    // Qt emits clicked for a user's action but not for setChecked, so FillControls can set these
    // boxes without marking the sheet as modified.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(m_removeTiltBox), static_cast<QAbstractButton*>(m_sidelobeBox),
                               static_cast<QAbstractButton*>(m_lowSnrBox), static_cast<QAbstractButton*>(m_velocityVariationBox),
                               static_cast<QAbstractButton*>(m_echoSpikeBox), static_cast<QAbstractButton*>(m_lowCorrelationBox)})
        connect(b, &QAbstractButton::clicked, this, [this] { OnClicked(); });
    connect(m_surfaceGroup, &QButtonGroup::buttonClicked, this, [this] { OnClicked(); });
    connect(m_beamGroup, &QButtonGroup::buttonClicked, this, [this] { OnClicked(); });
    for (const DdxField& f : m_fields) {
        QLineEdit* e = f.Edit();
        // textEdited comes from typing and not from setText, so filling the field by code does not
        // come back here as an edit.
        connect(e, &QLineEdit::textEdited, this, [this, e] { OnEditChange(e); });
        // editingFinished comes on Enter or when the field loses focus, and takes the value once
        // more.
        connect(e, &QLineEdit::editingFinished, this, [this, e] { OnEditChange(e); });
    }
}

// Bit n-1 of the mask stands for beam n: 3 is beams 1 and 2, 5 is beams 1 and 3, 6 is beams 2 and
// 3. A zero subset means all beams whatever the mask holds, and so does a mask outside these
// three: subset 1 with mask 7 gives choice 0.
int CProcCurrentPpg::BeamChoiceFromRecord(std::uint8_t subset, std::int32_t mask)
{
    if (subset == 0)
        return 0;
    switch (mask) {
    case 3:
        return 1;
    case 5:
        return 2;
    case 6:
        return 3;
    default:
        return 0;
    }
}

// The inverse of BeamChoiceFromRecord. Choice 2 gives subset 1 and mask 5; a choice outside 1 to
// 3, such as 4 from the hidden button, is written as all beams, with subset and mask both 0.
void CProcCurrentPpg::BeamChoiceToRecord(int choice, std::uint8_t& subset, std::int32_t& mask)
{
    static constexpr std::int32_t kMasks[] = {0, 3, 5, 6};
    if (choice >= 1 && choice <= 3) {
        subset = 1;
        mask = kMasks[choice];
    } else {
        subset = 0;
        mask = 0;
    }
}

// Overwrites the members alone; the controls keep their old contents until FillControls runs.
void CProcCurrentPpg::LoadSettings()
{
    const CProfProcParam& r = *m_record;
    m_echoSpikeThreshold = r.m_echoSpikeThreshold;
    m_lowSnrThreshold = r.m_lowSnrThreshold;
    // Truncated toward zero; a value beyond the int32 range is clamped first.
    m_velocityVariation = std::isfinite(r.m_velocityVariationThreshold)
                              ? static_cast<std::int32_t>(std::clamp(r.m_velocityVariationThreshold, -2147483648.0, 2147483647.0))
                              : 0;
    // The record holds a fraction and the page a percentage: 0.95 is shown as 95, and
    // StoreSettings turns it back with the factor 0.01.
    m_sidelobePercent = r.m_sidelobeFactor * 100.0;
    m_surfaceOrBottom = r.m_surfaceOrBottom;
    // Any nonzero flag in the record counts as set. StoreSettings writes back plain 0 or 1, so a 2
    // in the record returns as 1.
    m_removeTilt = r.m_removeTilt != 0;
    m_beamChoice = BeamChoiceFromRecord(r.m_beamSubset, r.m_beamMask);
    m_sidelobeCheck = r.m_sidelobeCheck != 0;
    m_lowSnrCheck = r.m_lowSnrCheck != 0;
    m_compassOffset = r.m_compassOffset;
    m_pressureOffset = r.m_pressureOffset;
    m_velocityVariationCheck = r.m_velocityVariationCheck != 0;
    m_echoSpikeCheck = r.m_echoSpikeCheck != 0;
    m_lowCorrelationCheck = r.m_lowCorrelationCheck != 0;
    m_correlationThreshold = r.m_correlationThreshold;
}

// Writes what the members hold and does not look at the controls, so TakeControls must have run
// after the last change.
bool CProcCurrentPpg::StoreSettings()
{
    CProfProcParam& r = *m_record;
    r.m_echoSpikeThreshold = m_echoSpikeThreshold;
    r.m_lowSnrThreshold = m_lowSnrThreshold;
    r.m_velocityVariationThreshold = m_velocityVariation;
    r.m_sidelobeFactor = m_sidelobePercent * 0.01;
    // The page has a single percentage for both side-lobe factors. LoadSettings reads only the
    // first, so a differing second factor is replaced by the first on storing.
    r.m_secondSidelobeFactor = m_sidelobePercent * 0.01;
    r.m_surfaceOrBottom = m_surfaceOrBottom;
    r.m_removeTilt = m_removeTilt ? 1 : 0;
    BeamChoiceToRecord(m_beamChoice, r.m_beamSubset, r.m_beamMask);
    r.m_sidelobeCheck = m_sidelobeCheck ? 1 : 0;
    r.m_lowSnrCheck = m_lowSnrCheck ? 1 : 0;
    r.m_compassOffset = m_compassOffset;
    r.m_pressureOffset = m_pressureOffset;
    r.m_velocityVariationCheck = m_velocityVariationCheck ? 1 : 0;
    r.m_echoSpikeCheck = m_echoSpikeCheck ? 1 : 0;
    r.m_lowCorrelationCheck = m_lowCorrelationCheck ? 1 : 0;
    r.m_correlationThreshold = m_correlationThreshold;
    // The wave page edits a compass and a pressure offset too, in its own record. The sheet is
    // told last, when this record already holds the new offsets.
    if (m_sheet != nullptr)
        m_sheet->SyncOffsets();
    return true;
}

bool CProcCurrentPpg::TakeControls()
{
    return Guarded(g_exchanging, [this] {
        // The numbers go first. If the base class refuses them, the buttons are not read and their
        // members keep the values of the previous exchange.
        if (!SettingsPage::TakeControls())
            return false;
        m_surfaceOrBottom = CheckedIndex(m_surfaceGroup);
        m_removeTilt = m_removeTiltBox->isChecked();
        m_beamChoice = CheckedIndex(m_beamGroup);
        m_sidelobeCheck = m_sidelobeBox->isChecked();
        m_lowSnrCheck = m_lowSnrBox->isChecked();
        m_velocityVariationCheck = m_velocityVariationBox->isChecked();
        m_echoSpikeCheck = m_echoSpikeBox->isChecked();
        m_lowCorrelationCheck = m_lowCorrelationBox->isChecked();
        return true;
    });
}

void CProcCurrentPpg::FillControls()
{
    SettingsPage::FillControls();
    CheckIndex(m_surfaceGroup, m_surfaceOrBottom);
    m_removeTiltBox->setChecked(m_removeTilt);
    CheckIndex(m_beamGroup, m_beamChoice);
    m_sidelobeBox->setChecked(m_sidelobeCheck);
    m_lowSnrBox->setChecked(m_lowSnrCheck);
    m_velocityVariationBox->setChecked(m_velocityVariationCheck);
    m_echoSpikeBox->setChecked(m_echoSpikeCheck);
    m_lowCorrelationBox->setChecked(m_lowCorrelationCheck);
}

// Starts again from the record each time the page is shown, so whatever changed there in the
// meantime appears. Members not yet stored are lost here, which is why StoreSettings has to run
// before the page is shown again.
void CProcCurrentPpg::OnSetActive()
{
    LoadSettings();
    FillControls();
}

void CProcCurrentPpg::OnClicked()
{
    // The signal goes out before the members are updated: a slot connected directly still finds
    // the old values in the page.
    emit Modified();
    TakeControls();
}

void CProcCurrentPpg::OnEditChange(QLineEdit* edit)
{
    emit Modified();
    // A lone "-" is the start of a negative number being typed.
    if (edit->text() != QStringLiteral("-"))
        TakeControls();
}

// ---- Wave Parameters --------------------------------------------------------

CProcWavePpg::CProcWavePpg(CProcSettingsPsh* sheet, CWaveProcParam* record)
    : SettingsPage(sheet, QStringLiteral("Wave Parameters")), m_record(record)
{
    setObjectName(QStringLiteral("page%1").arg(kResourceId));
    auto* grid = new QGridLayout(this);

    auto* method = new QGroupBox(QStringLiteral("Method"), this);
    auto* methodBox = new QVBoxLayout(method);
    // Ids 0 to 3 are the record's method numbers 1 to 4 less one. They follow the order on the
    // page and not the control numbers, where 1119 comes before 1118.
    m_methodGroup = new QButtonGroup(this);
    methodBox->addWidget(AddRadio(1116, QStringLiteral("P&UV (Sorvanta/Pellan)"), m_methodGroup, 0));
    methodBox->addWidget(AddRadio(1117, QStringLiteral("SU&V (TAVO/AST)"), m_methodGroup, 1));
    methodBox->addWidget(AddRadio(1119, QStringLiteral("&MLM (TAVO)"), m_methodGroup, 2));
    methodBox->addWidget(AddRadio(1118, QStringLiteral("M&LMST (TAVO/AST)"), m_methodGroup, 3));

    auto* spectrum = new QGroupBox(QStringLiteral("Spectrum"), this);
    auto* spectrumBox = new QVBoxLayout(spectrum);
    // These ids are positions in the group, not the record's basis values: the last two are
    // swapped in the record, and SpectrumIndexFromBasis and BasisFromSpectrumIndex translate.
    m_spectrumGroup = new QButtonGroup(this);
    spectrumBox->addWidget(AddRadio(1173, QStringLiteral("&Pressure based"), m_spectrumGroup, 0));
    spectrumBox->addWidget(AddRadio(1175, QStringLiteral("Vel&ocity based"), m_spectrumGroup, 1));
    spectrumBox->addWidget(AddRadio(1177, QStringLiteral("&AST based"), m_spectrumGroup, 2));
    spectrumBox->addWidget(AddRadio(1115, QStringLiteral("Optimi&zed"), m_spectrumGroup, 3));

    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    auto* directionBox = new QHBoxLayout(direction);
    static const char* const kBeamTexts[] = {"Beam&1", "Beam&2", "Beam&3", "Beam&4", "Beam&5"};
    static constexpr int kBeamIds[] = {1147, 1149, 1151, 1152, 1155};
    // Box i stands for bit i of the record's beam bits. The fifth box is hidden by UpdateControls,
    // yet it is still filled, read and stored, so a set fifth bit survives an edit.
    for (int i = 0; i < 5; ++i) {
        m_beamBoxes[i] = AddCheck(kBeamIds[i], QString::fromLatin1(kBeamTexts[i]));
        directionBox->addWidget(m_beamBoxes[i]);
    }

    auto* smoothing = new QGroupBox(QStringLiteral("&Smoothing"), this);
    auto* smoothingGrid = new QGridLayout(smoothing);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("slider1100"));
    // Four positions for the four smoothing values; the slider spans columns 1 to 4 so that the
    // labels 16 to 128 in the row below line up with them.
    m_slider->setRange(1, 4);
    m_slider->setTickPosition(QSlider::TicksBelow);
    smoothingGrid->addWidget(new QLabel(QStringLiteral("Low"), this), 0, 0);
    smoothingGrid->addWidget(m_slider, 0, 1, 1, 4);
    smoothingGrid->addWidget(new QLabel(QStringLiteral("High"), this), 0, 5);
    smoothingGrid->addWidget(new QLabel(QStringLiteral("16"), this), 1, 1);
    smoothingGrid->addWidget(new QLabel(QStringLiteral("32"), this), 1, 2);
    smoothingGrid->addWidget(new QLabel(QStringLiteral("64"), this), 1, 3);
    smoothingGrid->addWidget(new QLabel(QStringLiteral("128"), this), 1, 4);

    auto* range = new QGroupBox(QStringLiteral("Frequency range"), this);
    auto* rangeGrid = new QGridLayout(range);
    QLineEdit* step = AddEdit(1161);
    QLineEdit* start = AddEdit(1159);
    QLineEdit* end = AddEdit(1157);
    rangeGrid->addWidget(AddLabel(0, QStringLiteral("&Frequency step (Hz)"), step), 0, 0);
    rangeGrid->addWidget(step, 0, 1);
    rangeGrid->addWidget(AddLabel(0, QStringLiteral("S&tart frequency (Hz)"), start), 1, 0);
    rangeGrid->addWidget(start, 1, 1);
    rangeGrid->addWidget(AddLabel(0, QStringLiteral("&End frequency (Hz)"), end), 2, 0);
    rangeGrid->addWidget(end, 2, 1);

    auto* offsets = new QGroupBox(QStringLiteral("Offsets"), this);
    auto* offsetGrid = new QGridLayout(offsets);
    // UpdateControls hides this field and its label, but it stays in the field list, so the
    // record's value passes through the page and is stored again.
    QLineEdit* cellDepth = AddEdit(1185);
    QLabel* cellDepthLabel = AddLabel(1181, QStringLiteral("&Wave cell min depth (%)"), cellDepth);
    QLineEdit* compass = AddEdit(1182);
    QLineEdit* pressure = AddEdit(1206);
    QLineEdit* mounting = AddEdit(1184);
    offsetGrid->addWidget(AddLabel(0, QStringLiteral("&Compass offset (deg)"), compass), 0, 0);
    offsetGrid->addWidget(compass, 0, 1);
    offsetGrid->addWidget(AddLabel(0, QStringLiteral("P&ressure offset (m)"), pressure), 1, 0);
    offsetGrid->addWidget(pressure, 1, 1);
    offsetGrid->addWidget(AddLabel(0, QStringLiteral("Mou&nting Height (m)"), mounting), 2, 0);
    offsetGrid->addWidget(mounting, 2, 1);
    offsetGrid->addWidget(cellDepthLabel, 3, 0);
    offsetGrid->addWidget(cellDepth, 3, 1);

    QLabel* astText = AddLabel(1191, QStringLiteral("AST detection"));
    m_astGroup = new QButtonGroup(this);
    QRadioButton* maxPeak = AddRadio(1188, QStringLiteral("Ma&x peak"), m_astGroup, 0);
    QRadioButton* leading = AddRadio(1190, QStringLiteral("Lead&ing edge"), m_astGroup, 1);
    offsetGrid->addWidget(astText, 4, 0);
    offsetGrid->addWidget(maxPeak, 5, 0);
    offsetGrid->addWidget(leading, 5, 1);

    grid->addWidget(method, 0, 0);
    grid->addWidget(spectrum, 0, 1);
    grid->addWidget(direction, 1, 0, 1, 2);
    grid->addWidget(smoothing, 2, 0, 1, 2);
    grid->addWidget(range, 3, 0);
    grid->addWidget(offsets, 3, 1);

    m_fields.emplace_back(step, &m_frequencyStep);
    m_fields.emplace_back(start, &m_startFrequency);
    m_fields.emplace_back(end, &m_endFrequency);
    m_fields.emplace_back(cellDepth, &m_waveCellMinDepth);
    m_fields.emplace_back(compass, &m_compassOffset);
    m_fields.emplace_back(pressure, &m_pressureOffset);
    m_fields.emplace_back(mounting, &m_mountingHeight);

    for (QCheckBox* b : m_beamBoxes)
        connect(b, &QAbstractButton::clicked, this, [this, b] { OnButtonClicked(b); });
    for (QButtonGroup* g : {m_spectrumGroup, m_methodGroup, m_astGroup})
        connect(g, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* b) { OnButtonClicked(b); });
    for (const DdxField& f : m_fields) {
        QLineEdit* e = f.Edit();
        connect(e, &QLineEdit::textEdited, this, [this, e] { OnEditChange(e); });
        // Unlike typing, leaving the field also corrects the values. Done at each keystroke, the
        // limits would get in the way: the "0" that begins "0.5" would be raised to 0.02 at once.
        connect(e, &QLineEdit::editingFinished, this, [this, e] { OnEditKillFocus(e); });
    }
    // Announces the change; the position itself is not copied to a member, as StoreSettings reads
    // it from the slider.
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        emit Modified();
        TakeControls();
    });
}

// Rounds up to the next step the slider has: 20 gives position 2, which is stored as 32. Zero and
// negative values give position 1, and everything above 64 gives position 4, stored as 128.
int CProcWavePpg::SliderFromSmoothing(std::int32_t smoothing)
{
    if (smoothing <= 16)
        return 1;
    if (smoothing <= 32)
        return 2;
    if (smoothing <= 64)
        return 3;
    return 4;
}

std::int32_t CProcWavePpg::SmoothingFromSlider(int position)
{
    switch (position) {
    case 1:
        return 16;
    case 2:
        return 32;
    case 3:
        return 64;
    default:
        return 128;
    }
}

// Basis 3 is the third button and basis 2 the fourth. Unknown values also fall on the fourth: a
// basis of 7 gives index 3 and is stored as 2.
int CProcWavePpg::SpectrumIndexFromBasis(std::int32_t basis)
{
    switch (basis) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 3:
        return 2;
    default:
        return 3;
    }
}

// Must stay the inverse of SpectrumIndexFromBasis for the bases 0 to 3, or storing an untouched
// page would change the record.
std::int32_t CProcWavePpg::BasisFromSpectrumIndex(int index)
{
    switch (index) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
        return 3;
    default:
        return 2;
    }
}

void CProcWavePpg::LoadSettings()
{
    const CWaveProcParam& r = *m_record;
    // A method beyond the table gives an index no button has; UpdateControls
    // maps it onto what the instrument offers.
    m_methodIndex = r.m_method - 1;
    m_startFrequency = r.m_startFrequency;
    m_endFrequency = r.m_endFrequency;
    m_frequencyStep = r.m_frequencyStep;
    m_mountingHeight = r.m_mountingHeight;
    m_waveCellMinDepth = r.m_waveCellMinDepth;
    m_pressureOffset = r.m_pressureOffset;
    m_compassOffset = r.m_directionalOffset;
    m_astDetectionIndex = r.m_astDetection;
    // StoreSettings writes one smoothing to both counts, so the larger is taken here: 16 and 64
    // become 64 for both.
    m_smoothing = std::max(r.m_smoothingBins, r.m_smoothingBinsAst);
    m_spectrumIndex = SpectrumIndexFromBasis(r.m_spectrumBasis);
    // Bit n is beam n+1, so beam bits of 7 check beams 1 to 3.
    for (int n = 0; n < 5; ++n)
        m_beams[n] = (r.m_beamBits & (1 << n)) != 0;
    // Set here and not in FillControls, because m_smoothing does not follow the slider.
    // FillControls runs after every button click and would move the slider back to the loaded
    // value.
    m_slider->setValue(SliderFromSmoothing(m_smoothing));
}

bool CProcWavePpg::StoreSettings()
{
    CWaveProcParam& r = *m_record;
    const std::int32_t smoothing = SmoothingFromSlider(m_slider->value());
    r.m_smoothingBins = smoothing;
    r.m_smoothingBinsAst = smoothing;
    r.m_method = m_methodIndex + 1;
    r.m_astDetection = m_astDetectionIndex;
    r.m_startFrequency = m_startFrequency;
    // The page neither shows nor loads the two m_ast frequencies; they are derived from its own
    // range at each store. With an end and a highest frequency of 1.0 and a step of 0.01, an
    // instrument with m_hasAst gets an m_astEndFrequency of 2.01; with an end of 0.9 it stays 0.9.
    r.m_astStartFrequency = m_startFrequency;
    r.m_endFrequency = m_endFrequency;
    r.m_astEndFrequency = m_endFrequency;
    // At the top of the usable range the surface track resolves twice as far.
    if (std::fabs(m_endFrequency - m_highestFrequency) <= 0.005 && m_hasAst)
        r.m_astEndFrequency = 2.0 * m_endFrequency + m_frequencyStep;
    r.m_frequencyStep = m_frequencyStep;
    r.m_mountingHeight = m_mountingHeight;
    r.m_directionalOffset = m_compassOffset;
    r.m_waveCellMinDepth = m_waveCellMinDepth;
    r.m_pressureOffset = m_pressureOffset;
    r.m_spectrumBasis = BasisFromSpectrumIndex(m_spectrumIndex);
    // Cleared first and rebuilt from the five boxes, so a beam that was unchecked loses its bit.
    // Beams 1, 2 and 4 give 1 + 2 + 8 = 11.
    r.m_beamBits = 0;
    for (int n = 0; n < 5; ++n)
        if (m_beams[n])
            r.m_beamBits |= 1 << n;
    // Comes after the offsets are written, as in the other page; the compass offset is
    // m_directionalOffset in this record.
    if (m_sheet != nullptr)
        m_sheet->SyncOffsets();
    return true;
}

bool CProcWavePpg::TakeControls()
{
    return Guarded(g_exchanging, [this] {
        if (!SettingsPage::TakeControls())
            return false;
        // Disabled and hidden boxes are read like the others. A beam forced in UpdateControls must
        // therefore reach its box through FillControls before the next reading, or the old check
        // mark would undo it.
        for (int n = 0; n < 5; ++n)
            m_beams[n] = m_beamBoxes[n]->isChecked();
        m_spectrumIndex = CheckedIndex(m_spectrumGroup);
        m_methodIndex = CheckedIndex(m_methodGroup);
        m_astDetectionIndex = CheckedIndex(m_astGroup);
        return true;
    });
}

void CProcWavePpg::FillControls()
{
    SettingsPage::FillControls();
    for (int n = 0; n < 5; ++n)
        m_beamBoxes[n]->setChecked(m_beams[n]);
    CheckIndex(m_spectrumGroup, m_spectrumIndex);
    CheckIndex(m_methodGroup, m_methodIndex);
    CheckIndex(m_astGroup, m_astDetectionIndex);
}

// m_instrumentKind, m_hasAst and m_highestFrequency must be set before this runs, since
// UpdateControls chooses the methods and limits from them.
void CProcWavePpg::OnInitPage()
{
    LoadSettings();
    UpdateControls();
}

void CProcWavePpg::OnSetActive()
{
    LoadSettings();
    UpdateControls();
}

// Corrects the members first and shows them at the end. It neither emits Modified nor touches the
// record, so a correction made here reaches the record with the next StoreSettings.
void CProcWavePpg::UpdateControls()
{
    // The method number as the record counts it, from 1. The branches below change this copy, and
    // m_methodIndex follows once the choice is settled.
    int m = m_methodIndex + 1;
    QAbstractButton* puv = m_methodGroup->button(0);
    QAbstractButton* suv = m_methodGroup->button(1);
    QAbstractButton* mlm = m_methodGroup->button(2);
    QAbstractButton* mlmst = m_methodGroup->button(3);
    QAbstractButton* pressureBased = m_spectrumGroup->button(0);
    QAbstractButton* velocityBased = m_spectrumGroup->button(1);
    QAbstractButton* astBased = m_spectrumGroup->button(2);
    QAbstractButton* optimised = m_spectrumGroup->button(3);

    if (m_instrumentKind != kTavo) {
        // A current meter measures pressure and three beams only.
        for (QAbstractButton* b : {suv, mlm, mlmst, velocityBased, astBased, optimised})
            b->setEnabled(false);
        puv->setEnabled(true);
        pressureBased->setEnabled(true);
        // With one method and one spectrum on offer, whatever the record named is replaced by
        // them, and the beam bits become 7.
        m = 1;
        m_spectrumIndex = 0;
        for (int n = 0; n < 5; ++n) {
            m_beams[n] = n < 3;
            m_beamBoxes[n]->setEnabled(false);
        }
    } else if (m_hasAst) {
        // Two methods remain here, 2 and 4. Every other number, even one outside the table, ends
        // as 4 in the else branch below.
        puv->setEnabled(false);
        mlm->setEnabled(false);
        suv->setEnabled(true);
        mlmst->setEnabled(true);
        if (m == 2) {
            pressureBased->setEnabled(false);
            velocityBased->setEnabled(false);
            astBased->setEnabled(true);
            optimised->setEnabled(true);
            // Buttons 0 and 1 have just been disabled, so a choice of either moves to the first
            // one still offered.
            if (m_spectrumIndex < 2)
                m_spectrumIndex = 2;
            // Method 2 requires beam 4: the box is checked and locked. The branch for method 4
            // unlocks it again but leaves the check mark as it is.
            m_beams[3] = true;
            m_beamBoxes[3]->setEnabled(false);
        } else {
            m = 4;
            for (QAbstractButton* b : {pressureBased, velocityBased, astBased, optimised})
                b->setEnabled(true);
            m_beamBoxes[3]->setEnabled(true);
        }
    } else {
        // Without m_hasAst the method is fixed at 3, whatever the record or the buttons said.
        for (QAbstractButton* b : {puv, suv, mlmst, velocityBased, astBased, optimised})
            b->setEnabled(false);
        mlm->setEnabled(true);
        pressureBased->setEnabled(true);
        m = 3;
        if (m_spectrumIndex == 2)
            m_spectrumIndex = 3;
    }

    m_beamBoxes[4]->hide();
    // The digits in these names are the control numbers given in the constructor. A name that
    // matches no widget is passed over silently, so after renumbering a control its name here has
    // to follow or it stays visible.
    for (const char* name : {"label1191", "radio1188", "radio1190", "edit1185", "label1181"})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(name)))
            w->hide();

    const double f = m_highestFrequency;
    // Written as a negation so that equal limits and a NaN are caught as well. A start of 0.5 with
    // an end of 0.3 discards both and gives 0.02 to 0.49.
    if (!(m_startFrequency < m_endFrequency)) {
        m_endFrequency = 0.49;
        m_startFrequency = 0.02;
    }
    // The upper limit is applied last, so it wins even if the highest frequency lies below the
    // lower limit. With a highest frequency of 1.0, a start of 0.001 becomes 0.02 and an end of
    // 2.5 becomes 1.0.
    m_startFrequency = std::min(std::max(m_startFrequency, 0.02), f);
    m_endFrequency = std::min(std::max(m_endFrequency, 0.02), f);
    m_frequencyStep = std::min(std::max(m_frequencyStep, 0.005), f);

    // Has to precede FillControls, which checks the method button from this index.
    m_methodIndex = m - 1;
    FillControls();
}

void CProcWavePpg::OnButtonClicked(QAbstractButton* button)
{
    emit Modified();
    // The click is read into the members first, because UpdateControls below ends by overwriting
    // the controls from them.
    TakeControls();
    // At most one of beams 1 to 4 is left out: clearing one checks the others.
    for (int n = 0; n < 4; ++n) {
        if (button == m_beamBoxes[n] && !m_beamBoxes[n]->isChecked()) {
            // With beam 3 already clear, clearing beam 2 checks 1, 3 and 4 and leaves only 2 out,
            // which is stored as 1 + 4 + 8 = 13. Only the members change here; UpdateControls
            // brings them to the boxes.
            for (int k = 0; k < 4; ++k)
                if (k != n)
                    m_beams[k] = true;
        }
    }
    UpdateControls();
}

void CProcWavePpg::OnEditChange(QLineEdit* edit)
{
    emit Modified();
    // For a lone "-" the member keeps its last value, since the text is not yet a number.
    if (edit->text() != QStringLiteral("-"))
        TakeControls();
}

// Takes the text first and then applies the limits, so the field ends up showing the corrected
// number. A "-" left alone in the field is not taken, and the refill puts the last value back.
void CProcWavePpg::OnEditKillFocus(QLineEdit* edit)
{
    OnEditChange(edit);
    UpdateControls();
}
