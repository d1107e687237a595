#!/usr/bin/env bash
# Installs every build, test and run dependency of Rescue Missions from Debian's packages.
# Run as root (or with sudo available). Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev libbox2d-dev
  libsdl2-dev libepoxy-dev libstb-dev fonts-dejavu-core
  libsqlite3-dev nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libtinygltf-dev
  xvfb xauth libgl1-mesa-dri libglx-mesa0 mesa-utils
  python3
  clang libclang-rt-14-dev clang-format
)

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${packages[@]}"
