#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for the given number of seconds.
set -euo pipefail
dir=$1; seconds=$2
shopt -s nullglob
targets=("$dir"/fuzz/*_fuzz)
if [ ${#targets[@]} -eq 0 ]; then echo "no fuzz targets"; exit 0; fi
for t in "${targets[@]}"; do
  name=$(basename "$t")
  corpus="$dir/fuzz/corpus/$name"; mkdir -p "$corpus"
  seeds="fuzz/seeds/${name%_fuzz}"
  echo "== $name (${seconds}s)"
  if [ -d "$seeds" ]; then
    "$t" -max_total_time="$seconds" -print_final_stats=0 "$corpus" "$seeds" 2>"$dir/fuzz/$name.log" || { tail -50 "$dir/fuzz/$name.log"; exit 1; }
  else
    "$t" -max_total_time="$seconds" -print_final_stats=0 "$corpus" 2>"$dir/fuzz/$name.log" || { tail -50 "$dir/fuzz/$name.log"; exit 1; }
  fi
done
echo "fuzz: ${#targets[@]} targets ran clean"
