#pragma once
// ZIP archives (the container of .xlsx files), deflated with zlib.
//
// An entry's data is made of one or more DeflateSegments: each is a raw deflate stream of its own
// (no shared history); every segment but the last ends on a byte boundary without the final-block
// mark, so the segments one after the other form one valid deflate stream. This lets a writer
// compress the parts of one file in a different order than they appear in it.
#include <QString>
#include <QtGlobal>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

typedef struct z_stream_s z_stream;

namespace vz {

class DeflateSegment {
public:
    // level: zlib compression level (1 = fastest).
    explicit DeflateSegment(int level = 1);
    ~DeflateSegment();
    DeflateSegment(DeflateSegment &&other) noexcept;
    DeflateSegment(const DeflateSegment &) = delete;
    DeflateSegment &operator=(const DeflateSegment &) = delete;
    DeflateSegment &operator=(DeflateSegment &&) = delete;

    void add(const char *data, size_t size)
    {
        count(data, size);
        compress(data, size);
    }
    void add(const std::string &data) { add(data.data(), data.size()); }
    // add() in two halves that may run on different threads, each half in order: count() keeps
    // the CRC and the length, compress() deflates.
    void count(const char *data, size_t size);
    void compress(const char *data, size_t size);
    // Ends the segment; last: it is the final segment of its entry.
    void close(bool last);

    std::string_view compressed() const { return std::string_view(m_out.get(), m_outSize); }
    quint32 crc() const { return m_crc; }
    quint64 size() const { return m_size; } // uncompressed

private:
    void run(const char *data, size_t size, int flush);

    z_stream *m_z = nullptr;
    std::unique_ptr<char[]> m_out;
    size_t m_outSize = 0;
    size_t m_outCapacity = 0;
    quint32 m_crc = 0;
    quint64 m_size = 0;
    bool m_closed = false;
};

// A piece of bytes to compress: data[0, size) of a buffer of capacity bytes.
struct DeflateChunk {
    std::unique_ptr<char[]> data;
    size_t size = 0;
    size_t capacity = 0;
};

// Feeds a DeflateSegment on a thread of its own, so that compressing overlaps with producing the
// bytes. The producer hands over full chunks and gets empty ones back; at most a few chunks wait.
class BackgroundDeflate {
public:
    explicit BackgroundDeflate(DeflateSegment &segment);
    ~BackgroundDeflate(); // stops the thread (what is still queued is dropped)
    BackgroundDeflate(const BackgroundDeflate &) = delete;
    BackgroundDeflate &operator=(const BackgroundDeflate &) = delete;

    // Queues full for compressing (waits while the queue is full); returns an empty chunk of at
    // least minCapacity bytes to fill next. Rethrows an error of the compressing thread.
    DeflateChunk exchange(DeflateChunk full, size_t minCapacity);
    // Waits until everything queued is compressed, then closes the segment (see DeflateSegment::close).
    void close(bool last);

private:
    void run();
    void stop();

    DeflateSegment &m_segment;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<DeflateChunk> m_queue;
    std::vector<DeflateChunk> m_free;
    bool m_stopping = false;
    bool m_busy = false;
    std::exception_ptr m_error;
    std::thread m_thread;
};

// Writes a ZIP archive front to back through a sink (no ZIP64: every size below 4 GiB).
class ZipArchive {
public:
    // sink writes the given bytes or throws.
    explicit ZipArchive(std::function<void(const char *data, size_t size)> sink);

    // Adds an entry whose data is the given segments (closed, the last with last = true).
    // Throws Error when the archive would outgrow the format.
    void add(const QByteArray &name, const std::vector<const DeflateSegment *> &segments);
    // Adds a small entry from text, deflated at once.
    void add(const QByteArray &name, const std::string &data);

    // Writes the central directory. Call once, after the last entry.
    void finish();

private:
    struct Entry {
        QByteArray name;
        quint32 crc;
        quint32 compressedSize;
        quint32 size;
        quint32 offset;
    };
    void write(std::string_view bytes);

    std::function<void(const char *, size_t)> m_sink;
    std::vector<Entry> m_entries;
    quint64 m_offset = 0;
    quint16 m_dosTime = 0;
    quint16 m_dosDate = 0;
};

} // namespace vz
