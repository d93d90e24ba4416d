#pragma once
// Captures what is written to file descriptor 1 (the console of
// tfp_printf, which bypasses stdio) while the object lives.
#include <string>

class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    // Stops capturing (once) and returns everything written meanwhile.
    std::string finish();

private:
    int saved_fd_ = -1;
    int file_fd_ = -1;
    std::string text_;
};
