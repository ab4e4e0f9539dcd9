/*
 * Compresses bytes with zlib and wraps the results as a ZIP archive. A DeflateSegment gathers raw
 * deflate output in memory, with the CRC and length of its input; a BackgroundDeflate can feed one
 * from a worker thread through a bounded queue. ZipArchive sends a header and the bytes of closed
 * segments to its sink and remembers what the central directory needs. Sizes are known before a
 * header goes out, so the sink only has to append. The order is fill, close, add, then finish.
 */
#include "spreadsheet/zip_writer.h"
#include "data/errors.h"

#include <QDateTime>
#include <QtEndian>
#include <cstring>
#include <limits>

#include <zlib.h>

namespace vz {

namespace {

constexpr quint32 localHeaderSignature = 0x04034B50;
constexpr quint32 centralHeaderSignature = 0x02014B50;
constexpr quint32 endOfDirectorySignature = 0x06054B50;
constexpr quint16 versionNeeded = 20; // deflate
constexpr quint16 methodDeflate = 8;
constexpr size_t chunkSize = 64 * 1024;

void put16(std::string &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(std::string &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

Error archiveTooLarge()
{
    return Error(QStringLiteral("A táblázat túl nagy ahhoz, hogy egy Excel fájlba férjen."));
}

} // namespace

DeflateSegment::DeflateSegment(int level) : m_z(new z_stream{})
{
    // Raw deflate (negative window bits): the ZIP entry carries the CRC and sizes itself.
    if (deflateInit2(m_z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        delete m_z;
        throw std::bad_alloc();
    }
    m_crc = static_cast<quint32>(crc32(0L, Z_NULL, 0));
}

DeflateSegment::~DeflateSegment()
{
    if (m_z) {
        deflateEnd(m_z);
        delete m_z;
    }
}

DeflateSegment::DeflateSegment(DeflateSegment &&other) noexcept :
    m_z(other.m_z),
    m_out(std::move(other.m_out)),
    m_outSize(other.m_outSize),
    m_outCapacity(other.m_outCapacity),
    m_crc(other.m_crc),
    m_size(other.m_size),
    m_closed(other.m_closed)
{
    // The destructor ends any stream still in m_z; leaving the pointer here would end the same
    // stream twice.
    other.m_z = nullptr;
}

// zlib counts in 32 bits: large inputs go in pieces.
constexpr size_t zlibPiece = 1u << 30;

void DeflateSegment::count(const char *data, size_t size)
{
    m_size += size;
    for (; size > 0;) {
        const size_t n = std::min(size, zlibPiece);
        m_crc = static_cast<quint32>(crc32(m_crc, reinterpret_cast<const Bytef *>(data), static_cast<uInt>(n)));
        data += n;
        size -= n;
    }
}

void DeflateSegment::compress(const char *data, size_t size)
{
    Q_ASSERT(!m_closed);
    for (; size > 0;) {
        const size_t n = std::min(size, zlibPiece);
        run(data, n, Z_NO_FLUSH);
        data += n;
        size -= n;
    }
}

void DeflateSegment::close(bool last)
{
    Q_ASSERT(!m_closed);
    // A sync flush ends on a byte boundary with an empty stored block that is not final.
    run(nullptr, 0, last ? Z_FINISH : Z_SYNC_FLUSH);
    m_closed = true;
    // Releases zlib's working memory early; the compressed bytes stay in m_out, and the null
    // pointer tells the destructor that nothing is left to end.
    deflateEnd(m_z);
    delete m_z;
    m_z = nullptr;
}

void DeflateSegment::run(const char *data, size_t size, int flush)
{
    m_z->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    m_z->avail_in = static_cast<uInt>(size);
    for (;;) {
        // Each deflate() call gets at least chunkSize bytes of room. With inputs of 1,000,000
        // bytes the first allocation is 500,000; once fewer than 65,536 of those are free, it
        // becomes 1,000,000.
        if (m_outCapacity - m_outSize < chunkSize) {
            // Room for the output (compressed text is a fraction of its input), grown by doubling.
            const size_t capacity = std::max(2 * m_outCapacity, m_outSize + std::max(chunkSize, size / 2));
            std::unique_ptr<char[]> out(new char[capacity]);
            if (m_outSize)
                std::memcpy(out.get(), m_out.get(), m_outSize);
            m_out = std::move(out);
            m_outCapacity = capacity;
        }
        const size_t room = m_outCapacity - m_outSize;
        m_z->next_out = reinterpret_cast<Bytef *>(m_out.get() + m_outSize);
        m_z->avail_out = static_cast<uInt>(std::min<size_t>(room, zlibPiece));
        const uInt before = m_z->avail_out;
        // When the output room is used up zlib may hold more, so the loop calls again with the
        // same flush value. Z_FINISH is done only at Z_STREAM_END.
        const int rc = deflate(m_z, flush);
        m_outSize += before - m_z->avail_out;
        if (rc == Z_STREAM_ERROR)
            throw Error(QStringLiteral("A tömörítés nem sikerült."));
        // Done when zlib has taken all input and had output room to spare (or finished the stream).
        if (rc == Z_STREAM_END || (m_z->avail_in == 0 && m_z->avail_out > 0 && flush != Z_FINISH))
            break;
    }
}

BackgroundDeflate::BackgroundDeflate(DeflateSegment &segment) : m_segment(segment)
{
    m_thread = std::thread([this] { run(); });
}

BackgroundDeflate::~BackgroundDeflate()
{
    stop();
}

// Both close() and the destructor come here; the second call finds the thread already joined. A
// chunk being compressed is finished before the join returns.
void BackgroundDeflate::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundDeflate::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return; // stopping with nothing left
        DeflateChunk chunk = std::move(m_queue.front());
        m_queue.pop_front();
        // The chunk has left the queue but is not compressed yet; without this flag close() would
        // take an empty queue for finished work.
        m_busy = true;
        lock.unlock();
        std::exception_ptr error;
        try {
            m_segment.compress(chunk.data.get(), chunk.size);
        } catch (...) {
            // An exception leaving a thread function would end the program, so it is kept for
            // exchange() or close() to rethrow on the producer's thread.
            error = std::current_exception();
        }
        lock.lock();
        m_busy = false;
        chunk.size = 0;
        m_free.push_back(std::move(chunk));
        if (error) {
            m_error = error;
            m_queue.clear();
            m_stopping = true;
        }
        m_changed.notify_all();
        if (m_stopping && m_queue.empty())
            return;
    }
}

// Three chunks may wait besides the one being compressed; a further call blocks until the worker
// takes one, which bounds the memory in use. A chunk of size 0 is not queued, so a producer can
// pass a default DeflateChunk to get its first buffer.
DeflateChunk BackgroundDeflate::exchange(DeflateChunk full, size_t minCapacity)
{
    constexpr size_t maxWaiting = 3;
    m_segment.count(full.data.get(), full.size); // the CRC here, beside the compressing thread
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_error || m_queue.size() < maxWaiting; });
    if (m_error)
        std::rethrow_exception(m_error);
    if (full.size > 0) {
        m_queue.push_back(std::move(full));
        m_changed.notify_all();
    }
    DeflateChunk next;
    if (!m_free.empty()) {
        next = std::move(m_free.back());
        m_free.pop_back();
    }
    lock.unlock();
    if (next.capacity < minCapacity) {
        next.data.reset(new char[minCapacity]);
        next.capacity = minCapacity;
    }
    next.size = 0;
    return next;
}

