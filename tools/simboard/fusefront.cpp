// SPDX-License-Identifier: GPL-3.0-or-later
// The FUSE front: the board's tree as a FUSE file system (libfuse3's
// path-based interface, several threads), no kernel caching anywhere, so that
// every open, read, write and poll reaches the model.

#define FUSE_USE_VERSION 31

#include "fronts.h"

#include <fuse.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Serves the model as a FUSE file system. runFuseFront() mounts it, starts the ticker thread and
// runs libfuse's loop, whose threads call the fs functions; these pass each request to the one
// global model and hand its negative errno back unchanged, as libfuse expects. The model's handle
// travels in info->fh from open to release. Waiting polls are shared between fsPoll(), fsRelease()
// and ticker() under pollMutex, and the ticker notifies them after advancing the model.
BoardModel *model = nullptr;
time_t mountedAt = 0;

// Polls waiting for the buffer: notified once it becomes readable or goes.
std::mutex pollMutex;
// Keyed by the model's handle, one poll handle per open file. The map owns them: whoever replaces
// or erases an entry destroys its handle first.
std::map<uint64_t, fuse_pollhandle *> pendingPolls;

// The mount's own "/" becomes "", the board's root.
std::string relative(const char *path)
{
    return path[0] == '/' ? std::string(path + 1) : std::string(path);
}

// Valid only inside a file operation, as libfuse ties the context and the groups to the request
// being served.
BoardModel::Credentials caller()
{
    const fuse_context *context = fuse_get_context();
    BoardModel::Credentials who;
    who.uid = context->uid;
    who.gid = context->gid;
    gid_t groups[64];
    const int count = fuse_getgroups(64, groups);
    // fuse_getgroups() may answer the caller's full number of groups, more than the 64 it stored,
    // so the count is capped. On an error the list stays empty.
    if (count > 0)
        who.groups.assign(groups, groups + std::min(count, 64));
    return who;
}

void *fsInit(fuse_conn_info *, fuse_config *config)
{
    // Nothing cached: a vanished device is seen at once, and every read
    // asks the model.
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    // With direct I/O the kernel does not limit reads by st_size: the buffer can be read though it
    // shows size 0, and an attribute may return fewer than its 4096 bytes.
    config->direct_io = 1;
    config->kernel_cache = 0;
    config->hard_remove = 1;
    return nullptr;
}

int fsGetattr(const char *path, struct stat *st, fuse_file_info *)
{
    BoardModel::Entry entry;
    const int found = model->lookup(relative(path), &entry);
    if (found < 0)
        return found;
    std::memset(st, 0, sizeof *st);
    const bool directory = entry.kind == BoardModel::Kind::Directory;
    // The character device is shown as a regular file too, since the kernel would send operations
    // on a real device node to a driver instead of here.
    st->st_mode = (directory ? S_IFDIR : S_IFREG) | entry.mode;
    st->st_nlink = directory ? 2 : 1;
    st->st_uid = entry.uid;
    st->st_gid = entry.gid;
    // A sysfs attribute always says one page; a character device nothing.
    st->st_size = entry.kind == BoardModel::Kind::Attribute ? 4096 : 0;
    st->st_blksize = 4096;
    st->st_atime = st->st_mtime = st->st_ctime = mountedAt;
    return 0;
}

int fsReaddir(const char *path, void *buffer, fuse_fill_dir_t fill, off_t, fuse_file_info *, fuse_readdir_flags)
{
    std::vector<std::string> names;
    const int listed = model->list(relative(path), &names);
    if (listed < 0)
        return listed;
    // Passing offset 0 to each fill() makes libfuse collect the whole listing in one call, so the
    // offset argument can be ignored.
    fill(buffer, ".", nullptr, 0, fuse_fill_dir_flags(0));
    fill(buffer, "..", nullptr, 0, fuse_fill_dir_flags(0));
    for (const std::string &name : names)
        fill(buffer, name.c_str(), nullptr, 0, fuse_fill_dir_flags(0));
    return 0;
}

int fsOpen(const char *path, fuse_file_info *info)
{
    uint64_t handle = 0;
    // The mount does not ask for default_permissions, so the kernel leaves the permission check to
    // this call and the caller's credentials must go with it.
    const int opened = model->open(relative(path), info->flags, caller(), &handle);
    if (opened < 0)
        return opened;
    info->fh = handle;
    info->direct_io = 1;
    info->keep_cache = 0;
    return 0;
}

int fsRead(const char *, char *buffer, size_t size, off_t offset, fuse_file_info *info)
{
    // The file's flags now, as the kernel hands them to each read: an
    // O_NONBLOCK set by fcntl() after the open counts, as it does for the
    // IIO core's read.
    return int(model->read(
        info->fh, buffer, size, offset, [] { return fuse_interrupted() != 0; }, info->flags));
}

int fsWrite(const char *, const char *bytes, size_t size, off_t offset, fuse_file_info *info)
{
    return int(model->write(info->fh, bytes, size, offset));
}

