# Installs the Debian packages the project needs; nothing when all are present.
# Usage: . scripts/lib/deps.sh; zr_install_deps [extra packages...]

ZR_DEBIAN_PACKAGES=(
  g++ cmake ninja-build pkg-config git python3
  libsimdjson-dev libsqlite3-dev libssl-dev libboost1.81-dev libmimalloc-dev
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-declarative-dev qt6-webengine-dev qt6-webchannel-dev qt6-multimedia-dev qt6-svg-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtqml-workerscript qml6-module-qtquick-templates
  qml6-module-qtwebengine qml6-module-qtmultimedia
  libjs-katex fonts-noto-core xvfb xauth openssl
  python3-pyatspi at-spi2-core dbus-x11
  libpq-dev postgresql-15 nginx
)

zr_install_deps() {
  local wanted=("${ZR_DEBIAN_PACKAGES[@]}" "$@") missing=() pkg
  for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing Debian packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

zr_jobs() { nproc 2>/dev/null || echo 2; }
