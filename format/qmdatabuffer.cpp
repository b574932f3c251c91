/*
 * Keeps a cursor over a memory block and finds records in it that start with 0xA5 and carry a
 * valid checksum. FindFirstRecord and FindLastRecord store the wanted id, clear the last record,
 * place the cursor at one end and hand over to FindNextRecord or FindPreviousRecord. Both
 * directions judge a candidate with AcceptedSize, so they agree on what a record is. The cursor,
 * the wanted id and the last record are shared between calls: a time query or SeekToTime changes
 * the state from which a later scan continues.
 */
#include "format/qmdatabuffer.h"

#include <algorithm>
#include <cstring>

#include "format/qmrecord.h"

// ---------------------------------------------------------------- CMemDataBuffer

CMemDataBuffer::CMemDataBuffer(const std::uint8_t* start, std::uint64_t length, int interval, int count1,
                               int count2)
    : m_start(start),
      m_length(start == nullptr ? 0 : length),
      m_windowSize(std::min<std::uint64_t>(m_length, kWindowLimit)),
      m_interval(interval),
      m_count1(count1),
      m_count2(count2)
{
}

CMemDataBuffer::~CMemDataBuffer() = default;

void CMemDataBuffer::SetPosition(std::int64_t position) noexcept
{
    // The position is stored before the window is looked at, so -1 from a backward scan is kept as
    // it is. A block no larger than the window is covered whole and needs no recentring.
    m_pos = position;
    if (position < 0 || m_windowSize == m_length)
        return;
    const auto p = static_cast<std::uint64_t>(position);
    if (p >= m_windowFirst && p < m_windowFirst + m_windowSize)
        return;
    // Recentre: first = max(start, position - window / 2), end = min(first + window, end).
    const std::uint64_t half = m_windowSize / 2;
    // The comparison keeps the unsigned subtraction from wrapping near the start. With a length of
    // 0x60000000 and position 0x50000000, first becomes 0x30000000; the window would then end at
    // 0x70000000, so the next step pulls first back to 0x20000000.
    std::uint64_t first = p > half ? p - half : 0;
    if (first + m_windowSize > m_length)
        first = m_length - m_windowSize;
    m_windowFirst = first;
}

bool CMemDataBuffer::Seek(std::int64_t position) noexcept
{
    // The length itself is a valid target: the cursor then stands behind the last byte and
    // PeekChar answers kEof.
    if (position < 0 || static_cast<std::uint64_t>(position) > m_length)
        return false;
    SetPosition(position);
    return true;
}

std::int64_t CMemDataBuffer::SeekOff(std::int64_t offset, Origin origin) noexcept
{
    std::int64_t base = 0;
    switch (origin) {
    case Origin::Begin: base = 0; break;
    // A cursor at -1 counts as 0 here, so an offset of 5 leads to 5 and not to 4.
    case Origin::Current: base = m_pos < 0 ? 0 : m_pos; break;
    case Origin::End: base = static_cast<std::int64_t>(m_length); break;
    }
    // Both operands are within the block's int64 range, and a block is far
    // below 2^62 bytes, so the sum cannot overflow unless `offset` is huge.
    if ((offset > 0 && base > INT64_MAX - offset) || (offset < 0 && base < INT64_MIN - offset))
        return -1;
    const std::int64_t target = base + offset;
    return Seek(target) ? target : -1;
}

int CMemDataBuffer::PeekChar() const noexcept
{
    if (m_pos < 0 || static_cast<std::uint64_t>(m_pos) >= m_length)
        return kEof;
    // The byte widens to 0..255, so a data byte 0xFF stays distinct from kEof, which is -1.
    return m_start[m_pos];
}

int CMemDataBuffer::GetChar() noexcept
{
    const int c = PeekChar();
    if (c != kEof)
        SetPosition(m_pos + 1);
    return c;
}

int CMemDataBuffer::PutBack() noexcept
{
    if (m_pos <= 0)
        return kEof;
    SetPosition(m_pos - 1);
    return m_start[m_pos];
}

std::int64_t CMemDataBuffer::Available() const noexcept
{
    const std::int64_t pos = m_pos < 0 ? 0 : m_pos;
    return static_cast<std::int64_t>(m_length) - pos;
}

