/*
 * Runs a tabbed settings dialog whose pages edit record copies held by the sheet. The constructor
 * makes pages on default records; each later binding throws them away, refills the copies from the
 * workspace and the bound document, and makes new pages. A tab change first has the page being
 * left take and store its controls, which may refuse the change. OK and Apply both end in
 * ApplySettings, which carries the copies back and may start the processing. m_activeIndex says
 * which page counts as active, and it is set by hand wherever the tab signals are blocked.
 */
#include "app/settings/procsettingspsh.h"

#include "app/settings/processingpages.h"
#include "app/settings/viewpages.h"
#include "framework/waitcursor.h"
#include "workspace/ombrelguidoc.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {
const QString kInitialCaption = QStringLiteral("Processing Settings");
const QString kProcessText = QStringLiteral("Process");
const QString kApplyText = QStringLiteral("&Apply");
} // namespace

CProcSettingsPsh::CProcSettingsPsh(AppState& app, std::uint32_t pageMask, QWidget* parent)
    : QDialog(parent), m_app(app)
{
    setObjectName(QStringLiteral("CProcSettingsPsh"));
    setModal(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    setWindowTitle(kInitialCaption);
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    // Every tab stays in sight: the sheet is as wide as its tab row.
    m_tabs->setUsesScrollButtons(false);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);
    ApplyButton()->setText(kApplyText);
    ApplyButton()->setEnabled(false);
    connect(m_buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(ApplyButton(), &QPushButton::clicked, this, [this] { OnProcess(); });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });

    // The pages of the mask, on the default records, before any binding.
    m_pageMask = pageMask;
    if (pageMask & kQualityPage)
        AddPage(m_currentPage = new CProcCurrentPpg(this, &m_profProcParam));
    if (pageMask & kWavePage)
        AddPage(m_wavePage = new CProcWavePpg(this, &m_waveProcParam));
    if (pageMask & kAveragingPage)
        AddPage(m_avgPage = new CProcAvgPpg(this, &m_viewSettings));
    if (pageMask & kAnalogPage)
        AddPage(m_analogPage = new CProcAnalogInPpg(this, &m_viewSettings));
    if (pageMask & kPlaybackPage)
        AddPage(m_playbackPage = new CProcPlaybackPpg(this, &m_viewSettings));
    if (pageMask & kProfilePage)
        AddPage(m_mountingPage = new CProcMountingPpg(this, &m_viewSettings));
    // Initialises the pages only once all of them exist, from the last tab to the first.
    for (int i = m_tabs->count() - 1; i >= 0; --i)
        static_cast<SettingsPage*>(m_tabs->widget(i))->OnInitPage();
    // AddPage blocks currentChanged, so OnTabChanged has not recorded the first tab; without this
    // line ActivePage would return null.
    m_activeIndex = m_tabs->count() > 0 ? 0 : -1;
}

CProcSettingsPsh::~CProcSettingsPsh() = default;

QPushButton* CProcSettingsPsh::ApplyButton() const { return m_buttons->button(QDialogButtonBox::Apply); }

SettingsPage* CProcSettingsPsh::ActivePage() const
{
    if (m_activeIndex < 0 || m_activeIndex >= m_tabs->count())
        return nullptr;
    // The cast holds because AddPage is the one place that adds tabs, and it takes a SettingsPage.
    return static_cast<SettingsPage*>(m_tabs->widget(m_activeIndex));
}

void CProcSettingsPsh::AddPage(SettingsPage* page)
{
    // The first tab added to an empty QTabWidget becomes current and emits currentChanged.
    // Unblocked, OnTabChanged would call OnSetActive on a page that OnInitPage has not loaded yet.
    const QSignalBlocker block(m_tabs);
    m_tabs->addTab(page, page->Caption());
    connect(page, &SettingsPage::Modified, this, [this] { ApplyButton()->setEnabled(true); });
}

void CProcSettingsPsh::RemoveAllPages()
{
    // Removing the current tab emits currentChanged, and OnTabChanged would then ask a page about
    // to be deleted to take and store its fields.
    const QSignalBlocker block(m_tabs);
    while (m_tabs->count() > 0) {
        QWidget* page = m_tabs->widget(0);
        m_tabs->removeTab(0);
        // removeTab only detaches the page and does not delete it.
        delete page;
    }
    // ApplySettings and SyncOffsets test these pointers to learn which pages exist, and
    // SetDocument sets only those its mask asks for, so none may outlive its page.
    m_currentPage = nullptr;
    m_wavePage = nullptr;
    m_avgPage = nullptr;
    m_analogPage = nullptr;
    m_playbackPage = nullptr;
    m_mountingPage = nullptr;
    m_activeIndex = -1;
}

