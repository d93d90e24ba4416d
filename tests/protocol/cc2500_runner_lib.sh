# Shared by the runner tests of the CC2500 protocols; source it after
# support/runner_lib.sh. Both read the bus as `spi on` printed it in
# $work/out.txt.

# cc2500_bus FROM TO: the CC2500 transfers between two clock readings, as
# "MS HEX...".
cc2500_bus() {
    awk -v from="$1" -v to="$2" '$1 == "spi" && $2 == "CC2500" && $3 >= from && $3 <= to {
        line = $3; for (i = 4; i <= NF; i++) line = line " " $i; print line }' "$work/out.txt"
}
# cc2500_packets: the packets (burst writes to the TX FIFO) as "MS ch CH
# HEX...", CH the channel tuned before each.
cc2500_packets() {
    awk '$1 == "spi" && $2 == "CC2500" && $4 == "0A" && NF == 5 { ch = $5 }
         $1 == "spi" && $2 == "CC2500" && $4 == "7F" { line = $3 " ch " ch; for (i = 5; i <= NF; i++) line = line " " $i; print line }' "$work/out.txt"
}
