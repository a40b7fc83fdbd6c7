#!/usr/bin/env bash
# Makes the seed inputs of fuzz_name_search in tests/fuzz/corpus/name_search.
# An input is a table byte, the mask's length and the mask, a filters byte,
# then names, each a shape byte, its length in two bytes (low first) and its
# bytes. Inputs saved from fuzzing runs (crash-*) are left alone.
# Usage: tests/fuzz/make-name-search-seeds.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
out=$top/tests/fuzz/corpus/name_search
mkdir -p "$out"

# Bytes given as printf escapes, written as they are.
bytes() { printf "$1"; }
len1() { printf "\\x$(printf %02x "$1")"; }
name() { # SHAPE BYTES: one name; BYTES are printf escapes
    local text
    text=$(printf "$2" | od -An -v -tx1 | tr -d ' \n' | sed 's/../\\x&/g')
    local n=$(($(printf "$2" | wc -c)))
    printf "\\x$(printf %02x "$1")\\x$(printf %02x $((n & 255)))\\x$(printf %02x $((n >> 8)))"
    printf "$text"
}
repeat() { # COUNT CHAR
    head -c "$1" /dev/zero | tr '\0' "$2"
}

# Windows-1251: a leading star, folders and files, a zero before the mask.
{ bytes '\x00'; len1 5; bytes '*.doc'; bytes '\x48'
  name 0 'Docs'; name 1 'report.DOC'; name 4 'a.doc.txt'
  name 7 'twenty-byte-name.doc'; name 2 'x\x00.doc'; } >"$out/cp1251-star"
# Cyrillic letters of both cases, and the two forms of yo.
{ bytes '\x00'; len1 5; bytes '\xee\xf2\xf7\xb8\xf2'; bytes '\x01'
  name 0 '\xce\xd2\xd7\xa8\xd2 2024.xls'; name 1 '\xee\xf2\xf7\xe5\xf2'
  name 3 '\xee\xf2\xf7\xb8\xf2'; } >"$out/cp1251-cyrillic"
# CP866 and KOI8-R, a mask of one byte.
{ bytes '\x01'; len1 1; bytes '\xa0'; bytes '\x12'
  name 0 '\x80\xa0'; name 1 'plain'; } >"$out/cp866-one-byte"
{ bytes '\x02'; len1 2; bytes '\xc1\xc2'; bytes '\x23'
  name 0 '\xe1\xe2'; name 5 'ab\xc1\xe2'; } >"$out/koi8r"
# UTF-8: names of 300 bytes, the mask where the Name field ends and past it.
long=$(repeat 253 a)
{ bytes '\x04'; len1 3; bytes 'abc'; bytes '\x44'
  name 0 "${long}abc"; name 1 "${long}xabc"; name 4 "${long}xxxxabcabc$(repeat 37 z)"; } \
    >"$out/utf8-long-names"
# The table of ASCII letters: a mask of sixteen bytes and names about that long.
{ bytes '\x06'; len1 16; bytes 'abcdefghijklmnop'; bytes '\x05'
  name 0 'ABCDEFGHIJKLMNOP'; name 1 'ABCDEFGHIJKLMNO'; name 1 'xABCDEFGHIJKLMNOP'
  name 2 'abcdefgh'; name 4 'abcdefg'; name 1 ''; } >"$out/ascii-sixteen"
# A mask longer than sixteen bytes, and one that is only a star.
{ bytes '\x03'; len1 20; bytes 'a;b?c*d*e f"g:hijklm'; bytes '\x7f'
  name 0 'xxA;B?Cd*E F"G:HIJKLMxx'; name 1 'a;b?c*d*e f"g:hijklm'; } >"$out/long-mask"
{ bytes '\x00'; len1 1; bytes '*'; bytes '\x00'; name 0 'a'; name 1 '*'; } >"$out/star-only"
