#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail

# libtelnet carries the Telnet layer of rfc2217:// ports; ser2net is the real serial
# server the network tests start on 127.0.0.1. libgit2 writes the logger records; git
# (and its git daemon) syncs them and serves a remote to the tests.
# lintian checks the .deb. zsh and fish (about 20 MB each, nothing beyond what lintian
# already pulls in) let the tests read the completion scripts with the shells they are
# for; without them those checks are skipped.
packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  nlohmann-json3-dev libgtest-dev
  qt6-base-dev libgl-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  desktop-file-utils appstream dpkg-dev ccache lintian zsh fish
  poppler-utils
  libtelnet-dev ser2net
  libgit2-dev git
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
