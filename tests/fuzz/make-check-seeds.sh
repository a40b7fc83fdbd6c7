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

for folder in list_diff list_dupes text_export marks_comments; do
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

data shown <<'TXT'
header "A list to export"
root "C:\"
F top strike=1
D "Фото"
  F "отпуск 1.jpg" attr=0x80
  D Old
    F "a rather long name that a narrow page has to split in two" strike=1 attr=0x80
  D Empty
X odd
  F not-visited
F line1__line2
F other-strike strike=2
D "back\slash"
  F last
TXT
# A name may hold any byte: the export writes it as stored.
perl -0777 -pi -e 's/line1__line2/line1\r\nline2/' "$work/shown.data"
cp "$work/shown.data" "$corpus/text_export/names-and-flags"
# A narrow page of short lines, wide characters, writes failing after 40
# bytes, a cancel at step 5, UTF-8.
bytes '\000\040\001\220\000\000\000\050\000\060\000\024\000\050\000\000\000\062\000\044\000\030' \
    >"$work/narrow"
bytes '\000\200\000\050\000\005\000\001' >>"$work/narrow"
joined "$corpus/text_export/narrow-page" "$work/shown.data" "$work/narrow"
# Lines taller than the margin, on a page that takes two or three of them:
# the footer must still be clear of the last.
bytes '\000\225\001\220\000\000' >"$work/tall"
for width in 1 2 3 4 5 6 7 8; do bytes '\000\024' >>"$work/tall"; done
bytes '\000\310\000\100\000\003' >>"$work/tall"
joined "$corpus/text_export/tall-lines" "$work/shown.data" "$work/tall"
# No room at all between the margins: every line goes below an empty head.
bytes '\000\010\000\150\000\000\000\012' >"$work/no-room"
joined "$corpus/text_export/no-room" "$work/shown.data" "$work/no-room"

data marked <<'TXT'
root "C:\" marked=3
D top marked=2
  F a mark=1
  D ""
    F below-unnamed mark=2
    D deeper
      F b mark=7
  F c mark=2 comment="old comment"
F d mark=7
X file-with-children
  F child
TXT
# The scripts: a byte for the code page (Windows-1251, UTF-8, Shift_JIS), then
# steps. A step byte's value modulo 4 is Needed, Not needed or Clear, followed
# by a count byte (plus one) and as many entry numbers; or 3, a comment,
# followed by an entry number, two bytes of length and the text's bytes, typed
# into the dialog when the step byte has bit 2.
#
# UTF-8; Needed on entries 1, 2 and 1 again; Not needed on 3 and 6; a comment
# on 2 of Cyrillic, a CJK character and a line break; Clear on 1; Needed on 5.
bytes '\001\000\002\001\002\001\001\001\003\006' >"$work/script"
bytes '\003\002\000\012\321\322\000\116\055\015\012ABC' >>"$work/script"
bytes '\002\000\001\000\000\005' >>"$work/script"
joined "$corpus/marks_comments/script" "$work/marked.data" "$work/script"
# Windows-1251; comments of 300 characters, cut to their field as a caller
# gives them, kept to it as typed.
{
    bytes '\000\003\004\001\054'
    head -c 300 /dev/zero | tr '\0' 'x'
    bytes '\007\005\001\054'
    head -c 300 /dev/zero | tr '\0' '\344'
} >"$work/long-comments"
joined "$corpus/marks_comments/long-comments" "$work/marked.data" "$work/long-comments"
# Shift_JIS, two bytes to a character: a short typed comment, Needed on a
# folder, then 150 characters and an ASCII one as typed and as given.
{
    bytes '\002\007\001\000\012\000\060\102\000\060\104\015\012xy\000\000\001'
    for step in '\007' '\003'; do
        bytes "$step"'\006\001\303'
        for i in $(seq 150); do bytes '\000\060\102'; done
        bytes 'x'
    done
} >"$work/shift-jis"
joined "$corpus/marks_comments/shift-jis" "$work/marked.data" "$work/shift-jis"
