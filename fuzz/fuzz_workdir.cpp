/*
 * Gives a fuzz target a scratch directory and moves the process in and out of it around an input.
 * FUZZ_MakeWorkDir must run first: it fills work_dir and opens start_fd, the handle used to get
 * back. The inside flag records where the process stands, so a failed check knows whether to step
 * out.
 */
#include "fuzz_workdir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

static char work_dir[64];
static const char* target_name = "fuzz";
static int start_fd = -1;
static bool inside;

static void remove_work_dir(void)
{
    // The error_code overload keeps a failed removal from throwing during exit.
    std::error_code ec;
    std::filesystem::remove_all(work_dir, ec);
}

static bool make_temp_dir(const char* parent, const char* name)
{
    // Rebuilt on each call because mkdtemp replaces the XXXXXX in place.
    snprintf(work_dir, sizeof(work_dir), "%s/%s.XXXXXX", parent, name);
    return mkdtemp(work_dir) != nullptr;
}

void FUZZ_MakeWorkDir(const char* name, const char* const* subdirs)
{
    target_name = name;
    if (!make_temp_dir("/dev/shm", name) && !make_temp_dir("/tmp", name))
        abort();
    atexit(remove_work_dir);
    for (; subdirs && *subdirs; subdirs++) {
        // Creates one level only, so a parent must be listed before its children.
        if (mkdir(FUZZ_WorkPath(*subdirs).c_str(), 0755) != 0)
            abort();
    }
    start_fd = open(".", O_RDONLY | O_DIRECTORY);
    if (start_fd < 0)
        abort();
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        // Only descriptor 1 is redirected; stderr still shows failures.
        dup2(null, 1);
        close(null);
    }
}

void FUZZ_EnterWorkDir(const char* rel, const uint8_t* data, size_t size)
{
    if (chdir(work_dir) != 0)
        abort();
    inside = true;
    FUZZ_WriteFile(rel, data, size);
}

void FUZZ_LeaveWorkDir(void)
{
    if (fchdir(start_fd) != 0)
        abort();
    inside = false;
}

std::string FUZZ_WorkPath(const char* rel) { return std::string(work_dir) + "/" + rel; }

void FUZZ_WriteFile(const char* rel, const uint8_t* data, size_t size)
{
    FILE* f = fopen(rel, "wb");
    if (!f)
        abort();
    if (size && fwrite(data, 1, size, f) != size)
        abort();
    // Buffered bytes may reach the file only here, so a write error can first appear now.
    if (fclose(f) != 0)
        abort();
}

std::string FUZZ_ReadFile(const char* rel)
{
    std::string s;
    FILE* f = fopen(rel, "rb");
    if (!f)
        abort();
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

void FUZZ_Require(bool ok, const char* what)
{
    if (ok)
        return;
    fprintf(stderr, "%s: %s\n", target_name, what);
    if (inside)
        FUZZ_LeaveWorkDir();
    abort();
}
