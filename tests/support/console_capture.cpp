#include "support/console_capture.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "target.h"

// A temporary file rather than a pipe, so a long output cannot block the
// writer on a full pipe.
ConsoleCapture::ConsoleCapture()
{
    fflush(stdout);
    char name[] = "/tmp/velmora_console_XXXXXX";
    file_fd_ = mkstemp(name);
    if (file_fd_ < 0)
        return;
    unlink(name);
    saved_fd_ = dup(STDOUT_FILENO);
    dup2(file_fd_, STDOUT_FILENO);
}

ConsoleCapture::~ConsoleCapture() { finish(); }

std::string ConsoleCapture::finish()
{
    if (saved_fd_ < 0)
        return text_;
    // What the tick printed is still queued for the main loop; it counts.
    CONSOLE_DrainTickLines();
    fflush(stdout);
    dup2(saved_fd_, STDOUT_FILENO);
    close(saved_fd_);
    saved_fd_ = -1;
    lseek(file_fd_, 0, SEEK_SET);
    char buf[4096];
    ssize_t n;
    while ((n = read(file_fd_, buf, sizeof(buf))) > 0)
        text_.append(buf, (size_t)n);
    close(file_fd_);
    file_fd_ = -1;
    return text_;
}
