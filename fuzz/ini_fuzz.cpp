// Feeds arbitrary bytes to the ini reader and checks that every string it
// hands out is terminated inside the reader's buffers and trimmed.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "config/ini.h"

struct Count {
    int calls;
};

static bool is_space(char c) { return isspace((unsigned char)c); }

static int check_line(void* user, const char* section, const char* name, const char* value)
{
    if (strnlen(section, INI_MAX_SECTION) >= INI_MAX_SECTION)
        abort();
    size_t nlen = strnlen(name, INI_MAX_LINE);
    size_t vlen = strnlen(value, INI_MAX_LINE);
    if (nlen >= INI_MAX_LINE || vlen >= INI_MAX_LINE || nlen + vlen >= INI_MAX_LINE)
        abort();
    if ((nlen && (is_space(name[0]) || is_space(name[nlen - 1]))) ||
        (vlen && (is_space(value[0]) || is_space(value[vlen - 1]))))
        abort();
    static_cast<Count*>(user)->calls++;
    // Let the input choose the handler's answer too.
    if (name[0] == '!')
        return 0;
    if (name[0] == '-')
        return -1;
    return 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::vector<char> copy(data, data + size);
    FILE* f = fmemopen(copy.data(), copy.size(), "r");
    if (!f)
        return 0;
    Count count{0};
    int result = ini_parse_file(f, check_line, &count);
    fclose(f);
    // The result is a line number; there are at most as many lines as bytes
    // plus one for a final line without newline.
    if (result < 0 || (size_t)result > size + 1)
        abort();
    return 0;
}
