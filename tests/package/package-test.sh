#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks what a user
# would get: every file in its place, the dependencies computed from the
# programs, the version the viewer reports, the list file type registered
# for *.dk and ZIP bytes, a valid desktop entry, and an install that apt
# could carry out (simulated: nothing on this machine changes).
# Usage: package-test.sh CPACK BUILD_DIR
set -euo pipefail
cpack=$1
build=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/dk-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    exit 1
}
packages=("$work"/*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || { fail "cpack made no single .deb"; exit 1; }
package=${packages[0]}
echo "package: $(basename "$package")"

contents=$(dpkg-deb -c "$package" | awk '{print $NF}')
expected=(
    ./usr/bin/dorvik-light
    ./usr/bin/dklist
    ./usr/share/applications/dorvik-light.desktop
    ./usr/share/mime/packages/dorvik-light.xml
    ./usr/share/icons/hicolor/scalable/apps/dorvik-light.svg
    ./usr/share/man/man1/dorvik-light.1.gz
    ./usr/share/man/man1/dklist.1.gz
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/dorvik-light.png")
done
for file in "${expected[@]}"; do
    grep -qxF "$file" <<<"$contents" || fail "the package lacks $file"
done
# Test and benchmark programs stay out.
grep -q 'mkdk\|_tests\|_bench' <<<"$contents" && fail "the package holds a test program"

# The libraries come from dpkg-shlibdeps; what is loaded by name is listed.
depends=$(dpkg-deb -f "$package" Depends)
echo "depends: $depends"
for dependency in libc6 libqt6widgets6 libzip4 libdeflate0 qt6-qpa-plugins \
                  qt6-translations-l10n adwaita-icon-theme shared-mime-info fonts-liberation; do
    grep -qE "(^|, )$dependency( |,|$)" <<<"$depends" || fail "Depends lacks $dependency"
done

# The installed files themselves, unpacked; the programs run from there
# (--version and --help need no display).
dpkg-deb -x "$package" "$work/root"
share=$work/root/usr/share
bin=$work/root/usr/bin

version=$(dpkg-deb -f "$package" Version)
reported=$("$bin/dorvik-light" --version)
[ "$reported" = "dorvik-light $version" ] ||
    fail "the package is version $version, the viewer says '$reported'"
for size in 16 22 24 32 48 64 128 256; do
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    dimensions=$(od -An -tu1 -j16 -N8 "$share/icons/hicolor/${size}x${size}/apps/dorvik-light.png" |
                 awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$dimensions" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dimensions"
done
for page in dorvik-light dklist; do
    gzip -dc "$share/man/man1/$page.1.gz" | sed 's/\\-/-/g' >"$work/$page.1"
    grep -q "^\.TH ${page^^} 1" "$work/$page.1" || fail "$page.1.gz is no manual page"
done
# Each page describes every option its program's --help names, and every
# dklist command.
for option in $("$bin/dorvik-light" --help | grep -oE -- '--[a-z]+' | sort -u); do
    grep -qE "^\.B[IR]? $option( |$)" "$work/dorvik-light.1" ||
        fail "dorvik-light.1 does not describe $option"
done
for option in $("$bin/dklist" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u) --help; do
    grep -qE "^\.B[IR]? $option( |$)" "$work/dklist.1" || fail "dklist.1 does not describe $option"
done
for command in $("$bin/dklist" --help | sed -nE 's/^  ([a-z]+) .*/\1/p'); do
    grep -qE "^\.BI? $command( |$)" "$work/dklist.1" || fail "dklist.1 does not describe $command"
done
desktop-file-validate "$share/applications/dorvik-light.desktop" || fail "the desktop entry is invalid"
grep -qx 'MimeType=application/x-dk-list;' "$share/applications/dorvik-light.desktop" ||
    fail "the desktop entry does not open lists"
grep -qx 'Exec=dorvik-light %f' "$share/applications/dorvik-light.desktop" ||
    fail "the desktop entry does not pass the file"
# The MIME database built from the package's type alone: the ending and the
# ZIP bytes both name it.
mkdir -p "$work/mime/packages"
cp "$share/mime/packages/dorvik-light.xml" "$work/mime/packages/"
update-mime-database "$work/mime" || fail "update-mime-database refused the type"
grep -qx 'application/x-dk-list:\*\.dk' <(cut -d: -f2,3 "$work/mime/globs2") ||
    fail "*.dk is not application/x-dk-list"
grep -qa 'application/x-dk-list' "$work/mime/magic" && grep -qa 'PK' "$work/mime/magic" ||
    fail "the ZIP bytes do not name application/x-dk-list"

# apt resolves the install from what the machine has and knows.
if ! apt-get install -s -q "$package" >"$work/apt.log" 2>&1 ||
   ! grep -q '^Inst dorvik-light ' "$work/apt.log"; then
    cat "$work/apt.log"
    fail "apt-get could not install the package"
fi

[ "$failed" -eq 0 ] && echo "package: everything in place"
exit "$failed"
