# Installs the Debian packages the project needs; nothing when all are present.
# Usage: . scripts/lib/deps.sh; zr_install_deps [extra packages...]

ZR_DEBIAN_PACKAGES=(
  g++ cmake ninja-build pkg-config git python3
  libsimdjson-dev libsqlite3-dev libssl-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev
  qt6-base-dev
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
