#!/usr/bin/env bash
# Runs the Windows quendril-cli under the emulator and the Linux one on the same
# report, in a plain folder and in one with a Cyrillic name, and compares their
# output, error text, exit status and saved file byte for byte.
# usage: same_as_linux.sh WINDOWS_EXE LINUX_CLI EMULATOR REPORT
set -uo pipefail
windows=$1 linux=$2 emulator=$3 report=$4
# Wine reads the arguments in the Unix locale's character set.
export LC_ALL=C.UTF-8
# Nothing of its own on standard error, which is compared.
export WINEDEBUG=-all
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf '#\tX\tY\tSize\n3\t120\t80.5\t\n5\t\t\t300\n' > edits.tsv
failed=0

# compare SAVED INPUT ARGS...: both runs on a fresh copy of the report, with
# INPUT as standard input; SAVED is the file the command writes, or empty.
compare() {
  local saved=$1 input=$2 side part
  shift 2
  for side in linux windows; do
    cp "$report" "$folder/kelvara.rep"
    rm -f "$folder/сохранён.rep"
    if [ "$side" = linux ]; then
      "$linux" "$@" > $side.out 2> $side.err < "$input"
    else
      "$emulator" "$windows" "$@" > $side.out 2> $side.err < "$input"
    fi
    echo $? > $side.status
    if [ -n "$saved" ]; then
      cp "$saved" $side.saved 2> /dev/null || echo "not saved" > $side.saved
    fi
  done
  for part in out err status $([ -n "$saved" ] && echo saved); do
    if ! cmp -s "linux.$part" "windows.$part"; then
      echo "differs: $* ($part)"
      diff <(od -c "linux.$part") <(od -c "windows.$part") | head -n 10
      failed=1
      return
    fi
  done
  echo "same: $* ($(wc -c < linux.out) bytes out, status $(cat linux.status)${saved:+, $(wc -c < linux.saved) bytes saved})"
}

for folder in plain "Отчёты ходов"; do
  mkdir -p "$folder"
  for command in info races planets check; do
    compare "" /dev/null "$command" "$folder/kelvara.rep"
  done
  compare "$folder/сохранён.rep" /dev/null apply "$folder/kelvara.rep" edits.tsv "$folder/сохранён.rep"
  compare "$folder/kelvara.rep" edits.tsv apply "$folder/kelvara.rep" - "$folder/kelvara.rep"
done
exit "$failed"
