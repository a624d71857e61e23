#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the outside checkers of exported files need.
# Idempotent: does nothing when every package is already there.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  zlib1g-dev libminizip-dev libjpeg-dev libxlsxwriter-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # `make sanitize`: clang, its sanitizer and libFuzzer runtimes, llvm-symbolizer for reports
  clang libclang-rt-14-dev llvm
  # a comma-decimal locale for the tests of number reading and writing
  locales-all
  # fonts metric-compatible with the fonts the program names
  fonts-liberation2 fonts-dejavu-core
  # outside readers that check exported files
  libjpeg-turbo-progs
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
  else
    echo "install-deps: these packages are missing and you are not root (and sudo is absent):" >&2
    echo "  ${missing[*]}" >&2
    echo "install them as root with: apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

echo "install-deps: installing ${missing[*]}"
"${SUDO[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
