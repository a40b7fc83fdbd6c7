#!/usr/bin/env bash
# Fails when a C++ file of the project is not as clang-format (with the
# project's .clang-format) would write it. Tables aligned by hand say so
# with "// clang-format off" and "// clang-format on" around them.
# Usage: check-format.sh CLANG_FORMAT PROJECT_FOLDER
set -euo pipefail

clang_format=${1:?usage: check-format.sh CLANG_FORMAT PROJECT_FOLDER}
project=${2:?usage: check-format.sh CLANG_FORMAT PROJECT_FOLDER}
cd "$project"

mapfile -d '' files < <(find src tests tools bench -type f \( -name '*.cpp' -o -name '*.h' \) \
                             -not -path 'tests/fuzz/corpus/*' -print0 | sort -z)
if ! "$clang_format" --dry-run --Werror "${files[@]}"; then
    echo "format: run clang-format -i on the files above"
    exit 1
fi
echo "format: ${#files[@]} files as clang-format writes them"
