// Saving a file without ever losing the old one: the new content goes to a
// temporary file in the same folder, is flushed to disk, and only then
// renamed over the old file. The stream the caller writes to counts its
// bytes, so tests can make it fail part-way as a full disk would.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "target.h"
#include "target/common/emu/emu.h"

// Bytes a save may still write before its writes fail; negative = no limit.
static long fail_after = -1;

void EMU_FailSavesAfter(long bytes) { fail_after = bytes; }

static ssize_t save_write(void* cookie, const char* buf, size_t size)
{
    struct FS_Save* save = (struct FS_Save*)cookie;
    if (fail_after >= 0) {
        if ((long)size > fail_after) {
            size = (size_t)fail_after;
            save->failed = 1;
        }
        fail_after -= (long)size;
    }
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(save->fd, buf + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            save->failed = 1;
            return -1;
        }
        done += (size_t)n;
    }
    if (save->failed) {
        errno = ENOSPC;
        return -1;
    }
    return (ssize_t)size;
}

static int save_close(void* cookie)
{
    (void)cookie;  // the descriptor is closed by FS_SaveFinish after fsync
    return 0;
}

FILE* FS_SaveBegin(struct FS_Save* save, const char* path)
{
    memset(save, 0, sizeof(*save));
    save->fd = -1;
    size_t len = strlen(path);
    if (len + sizeof(".tmp") > sizeof(save->tmp))
        return nullptr;
    memcpy(save->path, path, len + 1);
    memcpy(save->tmp, path, len);
    memcpy(save->tmp + len, ".tmp", sizeof(".tmp"));
    save->fd = open(save->tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (save->fd < 0)
        return nullptr;
    cookie_io_functions_t io = {nullptr, save_write, nullptr, save_close};
    save->fh = fopencookie(save, "w", io);
    if (!save->fh) {
        close(save->fd);
        unlink(save->tmp);
        save->fd = -1;
        return nullptr;
    }
    return save->fh;
}

int FS_SaveFinish(struct FS_Save* save)
{
    if (!save->fh)
        return 0;
    int ok = fflush(save->fh) == 0 && !ferror(save->fh) && !save->failed;
    if (fclose(save->fh) != 0)
        ok = 0;
    save->fh = nullptr;
    if (ok && fsync(save->fd) != 0)
        ok = 0;
    if (close(save->fd) != 0)
        ok = 0;
    save->fd = -1;
    if (ok && rename(save->tmp, save->path) != 0)
        ok = 0;
    if (!ok)
        unlink(save->tmp);
    return ok;
}
