// The system-state log (.ssl): the error and status words the instruments
// store in their records turned into dated event lines, framed by the first
// and the last measurement.
#include <algorithm>
#include <cstdint>
#include <string>

#include "format/instrumentkind.h"
#include "format/qmrecord.h"
#include "platform/fastformat.h"
#include "platform/le.h"
#include "platform/prompt.h"
#include "rawexport/qmfile.h"

namespace {

// The three level texts are all 15 characters wide, so the descriptions after them line up.
constexpr const char* kInfo = "    Info       ";
constexpr const char* kWarning = "    Warning    ";
constexpr const char* kError = "    Error      ";

// Where a record kind keeps its error code, status code and battery word.
struct StateWords {
    std::uint8_t id;
    std::uint8_t errorOffset;
    bool errorIsSignedByte; // one signed byte widened to 16 bits
    std::uint8_t statusOffset;
    std::uint8_t batteryOffset;
};

// Records whose id is missing here are passed over by the log. Only 0x11 keeps its error code in a
// single byte.
constexpr StateWords kStateWords[] = {
    {0x01, 10, false, 25, 14}, {0x20, 10, false, 25, 14}, {0x21, 10, false, 25, 14},
    {0x24, 10, false, 25, 14}, {0x28, 10, false, 25, 14}, {0x29, 10, false, 25, 14},
    {0x70, 10, false, 25, 14}, {0x80, 10, false, 25, 14}, {0x81, 10, false, 25, 14},
    {0x2A, 12, false, 25, 14}, {0x2B, 12, false, 25, 14},
    {0x11, 22, true, 23, 10},
};

const StateWords* FindStateWords(std::uint8_t id)
{
    for (const auto& entry : kStateWords) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

} // namespace

bool CQmFile::OpenSystemStateLog(std::string baseName)
{
    m_sslEventsFound = false;
    m_sslFirstLogged = false;
    m_sslPreviousWakeup = 0;
    m_sslPreviousError = 0;
    m_sslPreviousStatus = 0;
    m_sslLastRecordTime.Clear();
    // Starting at -1 lets a record at position 0 be logged.
    m_sslLastPosition = -1;

    const std::string name = baseName + ".ssl";
    // The Quintaro keeps no system state.
    if (m_kind == kQuintaroVelocimeter)
        return true;
    if (m_systemStateFile.IsOpen())
        return false;
    if (!m_systemStateFile.Open(name, fw::File::modeWrite | fw::File::modeCreate))
        return false;

    std::string title = "Date and Time";
    // The heading is padded to the length of a formatted time, so the columns after it line up
    // with the event lines whatever that length is.
    const std::size_t width = CSystemTime::Now().Format().size();
    if (title.size() < width)
        title.append(width - title.size(), ' ');
    title += "    Ecode Scode Level      Description\n";
    m_systemStateFile.WriteString(title);
    return true;
}

// Writes one line per event in the record. False means there is no open log, the record has no
// time or it lies before the start; records without state words, too short or already logged give
// true and write nothing.
bool CQmFile::LogRecordState(fw::Bytes record, const fw::OleDateTime& start, std::int64_t recordPosition)
{
    if (!m_systemStateFile.IsOpen())
        return false;
    if (record.size() < 2)
        return true;
    const StateWords* words = FindStateWords(record[1]);
    if (words == nullptr)
        return true;
    // The record must reach the end of the farthest field. For 0x20 these ends are 12, 26 and 16,
    // so 26 bytes are needed.
    const std::size_t need = std::max<std::size_t>({std::size_t{words->errorOffset} + 2u,
                                                    std::size_t{words->statusOffset} + 1u,
                                                    std::size_t{words->batteryOffset} + 2u});
    if (record.size() < need)
        return true;
    // A record the conversion passes again (stepping back over it) has been
    // logged already.
    if (recordPosition >= 0 && recordPosition <= m_sslLastPosition)
        return true;

    // Sign extension turns the byte 0x80 into 0xff80, which is how the code column prints it; the
    // low bits tested below are unaffected.
    const std::uint16_t error = words->errorIsSignedByte
        ? static_cast<std::uint16_t>(static_cast<std::int16_t>(fw::I8(record, words->errorOffset)))
        : fw::U16(record, words->errorOffset);
    const std::uint8_t status = fw::U8(record, words->statusOffset);
    const std::uint16_t battery = fw::U16(record, words->batteryOffset);

    const CSystemTime time = RecordTimeToSystemTime(record);
    m_sslLastRecordTime = time;
    if (time.IsNull())
        return false;
    if (start.IsValid()) {
        const fw::OleDateTime recordTime = time.GetDateTime();
        if (recordTime.IsValid() && start > recordTime)
            return false;
    }

    // Every event of one record repeats the same time and codes.
    std::string prefix = time.Format();
    fw::AppendPrintf(prefix, "%6.2x%6.2x", static_cast<unsigned>(error), static_cast<unsigned>(status));
    std::string& text = m_sslLine;
    text.clear();
    // A suspicious event also raises the flag that makes CloseSystemStateLog notify the user.
    const auto event = [&](const char* level, const char* description, bool suspicious) {
        text += prefix;
        text += level;
        text += description;
        if (suspicious)
            m_sslEventsFound = true;
    };

    // Taken before the flag is set below. Without it, the zeros that OpenSystemStateLog stores
    // would pass for an earlier state, and the first record could report a change that never
    // happened.
    const bool loggedBefore = m_sslFirstLogged;
    if (!loggedBefore)
        event(kInfo, "First measurement\n", false);
    if ((error & 0x01) != 0)
        event(kError, "Compass failure\n", true);
    if ((error & 0x02) != 0)
        event(kError, "Measurement failure\n", true);
    if ((error & 0x04) != 0)
        event(kError, "Sensor failure\n", true);
    if ((error & 0x08) != 0)
        event(kError, "Tag bit error\n", true);
    if ((error & 0x10) != 0)
        event(kError, "Flash failure\n", true);
    // Unlike the error bits above, which are reported for each record that has them, this one is
    // logged only when it newly appears.
    if ((error & 0x40) != 0 && (m_sslPreviousError & 0x40) == 0)
        event(kError, "CT sensor read failure\n", true);
    // The exclusive or leaves bit 0 set only if it differs: status 0x31 after 0x30 is a change,
    // 0x31 after 0x31 is not.
    if (loggedBefore && ((status ^ m_sslPreviousStatus) & 0x01) != 0) {
        const bool down = (status & 0x01) != 0;
        if (m_kind == kPellanVelocimeter)
            event(kWarning,
                  down ? "Orientation changed to Down (probe pointing Up)\n"
                       : "Orientation changed to Up (probe pointing Down)\n",
                  true);
        else
            event(kWarning, down ? "Orientation changed to Down\n" : "Orientation changed to Up\n", true);
    }
    if ((status & 0x04) != 0)
        event(kError, "Pitch out of range\n", true);
    if ((status & 0x08) != 0)
        event(kError, "Roll out of range\n", true);
    const std::uint8_t wakeup = status & 0x30;
    const bool wakeupChanged = loggedBefore && wakeup != m_sslPreviousWakeup;
    // Bad Power and Power On are written for each record in that state, the other two only when
    // the state changes, so a log starting in one of those shows no wakeup line for it.
    switch (wakeup) {
    case 0x00:
        event(kError, "Wakeup state: Bad Power\n", true);
        break;
    case 0x10:
        event(kWarning, "Wakeup state: Power On\n", false);
        break;
    case 0x20:
        if (wakeupChanged)
            event(kWarning, "Wakeup state: Break\n", true);
        break;
    default:
        if (wakeupChanged)
            event(kInfo, "Wakeup state: RTC Alarm\n", true);
        break;
    }
    // For the 0x11 record FormatSystemDataLine prints the same word times 0.1, so the limit of 80
    // reads 8.0 there. This event does not count as suspicious.
    if (battery < 80 && m_kind != kLongRangeProfiler)
        event(kWarning, "Battery depleted (may cause irregular sampling)\n", false);

    if (!text.empty())
        m_systemStateFile.WriteString(text);

    // The comparison values move on only for records that reached this point; skipped ones leave
    // them alone.
    m_sslPreviousWakeup = wakeup;
    m_sslFirstLogged = true;
    m_sslPreviousError = error;
    m_sslPreviousStatus = status;
    // A negative position means it is not known: such a record is logged but leaves the mark
    // against repeats where it was.
    if (recordPosition >= 0)
        m_sslLastPosition = recordPosition;
    return true;
}

// Adds the closing line and, if wanted, the notice. Returns -1 without an open log, otherwise 0.
// The closing line carries the codes of the last record that was logged.
int CQmFile::CloseSystemStateLog()
{
    if (!m_systemStateFile.IsOpen())
        return -1;
    if (!m_sslLastRecordTime.IsNull()) {
        std::string line = m_sslLastRecordTime.Format();
        fw::AppendPrintf(line, "%6.2x%6.2x", static_cast<unsigned>(m_sslPreviousError),
                         static_cast<unsigned>(m_sslPreviousStatus));
        line += kInfo;
        line += "Last measurement\n";
        m_systemStateFile.WriteString(line);
    }
    if (m_sslEventsFound && m_showMessages != 0)
        fw::Notify("Errors or suspicious events found.\rPlease check the system state (.ssl) file.",
                   fw::PromptKind::Warning);
    // The file stays open; closing the export files closes it.
    return 0;
}
