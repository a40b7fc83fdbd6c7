#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is
# missing, and configures and builds the given build folder.
# Usage: scripts/setup.sh BUILD_DIR [CMAKE OPTIONS...]
set -euo pipefail

# The build and the tests; then what the viewer loads by name at run time (Qt's
# translations and platform plugins, the icon theme for file types, the MIME
# database); then what the package test builds and checks the .deb with;
# then the other ZIP readers a saved list must stay readable by; then the
# formatter the test run holds the code to.
packages=(cmake g++ make pkg-config qt6-base-dev libzip-dev libdeflate-dev libisal-dev zlib1g-dev
          libgtest-dev poppler-utils fonts-liberation fonts-dejavu-core
          qt6-translations-l10n qt6-qpa-plugins adwaita-icon-theme shared-mime-info
          dpkg-dev file desktop-file-utils
          unzip python3 libarchive-tools 7zip
          clang-format)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
shift
cmake -S "$top" -B "$build" "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
