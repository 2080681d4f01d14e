// SPDX-License-Identifier: GPL-3.0-or-later
// The plain-file front: for where FUSE cannot be mounted. The board's tree
// as ordinary files and directories, the values rewritten in place as they
// change, and the app's writes seen afterwards through inotify.

#include "fronts.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

// Lays the model's tree out as ordinary files and keeps them in step with it until a signal sets
// `stopping`. runFileFront() creates every entry it shows, then loops: a close after writing,
// reported by inotify, is handed to model.written(), and each quiet spell of 50 ms rewrites the
// raw attributes and the frame through descriptors kept open. Raw files and the frame are not
// watched, so the front's own rewrites do not come back as the app's writes.
const char plainFilesMissing[]
    = "each write alone (only a file's contents after each close, so a quick second write can hide the first), "
      "the kernel's answers (EBUSY, EINVAL, ENODEV, EAGAIN: every write succeeds), poll() at the watermark "
      "(the character device is a regular file holding the latest frame), slow raw reads, unplugging and "
      "the other faults on command";

namespace {

// The handler only sets this flag and the loop reads it; a volatile sig_atomic_t is the plain type
// the standard allows a handler to write.
volatile std::sig_atomic_t stopping = 0;

// A raw attribute is always this many bytes: the value, spaces, a newline,
// since it is rewritten in place while the app keeps it open.
const int rawWidth = 8;

// Overwrites from offset 0 without truncating, so a shorter text would leave the old one's tail
// behind; fixedWidth() prevents that for raw values. A partial write counts as failure.
bool writeWhole(int fd, const std::string &bytes)
{
    return ::pwrite(fd, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size());
}

// "512\n" becomes "512", four spaces and a newline, 8 bytes in all. "-32768" still fits with one
// space; a text over 7 characters is not cut.
std::string fixedWidth(std::string text)
{
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (int(text.size()) < rawWidth - 1)
        text.append(size_t(rawWidth - 1) - text.size(), ' ');
    return text + '\n';
}

// The size test comes first because size() - 4 would wrap around on a shorter path.
bool isRaw(const std::string &path)
{
    return path.size() > 4 && path.compare(path.size() - 4, 4, "_raw") == 0;
}

} // namespace

int runFileFront(BoardModel &model, const std::string &root, const std::function<void()> &ready)
{
    const int watcher = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watcher < 0) {
        std::fprintf(stderr, "iio-simboard: inotify: %s\n", std::strerror(errno));
        return 1;
    }
    std::map<int, std::string> watched;   // watch -> board path
    std::map<std::string, int> rewritten; // board path -> fd kept for rewrites
    int frameFd = -1;
    const bool asRoot = ::geteuid() == 0;

    // mkdir() makes one level only, so a directory has to come before whatever it holds.
    for (const auto &[path, entry] : model.entries()) {
        const std::string name = root + "/" + path;
        bool ok = true;
        if (entry.kind == BoardModel::Kind::Directory) {
            // A directory left from an earlier run is accepted, and chmod() sets the mode exactly,
            // since the umask trims what mkdir() is given.
            ok = (::mkdir(name.c_str(), entry.mode) == 0 || errno == EEXIST) && ::chmod(name.c_str(), entry.mode) == 0;
        } else if (entry.kind == BoardModel::Kind::Control) {
            // Commands need FUSE; the layout is a plain file as well.
            if (path != "layout")
                continue;
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ok = fd >= 0 && writeWhole(fd, model.layout()) && ::close(fd) == 0
                 && ::chmod(name.c_str(), entry.mode) == 0;
        } else {
            const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ok = fd >= 0;
            if (ok && entry.kind == BoardModel::Kind::Buffer) {
                frameFd = fd;
                ok = writeWhole(fd, model.latestFrame());
            } else if (ok) {
                const std::string text = model.contents(path);
                ok = writeWhole(fd, isRaw(path) ? fixedWidth(text) : text);
                if (isRaw(path))
                    rewritten[path] = fd;
                else
                    ::close(fd);
            }
            ok = ok && ::chmod(name.c_str(), entry.mode) == 0;
            // The watch starts after the front has written and closed the file, so the initial
            // contents are not reported as a write.
            if (ok && (entry.mode & 0222) && entry.kind == BoardModel::Kind::Attribute && !isRaw(path)) {
                const int watch = ::inotify_add_watch(watcher, name.c_str(), IN_CLOSE_WRITE);
                ok = watch >= 0;
                watched[watch] = path;
            }
        }
        // Only root can give files to other owners; for anyone else they stay with the user
        // running the board.
        if (ok && asRoot)
            ok = ::chown(name.c_str(), entry.uid, entry.gid) == 0;
        if (!ok) {
            std::fprintf(stderr, "iio-simboard: cannot lay out %s: %s\n", name.c_str(), std::strerror(errno));
            return 1;
        }
    }

    // Installed before ready(), so whoever waits for that call can end the loop with a signal
    // straight away.
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, [](int) { stopping = 1; });
    ready();

    while (!stopping) {
        pollfd events = {watcher, POLLIN, 0};
        const int polled = ::poll(&events, 1, 50);
        if (polled > 0) {
            alignas(inotify_event) char buffer[4096];
            const ssize_t got = ::read(watcher, buffer, sizeof buffer);
            // One read can return several events, each followed by `len` bytes of name, hence the
            // variable step.
            for (ssize_t at = 0; got > 0 && at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                const auto path = watched.find(event->wd);
                // A queue overflow, for one, arrives with watch -1 and matches no file.
                if (path == watched.end())
                    continue;
                char bytes[4096];
                // Reads what the file holds now, not what that close left: after two quick writes
                // only the second text may be seen. Closing a read-only descriptor does not
                // trigger the watch.
                const int fd = ::open((root + "/" + path->second).c_str(), O_RDONLY | O_CLOEXEC);
                const ssize_t n = fd >= 0 ? ::read(fd, bytes, sizeof bytes) : -1;
                if (fd >= 0)
                    ::close(fd);
                if (n >= 0)
                    model.written(path->second, std::string(bytes, size_t(n)));
            }
            continue;
        }
        for (const auto &[path, fd] : rewritten)
            writeWhole(fd, fixedWidth(model.contents(path)));
        if (frameFd >= 0) {
            const std::string frame = model.latestFrame();
            // With no whole frame to show, the file keeps its previous one.
            if (!frame.empty())
                writeWhole(frameFd, frame);
        }
    }
    return 0;
}