void CProcSettingsPsh::Bind(SettingsSheetTarget* target, std::uint32_t pageMask, int page)
{
    if (target == nullptr)
        return;
    SetDocument(target, pageMask);
    // SetDocument already leaves page 0 active, so only a higher index needs a switch. That switch
    // passes through OnTabChanged: page 0 is stored first and can refuse to be left. An index past
    // the last tab is ignored.
    if (page > 0 && page < m_tabs->count())
        m_tabs->setCurrentIndex(page);
}

void CProcSettingsPsh::SelectPage(int page)
{
    if (page >= 0 && page < m_tabs->count())
        m_tabs->setCurrentIndex(page);
}

void CProcSettingsPsh::ShowSheet()
{
    show();
    raise();
    activateWindow();
}

void CProcSettingsPsh::HideSheet() { hide(); }

void CProcSettingsPsh::ShowPage(int page)
{
    if (page >= 0 && page < m_tabs->count())
        m_tabs->setCurrentIndex(page);
}

void CProcSettingsPsh::OnTargetGone()
{
    // The pages stay as they are; OK and Apply no longer reach a document.
    m_document = nullptr;
}

void CProcSettingsPsh::SetDocument(SettingsSheetTarget* doc, std::uint32_t pageMask)
{
    if (doc == nullptr)
        return;
    // Edits not yet applied are lost here. The old pages must go before the record copies they
    // point to are refilled.
    RemoveAllPages();
    m_pageMask = pageMask;
    m_document = doc;
    NoteBound(doc);
    COmbrelGUIDoc* workspace = m_app.workspace;
    bool processing = false;

    if (pageMask & kQualityPage) {
        // The copy is filled before the page is made on it. Without a workspace it keeps its
        // earlier contents, which are the defaults at first.
        if (workspace != nullptr)
            m_profProcParam = workspace->m_profProcParam;
        AddPage(m_currentPage = new CProcCurrentPpg(this, &m_profProcParam));
        processing = true;
    }
    if (pageMask & kWavePage) {
        if (workspace != nullptr)
            m_waveProcParam = workspace->m_waveProcParam;
        AddPage(m_wavePage = new CProcWavePpg(this, &m_waveProcParam));
        if (workspace != nullptr) {
            CFileInfo& raw = workspace->m_rawFileInfo;
            // A half rate of 1.0 gives a highest frequency of 0.99. A half rate of 0.025 gives
            // 0.015, which is not above 0.02, so the page's default stays.
            const double half = raw.m_config.GetHalfWaveSamplingRate();
            // Without a wave rate (no raw file read) the page keeps its own
            // highest frequency rather than clamping every frequency below zero.
            if (std::isfinite(half) && half - kFrequencyMargin > 0.02)
                m_wavePage->m_highestFrequency = half - kFrequencyMargin;
            // These facts must be in place before the OnInitPage loop below, which is the page's
            // first load.
            m_wavePage->m_instrumentKind = raw.m_conf.DetectInstrumentKind();
            m_wavePage->m_hasAst = raw.m_conf.HasAst();
        }
        processing = true;
    }
    // A wave document never gets the averaging page, whatever the mask.
    m_viewSettings = doc->GetSheetViewSettings();
    // For example, mask 51 (0x33) on a wave document gives the analog, playback and profile tabs
    // only.
    if (!doc->IsWaveDocument() && (pageMask & kAveragingPage))
        AddPage(m_avgPage = new CProcAvgPpg(this, &m_viewSettings));
    if (pageMask & kAnalogPage)
        AddPage(m_analogPage = new CProcAnalogInPpg(this, &m_viewSettings));
    if (pageMask & kPlaybackPage)
        AddPage(m_playbackPage = new CProcPlaybackPpg(this, &m_viewSettings));
    if (pageMask & kProfilePage)
        AddPage(m_mountingPage = new CProcMountingPpg(this, &m_viewSettings));

    ApplyButton()->setText(processing ? kProcessText : kApplyText);
    ApplyButton()->setEnabled(false);

    for (int i = m_tabs->count() - 1; i >= 0; --i)
        static_cast<SettingsPage*>(m_tabs->widget(i))->OnInitPage();
    {
        // The page has just been initialised, so this selection must not run OnTabChanged;
        // m_activeIndex is set by hand below.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(0);
    }
    m_activeIndex = m_tabs->count() > 0 ? 0 : -1;

    // Mask 51 shares the bits 0x13 with this test and gives the view title; mask 4 shares none and
    // gives the processing title.
    const bool viewSheet = (pageMask & (kAveragingPage | kAnalogPage | kPlaybackPage)) != 0;
    const QString title = QString::fromStdString(doc->GetSheetTitle());
    setWindowTitle((viewSheet ? QStringLiteral("View settings - [") : QStringLiteral("Processing settings - [")) + title +
                   QStringLiteral("]"));
}

