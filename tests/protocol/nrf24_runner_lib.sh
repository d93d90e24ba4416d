# Shared by the runner tests of the nRF24L01 protocols; source it after
# support/runner_lib.sh.

# nrf_run WAIT_MS MODEL_TEXT [COMMAND...]: the nRF24L01 enabled with
# force=1 (the emulated chip fails its reset, so the missing-module dialog
# comes first), model 1 holding MODEL_TEXT; after the survey the bus and
# tunes are captured, the dialog closed with Enter, the COMMANDs run and
# WAIT_MS ms of virtual time pass. Output in $work/out.txt.
nrf_run() {
    local wait_ms=$1 model=$2
    shift 2
    fresh_filesystem
    sed -i 's/^;enable-nrf24l01=/enable-nrf24l01=/; s/^;force=1/force=1/' "$fs/hardware.ini"
    use_model1 "$model"
    run_commands 'wait 300' 'tunes on' 'spi on' 'tap Enter' "$@" "wait $wait_ms" 'quit' >"$work/out.txt"
}

# nrf_bus FIRST_BYTES: the nRF24L01 transfers of $work/out.txt as
# "MS HEX...", the times counted from the first transfer that begins with
# FIRST_BYTES (the start's first set-up write).
nrf_bus() {
    awk -v first="$1" '$1 == "spi" && $2 == "NRF24L01" {
        bytes = $4; for (i = 5; i <= NF; i++) bytes = bytes " " $i
        if (t0 == "" && index(bytes, first) == 1) t0 = $3
        if (t0 == "") next
        print $3 - t0 " " bytes }' "$work/out.txt"
}

# nrf_start_ms FIRST_BYTES: the virtual clock at that first transfer.
nrf_start_ms() {
    awk -v first="$1" '$1 == "spi" && $2 == "NRF24L01" {
        bytes = $4; for (i = 5; i <= NF; i++) bytes = bytes " " $i
        if (index(bytes, first) == 1) { print $3; exit } }' "$work/out.txt"
}
