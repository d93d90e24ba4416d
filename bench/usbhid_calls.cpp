// Runs the USB HID report callback a given number of times, for an
// instruction count under callgrind.
//   velmora_usbhid_calls N
#include <cstdlib>

#include "cc2500_setup.h"  // starts any protocol, not only a CC2500 one
#include "protocol/usbhid.h"

int main(int argc, char** argv)
{
    const long calls = argc > 1 ? strtol(argv[1], nullptr, 10) : 1000;
    start_cc2500(PROTOCOL_USBHID, USBHID_Cmds, 12);
    return run_calls(USBHID_RunCallback, 0, calls);
}