void BackgroundDeflate::close(bool last)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // This wait must precede stop(), which drops whatever is queued. After the join the worker
        // no longer touches the segment or m_error, so both are used without the lock.
        m_changed.wait(lock, [this] { return m_error || (m_queue.empty() && !m_busy); });
    }
    stop();
    if (m_error)
        std::rethrow_exception(m_error);
    m_segment.close(last);
}

ZipArchive::ZipArchive(std::function<void(const char *, size_t)> sink) : m_sink(std::move(sink))
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // The date packs years since 1980, month and day: 17 May 2024 gives 44 << 9 | 5 << 5 | 17 =
    // 22705. The time keeps seconds in steps of two. All entries share this stamp.
    m_dosDate = static_cast<quint16>(((std::max(d.year(), 1980) - 1980) << 9) | (d.month() << 5) | d.day());
    m_dosTime = static_cast<quint16>((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
}

void ZipArchive::write(std::string_view bytes)
{
    m_sink(bytes.data(), bytes.size());
}

void ZipArchive::add(const QByteArray &name, const std::vector<const DeflateSegment *> &segments)
{
    Entry e{name, static_cast<quint32>(crc32(0L, Z_NULL, 0)), 0, 0, 0};
    quint64 compressed = 0, size = 0;
    for (const DeflateSegment *s : segments) {
        // Joins the CRCs of adjacent parts using the second part's length, without rereading
        // bytes, so the segments must be listed in data order.
        e.crc = static_cast<quint32>(crc32_combine(e.crc, s->crc(), static_cast<z_off_t>(s->size())));
        compressed += s->compressed().size();
        size += s->size();
    }
    constexpr quint64 limit = std::numeric_limits<quint32>::max();
    // Checked before anything is written, so a refused entry sends nothing to the sink. The value
    // 0xFFFFFFFF itself is refused because ZIP reserves it as the ZIP64 marker.
    if (size >= limit || compressed >= limit || m_offset >= limit)
        throw archiveTooLarge();
    e.compressedSize = static_cast<quint32>(compressed);
    e.size = static_cast<quint32>(size);
    e.offset = static_cast<quint32>(m_offset);

    std::string header;
    put32(header, localHeaderSignature);
    put16(header, versionNeeded);
    put16(header, 0); // flags
    put16(header, methodDeflate);
    put16(header, m_dosTime);
    put16(header, m_dosDate);
    put32(header, e.crc);
    put32(header, e.compressedSize);
    put32(header, e.size);
    put16(header, static_cast<quint16>(name.size()));
    put16(header, 0); // extra field
    header.append(name.constData(), static_cast<size_t>(name.size()));
    write(header);
    for (const DeflateSegment *s : segments)
        write(s->compressed());
    // Must match the bytes sent to the sink, since the next entry's offset comes from it: a 5-byte
    // name and 100 compressed bytes advance it by 30 + 5 + 100 = 135.
    m_offset += header.size() + compressed;
    m_entries.push_back(e);
}

void ZipArchive::add(const QByteArray &name, const std::string &data)
{
    DeflateSegment s;
    s.add(data);
    s.close(true);
    add(name, {&s});
}

void ZipArchive::finish()
{
    std::string directory;
    for (const Entry &e : m_entries) {
        put32(directory, centralHeaderSignature);
        put16(directory, versionNeeded); // made by: MS-DOS attributes, version 2.0
        put16(directory, versionNeeded);
        put16(directory, 0);
        put16(directory, methodDeflate);
        put16(directory, m_dosTime);
        put16(directory, m_dosDate);
        put32(directory, e.crc);
        put32(directory, e.compressedSize);
        put32(directory, e.size);
        put16(directory, static_cast<quint16>(e.name.size()));
        put16(directory, 0); // extra field
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, e.offset);
        directory.append(e.name.constData(), static_cast<size_t>(e.name.size()));
    }
    // Taken before the end record joins the same string, because that record states the
    // directory's length without itself. m_offset is now where the directory starts.
    const quint64 directorySize = directory.size();
    if (m_offset + directorySize >= std::numeric_limits<quint32>::max() || m_entries.size() >= 0xFFFF)
        throw archiveTooLarge();
    put32(directory, endOfDirectorySignature);
    put16(directory, 0); // this disk
    put16(directory, 0); // disk of the directory
    put16(directory, static_cast<quint16>(m_entries.size()));
    put16(directory, static_cast<quint16>(m_entries.size()));
    put32(directory, static_cast<quint32>(directorySize));
    put32(directory, static_cast<quint32>(m_offset));
    put16(directory, 0); // comment
    write(directory);
}

} // namespace vz
