#!/usr/bin/env bash
# Installs what the project needs on a fresh Debian 12 machine. Idempotent: only missing
# packages are installed, and npm ci runs only when the lock file changed since the last run.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config clang-format
  libwebkitgtk-6.0-dev libboost-dev libbrotli-dev nlohmann-json3-dev libgtest-dev
  xvfb xauth webkit2gtk-driver chromium chromium-driver imagemagick fonts-dejavu-core x11-utils xdotool
)
[ "${OSTREL_BENCH:-}" = 1 ] && packages+=(wrk nginx zip)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# npm ci wipes node_modules; skip it when the installed tree matches the lock file.
stamp=node_modules/.ostrel-lock-stamp
lock_sum=$(sha256sum package-lock.json | cut -d' ' -f1)
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$lock_sum" ]; then
  npm ci --no-audit --no-fund --loglevel=error
  echo "$lock_sum" > "$stamp"
fi
