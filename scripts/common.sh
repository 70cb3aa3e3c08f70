# Shared by scripts/run and scripts/test: installs what is missing, then configures and builds.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${QUILLET_BUILD_DIR:-$ROOT/build}"
BUILD_TYPE="${QUILLET_BUILD_TYPE:-Debug}"

PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libqt6sql6-sqlite qt6-svg-dev qt6-charts-dev libqt6opengl6-dev qt6-pdf-dev
  qt6-translations-l10n libgl-dev
  libssl-dev libsqlite3-dev sqlite3 poppler-utils qpdf xvfb xauth fonts-crosextra-carlito
  libqpdf-dev icc-profiles-free libxml2-utils default-jre-headless libsaxonhe-java jq xdg-utils
  desktop-file-utils appstream shared-mime-info lintian dpkg-dev cups-daemon cups-client
  libxlsxwriter-dev unzip
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installation des paquets manquants : ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

build() {
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" "$@" >/dev/null
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}
