#!/usr/bin/env bash
# Fails when a file under the given source folder includes a header from a
# folder above its own or beside it. The folders are layers, lowest first;
# folders on one line are siblings and must not include each other. A folder
# that is on no line is an error too, so a new one gets placed on purpose.
# Usage: check-layers.sh SOURCE_FOLDER
set -euo pipefail

layers=(
    "texts"
    "list"
    "browse"
    "search marks output"
    "catalogue"
    "app cli"
)

source_folder=${1:?usage: check-layers.sh SOURCE_FOLDER}
cd "$source_folder"

declare -A level
for i in "${!layers[@]}"; do
    for folder in ${layers[$i]}; do
        level[$folder]=$i
    done
done

broken=0
complain() {
    echo "$1"
    broken=$((broken + 1))
}

for folder in */; do
    folder=${folder%/}
    [ -n "${level[$folder]:-}" ] || complain "$folder/: a folder on no layer of check-layers.sh"
done

while IFS=: read -r file line text; do
    from=${file%%/*}
    to=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$text")
    [ "$to" = "$from" ] && continue
    if [ -z "${level[$from]:-}" ] || [ -z "${level[$to]:-}" ]; then
        complain "$file:$line: $from/ includes $to/, and one of them is on no layer"
    elif [ "${level[$to]}" -ge "${level[$from]}" ]; then
        complain "$file:$line: $from/ includes $to/, which is not below it"
    fi
done < <(grep -rnE --include='*.h' --include='*.cpp' \
              '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' -- */ || true)

if [ "$broken" -gt 0 ]; then
    echo "layers: $broken includes or folders break the layering"
    exit 1
fi
echo "layers: every include points down or within its folder"
