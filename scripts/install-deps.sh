#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the outside checkers of exported files need.
# Idempotent: does nothing when every package is already there.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  # the 3-D window: Qt's OpenGL widgets, and for its tests Mesa's software renderer behind a
  # virtual X server (scripts/with-xvfb.sh)
  libqt6opengl6-dev libgl1-mesa-dri xvfb
  zlib1g-dev libminizip-dev libdeflate-dev libjpeg-dev libxlsxwriter-dev
  # tests and benchmarks, and perf to see where a benchmark's time goes
  libgtest-dev libgmock-dev libbenchmark-dev linux-perf
  # `make sanitize`: clang, its sanitizer and libFuzzer runtimes, llvm-symbolizer for reports
  clang libclang-rt-14-dev llvm
  # a comma-decimal locale for the tests of number reading and writing
  locales-all
  # fonts metric-compatible with the fonts the program names
  fonts-liberation2 fonts-dejavu-core
  # the icon theme of the standard actions' pictures where the desktop has none
  breeze-icon-theme
  # outside readers that check exported files and printed pages: djpeg (JPEG), pdftoppm,
  # emf2svg-conv (EMF), wmf2svg with the fonts it maps text to (WMF), ffprobe (AVI), Debian's
  # python3 with ezdxf (DXF) and openpyxl (.xlsx)
  libjpeg-turbo-progs poppler-utils emf2svg libwmf-bin fonts-urw-base35 ffmpeg python3
  python3-ezdxf python3-openpyxl unrtf
  # identify with its WMF coder, which reads back the size of an exported Windows metafile
  imagemagick libmagickcore-6.q16-6-extra
  # the system's MIME database tool, which reads the installed model types
  shared-mime-info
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
