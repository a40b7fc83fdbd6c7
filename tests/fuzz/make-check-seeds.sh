#!/usr/bin/env bash
# Makes the seed inputs of the fuzzers that check what the core does with a
# loaded list (fuzz_list_diff, fuzz_list_dupes, fuzz_text_export,
# fuzz_marks_comments) in tests/fuzz/corpus, with mkdk: a few list data seeds
# of make-seeds.sh as they are, and lists of their own, followed by the
# separator and a second list, the print's settings or a script. Inputs saved
# from fuzzing runs (crash-*) are left alone.
# Usage: tests/fuzz/make-check-seeds.sh [MKDK] (default build/tools/mkdk/mkdk)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
mkdk=${1:-$top/build/tools/mkdk/mkdk}
corpus=$top/tests/fuzz/corpus
separator='<dk-fuzz-part>'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

data() { # NAME, description on stdin: NAME.data in the work folder
    cat >"$work/$1.txt"
    "$mkdk" --data --text "$work/$1.txt" "$work/$1.data"
}
# Bytes from octal escapes, as printf reads them.
bytes() {
    printf "$@"
}
joined() { # OUT FIRST SECOND: FIRST, the separator, SECOND
    { cat "$2"; printf '%s' "$separator"; cat "$3"; } >"$1"
}

for folder in list_diff list_dupes; do
    mkdir -p "$corpus/$folder"
    for seed in empty header-only truncated-mid-record empty-root chain missing-children; do
        cp "$corpus/list_data/$seed" "$corpus/$folder/$seed"
    done
done

data old <<'TXT'
root "C:\"
D docs
  F a.txt size=10 modified="01.01.2020 10:00:00"
  F b.txt size=20
  F same size=1
  F same size=2
D gone
  F inside size=3
F kind size=4
TXT
data new <<'TXT'
root "D:\other" mark=1
F kind
  F now-a-folder-below
D docs comment="not compared" mark=2
  F same size=1
  F a.txt size=11 modified="02.01.2020 10:00:00"
  F same size=3
  F c.txt size=20
D added
  D deeper
    F file
TXT
joined "$corpus/list_diff/changes" "$work/old.data" "$work/new.data"
head -c 1000 "$work/new.data" >"$work/new-truncated"
joined "$corpus/list_diff/second-refused" "$work/old.data" "$work/new-truncated"

data copies <<'TXT'
root "E:\"
D photos
  F Photo.JPG size=10
  F "Фото.txt" size=5
  F empty size=0
D backup
  F photo.jpg size=10
  F "ФОТО.TXT" size=5
  F empty size=0
  F Photo.JPG size=11
  D Photo.JPG
X odd size=10
  F photo.jpg size=10
TXT
data more-copies <<'TXT'
root "F:\"
F PHOTO.jpg size=10
F fresh size=1
TXT
joined "$corpus/list_dupes/across-lists" "$work/copies.data" "$work/more-copies.data"
cp "$work/copies.data" "$corpus/list_dupes/within-a-list"
