#!/usr/bin/env bash
# Makes the fuzzers' seed inputs in tests/fuzz/corpus with mkdk (and zip for
# the archives mkdk does not make). Inputs saved from fuzzing runs (crash-*)
# are left alone. Usage: tests/fuzz/make-seeds.sh [MKDK [DKLIST]]
# (default build/tools/mkdk/mkdk and build/src/cli/dklist)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
mkdk=${1:-$top/build/tools/mkdk/mkdk}
dklist=${2:-$top/build/src/cli/dklist}
files=$top/tests/fuzz/corpus/list_file
data=$top/tests/fuzz/corpus/list_data
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

describe() { # NAME, description on stdin: NAME.txt in the work folder
    cat >"$work/$1.txt"
}
# An archive of data files, as zip stores them: -0 stored, -9 deflated.
pack() { # LEVEL OUT FILE...
    local level=$1 out=$2
    shift 2
    rm -f "$out"
    (cd "$work" && zip -q -X -j "$level" "$out" "$@")
}

describe empty-root <<'TXT'
header "An empty disk"
root "E:"
TXT

describe chain <<'TXT'
root "C:\"
D a
  D b
    D c
      F d.txt size=1
        F under-a-file
TXT

{
    echo 'root "C:\"'
    indent=''
    for i in $(seq 1 300); do
        echo "${indent}D d$i"
        indent="$indent  "
    done
} | describe deep-chain

describe odd-records <<TXT
header "$(printf 'h%.0s' $(seq 1 300))"
root "D:\\lists\\disk"
D "star*in*name" reserved=0102030405ff lci=-5
X "unknown kind" attr=0xff mark=7 strike=3 marked=-1 level=99
F "file with children" size=18446744073709551615
  F "child of a file"
  D "folder below a file"
D "back\\slash" comment="$(printf 'c%.0s' $(seq 1 300))"
F "$(printf 'n%.0s' $(seq 1 300))"
TXT

describe missing-children <<'TXT'
root "C:\" lci=9
D one
F two
TXT

for name in empty-root chain deep-chain odd-records missing-children; do
    "$mkdk" --data --text "$work/$name.txt" "$work/$name.data"
done
"$mkdk" --text "$top/examples/example.txt" "$files/example.dk"
"$mkdk" --text "$work/empty-root.txt" "$files/empty-root.dk"
"$mkdk" --text "$work/deep-chain.txt" "$files/deep-chain.dk"
"$mkdk" --text "$work/odd-records.txt" "$files/odd-records.dk"
"$mkdk" --text "$work/missing-children.txt" "$files/missing-children.dk"
"$mkdk" --synthetic 100 --fanout 100 --depth 1 "$files/wide-folder.dk"

"$mkdk" --data --text "$top/examples/example.txt" "$work/example.data"
head -c $((256 + 3 * 600 + 300)) "$work/example.data" >"$work/truncated-mid-record"
cp "$work/example.data" "$work/trailing-bytes"
head -c 1000 /dev/zero | tr '\0' 'z' >>"$work/trailing-bytes"
cp "$work/odd-records.data" "$work/stored"
cp "$work/chain.data" "$work/second"
pack -9 "$files/truncated-mid-record.dk" truncated-mid-record
pack -9 "$files/trailing-bytes.dk" trailing-bytes
pack -0 "$files/stored-entry.dk" stored
pack -9 "$files/two-entries.dk" chain.data second
# Lists this program saved carry a chunk record in their central directory.
for name in example odd-records; do
    cp "$files/$name.dk" "$files/saved-$name.dk"
    "$dklist" save "$files/saved-$name.dk"
done

cp "$work/empty-root.data" "$data/empty-root"
cp "$work/chain.data" "$data/chain"
cp "$work/odd-records.data" "$data/odd-records"
cp "$work/missing-children.data" "$data/missing-children"
head -c $((256 + 600 + 300)) "$work/chain.data" >"$data/truncated-mid-record"
head -c 256 "$work/chain.data" >"$data/header-only"
{ cat "$work/empty-root.data"; head -c 100 /dev/zero | tr '\0' 'z'; } >"$data/trailing-bytes"
: >"$data/empty"
