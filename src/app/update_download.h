#pragma once
// One file of the update location fetched into the update folder. The body is written to
// "<target>.part" while it arrives; the part file is kept only when the whole body came with a
// status from 100 to 299, otherwise it is removed. The caller renames it into place once it is
// satisfied with it (see keepDownload()). Safe to run on a worker thread.
#include <QString>
#include <atomic>

namespace vz::update {

struct DownloadOptions {
    QString caFile; // PEM file of trusted certificates for https; empty = the system's trust store
    // A small file (version file, release notes, signature): the whole transfer within this time.
    // 0: no total limit, the transfer is ended only when it stalls (see below).
    int totalTimeoutMs = 10000;
    // A transfer slower than lowSpeedBytes per second for lowSpeedSeconds is ended.
    long lowSpeedBytes = 256;
    long lowSpeedSeconds = 30;
    const std::atomic_bool *cancel = nullptr; // set: the transfer is ended at once
};

struct DownloadResult {
    bool saved = false; // "<target>.part" holds the complete body
    int status = 0; // HTTP status, 0 when no response came
    QString fileError; // the part file could not be created or written (the text names it)
    QString transferError; // the transfer failed or was cut off (the text names the address)
    QString reason; // why nothing was saved, for the user: the network's own words or "HTTP 404"
    QString partFile;
};

QString partFileOf(const QString &target);

// Never throws.
DownloadResult download(const QString &url, const QString &target, const DownloadOptions &options);

// Replaces target with its part file; false (and the part file removed) when that fails.
bool keepDownload(const QString &target);

} // namespace vz::update
