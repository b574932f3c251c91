// A read position over a block of memory (normally a mapped data file) and
// the record scanner built on it: first, next, previous and last record of a
// wanted structure id, and the first wave record after a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "format/systemtime.h"
#include "platform/le.h"

// Byte stream over [start, start + length). Positions are offsets from
// start. Character reads answer kEof at the end of the block.
class CMemDataBuffer {
public:
    static constexpr int kEof = -1;
    // Largest part of the block the read position is kept inside at once.
    static constexpr std::uint64_t kWindowLimit = 0x40000000ULL;

    enum class Origin { Begin, Current, End };

    // The three integers are kept for the caller (an interval in seconds and
    // two counts); the scanner does not use them.
    CMemDataBuffer(const std::uint8_t* start, std::uint64_t length, int interval = 1, int count1 = 3,
                   int count2 = 1);
    virtual ~CMemDataBuffer();
    CMemDataBuffer(const CMemDataBuffer&) = delete;
    CMemDataBuffer& operator=(const CMemDataBuffer&) = delete;

    // Current read position in bytes from the start (-1 after a backward
    // scan has stepped past the first byte).
    std::int64_t Tell() const noexcept { return m_pos; }
    // Absolute seek; false (nothing moved) outside 0..length.
    bool Seek(std::int64_t position) noexcept;
    // Relative seek; the new position, or -1 (nothing moved) when it would
    // lie outside 0..length.
    std::int64_t SeekOff(std::int64_t offset, Origin origin) noexcept;
    // Pointer at the read position (the block start while the position is
    // before it).
    const std::uint8_t* GetCurrent() const noexcept { return m_start + (m_pos < 0 ? 0 : m_pos); }

    // Character reads at the read position.
    int PeekChar() const noexcept;
    int GetChar() noexcept;
    // Steps back one byte; kEof at the block start.
    int PutBack() noexcept;
    // Bytes left from the read position to the end.
    std::int64_t Available() const noexcept;

    std::uint64_t GetLength() const noexcept { return m_length; }
    std::uint64_t GetWindowSize() const noexcept { return m_windowSize; }
    std::uint64_t GetWindowFirst() const noexcept { return m_windowFirst; }
    std::uint64_t GetWindowEnd() const noexcept { return m_windowFirst + m_windowSize; }

    // Record returned last, and its position (null / 0 after a rewind).
    const std::uint8_t* GetLastRecord() const noexcept { return m_lastRecord; }
    std::int64_t GetLastRecordPosition() const noexcept { return m_lastRecordPos; }

    int GetInterval() const noexcept { return m_interval; }
    int GetCount1() const noexcept { return m_count1; }
    int GetCount2() const noexcept { return m_count2; }

    // Three times kept for the owner; index 0 is the first time, which
    // CQmDataBuffer::SeekToTime sets.
    const CSystemTime& GetTime(int index) const { return m_times[Slot(index)]; }
    void SetTime(int index, const CSystemTime& t) { m_times[Slot(index)] = t; }

    virtual CSystemTime GetFirstRecordTime(std::uint8_t id);
    virtual CSystemTime GetLastRecordTime(std::uint8_t id);

protected:
    // Moves the read position, recentring the window when it leaves it.
    void SetPosition(std::int64_t position) noexcept;
    static int Slot(int index) noexcept { return index < 0 ? 0 : (index > 2 ? 2 : index); }

    const std::uint8_t* m_start;
    std::uint64_t m_length;
    std::int64_t m_pos = 0;
    std::uint64_t m_windowSize;
    std::uint64_t m_windowFirst = 0;
    const std::uint8_t* m_lastRecord = nullptr;
    std::int64_t m_lastRecordPos = 0;
    CSystemTime m_times[3];
    int m_interval;
    int m_count1;
    int m_count2;
};

class CQmDataBuffer : public CMemDataBuffer {
public:
    static constexpr std::uint8_t kAnyKnownId = 255;
    // No record shorter than this is accepted: a header and a time stamp.
    static constexpr std::size_t kMinRecordSize = 10;
    // The scans stop this many bytes before the end of the block.
    static constexpr std::int64_t kTail = 10;

    static constexpr int kStateFound = 0;
    static constexpr int kStateEnd = 2;

    CQmDataBuffer(const std::uint8_t* start, std::uint64_t length, int interval = 1, int count1 = 3,
                  int count2 = 1);

    const std::uint8_t* GetStart() const noexcept { return m_start; }

    const std::uint8_t* FindFirstRecord(std::uint8_t id);
    const std::uint8_t* FindNextRecord();
    const std::uint8_t* FindLastRecord(std::uint8_t id);
    const std::uint8_t* FindPreviousRecord();

    CSystemTime GetFirstRecordTime(std::uint8_t id) override;
    CSystemTime GetLastRecordTime(std::uint8_t id) override;

    // Wanted id 0x60: moves forward to the first wave result record whose
    // time is later than `time` and leaves the read position at its start.
    bool SeekToTime(const CSystemTime& time);

    // Size in bytes of the record at `p` when the scanner accepts it for the
    // wanted id, else 0. `available` is the number of bytes from `p` to the
    // end of the block.
    static std::size_t AcceptedSize(const std::uint8_t* p, std::uint64_t available, std::uint8_t wanted) noexcept;

    // The record's time stamp (RecordTimeToSystemTime), never reading beyond
    // its `size` bytes.
    static CSystemTime RecordTime(const std::uint8_t* record, std::size_t size);

    // The record the last scan returned, bounded by its own size as the scan
    // accepted it (never the rest of the block); empty after a rewind.
    fw::Bytes GetLastRecordBytes() const noexcept;

    int m_state = kStateFound;
    std::uint8_t m_wantedId = kAnyKnownId; // callers may set it between scans

private:
    // From `pos` on, the next record accepted for the wanted id: its start
    // (in `pos`) and `size`. Without one, nullptr, and `pos` where the scan
    // stopped.
    const std::uint8_t* ScanForward(std::int64_t& pos, std::size_t& size) const;
};