void CProcSettingsPsh::OnTabChanged(int index)
{
    // Set while a refused switch is being undone: the setCurrentIndex below emits currentChanged
    // again, and that nested call must do nothing.
    if (m_switching)
        return;
    // The tab widget has already moved on, but m_activeIndex still names the page being left, so
    // ActivePage returns the old page here. It is updated only after that page agrees.
    SettingsPage* old = ActivePage();
    if (old != nullptr && !old->OnKillActive()) {
        // A page with an unreadable field cannot be left.
        m_switching = true;
        m_tabs->setCurrentIndex(m_activeIndex);
        m_switching = false;
        return;
    }
    m_activeIndex = index;
    if (SettingsPage* now = ActivePage())
        now->OnSetActive();
}

// Carries the copies back in two stages: the processing records to the workspace, then the view
// settings to the bound document. The stages are independent, so a sheet without processing pages
// runs only the second.
void CProcSettingsPsh::ApplySettings(bool process)
{
    const fw::WaitCursor wait;
    SettingsPage* active = ActivePage();
    COmbrelGUIDoc* workspace = m_app.workspace;
    auto storeQuality = [&] {
        m_currentPage->StoreSettings();
        if (workspace != nullptr)
            workspace->m_profProcParam = m_profProcParam;
    };
    auto storeWave = [&] {
        m_wavePage->StoreSettings();
        if (workspace != nullptr)
            workspace->m_waveProcParam = m_waveProcParam;
    };

    bool stored = false;
    // The processing records are stored only while one of their two pages is the active tab. The
    // active page then stores first and the other, if present, follows. With another tab active,
    // `stored` stays false and no processing starts.
    if (m_currentPage != nullptr && active == m_currentPage) {
        storeQuality();
        if (m_wavePage != nullptr) {
            storeWave();
        } else if (workspace != nullptr) {
            // The offsets are one setting: the wave processing uses what the
            // quality control uses, and the processed file says so.
            workspace->m_waveProcParam.m_directionalOffset = m_profProcParam.m_compassOffset;
            workspace->m_waveProcParam.m_pressureOffset = m_profProcParam.m_pressureOffset;
        }
        stored = true;
    } else if (m_wavePage != nullptr && active == m_wavePage) {
        storeWave();
        if (m_currentPage != nullptr)
            storeQuality();
        stored = true;
    }
    // Processing is never started by a sheet without the processing pages.
    if (stored && process && m_app.runProcessing)
        m_app.runProcessing();

    // The processing command binds the sheets again: the pages are re-read.
    if (m_document == nullptr)
        return;
    // Collected only now because a new binding during the processing deletes the old pages. For
    // the same reason `active` must not be used past this point.
    SettingsPage* viewPages[] = {m_document->IsWaveDocument() ? nullptr : m_avgPage, m_analogPage, m_playbackPage,
                                 m_mountingPage};
    bool any = false;
    for (SettingsPage* p : viewPages) {
        if (p != nullptr) {
            p->StoreSettings();
            any = true;
        }
    }
    if (!any)
        return;
    // The view pages share one record, so a single assignment after the loop carries all their
    // changes. It must come before the reload, which is meant to show the new settings.
    m_document->GetSheetViewSettings() = m_viewSettings;
    m_document->ReloadAfterSettings(1);
}

void CProcSettingsPsh::SyncOffsets()
{
    // While a tab is being left, the active page is still the old one, so a call made during its
    // store copies that page's offsets to the other record. Only the sheet's copies change here;
    // the workspace gets them in ApplySettings.
    SettingsPage* active = ActivePage();
    if (m_currentPage != nullptr && active == m_currentPage) {
        m_waveProcParam.m_directionalOffset = m_profProcParam.m_compassOffset;
        m_waveProcParam.m_pressureOffset = m_profProcParam.m_pressureOffset;
    }
    if (m_wavePage != nullptr && active == m_wavePage) {
        m_profProcParam.m_compassOffset = m_waveProcParam.m_directionalOffset;
        m_profProcParam.m_pressureOffset = m_waveProcParam.m_pressureOffset;
    }
}

void CProcSettingsPsh::OnOK()
{
    ApplySettings(false);
    hide();
}

void CProcSettingsPsh::OnCancel() { hide(); }

void CProcSettingsPsh::OnProcess() { ApplySettings(true); }

void CProcSettingsPsh::reject()
{
    // Escape: hidden as by Cancel, never destroyed.
    OnCancel();
}

void CProcSettingsPsh::closeEvent(QCloseEvent* event)
{
    // Ignoring the event stops Qt from closing the dialog itself; hiding keeps the pages and the
    // binding for the next ShowSheet.
    event->ignore();
    OnCancel();
}

bool CProcSettingsPsh::event(QEvent* event)
{
    const bool f1 = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1;
    if (f1 || event->type() == QEvent::EnterWhatsThisMode) {
        if (helpRequested)
            helpRequested();
        // The event counts as handled even with no help callback set, so QDialog never gets it.
        return true;
    }
    return QDialog::event(event);
}
