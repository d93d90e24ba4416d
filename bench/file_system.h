#pragma once
// The benchmarks that read the file system (fonts, display settings) run
// in the build's generated copy, found beside the benchmark program.
#include <climits>
#include <string>
#include <unistd.h>

// Changes to build/filesystem/deri7z, the program being in build/bench;
// false when there is none.
inline bool enter_file_system()
{
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0)
        return false;
    exe[n] = '\0';
    std::string dir(exe);
    dir = dir.substr(0, dir.rfind('/'));  // build/bench
    return chdir((dir + "/../filesystem/deri7z").c_str()) == 0;
}