// The base class knows no record layout and answers a default time; CQmDataBuffer overrides both
// queries.
CSystemTime CMemDataBuffer::GetFirstRecordTime(std::uint8_t) { return CSystemTime(); }

CSystemTime CMemDataBuffer::GetLastRecordTime(std::uint8_t) { return CSystemTime(); }

// ----------------------------------------------------------------- CQmDataBuffer

CQmDataBuffer::CQmDataBuffer(const std::uint8_t* start, std::uint64_t length, int interval, int count1,
                             int count2)
    : CMemDataBuffer(start, length, interval, count1, count2)
{
}

std::size_t CQmDataBuffer::AcceptedSize(const std::uint8_t* p, std::uint64_t available, std::uint8_t wanted) noexcept
{
    // The length test must come first, since it covers the header bytes read here and below.
    if (available < kMinRecordSize || p[0] != 0xA5)
        return 0;
    const std::uint8_t id = p[1];
    if (wanted == kAnyKnownId ? !IsKnownStructureId(id) : id != wanted)
        return 0;
    // The scanner's own size rule: 0x36 has no size word; every other id,
    // 0x10 and 0x51 included, is measured by bytes 2-3, and 0x35 by its last
    // word, so 0x35 records (checksum one word later) are never returned.
    std::size_t size = 24;
    if (id != 0x36) {
        const unsigned word = static_cast<unsigned>(p[2]) | (static_cast<unsigned>(p[3]) << 8);
        if (word == 0 || word == 0xFFFF)
            return 0;
        // The size word counts 16-bit units, low byte first: bytes 0x0C 0x00 give 12 words, hence
        // 24 bytes.
        size = 2 * static_cast<std::size_t>(word);
    }
    // Both bounds must hold before the checksum is read, because the summing runs up to the
    // claimed end of the record.
    if (size < kMinRecordSize || size > available)
        return 0;
    // The last word holds the checksum and is left out of the sum: a 24-byte record sums 11 words
    // and compares the result with bytes 22 and 23.
    const unsigned last = static_cast<unsigned>(p[size - 2]) | (static_cast<unsigned>(p[size - 1]) << 8);
    if (ComputeChecksum(p, static_cast<int>(size / 2 - 1)) != last)
        return 0;
    return size;
}

CSystemTime CQmDataBuffer::RecordTime(const std::uint8_t* record, std::size_t size)
{
    if (record == nullptr)
        return CSystemTime();
    return RecordTimeToSystemTime(fw::Bytes(record, size));
}

fw::Bytes CQmDataBuffer::GetLastRecordBytes() const noexcept
{
    if (m_lastRecord == nullptr || m_lastRecordPos < 0 || static_cast<std::uint64_t>(m_lastRecordPos) >= m_length)
        return {};
    // Measured by its own id: the wanted id may have changed since the scan.
    const std::uint64_t available = m_length - static_cast<std::uint64_t>(m_lastRecordPos);
    return {m_lastRecord, AcceptedSize(m_lastRecord, available, m_lastRecord[1])};
}

const std::uint8_t* CQmDataBuffer::ScanForward(std::int64_t& pos, std::size_t& size) const
{
    const auto length = static_cast<std::int64_t>(m_length);
    // In a 100-byte block the last start tested is 89, and a scan without a hit leaves pos at 90.
    while (length - pos > kTail) {
        const std::uint8_t* p = m_start + pos;
        if (*p != 0xA5) {
            // Outside records the scan moves one byte at a time; memchr does
            // that in bulk.
            const auto count = static_cast<std::size_t>(length - kTail - pos);
            const void* hit = std::memchr(p, 0xA5, count);
            if (hit == nullptr) {
                pos = length - kTail;
                break;
            }
            pos = static_cast<const std::uint8_t*>(hit) - m_start;
            continue;
        }
        // A stray header whose size runs past the end is passed over like
        // any other byte that does not start an accepted record.
        size = AcceptedSize(p, static_cast<std::uint64_t>(length - pos), m_wantedId);
        if (size != 0)
            return p;
        // A refused candidate moves the scan by one byte, not by its claimed size, so a real
        // record beginning inside that span is still found.
        ++pos;
    }
    return nullptr;
}