// Opening for writing truncates first; sysfs ignores that.
int fsTruncate(const char *path, off_t, fuse_file_info *)
{
    BoardModel::Entry entry;
    const int found = model->lookup(relative(path), &entry);
    if (found < 0)
        return found;
    return entry.kind == BoardModel::Kind::Directory ? -EISDIR : 0;
}

int fsRelease(const char *, fuse_file_info *info)
{
    {
        // The poll goes before the model's handle does: once it is out of the map, the ticker
        // cannot ask about a released handle.
        std::lock_guard<std::mutex> lock(pollMutex);
        const auto pending = pendingPolls.find(info->fh);
        if (pending != pendingPolls.end()) {
            fuse_pollhandle_destroy(pending->second);
            pendingPolls.erase(pending);
        }
    }
    model->release(info->fh);
    return 0;
}

int fsPoll(const char *, fuse_file_info *info, fuse_pollhandle *handle, unsigned *events)
{
    // Asked before the poll is registered. A scan that arrives in between is not lost, since the
    // ticker looks at the state again on its next pass.
    const bool ready = model->readable(info->fh);
    if (ready)
        *events |= POLLIN | POLLRDNORM;
    // libfuse passes a handle only when the kernel wants a notification, and it is then ours to
    // destroy. A repeated poll on the same file replaces the older one.
    if (handle) {
        std::lock_guard<std::mutex> lock(pollMutex);
        auto &pending = pendingPolls[info->fh];
        if (pending)
            fuse_pollhandle_destroy(pending);
        pending = handle;
    }
    return 0;
}

// Feeds the buffer at the trigger's rate and wakes the polls that wait.
void ticker(std::atomic<bool> *running)
{
    while (*running) {
        // Only the pace of looking, not the sampling rate: advance() queues whatever has come due
        // since.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        model->advance();
        std::lock_guard<std::mutex> lock(pollMutex);
        for (auto it = pendingPolls.begin(); it != pendingPolls.end();) {
            // A notification is spent once sent. The kernel then polls again, and fsPoll()
            // registers a new handle if there is still something to wait for.
            if (model->pollChanged(it->first)) {
                fuse_notify_poll(it->second);
                fuse_pollhandle_destroy(it->second);
                it = pendingPolls.erase(it);
            } else {
                ++it;
            }
        }
    }
}

} // namespace

std::string fuseUnusableReason()
{
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return std::string("cannot open /dev/fuse: ") + std::strerror(errno);
    ::close(fd);
    // Users other than root mount through the fusermount3 helper, so its absence matters only to
    // them.
    if (::access("/usr/bin/fusermount3", X_OK) != 0 && ::access("/bin/fusermount3", X_OK) != 0 && ::geteuid() != 0)
        return "no fusermount3 (package fuse3)";
    return std::string();
}

int runFuseFront(BoardModel &boardModel, const std::string &mountpoint, bool allowOther,
                 const std::function<void()> &ready, std::string *why)
{
    model = &boardModel;
    mountedAt = std::time(nullptr);

    fuse_operations operations{};
    operations.init = fsInit;
    operations.getattr = fsGetattr;
    operations.readdir = fsReaddir;
    operations.open = fsOpen;
    operations.read = fsRead;
    operations.write = fsWrite;
    operations.truncate = fsTruncate;
    operations.release = fsRelease;
    operations.poll = fsPoll;

    // auto_unmount: the mount goes with the process, even after SIGKILL.
    std::string mountOptions = "fsname=iio-simboard,subtype=iio-simboard,auto_unmount";
    // Without allow_other the kernel lets only the mounting user in, whatever modes the files
    // show.
    if (allowOther)
        mountOptions += ",allow_other";
    std::vector<std::string> words = {"iio-simboard", "-o", mountOptions};
    std::vector<char *> argv;
    // argv points into the strings of `words`, so neither the vector nor its strings may change
    // until fuse_new() has parsed them.
    for (std::string &word : words)
        argv.push_back(word.data());
    fuse_args args = FUSE_ARGS_INIT(int(argv.size()), argv.data());

    fuse *fs = fuse_new(&args, &operations, sizeof operations, nullptr);
    fuse_opt_free_args(&args);
    if (!fs) {
        *why = "libfuse refused the options " + mountOptions;
        return -1;
    }
    if (fuse_mount(fs, mountpoint.c_str()) != 0) {
        *why = "cannot mount a FUSE file system at " + mountpoint;
        fuse_destroy(fs);
        return -1;
    }
    fuse_session *session = fuse_get_session(fs);
    fuse_set_signal_handlers(session);

    // The ticker takes no signal: they end the main loop.
    sigset_t all, previous;
    // A new thread inherits the signal mask, so everything is blocked before the ticker starts and
    // this thread's own mask is restored after.
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    std::atomic<bool> running{true};
    std::thread feeding(ticker, &running);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    // The mount exists but nobody serves it until the loop below runs: other processes' requests
    // wait, while `ready` itself would hang if it touched the tree.
    ready();
    fuse_loop_mt(fs, 0);

    // The ticker uses poll handles that belong to this file system, so it must have ended before
    // the unmount and fuse_destroy().
    running = false;
    feeding.join();
    fuse_remove_signal_handlers(session);
    fuse_unmount(fs);
    fuse_destroy(fs);
    return 0;
}