const std::uint8_t* CQmDataBuffer::FindNextRecord()
{
    std::int64_t pos = m_pos < 0 ? 0 : m_pos;
    std::size_t size = 0;
    const std::uint8_t* p = ScanForward(pos, size);
    if (p == nullptr) {
        // The last record found earlier stays in place when the scan runs out.
        SetPosition(pos);
        m_state = kStateEnd;
        return nullptr;
    }
    m_lastRecord = p;
    m_lastRecordPos = pos;
    // Continuing behind the record keeps 0xA5 bytes in its payload from being tried as headers.
    SetPosition(pos + static_cast<std::int64_t>(size));
    return p;
}

const std::uint8_t* CQmDataBuffer::FindFirstRecord(std::uint8_t id)
{
    m_wantedId = id;
    m_lastRecord = nullptr;
    m_lastRecordPos = 0;
    SetPosition(0);
    return FindNextRecord();
}

const std::uint8_t* CQmDataBuffer::FindPreviousRecord()
{
    const auto length = static_cast<std::int64_t>(m_length);
    // A record needs at least kMinRecordSize bytes from its start to the end.
    std::int64_t pos = std::min<std::int64_t>(m_pos, length - static_cast<std::int64_t>(kMinRecordSize));
    while (pos >= 0) {
        const std::uint8_t* p = m_start + pos;
        if (*p != 0xA5) {
            // The search covers the bytes before pos, as the byte at pos has just been ruled out.
            const void* hit = ::memrchr(m_start, 0xA5, static_cast<std::size_t>(pos));
            if (hit == nullptr) {
                pos = -1;
                break;
            }
            pos = static_cast<const std::uint8_t*>(hit) - m_start;
            continue;
        }
        const std::size_t size = AcceptedSize(p, static_cast<std::uint64_t>(length - pos), m_wantedId);
        if (size != 0) {
            m_lastRecord = p;
            m_lastRecordPos = pos;
            // One byte before the record is where the next backward scan starts; for a record at 0
            // this gives -1, which ends that scan at once.
            SetPosition(pos - 1);
            return p;
        }
        --pos;
    }
    SetPosition(-1);
    m_state = kStateEnd;
    return nullptr;
}

const std::uint8_t* CQmDataBuffer::FindLastRecord(std::uint8_t id)
{
    m_wantedId = id;
    m_lastRecord = nullptr;
    m_lastRecordPos = 0;
    SetPosition(static_cast<std::int64_t>(m_length) - 1);
    return FindPreviousRecord();
}

CSystemTime CQmDataBuffer::GetFirstRecordTime(std::uint8_t id)
{
    const std::uint8_t* r = FindFirstRecord(id);
    if (r == nullptr)
        return CSystemTime();
    // FindNextRecord left the cursor just behind the record, so the difference is its size.
    return RecordTime(r, static_cast<std::size_t>(Tell() - m_lastRecordPos));
}

CSystemTime CQmDataBuffer::GetLastRecordTime(std::uint8_t id)
{
    const std::uint8_t* r = FindLastRecord(id);
    if (r == nullptr)
        return CSystemTime();
    // A backward scan leaves the cursor before the record, so the size has to be measured again.
    return RecordTime(r, AcceptedSize(r, m_length - static_cast<std::uint64_t>(m_lastRecordPos), id));
}

bool CQmDataBuffer::SeekToTime(const CSystemTime& time)
{
    m_wantedId = 0x60;
    std::int64_t pos = m_pos < 0 ? 0 : m_pos;
    std::size_t size = 0;
    while (const std::uint8_t* p = ScanForward(pos, size)) {
        if (RecordTime(p, size).DiffMilliseconds(time) > 0) {
            // The cursor stays at the record's start, so a following FindNextRecord returns this
            // same record. Records at exactly the given time have been passed over.
            SetPosition(pos);
            m_times[0] = time;
            m_state = kStateFound;
            return true;
        }
        pos += static_cast<std::int64_t>(size);
    }
    SetPosition(pos);
    m_state = kStateEnd;
    return false;
}
